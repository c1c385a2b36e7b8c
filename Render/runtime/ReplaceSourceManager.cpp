/*
 * Swaps template placeholders for supplied files and texts by pointing layers at newly created
 * sources or by setting user text on existing ones. One route starts from the config's replacement
 * JSON: getReplacedLayers resolves each slot of a dynamic template to layers, and its result is
 * then handed to replace, while texts of other templates are set during the lookup itself. The
 * other route, replace_s, takes an array whose entries name a UI key and sends each to the media
 * or the text handler. Both routes work on the sources and layers held by the manager, so they
 * change shared state that other layers may also be showing. Malformed entries are mostly skipped
 * one by one, so the rest of an array still takes effect.
 */
#include "runtime/ReplaceSourceManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "core/ColorT.h"
#include "core/FileManager.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "media/AVTypes.h"
#include "media/FileResource.h"
#include "properties/PropertyJson.h"
#include "runtime/DynamicConstructResult.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/RenderManager.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/TemplateJson.h"
#include "template/TemplateType.h"
#include "text/UserTextData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

using PropertyJson::member;

// A missing member and one that is not a string both give an empty string, so a caller that must
// tell them apart has to look at the member itself. Passing the length keeps text that contains a
// zero character whole.
std::string stringOf(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value* v = member(value, key);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// On failure out is left as it was, which lets callers preset a default and ignore the result.
// IsInt accepts only integers that fit 32 bits, so 2.0 or "2" counts as missing.
bool intOf(const rapidjson::Value& value, const char* key, int& out)
{
    const rapidjson::Value* v = member(value, key);
    if (v == nullptr || !v->IsInt()) {
        return false;
    }
    out = v->GetInt();
    return true;
}

// "position_ali": x from element 0, y from element 1 when there is one; false for a missing or empty array.
bool readPosition(const rapidjson::Value& value, Vec2T<float>& out)
{
    const rapidjson::Value* position = member(value, "position_ali");
    if (position == nullptr || !position->IsArray() || position->Empty()) {
        return false;
    }
    // Zeroed only once the array is accepted, so a coordinate that is missing or not a number
    // becomes 0: [12] gives (12, 0) and ["a", 5] gives (0, 5).
    out = Vec2T<float>(0, 0);
    if ((*position)[0].IsNumber()) {
        out.x = static_cast<float>((*position)[0].GetDouble());
    }
    if (position->Size() > 1 && (*position)[1].IsNumber()) {
        out.y = static_cast<float>((*position)[1].GetDouble());
    }
    return true;
}

using ReplaceShared::sizeAllowed;

// The key search returns layers of all kinds; only AV layers that have content are kept, in the
// order found. Callers can therefore use the pointers without a null check.
std::vector<RenderAVLayer*> avLayersWithKey(const RenderComp& comp, const std::string& key)
{
    std::vector<RenderLayer*> found;
    comp.digLayersByUIKey(key, found);
    std::vector<RenderAVLayer*> out;
    for (RenderLayer* layer : found) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av != nullptr && av->hasContent()) {
            out.push_back(av);
        }
    }
    return out;
}

// Reads the key from the source's own config text rather than from a layer. A config that does not
// parse gives the same empty string as one without the member.
std::string uiKeyOfSource(const AVSource& source)
{
    rapidjson::Document json;
    if (!TemplateJson::parse(json, source.getConfigJson(), true) || !json.IsObject()) {
        return std::string();
    }
    return stringOf(json, "ui_key");
}

// Drops a source (and the composition it shows) once no layer uses it.
void releaseUnused(RenderManager& manager, AVSource* source)
{
    // Being a no-op while any layer still uses the source lets callers invoke this after each
    // layer they switch; the call after the last user has left does the removal. The source
    // pointer must not be used afterwards.
    if (source == nullptr || !source->passesUseThisSource().empty()) {
        return;
    }
    if (RenderComp* shown = source->sourceComp()) {
        manager.removeComp(shown->name(), true);
    }
    manager.removeSource(source->key(), true);
}

} // namespace

// The manager is kept but not owned, so it has to outlive this object.
ReplaceSourceManager::ReplaceSourceManager(RenderManager* manager)
    : mManager(manager)
{
}

// Members with an unexpected JSON type are passed over and leave the field in out untouched. If a
// name occurs twice, the later value wins.
void ReplaceSourceManager::parseReplaceAssetJson(const rapidjson::Value& entry, ReplaceAssetData& out)
{
    if (!entry.IsObject()) {
        return;
    }
    for (const auto& m : entry.GetObject()) {
        const std::string name(m.name.GetString(), m.name.GetStringLength());
        const bool isString = m.value.IsString();
        const std::string text = isString ? std::string(m.value.GetString(), m.value.GetStringLength()) : "";
        if (name == "d_key_prefix" && isString) {
            out.dKeyPrefix = text;
        } else if (name == "d_key" && isString) {
            out.dKey = text;
        }
        if (name == "type" && m.value.IsInt()) {
            out.type = m.value.GetInt();
        } else if (isString && name == "text") {
            out.text = text;
        } else if (isString && name == "fill") {
            out.fill = text;
        } else if (isString && name == "stroke") {
            out.stroke = text;
        } else if (isString && name == "font_file") {
            out.fontFile = text;
        } else if (isString && name == "file") {
            out.file = text;
        }
    }
}

// The list is filled only when the config's type has the dynamic bit. For other templates
// handleNormalTemplate sets the texts directly, so the returned list is empty even on success and
// replace has nothing left to do.
std::vector<ReplaceableData> ReplaceSourceManager::getReplacedLayers()
{
    std::vector<ReplaceableData> out;
    Config* config = mManager != nullptr ? mManager->config() : nullptr;
    const std::string text = config != nullptr ? config->replaceJson() : std::string();
    if (text.empty()) {
        JXLogInfo("Replace config is empty!");
        return out;
    }
    rapidjson::Document document;
    if (!TemplateJson::parse(document, text, true) || !document.IsArray()) {
        JXLogWarn("Replace config parse error!");
        return out;
    }
    if ((config->templateType() & TemplateTypeDynamic) != 0) {
        handleDynamicTemplate(document, out);
    } else {
        handleNormalTemplate(document, out);
    }
    return out;
}

void ReplaceSourceManager::handleDynamicTemplate(rapidjson::Value& document, std::vector<ReplaceableData>& out)
{
    if (!document.IsArray() || mManager == nullptr) {
        return;
    }
    // Counts only entries with a main_file, and does so before the checks that may skip an entry,
    // so that the number stays in step with the construct results. With main_file present, absent,
    // present, the entries get segment 0, none and 1.
    long long segment = -1;
    for (rapidjson::Value& entry : document.GetArray()) {
        const std::string mainFile = stringOf(entry, "main_file");
        const bool segmentEntry = !mainFile.empty();
        if (segmentEntry) {
            ++segment;
        }
        rapidjson::Value* replaces = entry.IsObject() && entry.HasMember("replaces") ? &entry["replaces"] : nullptr;
        if (replaces == nullptr || !replaces->IsArray() || replaces->Empty()) {
            continue;
        }
        DynamicConstructResult* result
            = segmentEntry ? mManager->dynamicConstructResult(static_cast<unsigned long>(segment)) : nullptr;
        rapidjson::SizeType j = 0;
        for (rapidjson::Value& slot : replaces->GetArray()) {
            ReplaceableData data;
            if (segmentEntry && result != nullptr) {
                // The default prefix applies only when the member is missing or not a string; an
                // explicitly empty prefix is kept as given.
                const rapidjson::Value* given = member(slot, "d_key_prefix");
                const std::string prefix = given != nullptr && given->IsString() ? stringOf(slot, "d_key_prefix")
                                                                                 : std::string("dtext");
                // The two vectors are parallel: layer k belongs to segments[k]. A layer without a
                // matching composition is skipped.
                for (size_t k = 0; k < result->layers.size(); ++k) {
                    RenderAVLayer* layer = result->layers[k];
                    RenderComp* comp = k < result->segments.size() ? result->segments[k] : nullptr;
                    if (layer == nullptr || comp == nullptr) {
                        continue;
                    }
                    std::string key = layer->uiKey();
                    // A layer without a UI key of its own borrows the first non-empty key among
                    // the layers that share its source.
                    if (key.empty() && layer->attachedSource() != nullptr) {
                        for (RenderAVLayer* user : layer->attachedSource()->passesUseThisSource()) {
                            if (!user->uiKey().empty()) {
                                key = user->uiKey();
                                break;
                            }
                        }
                    }
                    // At least one character must follow "dimg", so the bare word stays unchanged.
                    // With the default prefix, "dimg3" becomes "dtext3", and the first slot is
                    // then looked up as "dtext3.1".
                    if (key.size() >= 5 && key.compare(0, 4, "dimg") == 0) {
                        key = prefix + key.substr(4);
                    }
                    std::vector<RenderLayer*> found;
                    // Slot numbers in the keys start at 1 while j starts at 0. Only the first
                    // layer found in each composition is considered; if that one is no AV layer or
                    // has no content, this composition adds nothing.
                    comp->digLayersByUIKey(key + "." + std::to_string(j + 1), found);
                    auto* first = found.empty() ? nullptr : dynamic_cast<RenderAVLayer*>(found.front());
                    if (first != nullptr && first->hasContent()) {
                        data.layers.push_back(first);
                        data.comps.push_back(comp);
                    }
                }
            } else if (!segmentEntry) {
                // An entry without main_file is tied to no segment, so d_key is searched through
                // the manager, which is itself a composition. Here all matching layers are taken,
                // not just the first.
                const std::string dKey = stringOf(slot, "d_key");
                if (!dKey.empty()) {
                    for (RenderAVLayer* layer : avLayersWithKey(*mManager, dKey)) {
                        data.layers.push_back(layer);
                        data.comps.push_back(mManager);
                    }
                }
            }
            data.json = TemplateJson::write(slot);
            parseReplaceAssetJson(slot, data.assetData);
            data.found = !data.layers.empty();
            data.mainFile = mainFile;
            if (!data.found && segmentEntry) {
                JXLogWarn("Can not find replaceable layer on %s!", mainFile.c_str());
                data.json.clear();
            } else if (!data.found) {
                JXLogWarn("Can not find [d_key] or [d_key] is empty!");
            }
            // Slots without a layer are pushed too, with found false, and replace skips them. The
            // slot number also advances for them, so a miss does not shift the keys of the slots
            // that follow.
            out.push_back(std::move(data));
            ++j;
        }
    }
}

// Pairs document entry i with replaceable asset i purely by position and stops at the shorter of
// the two lists. The output list is left alone because the texts go straight to the sources.
void ReplaceSourceManager::handleNormalTemplate(rapidjson::Value& document, std::vector<ReplaceableData>&)
{
    Config* config = mManager != nullptr ? mManager->config() : nullptr;
    if (config == nullptr || !document.IsArray()) {
        return;
    }
    const std::vector<TemplateAsset> assets = config->replaceableAssets();
    for (rapidjson::SizeType i = 0; i < document.Size() && i < assets.size(); ++i) {
        const rapidjson::Value* power = member(document[i], "power_text");
        const TemplateAsset& asset = assets[i];
        AVSource* source = mManager->source(asset.key);
        // A skipped entry still uses up its position: if entry 0 has no power_text, entry 1 still
        // belongs to asset 1.
        if (power == nullptr || !power->IsObject() || asset.type != TemplateAsset::kText || !asset.hasUi
            || source == nullptr) {
            continue;
        }
        // Only members present as strings are set, unlike in replace, which sets all four values
        // each time.
        UserTextData data;
        for (const auto& m : power->GetObject()) {
            if (!m.value.IsString()) {
                continue;
            }
            const std::string name(m.name.GetString(), m.name.GetStringLength());
            const std::string text(m.value.GetString(), m.value.GetStringLength());
            if (name == "text") {
                data.setContent(text);
            } else if (name == "fill") {
                data.setFillColor(ColorT<float>(text));
            } else if (name == "stroke") {
                data.setStrokeColor(ColorT<float>(text));
            } else if (name == "font_file") {
                data.setFontFile(text);
            }
        }
        source->setUserTextData(data);
    }
}

// The folder is shared by all callers in the process, and the mutex keeps two threads from each
// making one. After a failure the name stays empty, so the next call tries again.
std::string ReplaceSourceManager::newTextImagePath()
{
    static std::mutex mutex;
    static std::string folder;
    std::lock_guard<std::mutex> lock(mutex);
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used only when it is an absolute path; otherwise the folder would depend on
        // the current working directory.
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/nqtext-XXXXXX";
        // mkdtemp overwrites the X characters in the buffer it is given, so pattern holds the real
        // folder name only after the call.
        if (mkdtemp(&pattern[0]) == nullptr) {
            JXLogError("No private folder for text images");
            return std::string();
        }
        folder = pattern;
    }
    const std::string path = folder + "/" + Unique::GenerateID() + ".png";
    // O_EXCL makes the call fail if the name already exists, instead of opening what is there. The
    // descriptor is closed at once because the file only reserves the name; the image is later
    // written by path.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        JXLogError("Text image %s cannot be created", path.c_str());
        return std::string();
    }
    close(fd);
    return path;
}

void ReplaceSourceManager::replace(std::vector<ReplaceableData>& entries)
{
    if (mManager == nullptr) {
        return;
    }
    for (ReplaceableData& entry : entries) {
        if (!entry.found || entry.layers.empty()) {
            continue;
        }
        rapidjson::Document json;
        int type = 0;
        // Entries without an integer "type" are skipped, since nothing else says how to apply
        // them.
        if (!TemplateJson::parse(json, entry.json, true) || !json.IsObject() || !intOf(json, "type", type)) {
            continue;
        }
        RenderAVLayer* first = entry.layers.front();
        AVSource* current = first->attachedSource();
        // Config and frame rate come from the entry's first layer and are read before any layer is
        // switched, as the new source is created from them. They stand for the whole entry, even
        // if its layers had different sources.
        const std::string configJson = current != nullptr ? current->getConfigJson() : std::string();
        const double fps = current != nullptr ? current->frameRate() : 0;
        // Creates one source for the file and lets all layers of the entry share it.
        const auto showFile = [&](const std::string& path) {
            const std::string key = mManager->createAVFileSource(path, Unique::GenerateID(), fps, configJson, true);
            for (RenderAVLayer* layer : entry.layers) {
                layer->setSourceID(key, true);
            }
            return key;
        };
        // The picture lives as long as the file resource of its source (shared by copies of the source).
        const auto showTextImage = [&](const std::string& path, const std::string& key) {
            AVSource* source = key.empty() ? nullptr : mManager->source(key);
            auto* file = source != nullptr ? dynamic_cast<FileResource*>(source->resource()) : nullptr;
            // The file is left to the resource only if that resource really reads this path.
            // Otherwise nothing would delete the picture later, so it is removed at once.
            if (file != nullptr && file->path == path) {
                file->removeFileWithResource = true;
            } else {
                std::remove(path.c_str());
            }
        };
        if (type == 1) {
            const rapidjson::Value* file = member(json, "file");
            if (file != nullptr && file->IsString()) {
                showFile(std::string(file->GetString(), file->GetStringLength()));
            }
            continue;
        }
        if (type == 2) {
            // The text drawn into an image in the private folder; without an image the layers keep their
            // sources and receive the text values below.
            rapidjson::Document description;
            const bool hasUi = TemplateJson::parse(description, configJson, true)
                && member(description, "ui") != nullptr && member(description, "ui")->IsObject();
            if (hasUi) {
                ReplaceSourceManager2::TextAttr attr;
                // hasText separates an explicit empty text, which is to be drawn as empty, from a
                // missing member.
                if (const rapidjson::Value* text = member(json, "text"); text != nullptr && text->IsString()) {
                    attr.text = stringOf(json, "text");
                    attr.hasText = true;
                }
                if (!stringOf(json, "fill").empty()) {
                    attr.fillColor = ColorT<float>(stringOf(json, "fill"));
                }
                if (!stringOf(json, "stroke").empty()) {
                    attr.strokeColor = ColorT<float>(stringOf(json, "stroke"));
                }
                attr.fontFile = stringOf(json, "font_file");
                const std::string target = newTextImagePath();
                const std::string drawn = target.empty()
                    ? std::string()
                    : ReplaceSourceManager2::DrawTextImage(
                        description, attr, [&](const rapidjson::Value&) { return std::make_pair(target, false); });
                struct stat written { };
                // newTextImagePath has already created the file, so its existence proves nothing;
                // only a size above zero shows that an image was written.
                if (!drawn.empty() && stat(drawn.c_str(), &written) == 0 && written.st_size > 0) {
                    showTextImage(drawn, showFile(drawn));
                } else {
                    JXLogWarn("Text image of layer %s not drawn", first->layerID().c_str());
                    // Removes the reserved file, which would otherwise stay behind in the folder
                    // after each failed drawing.
                    if (!target.empty()) {
                        std::remove(target.c_str());
                    }
                }
            }
        }
        if (type == 2 || type == 3) {
            // For type 2 this runs whether or not an image was shown. The source is fetched again
            // for each layer because showFile may just have replaced it.
            for (RenderAVLayer* layer : entry.layers) {
                AVSource* source = layer->attachedSource();
                if (source == nullptr) {
                    continue;
                }
                UserTextData data;
                data.setContent(stringOf(json, "text"));
                data.setFillColor(ColorT<float>(stringOf(json, "fill")));
                data.setStrokeColor(ColorT<float>(stringOf(json, "stroke")));
                data.setFontFile(stringOf(json, "font_file"));
                source->setUserTextData(data);
            }
        }
    }
}

// True means only that the text was a JSON array. Entries that match nothing or are refused do not
// change the result.
bool ReplaceSourceManager::replace_s(const std::string& json)
{
    rapidjson::Document document;
    std::string error;
    if (!TemplateJson::parse(document, json, true, &error) || !document.IsArray()) {
        JXLogError("Replacement text is not a JSON array: %s", error.c_str());
        return false;
    }
    replace_s(document);
    return true;
}

void ReplaceSourceManager::replace_s(const rapidjson::Value& array)
{
    if (!array.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : array.GetArray()) {
        int sourceType = -1;
        if (!intOf(entry, "source_type", sourceType)) {
            continue;
        }
        if (sourceType == 0 || sourceType == 1) {
            processMediaFile_s(entry);
        } else if (sourceType == 2) {
            processText_s(entry);
        }
    }
}

RenderComp* ReplaceSourceManager::createCompToCrop(int width, int height, AVSource* source, MediaAdaptType adapt)
{
    // Practically forever: one frame at a vanishing rate for a still, else a billion frames at 6000 per second.
    const bool image = source != nullptr && source->fileType() == AVFileTypeImage;
    ReplaceShared::Fit fit = ReplaceShared::Fit::Fill;
    if (adapt == MediaAdaptFit) {
        fit = ReplaceShared::Fit::Fit;
    } else if (adapt == MediaAdaptStretch) {
        fit = ReplaceShared::Fit::Stretch;
    }
    // The six numbers are an identity transform. The lengths come to 1 / 1e-10 = 10^10 seconds for
    // a still and 10^9 / 6000, about 166,667 seconds or 46 hours, for other media.
    return ReplaceShared::makeFittingComp(
        mManager, width, height, source, fit, {{1, 0, 0, 0, 1, 0}}, image ? 1ul : 1000000000ul, image ? 1e-10 : 6000.0);
}

// All values are read and checked before a source is created, so a refused entry leaves the
// template as it was. With ui_key_mode 1 the key is matched against the sources' configs; with
// other values, or none, against layers.
void ReplaceSourceManager::processMediaFile_s(const rapidjson::Value& entry)
{
    if (mManager == nullptr) {
        return;
    }
    const std::string path = stringOf(entry, "main_file");
    const std::string uiKey = stringOf(entry, "ui_key");
    int mode = 0;
    intOf(entry, "ui_key_mode", mode);
    int adapt = 0;
    int width = 0;
    int height = 0;
    bool hasSize = false;
    Vec2T<float> position;
    bool hasPosition = false;
    if (const rapidjson::Value* attr = member(entry, "attr")) {
        intOf(*attr, "adapt_type", adapt);
        hasPosition = readPosition(*attr, position);
        const rapidjson::Value* size = member(*attr, "size");
        if (size != nullptr && size->IsArray() && !size->Empty()) {
            hasSize = true;
            width = (*size)[0].IsInt() ? (*size)[0].GetInt() : 0;
            // A missing or non-integer element counts as 0, so [640] is checked as 640 x 0. A
            // refused size ends the whole entry rather than falling back to the layer's size.
            height = size->Size() > 1 && (*size)[1].IsInt() ? (*size)[1].GetInt() : 0;
            if (!sizeAllowed(width, height)) {
                JXLogError("Replacement size %d x %d refused", width, height);
                return;
            }
        }
    }
    if (!FileManager::exist(path)) {
        return;
    }
    const auto adaptType = static_cast<MediaAdaptType>(adapt);

    if (mode == 1) {
        // Matches are gathered first because the loop below adds and removes sources, which must
        // not happen while the manager's collection is being walked.
        std::vector<AVSource*> matches;
        for (const auto& [key, source] : mManager->allSources()) {
            if (source != nullptr && uiKeyOfSource(*source) == uiKey) {
                matches.push_back(source);
            }
        }
        for (AVSource* old : matches) {
            // A copy, since each setSourceID below takes a layer away from the old source and so
            // changes its set of users.
            const std::set<RenderAVLayer*> users = old->passesUseThisSource();
            AVSource* made = mManager->source(mManager->createAVFileSource(path, Unique::GenerateID(), 0, "", true));
            if (made == nullptr || !made->isValid()) {
                continue;
            }
            std::string key = made->key();
            const int oldWidth = old->width(nullptr);
            const int oldHeight = old->height(nullptr);
            // Layers must keep seeing a source of the old size. A 1280 x 720 file replacing a 640
            // x 640 source is wrapped in a 640 x 640 composition; with equal sizes the file source
            // is used directly.
            if (made->width(nullptr) != oldWidth || made->height(nullptr) != oldHeight) {
                RenderComp* crop = createCompToCrop(oldWidth, oldHeight, made, adaptType);
                if (crop == nullptr) {
                    continue;
                }
                key = mManager->createCompSource(crop, Unique::GenerateID(), old->getConfigJson());
            }
            for (RenderAVLayer* user : users) {
                user->setSourceID(key, true);
            }
            // Comes after the old source's size, config and users have been used, since this may
            // remove it.
            releaseUnused(*mManager, old);
        }
        return;
    }

    const std::vector<RenderAVLayer*> layers = avLayersWithKey(*mManager, uiKey);
    // Checked before the file source is created, so a key without layers leaves no unused source
    // behind.
    if (layers.empty()) {
        return;
    }
    AVSource* made = mManager->source(mManager->createAVFileSource(path, Unique::GenerateID(), 0, "", true));
    if (made == nullptr || !made->isValid()) {
        return;
    }
    for (RenderAVLayer* layer : layers) {
        // The size from the entry applies to all matched layers; without one, each layer keeps its
        // own, so one file can end up in several compositions of different sizes.
        const int targetWidth = hasSize ? width : layer->width(false);
        const int targetHeight = hasSize ? height : layer->height(false);
        // Has to be read before setSourceID replaces it. If two matched layers share an old
        // source, the first pass leaves it in place for the second layer and the second pass
        // releases it.
        AVSource* old = layer->attachedSource();
        std::string key = made->key();
        if (made->width(nullptr) != targetWidth || made->height(nullptr) != targetHeight) {
            RenderComp* crop = createCompToCrop(targetWidth, targetHeight, made, adaptType);
            if (crop == nullptr) {
                continue;
            }
            key = mManager->createCompSource(crop, Unique::GenerateID(), old != nullptr ? old->getConfigJson() : "");
        }
        layer->setSourceID(key, true);
        // Keeps the source that was just created from being dropped if the layer already shows it.
        if (old != made) {
            releaseUnused(*mManager, old);
        }
        if (hasPosition) {
            ReplaceSourceManager2::placeLayerAt(layer, position.x, position.y);
        }
    }
}

// Changes existing text sources in place and creates none, so a layer that shares a changed source
// shows the new text even if its own key does not match.
void ReplaceSourceManager::processText_s(const rapidjson::Value& entry)
{
    if (mManager == nullptr) {
        return;
    }
    const std::string uiKey = stringOf(entry, "ui_key");
    int mode = 0;
    intOf(entry, "ui_key_mode", mode);
    const rapidjson::Value* power = member(entry, "power_text");
    if (power == nullptr || !power->IsObject()) {
        return;
    }
    const rapidjson::Value* text = member(*power, "text");
    const rapidjson::Value* adapt = member(*power, "adapt");
    const rapidjson::Value* truncate = member(*power, "truncate");
    const rapidjson::Value* size = member(*power, "size");
    const std::string family = stringOf(*power, "font_family");
    const std::string fillText = stringOf(*power, "fill");
    const ColorT<float> fill(fillText);
    // A fill is applied only if the text is not empty and all four components are non-negative;
    // otherwise the template's colour is left alone.
    const bool hasFill = !fillText.empty() && fill.r >= 0 && fill.g >= 0 && fill.b >= 0 && fill.a >= 0;
    Vec2T<float> position;
    const bool hasPosition = readPosition(*power, position);
    // The corner of the source's text box lands on the position.
    const auto place = [&](RenderLayer* layer, const AVSource& source) {
        // The box's offset inside the source is subtracted: with an origin of (10, 4), the
        // position (100, 50) places the layer at (90, 46), which puts the box corner at (100, 50).
        // Called after apply, so the origin is read with the new text set.
        const Vec2T<float> origin = ReplaceSourceManager2::textBoxOrigin(&source);
        ReplaceSourceManager2::placeLayerAt(layer, position.x - origin.x, position.y - origin.y);
    };
    const auto apply = [&](AVSource& source, bool withTruncate) {
        UserTextData data;
        if (text != nullptr && text->IsString()) {
            data.setContent(std::string(text->GetString(), text->GetStringLength()));
        }
        if (!family.empty()) {
            data.setFontFamily(family);
        }
        if (hasFill) {
            data.setFillColor(fill);
        }
        // Sizes outside 0 to kMaxSize are ignored rather than clamped. The conversion to int drops
        // the fraction, so 24.9 becomes 24.
        if (size != nullptr && size->IsNumber() && size->GetDouble() >= 0 && size->GetDouble() <= kMaxSize) {
            data.setFontSize(static_cast<int>(static_cast<float>(size->GetDouble())));
        }
        if (adapt != nullptr && adapt->IsBool()) {
            data.setAdapt(adapt->GetBool() ? 1 : 0);
        }
        if (withTruncate) {
            // Truncation is on unless the entry says false: a missing or non-boolean value gives
            // 1. Without withTruncate the setting is not touched, even if the entry has one.
            data.setTruncate(truncate != nullptr && truncate->IsBool() ? (truncate->GetBool() ? 1 : 0) : 1);
        }
        source.setUserTextData(data);
    };
    if (mode == 1) {
        for (const auto& [key, source] : mManager->allSources()) {
            if (source != nullptr && source->sourceType() == AVSourceTypeText && uiKeyOfSource(*source) == uiKey) {
                apply(*source, true);
                if (hasPosition) {
                    // Copied so that placing the layers cannot disturb the set being walked.
                    const std::set<RenderAVLayer*> users = source->passesUseThisSource();
                    for (RenderAVLayer* user : users) {
                        place(user, *source);
                    }
                }
            }
        }
        return;
    }
    for (RenderAVLayer* layer : avLayersWithKey(*mManager, uiKey)) {
        AVSource* source = layer->attachedSource();
        // Matched layers that show something other than text are left as they are, including their
        // position.
        if (source != nullptr && source->sourceType() == AVSourceTypeText) {
            apply(*source, false);
            if (hasPosition) {
                place(layer, *source);
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
