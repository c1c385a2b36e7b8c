#pragma once

#include <memory>
#include <vector>

#include "effects/color/SinglePassEffect.h"
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

// Input black and white points, gamma and output black and white points (0..255 units), first a master setting on
// red, green and blue, then one per channel and one on alpha.
class LevelsEffect : public SinglePassEffect {
public:
    static const char* const kMatchName;

    struct Group {
        float inputBlack = 0;
        float inputWhite = 255;
        float gamma = 1;
        float outputBlack = 0;
        float outputWhite = 255;
    };
    // Groups in the order master, red, green, blue, alpha.
    struct Param {
        Group groups[5];
        bool clipBlack = false;
        bool clipWhite = false;
    };

    explicit LevelsEffect(RenderLayer* host);
    LevelsEffect(const LevelsEffect& other);
    ~LevelsEffect() override;

    // Clears the streams' keyframes and makes them hold the record's values.
    void setParam(const Param& p);

    // The streams' values at time (milliseconds).
    Param paramAt(long long time) const;

    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    const Param& loaded() const { return mParam; }

private:
    static const StreamTable<LevelsEffect, Param>& streamTable();
    void setUniforms(GLShader& shader) const override;

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Param mParam;
};

} // namespace Core
} // namespace NQVideoEngine
