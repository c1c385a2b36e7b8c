#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Blur along lines towards a centre (zoom) or along circles around it (rotation), one program per blur type.
class CCRadialBlur : public RenderEffect {
public:
    static const char* const kMatchName;
    // Samples along one path at most; longer paths spread their samples wider.
    static constexpr int kMaxSamples = 2048;
    // Samples of one frame at most, all paths together: larger layers spread fewer samples a path (never fewer
    // than kMinSamples), logged.
    static constexpr long long kMaxSamplesPerFrame = 1LL << 27;
    static constexpr int kMinSamples = 32;
    // The samples a path may take on a layer of that many pixels.
    static int SampleCap(long long pixels);

    enum BlurType {
        Zoom = 1,
        FadingZoom = 2,
        ZoomBothWays = 3,
        Rotation = 5,
        RotationBothWays = 6,
        FadingRotation = 7,
    };

    explicit CCRadialBlur(RenderLayer* host);
    CCRadialBlur(const CCRadialBlur& other);
    ~CCRadialBlur() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or destination, or for a blur type without a program.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // Registers the program of the type under the match name, "_" and the type.
    void buildShaderString(BlurType type);
    // The fragment source of a type (the common header alone for types without a snippet).
    static std::string FragmentSource(int type);

    int blurType() const { return mBlurType; }
    float amount() const { return mAmount; }
    float quality() const { return mQuality; }
    const Vec2T<float>& center() const { return mCenter; }
    const std::shared_ptr<GLShader>& program() const { return mProgram; }

private:
    static const StreamTable<CCRadialBlur>& streamTable();

    std::shared_ptr<GLShader> mProgram;
    bool mLoggedCap = false;
    int mBlurType = 6;
    float mAmount = 0.0f;
    float mQuality = 10.0f;
    Vec2T<float> mCenter;
    std::shared_ptr<KeyframeStream> mTypeStream;
    std::shared_ptr<KeyframeStream> mAmountStream;
    std::shared_ptr<KeyframeStream> mQualityStream;
    std::shared_ptr<KeyframeStream> mCenterStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
