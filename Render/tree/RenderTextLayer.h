#pragma once

#include <memory>
#include <string>

#include "core/Mat4T.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

class BaseStream;
class TextDocument;
class TextSourceProvider;

// A text layer: an AV layer over a text source of its own, composition-sized, whose text is laid out and
// rendered in composition space with the layer's model-view-projection matrix. Where the layer's picture needs
// no more (pictureMayBeSized), the text is drawn into a picture of only the part it covers.
class RenderTextLayer : public RenderAVLayer {
public:
    explicit RenderTextLayer(RenderComp* comp);
    // A copy with its own provider and its own text source.
    RenderTextLayer(const RenderTextLayer& other);
    RenderTextLayer& operator=(const RenderTextLayer&) = delete;
    // Removes and deletes the layer's text source.
    ~RenderTextLayer() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time) override;
    bool readsBelowOnlyInComposite() const override { return true; }
    void prepareForFrame(const TimeUnit& time) override;
    // Drops the text's glyph drawing and GL objects; the next frame lays the text out again.
    void unprepare() override;
    // The parent composition's size.
    int width(bool scaled) const override;
    int height(bool scaled) const override;
    Mat4T<float> mvpMatrix() override;
    void setAVSource(AVSource* source) override;
    RectT<float> layerRect() override;

    // "ADBE Text Properties", "ADBE Text Document" or "ADBE Text Animators"; empty for any other name.
    std::shared_ptr<BaseStream> textStream(const std::string& name) const;
    // The default document of the text document stream (owned by the stream), or null.
    TextDocument* textDocument() const;
    const std::shared_ptr<TextSourceProvider>& provider() const { return mProvider; }

private:
    void attachOwnSource();
    void connectProvider();
    void placeMasks(RenderComp* realComp, bool adjustment) override;
    // Over the part of the composition the text picture holds.
    Mat4T<float> placedContentTransform(RenderComp* realComp) const override;

    std::shared_ptr<TextSourceProvider> mProvider;
    Mat4T<float> mMVP;
};

} // namespace Core
} // namespace NQVideoEngine
