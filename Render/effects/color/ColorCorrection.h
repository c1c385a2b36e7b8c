#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Basic correction stage: temperature at kept lightness, exposure in stops, a contrast slope and a white balance
// against a reference colour, mixed with the uncorrected colour by a strength. Built in code only.
class ColorCorrection : public RenderEffect {
public:
    static const char* const kMatchName;
    // GLSL functions shared by the HSL-based stages: RGBToHCV, RGBToHSL, HSLToRGB (e = 1e-10).
    static const char* const kHslFunctions;

    struct Param {
        ColorT<float> color{1, 1, 1, 1};
        float temperature = 0;
        float exposure = 0;
        float contrast = 0;
        float strength = 100;
    };

    explicit ColorCorrection(RenderLayer* host);
    ColorCorrection(const ColorCorrection& other);
    ~ColorCorrection() override;

    // Clears the streams' keyframes and makes them hold the record's values.
    void setParam(const Param& p);
    // Colour within 1e-6 of white, no temperature, exposure or contrast, strength 100.
    static bool isIdentity(const Param& p);

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, for an empty input or an identity correction.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

    const Param& loaded() const { return mValues; }

private:
    static const StreamTable<ColorCorrection>& streamTable();

    std::shared_ptr<GLShader> mShader;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    ColorT<float> mColor{1, 1, 1, 1};
    float mTemperature = 0;
    float mExposure = 0;
    float mContrast = 0;
    float mStrength = 100;
    Param mValues;
};

} // namespace Core
} // namespace NQVideoEngine
