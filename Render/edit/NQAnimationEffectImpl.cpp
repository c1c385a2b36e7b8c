/*
 * Plays a template package as a video animation on a track. setResource builds a complete render,
 * meaning the template's comps, sources and a layer, and parks it as pending. prepare makes it
 * current on the drawing side, and the drawing-side methods then use the current render without
 * the lock. The mutex covers the package and the handover of the pending render. Before a render
 * can be used, its layer is fitted to the composite.
 */
#include "edit/NQAnimationEffectImpl.h"

#include <algorithm>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQAnimationEffectImpl::NQAnimationEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeVideoAnimation)
{
}

NQAnimationEffectImpl::NQAnimationEffectImpl(NQRenderTrackImpl* track, NQAnimationEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    // Copies the resource, not the render: this effect loads the template anew for its own track,
    // so the two effects share no layer or sources.
    if (other->hasPackage()) {
        setResource(other->resource(), nullptr);
    }
}

NQAnimationEffectImpl::NQAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeVideoAnimation)
{
    loadFromJson(json);
}

NQAnimationEffectImpl::~NQAnimationEffectImpl()
{
    // Both can exist at once, when a resource was set after the last prepare.
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
}

bool NQAnimationEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    auto package = NQPackageFromResource<NQAnimationPackage>(resource, NQJXResourceTypeVideoAnimation, error);
    if (!package) {
        return false;
    }
    // Loading happens before the mutex is taken, so prepare is not held up while the template is
    // read.
    RenderData* render = createRender(package);
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage = package;
        // A pending render has not been drawn yet, so it can be deleted here. The current one may
        // be in use by the drawing thread and is left to prepare.
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
    }
    // Called after the mutex is released, because accessors of this class such as
    // packageResourceInfo lock it themselves and a std::mutex cannot be locked twice by one
    // thread.
    updateTimeLine();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQAnimationEffectImpl::resource()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQAnimationEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage;
}

bool NQAnimationEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage != nullptr;
}

bool NQAnimationEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    // The copied pointer keeps the package alive after the unlock, even if setResource replaces it
    // meanwhile.
    std::shared_ptr<NQAnimationPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    return NQPackageResourceInfo(package, valid, resourceDuration);
}

// Does not lock the mutex itself, as adaptToCompSize already holds it during the call. The sizes
// used as divisors were checked by createRender to be above zero.
void NQAnimationEffectImpl::fitLayer(RenderData* data, bool ratio)
{
    NQRenderTrackImpl* track = renderTrack();
    NQCompositeImpl* composite = track->composite();
    std::shared_ptr<NQAnimationPackage> package = mPackage;
    if (composite == nullptr || !package || data->layer == nullptr) {
        return;
    }
    const float rw = static_cast<float>(package->resourceWidth());
    const float rh = static_cast<float>(package->resourceHeight());
    const float cw = static_cast<float>(composite->width());
    const float ch = static_cast<float>(composite->height());
    // Centre is placed on centre and the axes scale separately, so the template fills the frame
    // without keeping its proportions. A 500 by 500 resource in a 1000 by 2000 composite gets
    // anchor (250, 250), position (500, 1000) and scale (2, 4).
    data->layer->setAnchor(Vec3T<float>(rw * 0.5f, rh * 0.5f, 0.0f));
    data->layer->setPosition(Vec3T<float>(cw * 0.5f, ch * 0.5f, 0.0f));
    data->layer->setScale(Vec3T<float>(cw / rw, ch / rh, 1.0f));
    Config* config = package->configObject();
    RenderComp* parent = track->parentComp();
    if (!ratio || config == nullptr || parent == nullptr) {
        return;
    }
    // The smaller ratio is used, so neither side exceeds the parent. A 500 by 500 main comp in a
    // 1000 by 2000 parent gives min(4, 2) = 2.
    const float r
        = std::min(static_cast<float>(parent->compHeight(false)) / static_cast<float>(config->mainCompHeight()),
            static_cast<float>(parent->compWidth(false)) / static_cast<float>(config->mainCompWidth()));
    NQSetPackageResolutionRatio(track->manager(), *data, r);
}

NQAnimationEffectImpl::RenderData* NQAnimationEffectImpl::createRender(
    const std::shared_ptr<NQAnimationPackage>& package)
{
    NQRenderTrackImpl* track = renderTrack();
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    NQCompositeImpl* composite = track != nullptr ? track->composite() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty() || render == nullptr || composite == nullptr
        || composite->renderComp() == nullptr) {
        JXLogError("animation template error");
        return nullptr;
    }
    // A template without a size cannot be fitted to the frame.
    if (package->resourceWidth() <= 0 || package->resourceHeight() <= 0 || config->mainCompWidth() <= 0
        || config->mainCompHeight() <= 0) {
        JXLogError("animation template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(), "animation template error", loaded)) {
        return nullptr;
    }
    // Allocated only once the template has loaded, so the early returns above leave nothing to
    // free.
    auto* data = new RenderData();
    NQTakeLoadedTemplate(loaded, *data);

    rapidjson::Document doc;
    const bool parsed = NQParseTemplateMain(config, doc);
    std::string assetKey;
    if (parsed) {
        const rapidjson::Value* asset = rapidjson::Pointer("/videoanim/asset").Get(doc);
        if (asset != nullptr && asset->IsString()) {
            // Source ids carry the config's prefix, so the asset name needs it too before the
            // comparison below can match.
            assetKey = config->prefix() + std::string(asset->GetString(), asset->GetStringLength());
        }
        // The template's own timing settings act as defaults: they apply only when the resource
        // asks for them and the effect has no explicit choice.
        if (package->resourceUserData().applyResourceSettings) {
            const rapidjson::Value* follow = rapidjson::Pointer("/videoanim/follow_type").Get(doc);
            if (!followTypeExplicit() && follow != nullptr && follow->IsInt()) {
                setEffectFollowType(NQJXEffectTimeFollowStart, false);
            }
            const rapidjson::Value* extend = rapidjson::Pointer("/videoanim/time_extend").Get(doc);
            if (!extendTypeExplicit() && extend != nullptr && extend->IsInt()) {
                setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(extend->GetInt()), false);
            }
        }
    }
    for (const std::string& key : data->sourceIds) {
        // Without a usable asset entry no source is replaced, and the template plays with its own
        // sources.
        if (assetKey.empty() || key != assetKey) {
            continue;
        }
        if (AVSource* replacement = NQReplaceWithTextureSource(render, key)) {
            data->replaceSource = replacement;
        }
    }
    data->layer = new NQBaseEffectLayer(this, loaded.mainComp->duration(), composite->renderComp());
    data->layerSourceKey = loaded.mainSourceKey;
    data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
    data->layer->setSourceID(loaded.mainSourceKey, true);
    // Added after the replacement loop, so the layer's main source is not a candidate for it but
    // is still recorded with the render's sources.
    data->sourceIds.push_back(loaded.mainSourceKey);
    {
        // fitLayer reads the package, which is not stored yet.
        std::shared_ptr<NQAnimationPackage> previous = mPackage;
        mPackage = package;
        fitLayer(data, true);
        mPackage = previous;
    }
    NQFinishLoadedTemplate(config, loaded);
    return data;
}

// data may be null: setResource and the destructor pass their pointers on without a check.
void NQAnimationEffectImpl::deleteRender(RenderData* data)
{
    NQRenderTrackImpl* track = renderTrack();
    NQDeletePackageRender(track != nullptr ? track->manager() : nullptr, data);
}

void NQAnimationEffectImpl::prepare()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        retired = NQTakePendingRender(mPackage != nullptr, mRenderChanged, mCurrentRender, mPendingRender);
    }
    // The retired render is deleted after the unlock, so a thread calling setResource does not
    // wait for the teardown.
    deleteRender(retired);
    if (mCurrentRender != nullptr && mCurrentRender->replaceSource != nullptr) {
        NQMarkPackageCompsDirty(renderTrack()->manager(), *mCurrentRender);
    }
}

void NQAnimationEffectImpl::unprepare()
{
    if (mCurrentRender == nullptr) {
        return;
    }
    mCurrentRender->layer->unprepare();
    if (mCurrentRender->replaceSource != nullptr) {
        // Drops the texture but keeps the source, so the same render can be prepared again.
        mCurrentRender->replaceSource->setMainTexture(nullptr);
    }
}

void NQAnimationEffectImpl::generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes)
{
    // The drawing thread's own render: a pending one may be replaced from another thread at any time.
    RenderData* data = mCurrentRender;
    RenderComp* parent = renderTrack()->parentComp();
    if (data == nullptr || parent == nullptr) {
        return;
    }
    const double fps = parent->frameRate();
    // The layer gets the effect's present start and duration on each call, because edits can move
    // them after the render was built. This must come before the layer is asked for its times.
    data->layer->setLayerStartTime(TimeUnit(rawStartTime(), fps));
    data->layer->setLayerInPoint(TimeUnit(rawStartTime(), fps));
    data->layer->setLayerDuration(TimeUnit(rawDuration(), fps));
    std::set<std::string> visited;
    data->layer->generateSourceTime(TimeUnit(seconds, fps), sourceTimes, visited);
}

void NQAnimationEffectImpl::adaptToCompSize(int, int)
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (!mPackage) {
        return;
    }
    // A pending render takes precedence, as the next prepare puts it in place of the current one.
    RenderData* target = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    if (target == nullptr) {
        return;
    }
    fitLayer(target, false);
    target->mainComp->unprepare();
    if (target == mCurrentRender) {
        fitLayer(target, true);
    }
}

void NQAnimationEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    std::shared_ptr<NQAnimationPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    NQWritePackageMember(writer, "anim", renderTrack(), package);
    writer.EndObject();
}

void NQAnimationEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    // The resource is loaded before the base members, because building its render may set timing
    // defaults from the template. Values the base reads afterwards then have the last word.
    if (const NQJXResource* resource = NQReadPackageMember(json, "anim", renderTrack())) {
        setResource(*resource, nullptr);
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
