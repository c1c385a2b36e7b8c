// The corner-pin converters: the host's corner pin, the power pin (same layout) and the extended corner pin
// with a second point at each corner.
#pragma once

#include <string>
#include <vector>

#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

class NormalCornerPinEffect : public EffectModel {
public:
    // Upper-left x, y, upper-right x, y, lower-left x, y, lower-right x, y (four parameters from firstCorner()).
    struct CornerPinAnimationData {
        double values[8];
    };

    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "ADBE Corner Pin"; }
    // One record, or one per composition frame when a corner has a key or an expression.
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // One record as 8 numbers inline, else the records in a data file whose name is written.
    void toJson(JsonWriter& writer, bool dataToCache) override;

protected:
    // The host index of the upper-left corner; the other three follow it.
    virtual int firstCorner() const { return 1; }

    std::vector<CornerPinAnimationData> mRecords;
};

class PowerPinEffect : public NormalCornerPinEffect {
public:
    using NormalCornerPinEffect::NormalCornerPinEffect;
    std::string effectMatchName() const override { return "CC Power Pin"; }

protected:
    // A host gives the power pin's corners as its parameters 2 to 5.
    int firstCorner() const override { return 2; }
};

class ExtendCornerPin : public EffectModel {
public:
    // Upper-left, upper-right, lower-right, lower-left, each corner's point (parameters 1, 2, 4, 3) followed by
    // its second point (parameters 6, 7, 9, 8).
    struct CornerPinAnimationData {
        float values[16];
    };

    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "JX_Corner_Pin"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // One record as 16 numbers inline, else a data file.
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<CornerPinAnimationData> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
