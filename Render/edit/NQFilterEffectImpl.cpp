#include "edit/NQFilterEffectImpl.h"

#include <algorithm>

#include "core/Unique.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVisualTrack.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

float clampAlpha(float alpha)
{
    // NaN is not a usable opacity: it hides the filter.
    if (!(alpha > 0.0f)) {
        return 0.0f;
    }
    return std::min(alpha, 1.0f);
}

} // namespace

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeFilter)
{
}

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track, NQFilterEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    mAlpha = clampAlpha(other->getAlpha());
    setResource(other->resource(), nullptr);
}

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeFilter)
{
    loadFromJson(json);
}

NQFilterEffectImpl::~NQFilterEffectImpl()
{
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
    mCurrentRender = nullptr;
    mPendingRender = nullptr;
}

void NQFilterEffectImpl::setAlpha(float alpha)
{
    mAlpha = clampAlpha(alpha);
}

bool NQFilterEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (resource.resourceType() != NQJXResourceTypeFilter) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    auto package = std::dynamic_pointer_cast<NQFilterPackage>(NQPackage::createPackageFromResource(resource, nullptr));
    if (!package) {
        // A valid filter resource whose folder cannot be opened leaves the filter as it was.
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    RenderData* render = createRender(package);
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mFilterPackage = package;
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
    }
    updateTimeLine();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQFilterEffectImpl::resource()
{
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    return package ? package->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQFilterEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mFilterPackage;
}

bool NQFilterEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mFilterPackage != nullptr;
}

bool NQFilterEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    if (!package) {
        return false;
    }
    valid = package->isValid();
    resourceDuration = package->resourceDuration();
    return true;
}

bool NQFilterEffectImpl::visibleAtTime(const double& seconds)
{
    return NQBaseEffectImpl::visibleAtTime(seconds) && mAlpha > 0.0f;
}

void NQFilterEffectImpl::fitLayer(RenderData* render, NQFilterPackage* package)
{
    NQRenderTrackImpl* track = renderTrack();
    const float rw = static_cast<float>(package->resourceWidth());
    const float rh = static_cast<float>(package->resourceHeight());
    const float tw = static_cast<float>(track->trackWidthInner());
    const float th = static_cast<float>(track->trackHeightInner());
    render->layer->setAnchor(Vec3T<float>(rw * 0.5f, rh * 0.5f, 0.0f));
    render->layer->setPosition(Vec3T<float>(tw * 0.5f, th * 0.5f, 0.0f));
    render->layer->setScale(Vec3T<float>(tw / rw, th / rh, 1.0f));
}

NQFilterEffectImpl::RenderData* NQFilterEffectImpl::createRender(const std::shared_ptr<NQFilterPackage>& package)
{
    NQRenderTrackImpl* track = renderTrack();
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    RenderComp* effectComp = track != nullptr ? track->getEffectComp() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty()) {
        JXLogError("filter template error");
        return nullptr;
    }
    // A template without a size cannot be fitted to the track.
    if (package->resourceWidth() <= 0 || package->resourceHeight() <= 0 || render == nullptr || effectComp == nullptr) {
        JXLogError("filter template error");
        return nullptr;
    }
    if (config->configType() != ConfigTypeJX2) {
        // Only JX2 templates can be built by this library.
        JXLogError("filter template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    const bool ok = LoadTemplateKind(
        render, config, [render](const std::string& name) { return new RenderComp(render, name); },
        Unique::GenerateID(), loaded);
    if (!ok || loaded.mainComp == nullptr) {
        JXLogError("filter template error");
        return nullptr;
    }
    auto* data = new RenderData();
    data->mainComp = loaded.mainComp;
    for (const auto& entry : loaded.comps) {
        data->compIds.push_back(entry.first);
    }
    data->sourceIds = loaded.sourceKeys;
    data->layer = new NQBaseEffectLayer(this, loaded.mainComp->duration(), effectComp);
    fitLayer(data, package.get());
    data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
    data->layer->setSourceID(loaded.mainSourceKey, true);
    data->sourceIds.push_back(loaded.mainSourceKey);
    data->layerSourceKey = loaded.mainSourceKey;
    const bool oit = (config->attrSettings() & 1) != 0;
    for (const auto& entry : loaded.comps) {
        entry.second->setOITBlend(oit);
        entry.second->contentLoaded();
    }
    return data;
}

void NQFilterEffectImpl::deleteRender(RenderData* data)
{
    if (data == nullptr) {
        return;
    }
    NQRenderTrackImpl* track = renderTrack();
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    delete data->layer;
    if (render != nullptr) {
        for (const std::string& name : data->compIds) {
            render->removeComp(name, true);
        }
        for (const std::string& key : data->sourceIds) {
            render->removeSource(key, true);
        }
    }
    delete data;
}

void NQFilterEffectImpl::prepare()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        if (mRenderChanged) {
            if (!mFilterPackage) {
                retired = mCurrentRender;
                mCurrentRender = nullptr;
            } else if (mPendingRender != nullptr) {
                retired = mCurrentRender;
                mCurrentRender = mPendingRender;
            }
            mPendingRender = nullptr;
            mRenderChanged = false;
        }
    }
    deleteRender(retired);
    if (mCurrentRender != nullptr) {
        mCurrentRender->layer->setAlpha(mAlpha);
        RenderManager* render = renderTrack()->manager();
        for (const std::string& name : mCurrentRender->compIds) {
            if (RenderComp* comp = render != nullptr ? render->comp(name) : nullptr) {
                comp->markContentDirty(true);
            }
        }
    }
}

void NQFilterEffectImpl::unprepare()
{
    if (mCurrentRender != nullptr) {
        mCurrentRender->layer->unprepare();
    }
}

NQBaseEffectLayer* NQFilterEffectImpl::currentLayer() const
{
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

NQBaseEffectLayer* NQFilterEffectImpl::getRenderLayer()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (mPendingRender != nullptr) {
        return mPendingRender->layer;
    }
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

void NQFilterEffectImpl::markTrackContentChanged()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    if (!mFilterPackage || data == nullptr) {
        return;
    }
    data->layer->setParentComp(renderTrack()->getEffectComp());
    fitLayer(data, mFilterPackage.get());
    data->layer->setSourceID(data->layerSourceKey, true);
}

void NQFilterEffectImpl::generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes)
{
    RenderComp* parent = renderTrack()->parentComp();
    const double fps = parent != nullptr ? parent->frameRate() : 30.0;
    // The drawing thread's own render: a pending one may be replaced at any time.
    if (!hasPackage() || !(rawDuration() > 0.0) || !visibleAtTime(seconds) || mCurrentRender == nullptr) {
        return;
    }
    NQBaseEffectLayer* layer = mCurrentRender->layer;
    layer->setLayerStartTime(TimeUnit(rawStartTime(), fps));
    layer->setLayerInPoint(TimeUnit(rawStartTime(), fps));
    layer->setLayerDuration(TimeUnit(rawDuration(), fps));
    std::set<std::string> visited;
    layer->generateSourceTime(TimeUnit(seconds, fps), sourceTimes, visited);
}

void NQFilterEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    writer.Key("filter");
    writer.StartObject();
    writer.Key("alpha");
    writer.Double(static_cast<double>(mAlpha));
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    NQEditManagerInternal* edit = renderTrack() != nullptr ? renderTrack()->editManager() : nullptr;
    if (package && edit != nullptr) {
        const std::string link = edit->addResource(package->outerResource());
        writer.Key("pack");
        writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
    }
    writer.EndObject();
    writer.EndObject();
}

void NQFilterEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    const auto filter = json.FindMember("filter");
    if (filter != json.MemberEnd() && filter->value.IsObject()) {
        const rapidjson::Value& object = filter->value;
        const auto pack = object.FindMember("pack");
        NQEditManagerInternal* edit = renderTrack() != nullptr ? renderTrack()->editManager() : nullptr;
        if (pack != object.MemberEnd() && pack->value.IsString() && edit != nullptr) {
            const NQJXResource* resource
                = edit->getResource(std::string(pack->value.GetString(), pack->value.GetStringLength()));
            if (resource != nullptr) {
                setResource(*resource, nullptr);
            }
        }
        const auto alpha = object.FindMember("alpha");
        if (alpha != object.MemberEnd() && alpha->value.IsNumber()) {
            setAlpha(static_cast<float>(alpha->value.GetDouble()));
        }
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
