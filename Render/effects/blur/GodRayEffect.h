#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GodRayJFRender;

// Light rays streaming from the bright parts of a layer away from a centre point, screened over the layer or
// shown alone.
class GodRayEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // The ray texture holds the layer and the centre; centres further out are pulled in to keep it within this.
    static constexpr int kMaxRayExtent = 4096;
    // Centres further from the layer's middle than this many times its larger side are pulled in along their
    // direction (their rays are nearly parallel over the layer), so that the work follows the layer's size.
    static constexpr float kMaxCentreSides = 4.0f;

    explicit GodRayEffect(RenderLayer* host);
    GodRayEffect(const GodRayEffect& other);
    ~GodRayEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, destination, renderer or program.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    float threshold() const { return mThreshold; }
    float smoothness() const { return mSmoothness; }
    float exposure() const { return mExposure; }
    int quality() const { return mQuality; }
    bool rayOnly() const { return mRayOnly; }
    const GodRayJFRender* rays() const { return mRays; }

private:
    static const StreamTable<GodRayEffect>& streamTable();

    float mThreshold = 0.5f;
    float mSmoothness = 0.01f;
    Vec2T<float> mCenter;
    float mShineLength = 2048.0f;
    float mExposure = 0.4f;
    int mQuality = 1;
    bool mRayOnly = false;
    std::shared_ptr<GLShader> mShader;
    GLPassRunner mRunner;
    GodRayJFRender* mRays = nullptr;
    bool mLoggedFarCentre = false;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
