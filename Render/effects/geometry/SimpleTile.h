#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Tiles the source of another layer (or the host's own) across the layer under its own anchor, position, scale
// and rotation, repeated or mirrored.
class SimpleTile : public RenderEffect {
public:
    static const char* const kMatchName;

    // The parameters of a frame: scales as fractions, rotation in degrees, the tile mode as stored (1 repeat,
    // 2 mirrored repeat).
    struct Values {
        std::string layerId;
        Vec2T<float> anchor;
        Vec2T<float> position;
        bool constrain = true;
        float scale = 1.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float rotation = 0.0f;
        int tileMode = 1;
    };

    explicit SimpleTile(RenderLayer* host);
    SimpleTile(const SimpleTile& other);
    ~SimpleTile() override;

    // The map from layer pixels to source pixels (row order a, b, tx, c, d, ty): the inverse of scaling about the
    // anchor, rotating and moving it to the position; scales nearer zero than 1 % count as 1 %.
    static void InverseAffine(const Values& values, float affine[6]);
    // The tile mode the shader gets: 2 for mirrored repeat, 1 (plain repeat) for every other stored value.
    static int ShaderTileMode(int stored);

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, when no layer of a known size is named.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    const Values& values() const { return mValues; }

private:
    static const StreamTable<SimpleTile, Values>& streamTable();

    Values mValues;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
