#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/RectT.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurRender;
class KeyframeStream;

// The gaussian blur of templates and of code that drives it directly: a run of the two-pass blur renderer,
// limited to a clip rectangle and, with a fill colour, drawing that colour times the blurred alpha (a shadow).
// Created under five match names, always named "JX_Gaussian_Blur".
class GaussianBlurEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // The other names templates create it under; the first parameter of each loads into the blur scale.
    static const char* const kHostNames[4];

    explicit GaussianBlurEffect(RenderLayer* host);
    GaussianBlurEffect(const GaussianBlurEffect& other);
    ~GaussianBlurEffect() override;

    // Removes the keyframes of "Blur Scale" and makes the value its default.
    void setBlurScale(float scale);
    // A colour with a negative component turns the fill off; a change within 1e-6 is no change.
    void setColor(const ColorT<float>& color);
    const ColorT<float>& color() const { return mColor; }
    // The area drawn, top-left origin in the effect's size units; an empty one means the whole size.
    void setRect(const RectT<float>& rect);
    const RectT<float>& rect() const { return mRect; }

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, GL settings or a program that builds.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // The radius rule applied to the blur scale without asking for a new program.
    void calculateSampleRadiusAndSigmaFromPixel(float scale);
    // The renderer's programs for the current scale and fill.
    std::string getVertexFunction() const;
    std::string getFragmentFunction() const;

    long long sampleRadius() const;
    float blurScale() const;
    // How many programs were generated so far.
    int programBuilds() const;

private:
    static const StreamTable<GaussianBlurEffect>& streamTable();
    bool fillOn() const;

    std::unique_ptr<GaussianBlurRender> mBlur;
    ColorT<float> mColor{-1.0f, -1.0f, -1.0f, -1.0f};
    RectT<float> mRect;
    std::shared_ptr<KeyframeStream> mBlurScaleStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    // The stream's value at the frame time, before conversion and rounding.
    float mLoadedScale = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
