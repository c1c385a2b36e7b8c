#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/include/NQJXVideoEffect.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class Config;
class RenderComp;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQVideoEffectPackage;
class NQBaseEffectLayer;

// A video effect package's template drawn in the track's effect comp with the track's picture in its
// replaceable asset. New renders wait as pending; the drawing thread takes them over in prepare and deletes
// the renders they replace.
class NQVideoEffectImpl : public virtual NQJXVideoEffect, public NQBaseEffectImpl {
public:
    struct RenderData : NQPackageRender {
        NQVideoEngine::Core::AVSource* replaceSource = nullptr;
        NQBaseEffectLayer* layer = nullptr;
        std::string layerSourceKey;
        // Some layer of the main comp has an effect that follows the adjustment host.
        bool followsHost = false;
        // The comp that fits the track picture into the asset's frame; null when not adapted.
        NQVideoEngine::Core::RenderComp* adaptComp = nullptr;
        // The package the render was built from, kept while the render lives.
        std::shared_ptr<NQVideoEffectPackage> package;
        // The template handle it was built from when not the package's own, kept while the render lives.
        std::shared_ptr<NQVideoEngine::Core::Config> config;
    };

    explicit NQVideoEffectImpl(NQRenderTrackImpl* track);
    NQVideoEffectImpl(NQRenderTrackImpl* track, NQJXEffectSizeAdaptType adapt);
    NQVideoEffectImpl(NQRenderTrackImpl* track, NQVideoEffectImpl* other);
    NQVideoEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQVideoEffectImpl() override;

    bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setResource(const NQJXResource& resource) override
    {
        NQEditChanged();
        return setResource(resource, nullptr);
    }
    NQJXResource resource() override;
    std::shared_ptr<NQPackage> package() override;
    bool hasPackage();
    void loadFromJson(const rapidjson::Value& json) override;
    void toJson(Writer& writer) override;

    NQJXEffectSizeAdaptType sizeAdaptType() const { return mSizeAdaptType; }
    bool sizeAdaptSet() const { return mSizeAdaptSet; }

    // Drawing thread.
    void prepare();
    void unprepare();
    // The render prepare took over; null without one. Drawing uses only this one.
    RenderData* currentRender() const { return mCurrentRender; }
    void generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes);
    // Queries, not for drawing: of the pending render when there is one, else of the current one.
    bool followsAdjustmentHost();
    NQBaseEffectLayer* getRenderLayer();
    NQVideoEngine::Core::AVSource* getReplaceSource();
    NQVideoEngine::Core::RenderComp* getCurrentRender();
    // Builds a render for the track's new size from the package held in memory; it and the retired renders
    // change hands in prepare.
    void markTrackContentChanged();

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    // From config, else from the package's own template handle.
    RenderData* createRender(const std::shared_ptr<NQVideoEffectPackage>& package,
        const std::shared_ptr<NQVideoEngine::Core::Config>& config = nullptr);
    void deleteRender(RenderData* render);
    // Under mRenderMutex: the render is deleted by the next prepare.
    void retire(RenderData* render);

    NQJXEffectSizeAdaptType mSizeAdaptType = NQJXEffectSizeAdaptFit;
    bool mSizeAdaptSet = false;
    std::mutex mRenderMutex;
    bool mRenderChanged = false;
    // The current render goes at the next prepare even when no pending one replaces it.
    bool mDropCurrent = false;
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::vector<RenderData*> mRetired;
    std::shared_ptr<NQVideoEffectPackage> mPackage;
};

} // namespace NQEdit
