#pragma once

#include <memory>
#include <string>

#include "gl/GLPassRunner.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurEffect;

// The recolouring pass of the face beauty effect: skin through a 64-level lookup, then colder or warmer
// through one of two 17-level lookups, weighted by an optional skin mask.
class BeautyComplexionFilter : public RenderEffect {
public:
    static const char* const kMatchName;

    struct Uniforms {
        float complexintensity;
        float coldWarmIntensity;
        int useGan;
    };

    explicit BeautyComplexionFilter(RenderLayer* host);
    // Copies the two intensities; no textures, no shader.
    BeautyComplexionFilter(const BeautyComplexionFilter& other);
    ~BeautyComplexionFilter() override;

    void setComplexionIntensity(int value) { mComplexion = value; }
    void setColdWarnIntensity(int value) { mColdWarm = value; }
    void setGanTexture(const std::shared_ptr<GLTexture>& texture) { mSkinMask = texture; }
    Uniforms uniforms() const;
    // Base64 image texts used in place of the built-in lookups (an empty text keeps its built-in one); they are
    // loaded on the next prepareForFrame.
    void setLookupImages(
        const std::string& skin, const std::string& bg, const std::string& min, const std::string& max);
    // Whether the four lookup images are loaded.
    bool lookupsLoaded() const { return mSkinLut.id != 0; }

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    std::string mLookupTexts[4];
    GLTexture mSkinLut;
    GLTexture mBgLut;
    GLTexture mMinLut;
    GLTexture mMaxLut;
    std::shared_ptr<GLTexture> mSkinMask;
    int mComplexion = 0;
    int mColdWarm = 0;
    std::unique_ptr<GaussianBlurEffect> mMaskBlur;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
