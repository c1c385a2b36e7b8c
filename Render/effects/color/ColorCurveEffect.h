#pragma once

#include <memory>
#include <vector>

#include "properties/ColorCurveProperty.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Five tone curves (master, red, green, blue, alpha) sampled by a natural cubic spline into a 256 x 5 table
// texture, applied per channel and mixed with the input by an intensity.
class ColorCurveEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr int kTableWidth = 256;
    static constexpr int kCurves = 5;

    // Intensity in percent.
    struct Param {
        ColorCurveProperty::ArbData curves;
        float intensity;
    };

    explicit ColorCurveEffect(RenderLayer* host);
    ColorCurveEffect(const ColorCurveEffect& other);
    ~ColorCurveEffect() override;

    // Clears the streams' keyframes and makes them hold the record's values (the table stays until unprepare).
    void setParam(const Param& p);
    // The 256 x 5 red bytes of the curve table, row k from curve k. Every entry is filled: a curve without two
    // distinct anchors gives the identity row, a sampled list shorter than 256 repeats its last value.
    static std::vector<uint8_t> BuildTable(const ColorCurveProperty::ArbData& curves);

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    unsigned int curveTexture() const { return mCurveTexture; }
    float intensity() const { return mIntensity; }

private:
    static const StreamTable<ColorCurveEffect>& streamTable();
    void loadCurveTexture(const TimeUnit& time);
    void createCurveTex(const ColorCurveProperty::ArbData* curves);
    void deleteCurveTexture();

    std::shared_ptr<GLShader> mShader;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mCurveStream;
    unsigned int mCurveTexture = 0;
    float mIntensity = 1.0f;
    bool mRebuild = true;
};

} // namespace Core
} // namespace NQVideoEngine
