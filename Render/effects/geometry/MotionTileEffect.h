#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/LayerGrowth.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Repeats a layer's image as tiles about a tile centre, in an output that can be larger or smaller than the
// layer, with mirrored neighbours and a phase shift of alternate rows or columns.
class MotionTileEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    // The parameters of a frame; sizes as fractions, the phase in degrees.
    struct Values {
        Vec2T<float> center;
        float tileWidth = 1.0f;
        float tileHeight = 1.0f;
        float outputWidth = 1.0f;
        float outputHeight = 1.0f;
        bool mirror = false;
        float phase = 0.0f;
        bool horizontalShift = false;
    };
    // The pass's uniforms, in render pixels (y down).
    struct Uniforms {
        Vec2T<float> origin;
        Vec2T<float> sourceSize;
        Vec2T<float> center;
        Vec2T<float> viewPort;
        Vec2T<float> tileSize;
        float affine[6];
        float offsetPhase;
        float direction;
        float isMirror;
    };

    explicit MotionTileEffect(RenderLayer* host);
    MotionTileEffect(const MotionTileEffect& other);
    ~MotionTileEffect() override;

    // The phase as a fraction of a tile in [0, 2).
    static float OffsetPhase(float degrees);
    // The uniforms for origin, source and view size and tile centre c, all in render pixels.
    static Uniforms Compose(const Values& values, const Vec2T<float>& origin, const Vec2T<float>& source,
        const Vec2T<float>& view, const Vec2T<float>& c);

    void prepareForFrame(const TimeUnit& time) override;
    // Transparent output for a tile of no width or height; false without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    // Resizes data to the output size, keeping the input centred; false for collapsed and adjustment layers
    // and when the size stays.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;

    const Values& values() const { return mValues; }

private:
    static const StreamTable<MotionTileEffect, Values>& streamTable();

    Values mValues;
    GLPassRunner mRunner;
    LayerGrowth mGrowth;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
