/*
 * Loads a template package and builds from it a render: the template's comps, a layer that fits
 * them to the track, and a texture source that receives the track's picture. setResource and
 * markTrackContentChanged build a render and park it as pending; prepare, on the drawing thread,
 * makes it current and deletes the one it replaces. mRenderMutex guards the package, the pending
 * and retired renders and the change flags. The drawing thread reads the current render without
 * the lock, because prepare is what replaces it. A failed build leaves a null render, and the
 * effect then draws nothing.
 */
#include "edit/NQVideoEffectImpl.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/jx2/JX2_ConfigUtils.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const char* const kTemplateError = "video effect template error";

// Looks only at the comp's own layers and does not descend into comps nested in them. One matching
// effect is enough to make the whole render count as following the host.
bool anyEffectFollowsHost(RenderComp* comp)
{
    for (RenderLayer* layer : comp->layers()) {
        const unsigned count = layer->numValidEffects();
        for (unsigned i = 0; i < count; ++i) {
            RenderEffect* effect = layer->getEffectByIndex(i);
            if (effect != nullptr && effect->followAdjustmentHost()) {
                return true;
            }
        }
    }
    return false;
}

// A handle on the same template whose identifiers take a new prefix; null when config keeps no unprefixed text.
std::shared_ptr<Config> freshNamesConfig(Config* config)
{
    auto* reader = config != nullptr ? dynamic_cast<JX2_ConfigUtils*>(config->configUtils()) : nullptr;
    // The new handle is parsed from text without a prefix, since names that already carry one
    // would clash with the render still alive. Other kinds of config reader have no such text, so
    // the caller has to load the package again.
    if (reader == nullptr || reader->sourceText().empty()) {
        return nullptr;
    }
    auto fresh = std::make_shared<Config>(reader->sourceText(), config->folder(), config->configType());
    return fresh->isValid() ? fresh : nullptr;
}

} // namespace

// The size adaptation stays at its default and counts as not set, so the first template that
// brings a size_adapt value may still change it.
NQVideoEffectImpl::NQVideoEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeVideoEffect)
{
}

// An adaptation passed in counts as set, so createRender ignores the template's own size_adapt.
NQVideoEffectImpl::NQVideoEffectImpl(NQRenderTrackImpl* track, NQJXEffectSizeAdaptType adapt)
    : NQBaseEffectImpl(track, NQJXEffectTypeVideoEffect)
    , mSizeAdaptType(adapt)
    , mSizeAdaptSet(true)
{
}

NQVideoEffectImpl::NQVideoEffectImpl(NQRenderTrackImpl* track, NQVideoEffectImpl* other)
    : NQBaseEffectImpl(track, other)
    , mSizeAdaptType(other->mSizeAdaptType)
    , mSizeAdaptSet(other->mSizeAdaptSet)
{
    // The size members are copied before this call because createRender reads them. The copy
    // builds a render of its own and shares none with the other effect.
    setResource(other->resource(), nullptr);
}

NQVideoEffectImpl::NQVideoEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeVideoEffect)
{
    loadFromJson(json);
}

// Deletes the renders in all three places without taking the lock, so no other thread may still be
// using the effect when it is destroyed.
NQVideoEffectImpl::~NQVideoEffectImpl()
{
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
    for (RenderData* render : mRetired) {
        deleteRender(render);
    }
}

// Returns false and keeps the old package and renders when the resource gives no package. True
// means that the package was accepted; its render may still be null, and the effect then leaves
// the picture as it is.
bool NQVideoEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    auto package = NQPackageFromResource<NQVideoEffectPackage>(resource, NQJXResourceTypeVideoEffect, error);
    if (!package) {
        return false;
    }
    // Built before the lock is taken, so queries from other threads do not wait for the template
    // to load.
    RenderData* render = createRender(package);
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage = package;
        // A pending render that prepare has not taken yet is retired, not lost: after setting A
        // and then B before a draw, A waits in mRetired and B is pending.
        retire(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
        // A package without a render must not keep drawing the previous package's render.
        mDropCurrent = true;
    }
    updateTimeLine();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQVideoEffectImpl::resource()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQVideoEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage;
}

bool NQVideoEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage != nullptr;
}

bool NQVideoEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQVideoEffectPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    return NQPackageResourceInfo(package, valid, resourceDuration);
}

void NQVideoEffectImpl::retire(RenderData* render)
{
    if (render != nullptr) {
        mRetired.push_back(render);
    }
}

// Builds a complete render, or logs and returns null. With ownConfig the template comes from that
// handle, while sizes and user data still come from the package. It can also change the effect's
// follow type, extend type and size adaptation from the template. The caller owns the result,
// which has to end in deleteRender.
NQVideoEffectImpl::RenderData* NQVideoEffectImpl::createRender(
    const std::shared_ptr<NQVideoEffectPackage>& package, const std::shared_ptr<Config>& ownConfig)
{
    NQRenderTrackImpl* track = renderTrack();
    Config* config = ownConfig ? ownConfig.get() : package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty()) {
        JXLogError(kTemplateError);
        return nullptr;
    }
    const float trackW = static_cast<float>(track->trackWidthInner());
    const float trackH = static_cast<float>(track->trackHeightInner());
    const float resW = static_cast<float>(package->resourceWidth());
    const float resH = static_cast<float>(package->resourceHeight());
    // Sizes divide below: a template or track without a size cannot be fitted.
    if (!(resW > 0.0f) || !(resH > 0.0f) || !(trackW > 0.0f) || !(trackH > 0.0f) || render == nullptr) {
        JXLogError(kTemplateError);
        return nullptr;
    }
    RenderComp* effectComp = track->getEffectComp();
    if (effectComp == nullptr) {
        JXLogError(kTemplateError);
        return nullptr;
    }
    LoadedTemplateKind loaded;
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(), kTemplateError, loaded)) {
        return nullptr;
    }
    auto* data = new RenderData();
    data->package = package;
    data->config = ownConfig;
    NQTakeLoadedTemplate(loaded, *data);
    data->followsHost = anyEffectFollowsHost(loaded.mainComp);

    rapidjson::Document doc;
    std::string assetKey;
    if (NQParseTemplateMain(config, doc)) {
        const rapidjson::Value* asset = rapidjson::Pointer("/videoeff/asset").Get(doc);
        if (asset != nullptr && asset->IsString()) {
            // Sources are registered under prefixed names, so the asset name from the template
            // text needs this config's prefix before it can be looked up.
            assetKey = config->prefix() + std::string(asset->GetString(), asset->GetStringLength());
        }
        if (package->resourceUserData().applyResourceSettings) {
            const rapidjson::Value* follow = rapidjson::Pointer("/videoeff/follow_type").Get(doc);
            // Template settings are defaults: a follow type, extend type or size adaptation that
            // was set explicitly wins. The false passed to the setters keeps a template value from
            // counting as explicit.
            if (!followTypeExplicit() && follow != nullptr && follow->IsInt()) {
                const int type = follow->GetInt();
                // Values below 2 all become follow start, so 0 and 1 give the same result, while 2
                // and above are cast as they are.
                setEffectFollowType(
                    type < 2 ? NQJXEffectTimeFollowStart : static_cast<NQJXEffectTimeFollowType>(type), false);
            }
            const rapidjson::Value* extend = rapidjson::Pointer("/videoeff/time_extend").Get(doc);
            if (!extendTypeExplicit() && extend != nullptr && extend->IsInt()) {
                setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(extend->GetInt()), false);
            }
            const rapidjson::Value* adapt = rapidjson::Pointer("/videoeff/size_adapt").Get(doc);
            // Has to run before the fitting below, which reads mSizeAdaptType. mSizeAdaptSet stays
            // false, so the template of a later resource can choose again.
            if (!mSizeAdaptSet && adapt != nullptr && adapt->IsInt()) {
                mSizeAdaptType = static_cast<NQJXEffectSizeAdaptType>(adapt->GetInt());
            }
        }
    }

    // The smaller of the two ratios. A 1920x1080 track with a 1080x1080 template gives min(1.78,
    // 1) = 1.
    const float ratio = std::min(trackW / resW, trackH / resH);
    // Fit scales the template evenly until it covers the track and lets the longer side overflow;
    // the other types stretch each axis on its own.
    const bool cover = mSizeAdaptType == NQJXEffectSizeAdaptFit;
    // On an adjustment layer such a render is placed by the host's position and size when drawn,
    // so the correction for the track's shape below is not applied to it.
    const bool followingHost = track->isAdjustmentLayer() && data->followsHost;
    // The asset counts only when it is among the sources this template loaded, so a name that
    // merely exists in the render manager is not replaced.
    const auto placeholderAt = std::find(data->sourceIds.begin(), data->sourceIds.end(), assetKey);
    AVSource* placeholder
        = assetKey.empty() || placeholderAt == data->sourceIds.end() ? nullptr : render->source(assetKey);
    // Covering would crop the track's picture along with the template when their shapes differ, so
    // the picture is first fitted whole into the asset's frame. Shapes whose width to height
    // ratios differ by 0.01 or less skip this.
    if (placeholder != nullptr && cover && !followingHost && std::fabs(trackW / trackH - resW / resH) > 0.01f) {
        // The track's shape in template units. With a 1920x1080 track and a 1000x1000 template the
        // ratio is 1.08, which gives 1777x1000 after the fraction is cut off.
        const int texW = static_cast<int>(trackW / ratio);
        const int texH = static_cast<int>(trackH / ratio);
        const int placeW = placeholder->width(nullptr);
        const int placeH = placeholder->height(nullptr);
        const std::string textureKey = texW > 0 && texH > 0
            ? render->createTextureSource(nullptr, ColorFormatRGBA, texW, texH, Unique::GenerateID())
            : std::string();
        AVSource* texture = textureKey.empty() ? nullptr : render->source(textureKey);
        auto* adapt = texture != nullptr && placeW > 0 && placeH > 0
            ? new RenderComp(render, placeW, placeH, 1UL, Unique::GenerateID())
            : nullptr;
        if (adapt != nullptr && render->addComp(adapt)) {
            adapt->setFrameRate(1.0);
            const std::string compKey = render->createCompSource(adapt, Unique::GenerateID(), "");
            AVSource* compSource = compKey.empty() ? nullptr : render->source(compKey);
            auto* fit = new RenderAVLayer(adapt);
            // Starts at 0 and lasts one second in a comp of one frame per second, so the layer
            // covers exactly one frame.
            fit->setLayerStartTime(TimeUnit(0.0, 1.0));
            fit->setLayerInPoint(TimeUnit(0.0, 1.0));
            fit->setLayerDuration(TimeUnit(1.0, 1.0));
            fit->setAnchor(Vec3T<float>(texW * 0.5f, texH * 0.5f, 0.0f));
            fit->setPosition(Vec3T<float>(placeW * 0.5f, placeH * 0.5f, 0.0f));
            // Shrinks or grows the picture until all of it lies inside the asset. For a 1920x1080
            // texture in a 1080x1080 asset this is min(1, 0.5625) = 0.5625, a picture of
            // 1080x607.5; the cover scale of 1.78 then brings it back to 1920x1080.
            const float s = std::min(static_cast<float>(placeH) / static_cast<float>(texH),
                static_cast<float>(placeW) / static_cast<float>(texW));
            fit->setScale(Vec3T<float>(s, s, 1.0f));
            fit->setSourceID(textureKey, true);
            adapt->addLayer(fit, false, LayerGroupContent);
            if (compSource != nullptr) {
                // The template now shows the fitting comp wherever it used the asset, and the
                // track's picture goes into that comp's texture instead.
                render->replaceAVSource(placeholder, compSource);
            }
            data->replaceSource = texture;
            data->adaptComp = adapt;
            // Listed beside the template's own ids, because this data is all that deleteRender
            // hands on for the cleanup.
            data->sourceIds.push_back(textureKey);
            data->compIds.push_back(adapt->name());
        } else {
            // Either the texture or the comp could not be made. The asset is left unreplaced and
            // replaceSource stays null, so the manager passes over this effect when drawing.
            delete adapt;
            if (!textureKey.empty()) {
                render->removeSource(textureKey, true);
            }
        }
    } else if (placeholder != nullptr) {
        data->replaceSource = NQReplaceWithTextureSource(render, assetKey);
    }

    data->layer = new NQBaseEffectLayer(this, loaded.mainComp->duration(), effectComp);
    data->layer->setAnchor(Vec3T<float>(resW * 0.5f, resH * 0.5f, 0.0f));
    data->layer->setPosition(Vec3T<float>(trackW * 0.5f, trackH * 0.5f, 0.0f));
    if (cover) {
        // The larger ratio leaves no uncovered edge: a 1080x1080 template on a 1920x1080 track is
        // scaled by 1.78 to 1920x1920 and is cut at top and bottom.
        const float s = std::max(trackW / resW, trackH / resH);
        data->layer->setScale(Vec3T<float>(s, s, 1.0f));
    } else {
        data->layer->setScale(Vec3T<float>(trackW / resW, trackH / resH, 1.0f));
    }
    data->layerSourceKey = loaded.mainSourceKey;
    data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
    data->layer->setSourceID(loaded.mainSourceKey, true);
    data->sourceIds.push_back(loaded.mainSourceKey);

    NQSetPackageResolutionRatio(render, *data, ratio);
    NQFinishLoadedTemplate(config, loaded);
    if (data->adaptComp != nullptr) {
        data->adaptComp->setOITBlend((config->attrSettings() & 1) != 0);
        data->adaptComp->contentLoaded();
        // The same factor as the layer's cover scale, since an adaptComp exists only in the cover
        // case.
        data->adaptComp->setResolutionRation(std::max(trackW / resW, trackH / resH));
        data->adaptComp->contentLoaded();
    }
    data->mainComp->setResolutionRation(ratio);
    return data;
}

void NQVideoEffectImpl::deleteRender(RenderData* data)
{
    NQRenderTrackImpl* track = renderTrack();
    NQDeletePackageRender(track != nullptr ? track->manager() : nullptr, data);
}

// Must run before currentRender is used for a frame. The swap happens under the lock, but the
// deletion happens after it, so other threads wait only for the pointer changes.
void NQVideoEffectImpl::prepare()
{
    std::vector<RenderData*> retired;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        if (mRenderChanged) {
            // With mDropCurrent set and nothing pending, the current render becomes null, so a
            // package whose build failed stops the drawing of the older one.
            if (mDropCurrent || mPendingRender != nullptr || !mPackage) {
                retire(mCurrentRender);
                mCurrentRender = mPendingRender;
            } else {
                retire(mPendingRender);
            }
            mPendingRender = nullptr;
            mRenderChanged = false;
            mDropCurrent = false;
        }
        retired.swap(mRetired);
    }
    for (RenderData* render : retired) {
        deleteRender(render);
    }
    // The picture put into replaceSource can differ on each draw even when the template's time
    // does not, so the comps are marked dirty to be drawn again.
    if (mCurrentRender != nullptr && mCurrentRender->replaceSource != nullptr) {
        NQMarkPackageCompsDirty(renderTrack()->manager(), *mCurrentRender);
        mCurrentRender->mainComp->markContentDirty(true);
    }
}

void NQVideoEffectImpl::unprepare()
{
    // Drawing thread: renders retired while the effect was not drawn go here.
    std::vector<RenderData*> retired;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        retired.swap(mRetired);
    }
    for (RenderData* render : retired) {
        deleteRender(render);
    }
    if (mCurrentRender == nullptr) {
        return;
    }
    mCurrentRender->layer->unprepare();
    // Lets go of the track's picture while the effect is not shown. The render itself stays, so it
    // need not be rebuilt when the effect is visible again.
    if (mCurrentRender->replaceSource != nullptr) {
        mCurrentRender->replaceSource->setMainTexture(nullptr);
    }
}

// Like the two queries below, it answers for the pending render first, so callers see a new
// resource before the drawing thread has taken it over.
bool NQVideoEffectImpl::followsAdjustmentHost()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (mPendingRender != nullptr) {
        return mPendingRender->followsHost;
    }
    return mCurrentRender != nullptr && mCurrentRender->followsHost;
}

NQBaseEffectLayer* NQVideoEffectImpl::getRenderLayer()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    return data != nullptr ? data->layer : nullptr;
}

AVSource* NQVideoEffectImpl::getReplaceSource()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    return data != nullptr ? data->replaceSource : nullptr;
}

RenderComp* NQVideoEffectImpl::getCurrentRender()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    return data != nullptr ? data->mainComp : nullptr;
}

// Needed after a size change because createRender works the track's size into scales, positions
// and texture sizes. Without a package there is nothing to rebuild.
void NQVideoEffectImpl::markTrackContentChanged()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (!mPackage) {
        return;
    }
    // The current render may be drawn right now and holds GL textures: the drawing thread deletes it. While it
    // lives its comp names are taken, so the new render is built from a template handle with fresh names, made
    // from the main-file text the package read; a package without that text is loaded again.
    std::shared_ptr<Config> config = freshNamesConfig(mPackage->configObject());
    if (!config) {
        auto fresh = NQPackageFromResource<NQVideoEffectPackage>(
            mPackage->outerResource(), NQJXResourceTypeVideoEffect, nullptr);
        if (fresh) {
            mPackage = fresh;
        }
    }
    retire(mPendingRender);
    mPendingRender = createRender(mPackage, config);
    mRenderChanged = true;
    // Even when the new build fails the old render must go, as it was fitted to the previous size.
    mDropCurrent = true;
    updateTimeLine();
}

// Adds the times at which the template reads its sources for this moment. Before the first prepare
// there is no current render, so nothing is added. The layer's timing is set first because the
// result depends on it.
void NQVideoEffectImpl::generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes)
{
    NQRenderTrackImpl* track = renderTrack();
    RenderComp* parent = track != nullptr ? track->parentComp() : nullptr;
    // The drawing thread's own render: a pending one may be replaced at any time.
    RenderData* data = mCurrentRender;
    if (parent == nullptr || data == nullptr || !hasPackage() || !(rawDuration() > 0.0) || !visibleAtTime(seconds)) {
        return;
    }
    const double fps = parent->frameRate();
    data->layer->setLayerStartTime(TimeUnit(rawStartTime(), fps));
    data->layer->setLayerInPoint(TimeUnit(rawStartTime(), fps));
    data->layer->setLayerDuration(TimeUnit(rawDuration(), fps));
    std::set<std::string> visited;
    data->layer->generateSourceTime(TimeUnit(seconds, fps), sourceTimes, visited);
}

void NQVideoEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    // The pointer is copied under the lock and written outside it, so the package stays alive even
    // if setResource replaces it meanwhile.
    std::shared_ptr<NQVideoEffectPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    NQWritePackageMember(writer, "v_eff", renderTrack(), package, [this](Writer& out) {
        out.Key("s_adapt");
        out.Int(static_cast<int>(mSizeAdaptType));
    });
    writer.EndObject();
}

void NQVideoEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    // "v_eff" is the package member, refused below when it is not an object.
    const rapidjson::Value* effect = JsonMembers(json, "video effect json").present("v_eff");
    // The adaptation is read before the package, because setResource builds the render at once and
    // a stored value has to win over the template's.
    int adapt = 0;
    if (effect != nullptr && jsonIs(*effect, JsonKind::Object)
        && JsonMembers(*effect, "video effect json \"v_eff\"").integer("s_adapt", adapt)) {
        mSizeAdaptType = static_cast<NQJXEffectSizeAdaptType>(adapt);
        mSizeAdaptSet = true;
    }
    if (const NQJXResource* resource = NQReadPackageMember(json, "v_eff", renderTrack())) {
        setResource(*resource);
    }
    // Runs after setResource, so whatever the base reads is applied on top of the settings
    // createRender took from the template.
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
