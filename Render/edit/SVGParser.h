#pragma once

#include <memory>

#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Core {
class RenderAVLayer;
class RenderComp;
class RenderShapeLayer;
} // namespace Core

namespace Tindra {

struct SvgImage;

// Turns an SVG document into a shape layer of a composition (one shape group per visible SVG shape) or into
// masks of a layer.
class SVGParser {
public:
    // A parser of the file's document; without an image (logged) when the file cannot be read or parsed, is no
    // regular file or is larger than kMaxSvgDocumentBytes.
    static SVGParser* FromFile(const char* path);
    // A parser of the first size bytes of text (of the whole zero-terminated text when size <= 0).
    static SVGParser* FromString(const char* text, long long size);

    SVGParser();
    virtual ~SVGParser();
    SVGParser(const SVGParser&) = delete;
    SVGParser& operator=(const SVGParser&) = delete;

    bool hasImage() const { return mImage != nullptr; }
    const SvgImage* image() const { return mImage.get(); }

    // A new shape layer of comp with the visible shapes; null when comp is null or there is no image.
    Core::RenderShapeLayer* buildShapeLayer(Core::RenderComp* comp);
    // Appends one mask per visible shape, covering the shape's fill area under its fill rule, to the layer's
    // mask group; nothing when layer is null or there is no image.
    void buildLayerMask(Core::RenderAVLayer* layer);

    // 0xAABBGGRR as (r, g, b, a) in 0..1.
    static Core::ColorT<float> ConvertColor(unsigned int color);
    // inv = the inverse of the affine t = [a b c d e f]; when t is singular, t becomes the identity and inv
    // stays as it was.
    static void xformInverse(float* inv, float* t);

private:
    std::unique_ptr<SvgImage> mImage;
};

} // namespace Tindra
} // namespace NQVideoEngine
