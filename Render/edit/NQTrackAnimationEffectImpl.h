#pragma once

#include <memory>
#include <mutex>

#include <rapidjson/document.h>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/include/NQJXTrackAnimationEffect.h"

namespace NQVideoEngine {
namespace Core {
class RenderLayer;
class RenderNullLayer;
class TransformManager;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQTrackAnimationPackage;

// A transform animation of a whole track read from a track animation package: the package's keyframes as
// loaded, and a copy of them converted from the package's pixel space into the track's, which is sampled
// onto a layer each frame.
class NQTrackAnimationEffectImpl : public virtual NQJXTrackAnimationEffect, public NQBaseEffectImpl {
public:
    NQTrackAnimationEffectImpl(NQRenderTrackImpl* track, const NQJXResource& resource, double duration);
    // A copy for track: the base part of other (explicit marks clear) and other's package set again.
    NQTrackAnimationEffectImpl(NQRenderTrackImpl* track, NQTrackAnimationEffectImpl* other);
    NQTrackAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQTrackAnimationEffectImpl() override;

    bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setResource(const NQJXResource& resource) override
    {
        NQEditChanged();
        return setResource(resource, nullptr);
    }
    NQJXResource resource() override;
    std::shared_ptr<NQPackage> package() override;
    // {"base": {...}, "t_anim": {"pack": link}}; no "pack" without a package.
    void toJson(Writer& writer) override;
    void loadFromJson(const rapidjson::Value& json) override;

    NQVideoEngine::Core::TransformManager* originalTransform() const;
    NQVideoEngine::Core::TransformManager* rescaleTransform() const;
    // One cycle of the package in seconds; 0 without a package.
    double cycleDuration();

    // Reads the package's "transform" object into a new loaded transform and rebuilds the rescaled one; a main
    // file without one leaves both as they were.
    void loadAnimationData();
    // Add to the loaded transform. The sample list form: keyframes at (index + i) / fps of the package's rate.
    void parseJX1Json(const rapidjson::Value& transform);
    // A transform stream group.
    void parseJX2Json(const rapidjson::Value& transform);
    // The loaded transform with anchor and position moved by half the reference size and scaled by the track
    // width over the package width.
    void generateRescaleTransform();
    // Rebuilds the rescaled transform when the track's width is not the one it was built for (a copied or
    // reloaded track gets its content after its animations).
    void updateRescaleForTrackWidth();
    // Writes the rescaled transform at local seconds onto layer; nothing when no stream is animated.
    void processTransformData(double localSeconds, NQVideoEngine::Core::RenderLayer* layer);

    // The sample list parser: false, with an error logged, for a frame rate or a frame number it cannot use
    // (the samples read until then stay). interpolate makes the keyframes linear, else they hold.
    static bool ParseJX1Transform(
        const rapidjson::Value& transform, double fps, bool interpolate, NQVideoEngine::Core::TransformManager& target);

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    static void parseJX1Into(NQTrackAnimationPackage& package, const rapidjson::Value& transform,
        NQVideoEngine::Core::RenderNullLayer* layer);
    static void parseJX2Into(const rapidjson::Value& transform, NQVideoEngine::Core::RenderNullLayer* layer);

    std::shared_ptr<NQTrackAnimationPackage> mPackage;
    std::mutex mMutex;
    NQVideoEngine::Core::RenderNullLayer* mLoadedLayer = nullptr;
    NQVideoEngine::Core::RenderNullLayer* mRescaleLayer = nullptr;
    // The track width the rescaled transform was built for; -1 before the first build.
    int mRescaleWidth = -1;
};

} // namespace NQEdit
