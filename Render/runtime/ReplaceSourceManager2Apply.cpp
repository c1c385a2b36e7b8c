/*
 * Applies a replacement JSON to a loaded template. replace(json) picks one of two routes: for a
 * dynamic template, entries are resolved to layers through slots and segments; other input is
 * matched by position to the config's replaceable assets, followed by the precise replacements
 * those entries carry. Both routes hand the work to the media and text methods, which create new
 * sources and swap them in. They share the manager, comp, source keys, config and text painter
 * given at construction. Clearing unused sources and custom providers comes last, once the swaps
 * are done.
 */
#include "runtime/ReplaceSourceManager2.h"

#include "core/corelog.h"
#include "media/AVSource.h"
#include "media/Resource.h"
#include "runtime/DynamicConstructResult.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/TemplateJson.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Takes a snapshot of the source keys. Sources created during a replacement get fresh keys, and
// searches by source key walk this list, so they are not disturbed by them. A null manager gives
// an empty list.
std::vector<std::string> keysOf(RenderManager* manager)
{
    std::vector<std::string> keys;
    if (manager != nullptr) {
        for (const auto& entry : manager->allSources()) {
            keys.push_back(entry.first);
        }
    }
    return keys;
}

} // namespace

// The context plays three parts here: context, manager and the comp where layer searches start. A
// null context leaves the keys empty and the config null, and replace(json) then returns at once.
ReplaceSourceManager2::ReplaceSourceManager2(RenderContext* context, TextPainter textPainter)
    : mRenderContext(context)
    , mRenderManager(context)
    , mComp(context)
    , mSourceKeys(keysOf(context))
    , mConfig(context != nullptr ? context->config() : nullptr)
    , mTextPainter(std::move(textPainter))
{
}

// Narrows the work to one comp: layer searches for media and power text start at comp, and source
// searches see just the keys handed in. The manager comes from the comp, so a null comp makes
// replace(json) do nothing.
ReplaceSourceManager2::ReplaceSourceManager2(
    RenderComp* comp, std::vector<std::string> sourceKeys, Config* config, TextPainter textPainter)
    : mRenderManager(comp != nullptr ? comp->manager() : nullptr)
    , mComp(comp)
    , mSourceKeys(std::move(sourceKeys))
    , mConfig(config)
    , mTextPainter(std::move(textPainter))
{
}

ReplaceSourceManager2::ReplaceSourceManager2(
    RenderComp* comp, std::vector<std::string> sourceKeys, TextPainter textPainter)
    : ReplaceSourceManager2(comp, std::move(sourceKeys), nullptr, std::move(textPainter))
{
}

ReplaceSourceManager2::~ReplaceSourceManager2() = default;

void ReplaceSourceManager2::replace(RenderContext* context, const std::string& json, const TextPainter& textPainter)
{
    ReplaceSourceManager2 manager(context, textPainter);
    manager.replace(json);
}

void ReplaceSourceManager2::replace(RenderComp* comp, std::vector<std::string> sourceKeys, const std::string& json,
    Config* config, const TextPainter& textPainter)
{
    ReplaceSourceManager2 manager(comp, std::move(sourceKeys), config, textPainter);
    manager.replace(json);
}

void ReplaceSourceManager2::replace(
    RenderComp* comp, std::vector<std::string> sourceKeys, const std::string& json, const TextPainter& textPainter)
{
    replace(comp, std::move(sourceKeys), json, nullptr, textPainter);
}

void ReplaceSourceManager2::replace(const std::string& json)
{
    if (json.empty() || mRenderManager == nullptr) {
        return;
    }
    // TemplateTypeDynamic is tested as a bit, so a template type that combines it with other flags
    // still takes the slot route. Without a context or a config the positional route is taken.
    if (mRenderContext != nullptr && mConfig != nullptr && (mConfig->templateType() & TemplateTypeDynamic) != 0) {
        applySlots(json);
    } else {
        applyPositional(json);
    }
    // Runs after either route, even if the JSON failed to parse, because the routes report failure
    // by just returning. Providers are cleared last, since createMediaSource looks them up by name
    // while the routes run.
    mRenderManager->clearUnusedSource(true, false);
    if (mConfig != nullptr) {
        mConfig->clearCustomProviders();
    }
}

void ReplaceSourceManager2::applyPositional(const std::string& json)
{
    rapidjson::Document document;
    if (!parseDocument(json, document)) {
        JXLogError("replace json parse error!");
        return;
    }
    const std::vector<TemplateAsset> assets = mConfig != nullptr ? mConfig->replaceableAssets() : std::vector<TemplateAsset>();
    const std::vector<PositionalEntry> entries = readPositionalDocument(document);
    // Holds pointers into entries, which stays unchanged until the function ends. The precise
    // lists wait until the positional entries are done, so they act on the result of those swaps
    // and not on sources about to be replaced.
    std::vector<const std::vector<PreciseEntry>*> remembered;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PositionalEntry& entry = entries[i];
        bool applyReplaces = true;
        // Without a config there are no assets to pair with, so the positional part is skipped and
        // the precise lists still run.
        if (mConfig != nullptr) {
            // Entry i belongs to asset i. Entries may outnumber assets: with 2 assets, entry 2
            // gets a null old source and its text branches do nothing.
            AVSource* old = i < assets.size() ? assetSource(assets[i]) : nullptr;
            if (entry.kind == 3) {
                if (old != nullptr && assets[i].type == TemplateAsset::kText && entry.hasAttr) {
                    replacePowerText(old, entry.textAttr, nullptr);
                }
            } else if (entry.kind == 1) {
                // Media is the one kind that can cancel its precise list: a false result, for
                // example when the asset is missing or no source could be created, drops
                // entry.replaces. Text entries that do not match keep theirs.
                applyReplaces = positionalMediaEntry(i, entry, assets);
            } else if (entry.kind == 2 && old != nullptr && entry.hasAttr) {
                positionalTextImage(old, entry.textAttr);
            }
        }
        if (applyReplaces && entry.hasReplaces) {
            remembered.push_back(&entry.replaces);
        }
    }
    for (const std::vector<PreciseEntry>* list : remembered) {
        for (const PreciseEntry& precise : *list) {
            applyPrecise(precise);
        }
    }
}

// Resolves the records first and applies them afterwards, so the layer lookup for a later record
// is not affected by swaps made for an earlier one.
void ReplaceSourceManager2::applySlots(const std::string& json)
{
    const std::vector<ReplaceableData> records = getReplacedLayers(json);
    for (const ReplaceableData& record : records) {
        if (!record.valid || record.layers.empty()) {
            continue;
        }
        if (record.type == 1) {
            dynamicMediaRecord(record);
        } else if (record.type == 2) {
            dynamicTextImageRecord(record);
        } else if (record.type == 3) {
            // Power text is changed in place on the layer's source; passing the layer limits a
            // position change to that layer.
            for (RenderAVLayer* layer : record.layers) {
                if (AVSource* source = layer != nullptr ? layer->layerSource() : nullptr) {
                    replacePowerText(source, record.textAttr, layer);
                }
            }
        }
    }
}

std::vector<ReplaceSourceManager2::ReplaceableData> ReplaceSourceManager2::getReplacedLayers(const std::string& json)
{
    std::vector<ReplaceableData> records;
    if (mRenderContext == nullptr || mConfig == nullptr || mConfig->replaceJson().empty()) {
        return records;
    }
    rapidjson::Document document;
    if (!parseDocument(json, document)) {
        JXLogWarn("Replace config parse error!");
        return records;
    }
    if ((mConfig->templateType() & TemplateTypeDynamic) == 0) {
        JXLogWarn("Support dynamic template only");
        return records;
    }
    handleDynamicTemplate(document, records);
    return records;
}

std::vector<RenderLayer*> ReplaceSourceManager2::layersWithUIKey(RenderComp* comp, const std::string& key) const
{
    std::vector<RenderLayer*> found;
    if (comp != nullptr) {
        comp->digLayersByUIKey(key, found);
    }
    return found;
}

// Turns slot entries into records, in document order. A segment entry finds its layers through the
// construct result with the same running number; another entry searches the context by slot.dKey.
// Records without layers are kept with valid set to false, and applySlots skips them.
void ReplaceSourceManager2::handleDynamicTemplate(const rapidjson::Value& root, std::vector<ReplaceableData>& out)
{
    // Counts segment entries alone and starts at -1 so that the first one gets index 0. For the
    // order segment, plain, segment the indexes used are 0 and 1.
    long counter = -1;
    for (const SlotDocumentEntry& entry : readSlotDocument(root)) {
        if (entry.isSegmentEntry()) {
            ++counter;
        }
        for (size_t j = 0; j < entry.slotEntries.size(); ++j) {
            const SlotEntry& slot = entry.slotEntries[j];
            ReplaceableData record;
            record.mainFile = entry.mainFile;
            record.file = slot.file;
            record.type = slot.kind;
            record.mediaAttr = slot.mediaAttr;
            record.textAttr = slot.textAttr;
            if (entry.isSegmentEntry()) {
                std::vector<RenderAVLayer*> layers;
                std::vector<RenderComp*> comps;
                if (segmentLayers(counter, layers, comps)) {
                    for (size_t k = 0; k < layers.size(); ++k) {
                        RenderAVLayer* layer = layers[k];
                        if (layer == nullptr) {
                            continue;
                        }
                        AVSource* source = layer->layerSource();
                        // A layer without a UI key is exchanged for another layer that shows the
                        // same source and has one, since the name below is built from that key.
                        if (layer->uiKey().empty() && source != nullptr) {
                            for (RenderAVLayer* user : source->passesUseThisSource()) {
                                if (!user->uiKey().empty()) {
                                    layer = user;
                                    break;
                                }
                            }
                        }
                        std::string name = layer->uiKey();
                        // Swaps the leading "dimg" for the slot's prefix and keeps the rest; the
                        // size test asks for at least one character after it. With keyPrefix "p"
                        // and j = 0, "dimg3" becomes "p3" and the search below is for "p3.1".
                        // Other names are kept and just get the suffix.
                        if (name.size() >= 5 && name.compare(0, 4, "dimg") == 0) {
                            name = slot.keyPrefix + name.substr(4);
                        }
                        // comps runs parallel to layers but may be shorter; a layer with no comp
                        // at its index is skipped.
                        RenderComp* comp = k < comps.size() ? comps[k] : nullptr;
                        if (comp == nullptr) {
                            continue;
                        }
                        const std::vector<RenderLayer*> found
                            = layersWithUIKey(comp, name + "." + std::to_string(j + 1));
                        // The first match decides: if it is not an AV layer, later matches are not
                        // tried.
                        auto* target = found.empty() ? nullptr : dynamic_cast<RenderAVLayer*>(found.front());
                        if (target == nullptr) {
                            continue;
                        }
                        const bool isText = target->kind() == RenderLayer::kKindText;
                        // Slot and layer must agree on content: kind 3 needs a text layer and slot
                        // type 2 or 3, other kinds need a layer that is not text, and kind 1 also
                        // needs a file to put there.
                        const bool agrees = slot.kind == 3 ? (slot.type == 2 || slot.type == 3) && isText
                                                           : !isText && (slot.kind != 1 || !slot.file.empty());
                        if (agrees) {
                            record.layers.push_back(target);
                            record.comps.push_back(comp);
                        }
                    }
                }
                if (record.layers.empty()) {
                    JXLogWarn("Can't find replaceable layer on %s!", entry.mainFile.c_str());
                }
            } else if (!slot.dKey.empty()) {
                // Matches by dKey are taken without the text or media check made for segments, and
                // several layers may join one record.
                for (RenderLayer* found : layersWithUIKey(mRenderContext, slot.dKey)) {
                    if (auto* layer = dynamic_cast<RenderAVLayer*>(found)) {
                        record.layers.push_back(layer);
                        record.comps.push_back(mRenderContext);
                    }
                }
                if (record.layers.empty()) {
                    JXLogWarn("Can't find d_key:%s", slot.dKey.c_str());
                }
            } else {
                JXLogWarn("Can't find d_key:%s", slot.dKey.c_str());
            }
            record.valid = !record.layers.empty();
            out.push_back(std::move(record));
        }
    }
}

// On false both out lists are left as they were. A negative index is refused before the cast,
// which would turn -1 into a huge unsigned number.
bool ReplaceSourceManager2::segmentLayers(
    long index, std::vector<RenderAVLayer*>& layers, std::vector<RenderComp*>& comps)
{
    if (mRenderContext == nullptr || index < 0) {
        return false;
    }
    const DynamicConstructResult* result = mRenderContext->dynamicConstructResult(static_cast<unsigned long>(index));
    if (result == nullptr || result->layers.empty()) {
        return false;
    }
    layers = result->layers;
    comps.assign(result->segments.begin(), result->segments.end());
    return true;
}

void ReplaceSourceManager2::preciseReplace(const rapidjson::Value& entry)
{
    PreciseEntry record;
    if (PreciseEntry::read(entry, record)) {
        applyPrecise(record);
    }
}

void ReplaceSourceManager2::applyPrecise(const PreciseEntry& entry)
{
    switch (entry.type) {
    case 3:
        precisePowerTextReplace(entry);
        break;
    case 2:
        preciseTextReplace(entry);
        break;
    case 1:
        preciseMediaReplace(entry);
        break;
    default:
        break;
    }
}

AVSource* ReplaceSourceManager2::assetSource(const TemplateAsset& asset) const
{
    return mRenderManager->source(asset.key);
}

// Call this after the layer has moved to its new source; while the layer still uses oldSource, the
// removal is skipped. Removal covers custom provider sources that are out of use and whose key is
// registered in the config; other types are left in place here.
void ReplaceSourceManager2::releaseReplacedSource(AVSource* oldSource)
{
    if (oldSource == nullptr) {
        return;
    }
    oldSource->handleSourceRelease(false);
    if (!oldSource->noneUseThisSource()
        || oldSource->sourceType() != AVSourceTypeCustomProvider || mConfig == nullptr) {
        return;
    }
    std::set<std::string>& keys = mConfig->providerSourceKeys();
    // Copied first, because the key is still needed while removeSource does away with the source.
    // A successful erase proves that the source was registered and keeps a repeated call from
    // removing it again.
    const std::string key = oldSource->key();
    if (keys.erase(key) > 0) {
        mRenderManager->removeSource(key, true);
    }
}

} // namespace Core
} // namespace NQVideoEngine
