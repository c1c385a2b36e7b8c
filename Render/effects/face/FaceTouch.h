#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Smooths skin-hued pixels with a bilateral filter (the window size is written into the shader text, the
// kernel weights are uniforms), then whitens, reddens or pinks every pixel.
class FaceTouch : public RenderEffect {
public:
    static const char* const kMatchName;

    // Bits of the colour operations written into the shader.
    enum Operation { kWhiten = 1, kRedden = 2, kPinking = 4 };

    // The values loaded from the streams for a frame.
    struct Parameters {
        float blurAmount = 9.0f;
        float skinColorRange = 10.0f;
        float whiten = 30.0f;
        float redden = 0.0f;
        float pinking = 0.0f;
    };

    // What the program receives for a frame, as fractions.
    struct Uniforms {
        float skinColorRange;
        float whitening;
        float redden;
        float pinking;
        float skinHue;
    };

    explicit FaceTouch(RenderLayer* host);
    // Copies the values and the streams; no shader, operation mask 0.
    FaceTouch(const FaceTouch& other);
    ~FaceTouch() override;

    void setBlurAmount(float value);
    void setSkinColorRange(float value);
    void setWhiten(float value);
    void setRedden(float value);
    void setPinking(float value);
    void setSkinHue(float value);
    float getBlurAmount() const;
    float getSkinColorRange() const;
    float getWhiten() const;
    float getRedden() const;
    float getPinking() const;
    float skinHue() const { return mSkinHue; }

    static float normpdf(float x, float sigma);
    // The side of the bilateral kernel for a blur amount (clamped to 0..30): 0 (no smoothing) below 1, else
    // 2 * ((n - 1) / 2) + 1 for n the amount truncated.
    static int kernelSide(float blurAmount);
    // The side weights of the bilateral kernel (normpdf(i, 10) at distance i from the centre), side values.
    static std::vector<float> kernelWeights(int side);
    // The fragment text for a blur amount and a set of operations: it depends on the amount only through its
    // kernel side.
    static std::string fragmentSource(float blurAmount, int operations);

    // The five streams in table order.
    const std::vector<std::shared_ptr<KeyframeStream>>& declaredStreams() const { return mStreams; }
    const Parameters& parameters() const { return mValues; }
    int operations() const { return mOperations; }
    Uniforms uniforms() const;
    // How often the shader text was written: when the kernel side or the operations change.
    int buildCount() const { return mBuilds; }

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

private:
    static const StreamTable<FaceTouch, Parameters>& streamTable();
    void setDefault(size_t row, float value);
    float defaultOf(size_t row) const;
    void buildShader();

    std::unique_ptr<GLShader> mShader;
    Parameters mValues;
    float mSkinHue = 0.05f;
    bool mRebuild = true;
    int mOperations = 0;
    int mBuiltSide = -1;
    int mBuilds = 0;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
