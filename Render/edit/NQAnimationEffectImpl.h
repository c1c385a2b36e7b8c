#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/include/NQJXAnimationEffect.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class RenderComp;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQAnimationPackage;
class NQBaseEffectLayer;

// A video animation package's template drawn over the composite's frame with the track's picture in its
// replaceable asset. A new package's render waits as pending until the drawing thread takes it over.
class NQAnimationEffectImpl : public virtual NQJXAnimationEffect, public NQBaseEffectImpl {
public:
    struct RenderData : NQPackageRender {
        NQVideoEngine::Core::AVSource* replaceSource = nullptr;
        NQBaseEffectLayer* layer = nullptr;
        std::string layerSourceKey;
    };

    explicit NQAnimationEffectImpl(NQRenderTrackImpl* track);
    NQAnimationEffectImpl(NQRenderTrackImpl* track, NQAnimationEffectImpl* other);
    NQAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQAnimationEffectImpl() override;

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

    // Drawing thread.
    void prepare();
    void unprepare();
    // The render prepare took over; null without one. Drawing uses only this one.
    RenderData* currentRender() const { return mCurrentRender; }
    void generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes);
    void adaptToCompSize(int width, int height);

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    RenderData* createRender(const std::shared_ptr<NQAnimationPackage>& package);
    void deleteRender(RenderData* render);
    void fitLayer(RenderData* render, bool ratio);

    std::mutex mRenderMutex;
    bool mRenderChanged = false;
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::shared_ptr<NQAnimationPackage> mPackage;
};

} // namespace NQEdit
