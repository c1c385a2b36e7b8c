#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class GLTexture;
class RenderAVLayer;
class RenderComp;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQTransitionPackage;

// The transition from a track into the next one: a transition package's template whose two input sources get
// the outgoing and the incoming pictures, shown through one layer of the track's composition. Its start is
// always 0; its duration is the transition's length.
class NQTransitionEffectImpl : public NQBaseEffectImpl {
public:
    using Texture = std::shared_ptr<NQVideoEngine::Core::GLTexture>;

    struct RenderData : NQPackageRender {
        NQVideoEngine::Core::AVSource* firstSource = nullptr;
        NQVideoEngine::Core::AVSource* secondSource = nullptr;
        NQVideoEngine::Core::RenderAVLayer* layer = nullptr;
        std::string compSourceId;
    };

    explicit NQTransitionEffectImpl(NQRenderTrackImpl* track);
    NQTransitionEffectImpl(NQRenderTrackImpl* track, NQTransitionEffectImpl* other);
    NQTransitionEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQTransitionEffectImpl() override;

    bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error);
    bool setResource(const NQJXResource& resource)
    {
        NQEditChanged();
        return setResource(resource, nullptr);
    }
    void removeResource();
    NQJXResource resource();
    std::shared_ptr<NQPackage> package() override;
    bool hasPackage();

    double startTime() const override { return 0.0; }
    double duration() const override { return NQBaseEffectImpl::duration(); }
    void setStartTime(double) override { NQEditChanged(); }
    void setDuration(double seconds) override
    {
        NQEditChanged();
        NQBaseEffectImpl::setDuration(seconds);
    }

    // The progress at composite seconds t: clamped to [0, 1]; 0 before the window, 1 after it. A transition
    // without length has none: 1 from the out point on, else 0.
    double progress(double t);
    // Drawing thread: the transition picture at the composition time; null without a render.
    Texture draw(const NQVideoEngine::Core::TimeUnit& time, const Texture& first, const Texture& second);
    void prepare();
    void unprepare();
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes);
    // mainComp of the pending render, else of the current one.
    NQVideoEngine::Core::RenderComp* getCurrentRender();
    void adaptToCompSize(int width, int height);
    // The layer of the current render; null before its first draw.
    NQVideoEngine::Core::RenderAVLayer* currentLayer() const;

    void loadFromJson(const rapidjson::Value& json) override;
    void toJson(Writer& writer) override;

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    RenderData* createRender(const std::shared_ptr<NQTransitionPackage>& package);
    void deleteRender(RenderData* render);
    // Places the layer over the composition, stretched from the template's size, and sets the resolution ratio.
    void fitLayer(RenderData* render);

    std::mutex mRenderMutex;
    bool mRenderChanged = false;
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::shared_ptr<NQTransitionPackage> mPackage;
};

} // namespace NQEdit
