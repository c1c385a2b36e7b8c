#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/include/NQJXFilterEffect.h"

namespace NQVideoEngine {
namespace Core {
class RenderComp;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQBaseEffectLayer;
class NQFilterPackage;

// A filter package's template shown over the track's picture in the track's effect comp, through a collapsed
// effect layer whose opacity is the filter's alpha. A new package's render waits as pending until the drawing
// thread takes it over in prepare.
class NQFilterEffectImpl : public virtual NQJXFilterEffect, public NQBaseEffectImpl {
public:
    struct RenderData : NQPackageRender {
        NQBaseEffectLayer* layer = nullptr;
        std::string layerSourceKey;
    };

    explicit NQFilterEffectImpl(NQRenderTrackImpl* track);
    NQFilterEffectImpl(NQRenderTrackImpl* track, NQFilterEffectImpl* other);
    NQFilterEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQFilterEffectImpl() override;

    float getAlpha() const override { return mAlpha; }
    void setAlpha(float alpha) override;
    bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setResource(const NQJXResource& resource) override
    {
        NQEditChanged();
        return setResource(resource, nullptr);
    }
    NQJXResource resource() override;
    std::shared_ptr<NQPackage> package() override;
    bool visibleAtTime(const double& seconds) override;
    void loadFromJson(const rapidjson::Value& json) override;
    void toJson(Writer& writer) override;

    // Drawing thread: takes a pending render over and sets the layer's opacity.
    void prepare();
    void unprepare();
    // The layer of the current render (the one prepare took over); null without one.
    NQBaseEffectLayer* currentLayer() const;
    // The layer of the pending render, else of the current one.
    NQBaseEffectLayer* getRenderLayer();
    bool hasPackage();
    void markTrackContentChanged();
    void generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes);

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    RenderData* createRender(const std::shared_ptr<NQFilterPackage>& package);
    void deleteRender(RenderData* render);
    void fitLayer(RenderData* render, NQFilterPackage* package);

    std::mutex mRenderMutex;
    bool mRenderChanged = false;
    float mAlpha = 1.0f;
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::shared_ptr<NQFilterPackage> mFilterPackage;
};

} // namespace NQEdit
