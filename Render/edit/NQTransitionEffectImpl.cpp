#include "edit/NQTransitionEffectImpl.h"

#include <algorithm>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

std::string stringAt(const rapidjson::Document& doc, const char* pointer)
{
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                                 : std::string();
}

// The composition in which the composite draws its tracks.
RenderComp* trackComp(NQRenderTrackImpl* track)
{
    if (track == nullptr) {
        return nullptr;
    }
    NQCompositeImpl* composite = track->composite();
    return composite != nullptr && composite->renderComp() != nullptr ? composite->renderComp() : track->parentComp();
}

} // namespace

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeTransition)
{
    setEffectFollowType(NQJXEffectTimeFollowEnd);
    setEffectExtendType(NQJXEffectTimeExtendStretch);
}

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track, NQTransitionEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    setResource(other->resource(), nullptr);
}

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeTransition)
{
    loadFromJson(json);
}

NQTransitionEffectImpl::~NQTransitionEffectImpl()
{
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
}

bool NQTransitionEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (resource.resourceType() != NQJXResourceTypeTransition) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    auto package
        = std::dynamic_pointer_cast<NQTransitionPackage>(NQPackage::createPackageFromResource(resource, nullptr));
    if (!package) {
        // No package can be made from the folder: the transition keeps what it had.
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    RenderData* render = createRender(package);
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage = package;
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
    }
    NQReportSuccess(error);
    return true;
}

void NQTransitionEffectImpl::removeResource()
{
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage.reset();
        deleteRender(mPendingRender);
        mPendingRender = nullptr;
        mRenderChanged = true;
    }
    setDuration(0.0);
}

NQJXResource NQTransitionEffectImpl::resource()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQTransitionEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage;
}

bool NQTransitionEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage != nullptr;
}

bool NQTransitionEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQTransitionPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    if (!package) {
        return false;
    }
    valid = package->isValid();
    resourceDuration = package->resourceDuration();
    return true;
}

double NQTransitionEffectImpl::progress(double t)
{
    const double d = duration();
    const double out = renderTrack()->layerOutPoint().seconds();
    if (!(d > 0.0)) {
        return JxSecondsGEqualThan(t, out, true) ? 1.0 : 0.0;
    }
    NQEditManagerInternal* edit = renderTrack()->editManager();
    const bool abut = edit != nullptr && edit->options()->transitionType() == NQJXTransitionTypeAbut;
    const double p = (abut ? 0.5 : 1.0) - (out - t) / d;
    return JxSecondsClamp(p, 0.0, 1.0);
}

NQTransitionEffectImpl::RenderData* NQTransitionEffectImpl::createRender(
    const std::shared_ptr<NQTransitionPackage>& package)
{
    NQRenderTrackImpl* track = renderTrack();
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty() || render == nullptr) {
        JXLogError("transition template error");
        return nullptr;
    }
    // A template without a size cannot be fitted to the composition.
    if (config->mainCompWidth() <= 0 || config->mainCompHeight() <= 0) {
        JXLogError("transition template error");
        return nullptr;
    }
    if (config->configType() != ConfigTypeJX2) {
        // Only JX2 templates can be built by this library.
        JXLogError("transition template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    if (!LoadTemplateKind(
            render, config, [render](const std::string& name) { return new RenderComp(render, name); },
            Unique::GenerateID(), loaded)
        || loaded.mainComp == nullptr) {
        JXLogError("transition template error");
        return nullptr;
    }
    auto* data = new RenderData();
    data->mainComp = loaded.mainComp;
    for (const auto& entry : loaded.comps) {
        data->compIds.push_back(entry.first);
    }
    data->sourceIds = loaded.sourceKeys;
    data->compSourceId = loaded.mainSourceKey;

    // Template main files are outside input: parsed iteratively so that deep nesting cannot exhaust the stack.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(config->configContent().c_str());
    std::string firstKey;
    std::string secondKey;
    if (!doc.HasParseError() && doc.IsObject()) {
        const std::string first = stringAt(doc, "/transition/first");
        const std::string second = stringAt(doc, "/transition/second");
        firstKey = first.empty() ? std::string() : config->prefix() + first;
        secondKey = second.empty() ? std::string() : config->prefix() + second;
    }
    for (const std::string& key : data->sourceIds) {
        const bool isFirst = !firstKey.empty() && key == firstKey;
        const bool isSecond = !isFirst && !secondKey.empty() && key == secondKey;
        if (!isFirst && !isSecond) {
            continue;
        }
        AVSource* old = render->source(key);
        if (old == nullptr) {
            continue;
        }
        const std::string made = render->createTextureSource(
            nullptr, ColorFormatRGBA, old->width(nullptr), old->height(nullptr), Unique::GenerateID());
        AVSource* replacement = made.empty() ? nullptr : render->source(made);
        if (replacement == nullptr) {
            continue;
        }
        render->replaceAVSource(old, replacement);
        (isFirst ? data->firstSource : data->secondSource) = replacement;
    }
    const bool oit = (config->attrSettings() & 1) != 0;
    for (const auto& entry : loaded.comps) {
        entry.second->setOITBlend(oit);
        entry.second->contentLoaded();
    }
    return data;
}

void NQTransitionEffectImpl::deleteRender(RenderData* data)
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
        if (!data->compSourceId.empty()) {
            render->removeSource(data->compSourceId, true);
        }
    }
    delete data;
}

void NQTransitionEffectImpl::prepare()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        if (mRenderChanged) {
            if (!mPackage) {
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
    if (mCurrentRender == nullptr) {
        return;
    }
    RenderManager* render = renderTrack()->manager();
    if (mCurrentRender->firstSource != nullptr && render != nullptr) {
        for (const std::string& name : mCurrentRender->compIds) {
            if (RenderComp* comp = render->comp(name)) {
                comp->markContentDirty(true);
            }
        }
    }
    if (mCurrentRender->secondSource != nullptr) {
        for (RenderAVLayer* user : mCurrentRender->secondSource->passesUseThisSource()) {
            if (RenderComp* comp = user != nullptr ? user->parentComp() : nullptr) {
                comp->markContentDirty(true);
            }
        }
    }
}

void NQTransitionEffectImpl::fitLayer(RenderData* data)
{
    RenderComp* comp = trackComp(renderTrack());
    std::shared_ptr<NQTransitionPackage> package = mPackage;
    Config* config = package ? package->configObject() : nullptr;
    if (comp == nullptr || config == nullptr || data->layer == nullptr) {
        return;
    }
    const float cw = static_cast<float>(config->mainCompWidth());
    const float ch = static_cast<float>(config->mainCompHeight());
    const float w = static_cast<float>(comp->compWidth(false));
    const float h = static_cast<float>(comp->compHeight(false));
    data->layer->setAnchor(Vec3T<float>(cw * 0.5f, ch * 0.5f, 0.0f));
    data->layer->setPosition(Vec3T<float>(w * 0.5f, h * 0.5f, 0.0f));
    data->layer->setScale(Vec3T<float>(w / cw, h / ch, 1.0f));
    const float ratio = std::min(h / ch, w / cw);
    data->mainComp->setResolutionRation(ratio);
    RenderManager* render = renderTrack()->manager();
    for (const std::string& name : data->compIds) {
        if (RenderComp* c = render != nullptr ? render->comp(name) : nullptr) {
            c->setResolutionRation(ratio);
        }
    }
}

NQTransitionEffectImpl::Texture NQTransitionEffectImpl::draw(
    const TimeUnit& time, const Texture& first, const Texture& second)
{
    prepare();
    RenderComp* comp = trackComp(renderTrack());
    if (mCurrentRender == nullptr || comp == nullptr) {
        return nullptr;
    }
    RenderData* data = mCurrentRender;
    const double fps = comp->frameRate();
    if (data->layer == nullptr) {
        data->layer = new RenderAVLayer(comp);
        data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
        data->layer->setSourceID(data->compSourceId, true);
        data->layer->setLayerDuration(TimeUnit(data->mainComp->duration(), fps));
        fitLayer(data);
    }
    if (data->firstSource != nullptr) {
        data->firstSource->setMainTexture(first);
    }
    if (data->secondSource != nullptr) {
        data->secondSource->setMainTexture(second);
    }
    const double p = progress(time.seconds());
    const double start = time.seconds() - data->mainComp->duration() * p;
    data->layer->setLayerStartTime(TimeUnit(start, fps));
    data->layer->setLayerInPoint(TimeUnit(start, fps));
    comp->clearLayer();
    comp->addLayer(data->layer, false, LayerGroupContent);
    // The comp's own drawing: the edit's root comp draws the whole edit through its override.
    comp->RenderComp::draw(nullptr, time);
    Texture result = comp->getOutputTexture();
    if (data->firstSource != nullptr) {
        data->firstSource->setMainTexture(nullptr);
    }
    if (data->secondSource != nullptr) {
        data->secondSource->setMainTexture(nullptr);
    }
    return result;
}

void NQTransitionEffectImpl::unprepare()
{
    if (mCurrentRender == nullptr || mCurrentRender->layer == nullptr) {
        return;
    }
    mCurrentRender->layer->unprepare();
    if (mCurrentRender->firstSource != nullptr) {
        mCurrentRender->firstSource->setMainTexture(nullptr);
    }
    if (mCurrentRender->secondSource != nullptr) {
        mCurrentRender->secondSource->setMainTexture(nullptr);
    }
}

void NQTransitionEffectImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes)
{
    // The drawing thread's own render: a pending one may be replaced from another thread at any time.
    RenderData* data = mCurrentRender;
    if (data == nullptr || data->mainComp == nullptr) {
        return;
    }
    const double p = progress(time.seconds());
    data->mainComp->generateSourceTime(
        TimeUnit(p * data->mainComp->duration(), data->mainComp->frameRate()), sourceTimes);
}

RenderComp* NQTransitionEffectImpl::getCurrentRender()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (mPendingRender != nullptr) {
        return mPendingRender->mainComp;
    }
    return mCurrentRender != nullptr ? mCurrentRender->mainComp : nullptr;
}

RenderAVLayer* NQTransitionEffectImpl::currentLayer() const
{
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

void NQTransitionEffectImpl::adaptToCompSize(int, int)
{
    if (!hasPackage()) {
        return;
    }
    RenderData* data = mCurrentRender != nullptr && mCurrentRender->layer != nullptr ? mCurrentRender : nullptr;
    if (data == nullptr) {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        data = mPendingRender != nullptr && mPendingRender->layer != nullptr ? mPendingRender : nullptr;
    }
    if (data == nullptr) {
        return;
    }
    data->mainComp->unprepare();
    fitLayer(data);
}

void NQTransitionEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    writer.Key("tran");
    writer.StartObject();
    std::shared_ptr<NQTransitionPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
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

void NQTransitionEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    const auto tran = json.FindMember("tran");
    NQEditManagerInternal* edit = renderTrack() != nullptr ? renderTrack()->editManager() : nullptr;
    if (tran != json.MemberEnd() && tran->value.IsObject() && edit != nullptr) {
        const auto pack = tran->value.FindMember("pack");
        if (pack != tran->value.MemberEnd() && pack->value.IsString()) {
            const NQJXResource* resource
                = edit->getResource(std::string(pack->value.GetString(), pack->value.GetStringLength()));
            if (resource != nullptr) {
                setResource(*resource, nullptr);
            }
        }
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
