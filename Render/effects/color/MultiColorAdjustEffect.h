#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Up to seventeen basic adjustments in one pass whose fragment stage is generated from the adjustments present.
// Values are set in code; the setters are not synchronised, so callers change values on the render thread or
// under the render manager's draw lock.
class MultiColorAdjustEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    enum Settings : int {
        Brightness = 0x1,
        Contrast = 0x2,
        Saturation = 0x4,
        Sharpness = 0x8,
        Highlights = 0x10,
        Shadows = 0x20,
        Exposure = 0x40,
        Hue = 0x80,
        Temperature = 0x100,
        ChannelRed = 0x200,
        ChannelGreen = 0x400,
        ChannelBlue = 0x800,
        TopLeftRadius = 0x1000,
        TopRightRadius = 0x2000,
        BottomRightRadius = 0x4000,
        BottomLeftRadius = 0x8000,
        Tint = 0x10000,
    };
    static const std::map<Settings, Vec2T<float>> kSettingValueRanges;

    explicit MultiColorAdjustEffect(RenderLayer* host);
    MultiColorAdjustEffect(const MultiColorAdjustEffect& other);
    ~MultiColorAdjustEffect() override;

    // Clamps v to the key's range (0 for a key outside the table) and stores it; 0 removes the key.
    void setValueForSetting(Settings key, float v);
    float getValueForSetting(Settings key) const;
    // The keys whose value is above 1e-6 in magnitude, ORed.
    int validSettings() const;
    static Vec2T<float> GetValueRangeForSetting(Settings key);

    // Generates the program when the key set changed since the last one.
    void buildShader();

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override { return false; }

    // The terms of the current program and how many programs were generated so far.
    int termSet() const { return mTerms; }
    int shaderGenerations() const { return mGenerations; }
    // The fragment source for a set of present keys.
    static std::string FragmentSource(int presentKeys);
    static std::string VertexSource(int presentKeys);

private:
    int presentKeys() const;

    std::map<Settings, float> mValues;
    bool mRebuild = true;
    int mTerms = 0;
    int mGenerations = 0;
    GLShader* mShader = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
