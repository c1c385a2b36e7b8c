/*
 * Creates media sources and puts them in place of old ones, for a whole source or for a single
 * layer. createMediaSource makes the source, replaceMediaFile fits it to the old size, if needed
 * by wrapping it in a comp, and takeOverSource or replaceOnLayer performs the swap. A static table
 * guarded by a mutex remembers the comp and inner source of a wrap, so that a later replacement
 * under the same source key can drop them. Such leftovers wait in mDeferredReleases until the swap
 * is done.
 */
#include "runtime/ReplaceSourceManager2.h"

#include "core/FileManager.h"
#include "core/Mat4T.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/ReplaceSourceManagerShared.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/TemplateJson.h"
#include "tree/RenderAVLayer.h"
#include "tree/TransformManager.h"

#include <rapidjson/pointer.h>

#include <algorithm>
#include <mutex>

namespace NQVideoEngine {
namespace Core {

// Maps the key of a replaced source to the comp and inner source made to fit its replacement.
// Being static, it outlives a single manager object; the entries hold names and keys, not
// pointers.
std::map<std::string, ReplaceSourceManager2::ReplaceAdaptCompData> ReplaceSourceManager2::mAdaptTempComps;

namespace {

// A function-local static is built on first use, and that step is thread-safe, so the lock is
// ready even for a call made while other static objects are still being initialised.
std::mutex& adaptTableMutex()
{
    static std::mutex mutex;
    return mutex;
}

using ReplaceShared::decomposeToLayer;

} // namespace

// Forgets the entries without removing the comps or sources they name; that is the work of
// ReleaseAdaptCompData.
void ReplaceSourceManager2::ClearAdaptTempComps()
{
    std::lock_guard<std::mutex> lock(adaptTableMutex());
    mAdaptTempComps.clear();
}

bool ReplaceSourceManager2::HasAdaptTempComp(const std::string& key)
{
    std::lock_guard<std::mutex> lock(adaptTableMutex());
    return mAdaptTempComps.count(key) > 0;
}

size_t ReplaceSourceManager2::AdaptTempCompCount()
{
    std::lock_guard<std::mutex> lock(adaptTableMutex());
    return mAdaptTempComps.size();
}

// Returns null when there is no manager, no name, no provider under that name, or when creation
// fails. The result is not yet shown by a layer; the caller has to swap it in or remove it.
AVSource* ReplaceSourceManager2::createMediaSource(
    const std::string& name, const VideoSequenceData* sequence, const std::string& url, const CustomSize* customSize)
{
    if (mRenderManager == nullptr || name.empty()) {
        return nullptr;
    }
    std::string key = Unique::GenerateID();
    std::string made;
    switch (mediaNameKind(name, sequence != nullptr)) {
    // sequence may be null, so the dereference depends on mediaNameKind giving this kind just when
    // its second argument is true.
    case MediaNameVideoSequence:
        made = mRenderManager->createVideoSequenceSource(url, *sequence, key);
        break;
    case MediaNameCustomProvider: {
        std::shared_ptr<BaseVideoSourceProvider> provider
            = mConfig != nullptr ? mConfig->getProviderByKey(name) : nullptr;
        if (!provider) {
            return nullptr;
        }
        made = mRenderManager->createCustomVideoProviderSource(provider, key, 0);
        // Registering the key lets releaseReplacedSource and ReleaseAdaptCompData recognise the
        // source later. mConfig cannot be null here, as the provider came from it.
        if (!made.empty()) {
            mConfig->providerSourceKeys().insert(made);
        }
        break;
    }
    default:
        made = mRenderManager->createAVFileSource(name, key, 0, "", true);
        break;
    }
    AVSource* source = made.empty() ? nullptr : mRenderManager->source(made);
    if (source != nullptr && customSize != nullptr && customSize->applies()) {
        source->setCustomSize(Vec2i(customSize->width, customSize->height));
        source->setUseCustomSize(true);
    }
    return source;
}

// Prepares newSource to stand in for oldSource and returns the source to show: newSource itself or
// a comp source around it. The swap is left to the caller, which must call releaseDeferred
// afterwards. A given layer limits a position change to that layer; with null it covers the layers
// that use oldSource.
AVSource* ReplaceSourceManager2::replaceMediaFile(
    AVSource* newSource, AVSource* oldSource, const MediaAttr& attr, const TemplateAsset* asset, RenderAVLayer* layer)
{
    if (newSource == nullptr || oldSource == nullptr) {
        return nullptr;
    }
    std::vector<RenderAVLayer*> targets;
    if (layer != nullptr) {
        targets.push_back(layer);
    } else {
        const std::set<RenderAVLayer*> users = oldSource->passesUseThisSource();
        targets.assign(users.begin(), users.end());
    }
    int width = oldSource->width(nullptr);
    int height = oldSource->height(nullptr);
    // The box to fit comes from attr, then from an integer pair at /size in the old config, then
    // from the old source itself. Without an attr size, a config size of [720, 1280] wins over an
    // old source of 700 by 1200.
    if (attr.hasSize) {
        width = attr.size.x;
        height = attr.size.y;
    } else if (!oldSource->getConfigJson().empty()) {
        rapidjson::Document config;
        if (TemplateJson::parse(config, oldSource->getConfigJson(), true) && config.IsObject()) {
            const rapidjson::Value* size = rapidjson::Pointer("/size").Get(config);
            if (size != nullptr && size->IsArray() && size->Size() >= 2 && (*size)[0].IsInt() && (*size)[1].IsInt()) {
                width = (*size)[0].GetInt();
                height = (*size)[1].GetInt();
            }
        }
    }
    // A source that is not valid goes back before the table is touched, so the record of an
    // earlier wrap stays for a later attempt.
    if (!newSource->isValid()) {
        return newSource;
    }

    ReplaceAdaptCompData previous;
    bool hadPrevious = false;
    {
        std::lock_guard<std::mutex> lock(adaptTableMutex());
        const auto found = mAdaptTempComps.find(oldSource->key());
        if (found != mAdaptTempComps.end()) {
            previous = std::move(found->second);
            mAdaptTempComps.erase(found);
            hadPrevious = true;
        }
    }
    if (hadPrevious) {
        // Released once the old source, which still shows it, has been swapped out.
        mDeferredReleases.push_back(std::move(previous));
    }
    if (attr.hasEnable) {
        newSource->setEnabled(attr.enable);
    }

    AVSource* result = newSource;
    // Transform wraps even at equal size, because attr.transform has to be applied; the other
    // types wrap when the size differs. For a box of 1920 by 1080, a Fit source of 1920 by 1080 is
    // used directly and one of 1080 by 1080 gets a comp.
    if (attr.adaptType != MediaAdaptTypeNone
        && (attr.adaptType == MediaAdaptTypeTransform || newSource->width(nullptr) != width
            || newSource->height(nullptr) != height)) {
        RenderComp* comp = createCompToCrop(oldSource->manager(), width, height, newSource, attr, true);
        const std::string compKey
            = comp != nullptr ? mRenderManager->createCompSource(comp, Unique::GenerateID(), "") : std::string();
        AVSource* compSource = compKey.empty() ? nullptr : mRenderManager->source(compKey);
        if (compSource != nullptr) {
            result = compSource;
            mNewComps.push_back(comp->name());
            // Filed under the old source's key, the same key the lookup above uses. The inner
            // source is noted, since dropping the comp alone would leave it behind.
            ReplaceAdaptCompData data;
            data.comps.push_back(comp->name());
            data.sources.push_back(newSource->key());
            std::lock_guard<std::mutex> lock(adaptTableMutex());
            mAdaptTempComps[oldSource->key()] = std::move(data);
        } else if (comp != nullptr) {
            // The comp got no source of its own, so it is taken out again and newSource is used
            // without fitting.
            mRenderManager->removeComp(comp->name(), true);
        }
    }
    newSource->setSourceExtraAttribute(attr.assetInfo);
    // Volume is set on the inner source, even when a comp wraps it. An asset not marked as audio
    // forces it to 0, whatever assetInfo asks for; a null asset leaves it as given.
    if (asset != nullptr && !asset->audio) {
        JxReplaceableAssetInfo silent = attr.assetInfo;
        silent.volume = 0;
        newSource->setSourceExtraAttribute(silent);
    }
    if (attr.hasPosition) {
        for (RenderAVLayer* target : targets) {
            placeLayerAt(target, attr.position.x, attr.position.y);
        }
    }
    return result;
}

// Takes default attributes apart from the type, and the source's own duration instead of the long
// one.
RenderComp* ReplaceSourceManager2::createCompToCrop(
    RenderManager* manager, int width, int height, AVSource* source, MediaAdaptType type)
{
    MediaAttr attr;
    attr.adaptType = type;
    return createCompToCrop(manager, width, height, source, attr, false);
}

RenderComp* ReplaceSourceManager2::createCompToCrop(
    RenderManager* manager, int width, int height, AVSource* source, const MediaAttr& attr, bool longDuration)
{
    if (attr.adaptType == MediaAdaptTypeNone || manager == nullptr || source == nullptr) {
        return nullptr;
    }
    long long frames = 1;
    double fps = 1;
    if (source->fileType() != AVFileTypeImage) {
        const TimeUnit duration = longDuration ? TimeUnit(100000000LL, TimeUnit().fps()) : source->sourceDuration();
        frames = duration.frame(false);
        fps = duration.fps();
    }
    // Fill is what remains for the adapt types not listed below.
    ReplaceShared::Fit fit = ReplaceShared::Fit::Fill;
    if (attr.adaptType == MediaAdaptTypeFit) {
        fit = ReplaceShared::Fit::Fit;
    } else if (attr.adaptType == MediaAdaptTypeStretch) {
        fit = ReplaceShared::Fit::Stretch;
    } else if (attr.adaptType == MediaAdaptTypeTransform) {
        fit = ReplaceShared::Fit::Transform;
    }
    // The maximum is taken before the cast to unsigned, so a frame count of 0 or -1 becomes 1 and
    // not an empty or enormous length.
    return ReplaceShared::makeFittingComp(
        manager, width, height, source, fit, attr.transform, static_cast<unsigned long>(std::max(frames, 1LL)), fps);
}

// Comps go before sources so that the layers inside them no longer count as users when
// noneUseThisSource is asked. A source that is already gone or is used elsewhere is skipped.
void ReplaceSourceManager2::ReleaseAdaptCompData(RenderManager* manager, Config* config, const ReplaceAdaptCompData& data)
{
    if (manager == nullptr) {
        return;
    }
    for (const std::string& name : data.comps) {
        manager->removeComp(name, true);
    }
    for (const std::string& key : data.sources) {
        AVSource* source = manager->source(key);
        if (source == nullptr || !source->noneUseThisSource()) {
            continue;
        }
        if (config != nullptr) {
            config->providerSourceKeys().erase(key);
        }
        manager->removeSource(key, true);
    }
}

// Swaps at source level. created and old must not be null: replaceMediaFile would then return
// null, and its result is used without a check.
void ReplaceSourceManager2::takeOverSource(
    AVSource* created, AVSource* old, const MediaAttr& attr, const TemplateAsset& asset)
{
    AVSource* result = replaceMediaFile(created, old, attr, &asset, nullptr);
    result->setSizeFromConfig(false);
    // The old config carries ui_key and size, which source searches and a later fitting read, so
    // it has to move to the source that is shown.
    result->setConfigJson(old->getConfigJson());
    mRenderManager->replaceAVSource(old, result);
    releaseDeferred();
    if (result != created) {
        mNewSources.push_back(created->key());
    }
}

void ReplaceSourceManager2::releaseDeferred()
{
    // The list is swapped out first, so the member is already empty when the releases start and a
    // record is handled once.
    std::vector<ReplaceAdaptCompData> releases;
    releases.swap(mDeferredReleases);
    for (const ReplaceAdaptCompData& data : releases) {
        ReleaseAdaptCompData(mRenderManager, mConfig, data);
    }
}

void ReplaceSourceManager2::replaceOnLayer(
    AVSource* created, AVSource* old, const MediaAttr& attr, RenderAVLayer* layer)
{
    TemplateAsset asset;
    // There is no template asset to consult for a single layer, so the old source's volume
    // decides. Above 0.001 the new source keeps the volume from attr; at 0 replaceMediaFile mutes
    // it.
    asset.audio = old->sourceExtraAttribute().volume > 0.001f;
    AVSource* result = replaceMediaFile(created, old, attr, &asset, layer);
    // The layer moves first. If old were released before that, this layer would still count as its
    // user and old would stay.
    layer->setSourceID(result->key(), true);
    releaseReplacedSource(old);
    releaseDeferred();
    // The comp source is recorded here; created may serve several layers, so the caller records it
    // once after its loop.
    if (result != created) {
        mNewSources.push_back(result->key());
    }
}

// The result decides whether the entry's precise replacements run. An entry without a file has
// nothing to swap: its enable flag may still be applied, and it counts as handled.
bool ReplaceSourceManager2::positionalMediaEntry(
    size_t index, const PositionalEntry& entry, const std::vector<TemplateAsset>& assets)
{
    if (index >= assets.size()) {
        return false;
    }
    const TemplateAsset& asset = assets[index];
    if (asset.type != TemplateAsset::kMedia && asset.type != TemplateAsset::kSolid) {
        return false;
    }
    AVSource* old = assetSource(asset);
    if (old == nullptr) {
        return false;
    }
    if (entry.mainFile.empty()) {
        if (entry.hasAttr && entry.mediaAttr.hasEnable) {
            old->setEnabled(entry.mediaAttr.enable);
        }
        return true;
    }
    AVSource* created = createMediaSource(entry.mainFile, &entry.sequence, entry.url, &entry.customSize);
    if (created == nullptr) {
        return false;
    }
    takeOverSource(created, old, entry.mediaAttr, asset);
    return true;
}

// One source serves the whole record, so it is created and checked before the loop and recorded
// once after it. A source that is not valid is removed again before a layer is touched.
void ReplaceSourceManager2::dynamicMediaRecord(const ReplaceableData& record)
{
    AVSource* created = createMediaSource(record.file, nullptr, std::string(), nullptr);
    if (created == nullptr) {
        return;
    }
    if (!created->isValid()) {
        mRenderManager->removeSource(created->key(), true);
        return;
    }
    for (RenderAVLayer* layer : record.layers) {
        AVSource* old = layer != nullptr ? layer->layerSource() : nullptr;
        if (old == nullptr) {
            continue;
        }
        replaceOnLayer(created, old, record.mediaAttr, layer);
    }
    mNewSources.push_back(created->key());
}

void ReplaceSourceManager2::preciseMediaReplace(const rapidjson::Value& entry)
{
    PreciseEntry record;
    if (PreciseEntry::read(entry, record) && record.type == 1) {
        preciseMediaReplace(record);
    }
}

// With keyMode 1, sources are found by the ui_key in their config and swapped as a whole;
// otherwise layers are found under mComp and changed one by one. A missing file ends the call
// before a source is created; a provider name is exempt because it is not a path.
void ReplaceSourceManager2::preciseMediaReplace(const PreciseEntry& entry)
{
    if (entry.dKey.empty()) {
        return;
    }
    const bool provider = mediaNameKind(entry.file, false) == MediaNameCustomProvider;
    if (!provider && !FileManager::exist(entry.file)) {
        JXLogWarn("file:%s is not exist!", entry.file.c_str());
        return;
    }
    if (entry.keyMode == 1) {
        // Matches are collected before the first swap, because a new source takes over the old
        // config and with it the same ui_key.
        std::vector<AVSource*> matched;
        for (const std::string& key : mSourceKeys) {
            AVSource* source = mRenderManager->source(key);
            if (source == nullptr) {
                continue;
            }
            rapidjson::Document config;
            if (!TemplateJson::parse(config, source->getConfigJson(), true) || !config.IsObject()) {
                continue;
            }
            const rapidjson::Value* uiKey = rapidjson::Pointer("/ui_key").Get(config);
            if (uiKey != nullptr && uiKey->IsString() && entry.dKey == uiKey->GetString()) {
                matched.push_back(source);
            }
        }
        if (matched.empty()) {
            JXLogWarn("Can't find source with key '%s'!", entry.dKey.c_str());
        }
        for (AVSource* old : matched) {
            // Here a match gets a source of its own, because fitting and volume depend on the
            // source being replaced. The layer route below shares one source and passes no custom
            // size.
            AVSource* created = createMediaSource(entry.file, nullptr, std::string(), &entry.customSize);
            if (created == nullptr) {
                continue;
            }
            if (!created->isValid()) {
                mRenderManager->removeSource(created->key(), true);
                continue;
            }
            TemplateAsset asset;
            if (!old->getConfigJson().empty()) {
                asset.loadFromJson(old->getConfigJson());
            }
            takeOverSource(created, old, entry.mediaAttr, asset);
        }
        return;
    }
    const std::vector<RenderLayer*> found = layersWithUIKey(mComp, entry.dKey);
    if (found.empty()) {
        JXLogWarn("Can't find replaceable layer with key '%s'!", entry.dKey.c_str());
        return;
    }
    AVSource* created = createMediaSource(entry.file, nullptr, std::string(), nullptr);
    if (created == nullptr) {
        return;
    }
    for (RenderLayer* candidate : found) {
        auto* layer = dynamic_cast<RenderAVLayer*>(candidate);
        if (layer == nullptr || !created->isValid()) {
            continue;
        }
        AVSource* old = layer->layerSource();
        if (old == nullptr) {
            continue;
        }
        replaceOnLayer(created, old, entry.mediaAttr, layer);
    }
    mNewSources.push_back(created->key());
}

// Sets the transform so that, after the linked layer's transform, the layer's origin lands on (x,
// y) without rotation or scale. This is the parent's inverse with its last column replaced by the
// inverse applied to (x, y, 0, 1). If the parent scales by 2 and shifts x by 100, x = 300 gives
// position (300 - 100) / 2 = 100 and scale 0.5, which the parent maps back to 300 and 1.
void ReplaceSourceManager2::placeLayerAt(RenderLayer* layer, float x, float y)
{
    if (layer == nullptr) {
        return;
    }
    Mat4T<float> parent;
    if (RenderLayer* linked = layer->linkedLayer()) {
        const TimeUnit inPoint = layer->layerInPoint();
        // A 3D link on a layer that is not 3D uses the 2d form of the world transform; other pairs
        // use the full one. It is taken at the layer's in point, so with an animated parent the
        // position holds for that moment.
        parent = (!linked->is3D() || layer->is3D()) ? linked->getWorldAETransformNoCollapse(inPoint, false)
                                                    : linked->getWorldAETransformNoCollapse2d(inPoint, false);
    }
    Mat4T<float> t = parent.inverse();
    const Vec4T<float> origin = t.mult(Vec4T<float>(x, y, 0, 1));
    t.at(0, 3) = origin.x;
    t.at(1, 3) = origin.y;
    t.at(2, 3) = origin.z;
    t.at(3, 3) = origin.w;
    Vec3T<float> position;
    Vec3T<float> degrees;
    Vec3T<float> scale;
    decomposeToLayer(t, position, degrees, scale);
    if (layer->transformManager()) {
        layer->transformManager()->clear();
    }
    layer->setTransform(Vec3T<float>(0, 0, 0), position, degrees, scale);
}

} // namespace Core
} // namespace NQVideoEngine
