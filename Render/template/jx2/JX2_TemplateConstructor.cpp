/*
 * Builds a whole template inside a RenderManager from the class constructor, with the outcome kept
 * in mValid. The main file first yields compositions and layers, from one "comps" list or from the
 * dynamic sections, and then media, composition, solid and text sources. Later steps rely on maps
 * filled by earlier ones: compositions by name, names by ID and text layers by source ID. Cyclic
 * layers are detached before contentLoaded runs, and animation records come last. Exceeding the
 * texture budget refuses the template, whereas an unusable record is skipped and the rest goes on.
 */
#include "template/jx2/JX2_TemplateConstructor.h"

#include <memory>

#include "core/ColorT.h"
#include "core/JsonParse.h"
#include "core/Vec2i.h"
#include "core/corelog.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "media/JxReplaceableAssetInfo.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/DynamicComp.h"
#include "runtime/DynamicEntranceComp.h"
#include "runtime/DynamicExitComp.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/FileCodec.h"
#include "template/TemplateAsset.h"
#include "template/TemplateConstructorSupport.h"
#include "template/TemplateLoaderRegistration.h"
#include "template/TemplateType.h"
#include "template/jx2/JX2_AnimationConstructor.h"
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"
#include "template/jx2/JX2_LayerConstructor.h"
#include "template/jx2/JX2_ValueLoader.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"
#include "tree/RenderTextLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const rapidjson::Value* member(const rapidjson::Value& value, const char* key)
{
    return PropertyJson::member(value, key);
}

std::string text(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// A width or height from the template, capped to the largest side a template may have.
int cappedSide(int side, const char* what, const std::string& name)
{
    // Just the upper bound is enforced: zero and negative sides pass through unchanged.
    if (side <= JX2_ConfigUtils::kMaxSide) {
        return side;
    }
    JXLogError("%s '%s': side %d capped to %d", what, name.c_str(), side, JX2_ConfigUtils::kMaxSide);
    return JX2_ConfigUtils::kMaxSide;
}

// A composition record whose "duration" is a negative frame count: logged, and the record is not built. (The
// dynamic reader already takes negative section durations as 0 with a warning.)
bool negativeDuration(const rapidjson::Value& record, const std::string& name)
{
    const rapidjson::Value* duration = member(record, "duration");
    if (duration == nullptr || !duration->IsInt64() || duration->GetInt64() >= 0) {
        return false;
    }
    JXLogError("composition '%s': duration %lld is negative: this record is skipped", name.c_str(),
        static_cast<long long>(duration->GetInt64()));
    return true;
}

} // namespace

JX2_TemplateConstructor::JX2_TemplateConstructor(RenderManager* manager, Config* config, const CompFactory& compFactory)
    : mConfig(config)
    , mManager(manager)
{
    if (manager == nullptr || config == nullptr) {
        JXLogError("Error jx2 template constructor");
        return;
    }
    rapidjson::Document document;
    const std::string content = config->configContent();
    if (!JsonParse::parse(document, content, "jx2 template") || !document.IsObject()) {
        JXLogError("Error jx2 template constructor");
        return;
    }
    // The budget must be known before anything is built, because ConstructComp and ConstructAssets
    // measure compositions and solids against it. The first test takes the config as a whole, and
    // a template that fails it gets no compositions.
    mTextureBudget = config->textureBudget();
    mValid = TemplateFitsBudget(*config, mTextureBudget, "jx2");
    if (!mValid) {
        return;
    }
    if ((config->templateType() & TemplateTypeDynamic) != 0) {
        ConstructDynamicComps(document);
    } else {
        ConstructComps(document, compFactory);
    }
    if (mValid) {
        // Sources come after compositions: a composition asset is looked up by name in the
        // manager, and a text asset needs the layer that ConstructComp filed under its source ID.
        ConstructAssets();
    }
    if (!mValid) {
        JXLogError("jx2 template refused: above its texture budget");
        return;
    }
    const std::vector<RenderComp*> roots = CycleWalkRoots(*config, mCompsByName, mEntranceComp,
        {mSegmentComps.begin(), mSegmentComps.end()}, mExitComp, mForegroundComp, mBackgroundComp);
    // Cycles have to be gone before contentLoaded is called below, since code that follows layers
    // into their source compositions could otherwise go round without end. If detaching fails, the
    // template becomes invalid and loading stops.
    if (!DetachCyclicLayers(manager, mCompsByName, roots, "jx2")) {
        mValid = false;
        return;
    }
    for (const auto& entry : mCompsByName) {
        if (entry.second != nullptr) {
            // Bit 0 of attrSettings decides for the whole template: 1 and 3 turn the blend on, 2
            // does not.
            entry.second->setOITBlend((config->attrSettings() & 1) != 0);
            entry.second->contentLoaded();
        }
    }

    // Animation is optional: if the file is missing or does not parse to an array, the template
    // stays valid as built. It is read last because it is given mCompNamesById, which is complete
    // by now.
    std::unique_ptr<FileCodec> animation(config->loadDataFile("animation.json"));
    if (animation) {
        rapidjson::Document records;
        if (JsonParse::parse(records, animation->text(), "jx2 animation") && records.IsArray()) {
            JX2_AnimationConstructor::ParseAnimation(manager, records, mCompNamesById, config->keyInterpolationOff());
        }
    }
}

JX2_TemplateConstructor::~JX2_TemplateConstructor() = default;

bool JX2_TemplateConstructor::firstOfName(const std::string& name) const
{
    // Looks at the names recorded so far. A record skipped earlier left no entry, so a later one
    // with the same name can still be built.
    if (mCompsByName.count(name) == 0) {
        return true;
    }
    JXLogError("composition '%s' appears more than once: the later record is skipped", name.c_str());
    return false;
}

void JX2_TemplateConstructor::recordComp(RenderComp* comp, const rapidjson::Value& record, bool idIs64Bit)
{
    mCompsByName[comp->name()] = comp;
    const rapidjson::Value* id = member(record, "id");
    // The "comps" list may use 64-bit IDs, while the dynamic sections accept 32-bit ones:
    // 3000000000 is recorded from "comps" but not from "segments". Both callers have checked that
    // "name" is a string, which the dereference relies on.
    if (id != nullptr && (idIs64Bit ? id->IsInt64() : id->IsInt())) {
        mCompNamesById[id->GetInt64()] = text(*member(record, "name"));
    }
}

void JX2_TemplateConstructor::ConstructComps(const rapidjson::Document& document, const CompFactory& compFactory)
{
    const rapidjson::Value* comps = member(document, "comps");
    if (comps == nullptr || !comps->IsArray() || comps->Empty()) {
        return;
    }
    const std::string mainName = mConfig->mainCompName();
    for (const rapidjson::Value& record : comps->GetArray()) {
        const rapidjson::Value* name = member(record, "name");
        if (name == nullptr || !name->IsString()) {
            continue;
        }
        const std::string compName = text(*name);
        if (!firstOfName(compName) || negativeDuration(record, compName)) {
            continue;
        }
        RenderComp* comp = nullptr;
        // The main composition comes from the factory if there is one and is otherwise the manager
        // itself. Other names get a new RenderComp, and AdoptTemplateComp returns null when it
        // refuses one.
        if (compName == mainName) {
            comp = compFactory ? compFactory(mManager, compName) : mManager;
        } else {
            comp = AdoptTemplateComp(mManager, new RenderComp(mManager, compName));
        }
        if (comp == nullptr) {
            continue;
        }
        ConstructComp(comp, record);
        recordComp(comp, record, true);
    }
}

void JX2_TemplateConstructor::ConstructComp(RenderComp* comp, const rapidjson::Value& record)
{
    const rapidjson::Value* fps = member(record, "fps");
    // The frame rate goes first because the layers' times are built from it further down.
    if (fps != nullptr && fps->IsNumber()) {
        comp->setFrameRate(fps->GetDouble());
    }
    const rapidjson::Value* duration = member(record, "duration");
    // Dynamic records do not pass through negativeDuration, so the sign is tested here as well: -5
    // leaves the composition's duration unchanged.
    if (duration != nullptr && duration->IsInt() && duration->GetInt() >= 0) {
        comp->setCompDuration(static_cast<unsigned long>(duration->GetInt()), false);
    }
    const rapidjson::Value* size = member(record, "size");
    if (size != nullptr && size->IsArray() && size->Size() >= 2 && (*size)[0].IsInt() && (*size)[1].IsInt()) {
        // Sides are capped before the budget test, so one oversized number is reduced and not
        // refused outright. If the capped size is still over budget, the method returns without
        // setting it or building layers, and the template fails.
        const int width = cappedSide((*size)[0].GetInt(), "composition", comp->name());
        const int height = cappedSide((*size)[1].GetInt(), "composition", comp->name());
        if (!GLTextureManager::fitsBudget(width, height, mTextureBudget, "composition", comp->name())) {
            mValid = false;
            return;
        }
        comp->setCompSize(width, height);
    }
    const rapidjson::Value* layers = member(record, "layers");
    if (layers == nullptr || !layers->IsArray()) {
        return;
    }
    for (const rapidjson::Value& layerRecord : layers->GetArray()) {
        RenderLayer* layer = JX2_LayerConstructor::ConstructLayer(comp, layerRecord);
        if (layer == nullptr) {
            continue;
        }
        // The new layer belongs to this method until addLayer hands it to the composition. Text
        // layers are also filed under their source ID, so that ConstructTextSource can reach their
        // text provider.
        comp->addLayer(layer, false, LayerGroupContent);
        auto* text = layer->kind() == RenderLayer::kKindText ? dynamic_cast<RenderTextLayer*>(layer) : nullptr;
        if (text != nullptr) {
            mTextLayersBySourceId.emplace(text->sourceID(), text);
        }
    }
}

template <class T>
void JX2_TemplateConstructor::ConstructDynamicComps(
    const rapidjson::Document& document, const char* key, const std::function<T*(const std::string&)>& makeComp)
{
    const rapidjson::Value* value = member(document, key);
    if (value == nullptr) {
        return;
    }
    // One record's whole path: check the name, let makeComp create the right class, fill it, then
    // record it. A null from makeComp skips the record. The section itself may be a single object
    // or an array, and both forms end up here.
    const auto process = [&](const rapidjson::Value& record) {
        const rapidjson::Value* name = member(record, "name");
        if (name == nullptr || !name->IsString() || !firstOfName(text(*name))) {
            return;
        }
        T* comp = makeComp(text(*name));
        if (comp == nullptr) {
            return;
        }
        ConstructComp(comp, record);
        recordComp(comp, record, false);
    };
    if (value->IsArray()) {
        for (const rapidjson::Value& record : value->GetArray()) {
            if (record.IsObject()) {
                process(record);
            }
        }
    } else if (value->IsObject()) {
        process(*value);
    }
}

void JX2_TemplateConstructor::ConstructDynamicComps(const rapidjson::Document& document)
{
    RenderComp* context = DynamicTemplateHolder(mManager, *mConfig);
    const auto* dynamicReader = dynamic_cast<const JX2_ConfigUtils_Dynamic*>(mConfig->configUtils());
    const int fillType = dynamicReader != nullptr ? dynamicReader->fillType() : 0;
    // A composition the table refuses is deleted at once and recorded nowhere.
    const auto keep = [](auto*& field, auto* comp) {
        // A null leaves the field as it was, so a refused composition does not erase one kept
        // earlier. If a section lists several, the last accepted one stays in the field.
        if (comp != nullptr) {
            field = comp;
        }
        return comp;
    };
    const auto append = [](auto& list, auto* comp) {
        if (comp != nullptr) {
            list.push_back(comp);
        }
        return comp;
    };

    // The sections share one set of names, so their order settles duplicates: a name in both
    // "sources" and "segments" goes to the source, and the segment is skipped.
    ConstructDynamicComps<DynamicSourceComp>(document, "sources", [&](const std::string& name) {
        DynamicSourceComp* comp = AdoptTemplateComp(mManager, new DynamicSourceComp(context, name));
        if (comp != nullptr) {
            comp->setFillType(fillType);
        }
        return append(mSourceComps, comp);
    });
    ConstructDynamicComps<RenderComp>(document, "others",
        [&](const std::string& name) { return AdoptTemplateComp(mManager, new RenderComp(context, name)); });
    ConstructDynamicComps<DynamicEntranceComp>(document, "entrance", [&](const std::string& name) {
        return keep(mEntranceComp, AdoptTemplateComp(mManager, new DynamicEntranceComp(context, name)));
    });
    ConstructDynamicComps<DynamicExitComp>(document, "exit", [&](const std::string& name) {
        return keep(mExitComp, AdoptTemplateComp(mManager, new DynamicExitComp(context, name)));
    });
    ConstructDynamicComps<DynamicComp>(document, "foreground", [&](const std::string& name) {
        return keep(
            mForegroundComp, AdoptTemplateComp(mManager, new DynamicComp(context, name, DynamicElementForeground)));
    });
    ConstructDynamicComps<DynamicComp>(document, "background", [&](const std::string& name) {
        return keep(
            mBackgroundComp, AdoptTemplateComp(mManager, new DynamicComp(context, name, DynamicElementBackground)));
    });
    ConstructDynamicComps<DynamicSegmentComp>(document, "segments", [&](const std::string& name) {
        return append(mSegmentComps, AdoptTemplateComp(mManager, new DynamicSegmentComp(context, name)));
    });

    // Offsets are applied once the sections above have been built, so the compositions are in
    // place by then.
    if (const rapidjson::Value* offsets = member(document, "offsets")) {
        ApplyDynamicTemplateOffsets(mManager, *offsets);
    }
}

std::vector<std::string> JX2_TemplateConstructor::MediaFiles(
    const Config& config, const TemplateAsset& asset, const std::string& replacement, bool& sequence)
{
    // More numbered files than any template holds is a damaged record.
    constexpr int kMaxSequenceFiles = 100000;
    sequence = false;
    std::vector<std::string> files;
    const auto add = [&](const std::string& name) {
        std::string path = config.assetFile(name);
        // An unresolved name makes the whole call return an empty list, so a sequence with one
        // missing file is dropped instead of running with a gap.
        if (path.empty()) {
            return false;
        }
        files.push_back(std::move(path));
        return true;
    };
    // Presets win over a replacement, and the list decides how many files there are. With presets
    // a.png and b.png, num 1 gives a.png alone, while 2 or more gives both as a sequence.
    if (!asset.preset.empty()) {
        sequence = asset.num >= 2;
        for (const std::string& preset : asset.preset) {
            if (!add(preset)) {
                return {};
            }
            if (!sequence) {
                break;
            }
        }
        return files;
    }
    // One replacement file stands for the whole asset, even a numbered sequence. It is returned as
    // given, without assetFile, and sequence stays false.
    if (!replacement.empty()) {
        return {replacement};
    }
    if (asset.num < 2) {
        return add(asset.name) ? files : std::vector<std::string>();
    }
    if (asset.num > kMaxSequenceFiles) {
        JXLogError("image sequence '%s' of %d files is refused", asset.key.c_str(), asset.num);
        return {};
    }
    sequence = true;
    // The index goes between base name and extension: "img.png" with num 3 gives img_0.png,
    // img_1.png and img_2.png. A name without a dot just gets the suffix, as in img_0.
    const size_t dot = asset.name.rfind('.');
    const std::string base = dot == std::string::npos ? asset.name : asset.name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : asset.name.substr(dot);
    for (int i = 0; i < asset.num; ++i) {
        if (!add(base + "_" + std::to_string(i) + ext)) {
            return {};
        }
    }
    return files;
}

void JX2_TemplateConstructor::ConstructAssets()
{
    mSourcesByKey.clear();
    const auto* reader = dynamic_cast<const JX2_ConfigUtils*>(mConfig->configUtils());
    if (reader == nullptr) {
        return;
    }
    const std::map<std::string, std::shared_ptr<TemplateAsset>> assets = reader->assets();
    const std::map<std::string, std::string> files = mConfig->assetFiles();
    std::map<std::string, JxReplaceableAssetInfo> replacements;
    const std::vector<TemplateAsset> replaceable = mConfig->replaceableAssets();
    const std::vector<JxReplaceableAssetInfo>& userFiles = mConfig->replaceableFiles();
    // Assets and user files are paired by position, so the second file belongs to the second
    // replaceable asset. Stopping at the shorter list leaves the remaining assets without a user
    // file.
    for (size_t i = 0; i < replaceable.size() && i < userFiles.size(); ++i) {
        replacements[replaceable[i].key] = userFiles[i];
    }
    const auto replacementPath = [&](const std::string& key) {
        std::string path;
        const auto replaced = replacements.find(key);
        if (replaced != replacements.end()) {
            path = replaced->second.path;
        }
        const auto file = files.find(key);
        // This lookup comes second, so an entry in assetFiles overrides the paired user file. An
        // empty result means that nothing replaces the asset.
        if (file != files.end()) {
            path = file->second;
        }
        return path;
    };
    for (const auto& entry : assets) {
        if (!entry.second) {
            continue;
        }
        // Capping works on a copy, so the record held by the reader keeps its sizes. Solids are
        // then tested against the budget, and one that is too large refuses the whole template.
        TemplateAsset asset = *entry.second;
        asset.width = cappedSide(asset.width, "asset", entry.first);
        asset.height = cappedSide(asset.height, "asset", entry.first);
        if (asset.type == TemplateAsset::kSolid
            && !GLTextureManager::fitsBudget(asset.width, asset.height, mTextureBudget, "solid", entry.first)) {
            mValid = false;
            return;
        }
        const std::string& key = entry.first;
        std::string made;
        bool replaced = false;
        switch (asset.type) {
        case TemplateAsset::kMedia: {
            const std::string replacement = asset.preset.empty() ? replacementPath(key) : std::string();
            made = CreateTemplateMediaSource(mManager, *mConfig, key, asset, replacement);
            replaced = !replacement.empty();
            break;
        }
        case TemplateAsset::kComposition: {
            RenderComp* comp = mManager->comp(asset.name);
            // The manager can be the main composition itself, so its own name is tried when the
            // lookup finds nothing. If that fails too, made stays empty and the asset is skipped.
            if (comp == nullptr && asset.name == mManager->name()) {
                comp = mManager;
            }
            if (comp == nullptr) {
                break;
            }
            made = mManager->createCompSource(comp, key, asset.assetJson);
            break;
        }
        case TemplateAsset::kSolid:
            // A replaced solid becomes a file source, and its colour and size go unused. Otherwise
            // asset.name supplies the colour.
            if (!replacementPath(key).empty()) {
                made = mManager->createAVFileSource(replacementPath(key), key, 0.0, asset.assetJson, true);
                replaced = true;
                break;
            }
            made = mManager->createSolidSource(
                ColorT<float>(asset.name), asset.width, asset.height, key, asset.assetJson);
            break;
        case TemplateAsset::kText:
            made = ConstructTextSource(asset);
            break;
        default:
            break;
        }
        if (made.empty()) {
            continue;
        }
        AVSource* source = RecordTemplateSource(mManager, made, asset, mSourcesByKey);
        // Audio of the template's own media plays at full volume; so does a replacing video's.
        if (source != nullptr && asset.audio
            && (!replaced || (source->isValid() && source->fileType() == AVFileTypeVideo))) {
            // The attributes are read, changed in one field and written back, so the others keep
            // their values. An asset replaced by a still image does not get here and keeps the
            // volume it had.
            JxReplaceableAssetInfo info = source->sourceExtraAttribute();
            info.volume = 1.0f;
            source->setSourceExtraAttribute(info);
        }
    }
}

std::string JX2_TemplateConstructor::ConstructTextSource(const TemplateAsset& asset)
{
    // The asset key is matched with a text layer's source ID. An asset that no text layer uses
    // returns an empty string, which the caller skips.
    const auto layer = mTextLayersBySourceId.find(asset.key);
    if (layer == mTextLayersBySourceId.end() || layer->second == nullptr) {
        return std::string();
    }
    const std::shared_ptr<TextSourceProvider>& provider = layer->second->provider();
    const std::string made = mManager->createTextSource(provider, asset.key, asset.assetJson);
    const std::shared_ptr<KeyframeStream> documents = provider ? provider->documentStream() : nullptr;
    if (made.empty() || !documents) {
        return made;
    }
    // A font file named relative to the template is read from the template folder.
    const std::string folder = mConfig != nullptr ? mConfig->folder() : std::string();
    JX2_ValueLoader::editTextDocuments(documents, [&folder](TextDocument& document) {
        std::string& file = document.styledText.defaultStyle.fontFile;
        // Empty names and absolute paths are left alone. With the folder "/t/", "a.ttf" becomes
        // "/t/a.ttf"; no separator is inserted, so the join relies on folder() ending in one.
        if (!file.empty() && file.front() != '/' && !folder.empty()) {
            file = folder + file;
        }
    });
    rapidjson::Document json;
    // A UTF-8 byte order mark takes three bytes and is stepped over before parsing: a text of 103
    // bytes that starts with it leaves 100 to parse.
    const size_t start = asset.assetJson.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (!JsonParse::parse(json, asset.assetJson.c_str() + start, asset.assetJson.size() - start, "jx2 asset")
        || !json.IsObject()) {
        return made;
    }
    // When "ui" is present, loadTextUi sets up the documents and the defaults below are not
    // applied.
    if (const rapidjson::Value* ui = member(json, "ui")) {
        JX2_ValueLoader::loadTextUi(*ui, documents);
        return made;
    }
    // Without UI settings the text adapts to its box, with the template's own line spacing.
    JX2_ValueLoader::editTextDocuments(documents, [](TextDocument& document) {
        document.adaptive = true;
        document.standardLineSpace = false;
    });
    return made;
}

bool JX2_TemplateConstructor::RegisterLoader()
{
    return RegisterTemplateConstructor<JX2_TemplateConstructor>(ConfigTypeJX2);
}

namespace {

// Initialising this constant registers the loader during static initialisation, without a call
// from elsewhere. It depends on the object file being linked in: a linker may leave out a static
// library member that nothing refers to, and the registration with it.
const bool registered = JX2_TemplateConstructor::RegisterLoader();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
