#pragma once

#include <memory>
#include <vector>

#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Samples the red, green and blue channels of a layer each through its own scale about the layer centre and a
// shift along a common direction, and pushes each toward black or white. The layer keeps its size.
class ChannelShift : public RenderEffect {
public:
    static const char* const kMatchName;

    // The parameters of a frame: channel order (1..6), angle in degrees, distance in layer pixels, the channel
    // scales and levels as fractions, red, green, blue.
    struct Values {
        int order = 1;
        float angle = 0.0f;
        float distance = 0.0f;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        float level[3] = {0.0f, 0.0f, 0.0f};
    };
    // What the pass gets: per channel an affine map (m00, m01, m02, m10, m11, m12) from a destination pixel to
    // the source pixel it reads, in the texture's space (x right, y up), and the levels.
    struct Uniforms {
        float transform[3][6];
        float level[3];
        float viewWidth;
        float viewHeight;
    };

    explicit ChannelShift(RenderLayer* host);
    ChannelShift(const ChannelShift& other);
    ~ChannelShift() override;

    // The shift coefficient of each channel for a channel order: -1, 0 or +1 per channel, all +1 for orders
    // outside 1..6.
    static void Coefficients(int order, float k[3]);
    // The uniforms for values on a view of viewSize render pixels; distance is already in render pixels.
    static Uniforms Compose(const Values& values, const Vec2i& viewSize, float distance);

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    const Values& values() const { return mValues; }

private:
    static const StreamTable<ChannelShift, Values>& streamTable();

    Values mValues;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
