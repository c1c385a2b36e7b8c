#include "template/jx1/JX1_TemplateConstructor.h"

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
#include "template/VersionManager.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "template/jx1/JX1_LayerConstructor.h"
#include "template/jx1/JX1_TextConstructor.h"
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

// The string "name" of a composition record, or null.
const rapidjson::Value* compName(const rapidjson::Value& record)
{
    const rapidjson::Value* name = record.IsObject() ? member(record, "name") : nullptr;
    return name != nullptr && name->IsString() ? name : nullptr;
}

} // namespace

JX1_TemplateConstructor::JX1_TemplateConstructor(
    RenderManager* manager, Config* config, const CompFactory& mainCompProvider)
    : mManager(manager)
    , mConfig(config)
{
    if (manager == nullptr || config == nullptr) {
        JXLogError("Error jx1 template constructor");
        return;
    }
    constructTemplate(mainCompProvider);
}

JX1_TemplateConstructor::~JX1_TemplateConstructor() = default;

void JX1_TemplateConstructor::constructTemplate(const CompFactory& mainCompProvider)
{
    rapidjson::Document document;
    const std::string content = mConfig->configContent();
    if (!JsonParse::parse(document, content, "jx1 template") || !document.IsObject()) {
        return;
    }
    mTextureBudget = mConfig->textureBudget();
    mValid = TemplateFitsBudget(*mConfig, mTextureBudget, "jx1");
    if (!mValid) {
        return;
    }
    mComps.clear();
    if ((mConfig->templateType() & TemplateTypeDynamic) != 0) {
        constructDynamic(document);
    } else {
        const rapidjson::Value* comps = member(document, "comps");
        if (comps != nullptr && comps->IsArray()) {
            const std::string mainName = mConfig->mainCompName();
            for (const rapidjson::Value& record : comps->GetArray()) {
                const rapidjson::Value* name = compName(record);
                if (name == nullptr) {
                    continue;
                }
                RenderComp* comp = nullptr;
                if (text(*name) == mainName) {
                    comp = mainCompProvider ? mainCompProvider(mManager, mainName) : mManager;
                } else {
                    comp = AdoptTemplateComp(mManager, new RenderComp(mManager, text(*name)));
                }
                if (comp != nullptr) {
                    constructComp(comp, record);
                }
            }
        }
    }
    if (mValid) {
        constructAssets();
    }
    if (!mValid) {
        JXLogError("jx1 template refused: above its texture budget");
        return;
    }
    const std::vector<RenderComp*> roots = CycleWalkRoots(*mConfig, mComps, mEntranceComp,
        {mSegmentComps.begin(), mSegmentComps.end()}, mExitComp, mForegroundComp, mBackgroundComp);
    if (!DetachCyclicLayers(mManager, mComps, roots, "jx1")) {
        mValid = false;
        return;
    }
    const bool before140 = VersionManager::compareVersion(mConfig->version(), "1.4.0", true) < 0;
    for (const auto& entry : mComps) {
        RenderComp* comp = entry.second;
        comp->setOITBlend((mConfig->attrSettings() & 1) != 0);
        comp->contentLoaded();
        if (!before140) {
            continue;
        }
        for (RenderLayer* layer : comp->layers()) {
            auto* av = dynamic_cast<RenderAVLayer*>(layer);
            if (av == nullptr || !layer->isCollapse() || !layer->hasContent() || layer->isAdjustmentLayer()) {
                continue;
            }
            AVSource* source = av->layerSource();
            if (source != nullptr && source->sourceType() == AVSourceTypeFile) {
                layer->removeLayerFlags(RenderLayer::kFlagCollapse);
            }
        }
    }
}

void JX1_TemplateConstructor::constructDynamic(const rapidjson::Value& root)
{
    RenderComp* context = DynamicTemplateHolder(mManager, *mConfig);
    const auto* reader = dynamic_cast<const JX1_ConfigUtils*>(mConfig->configUtils());
    const int fillType = reader != nullptr ? reader->fillType() : 0;

    const auto each = [&](const char* key, const std::function<RenderComp*(const std::string&)>& make) {
        const rapidjson::Value* value = member(root, key);
        if (value == nullptr) {
            return;
        }
        const auto one = [&](const rapidjson::Value& record) {
            const rapidjson::Value* name = compName(record);
            RenderComp* comp = name != nullptr ? make(text(*name)) : nullptr;
            if (comp != nullptr) {
                constructComp(comp, record);
            }
        };
        if (value->IsArray()) {
            for (const rapidjson::Value& record : value->GetArray()) {
                one(record);
            }
        } else {
            one(*value);
        }
    };
    each("sources", [&](const std::string& name) -> RenderComp* {
        DynamicSourceComp* comp = AdoptTemplateComp(mManager, new DynamicSourceComp(context, name));
        if (comp != nullptr) {
            comp->setFillType(fillType);
            mSourceComps.push_back(comp);
        }
        return comp;
    });
    each("others", [&](const std::string& name) -> RenderComp* {
        return AdoptTemplateComp(mManager, new RenderComp(context, name));
    });
    each("entrance", [&](const std::string& name) -> RenderComp* {
        return mEntranceComp = AdoptTemplateComp(mManager, new DynamicEntranceComp(context, name));
    });
    each("exit", [&](const std::string& name) -> RenderComp* {
        return mExitComp = AdoptTemplateComp(mManager, new DynamicExitComp(context, name));
    });
    each("foreground", [&](const std::string& name) -> RenderComp* {
        return mForegroundComp = AdoptTemplateComp(mManager, new DynamicComp(context, name, DynamicElementForeground));
    });
    each("background", [&](const std::string& name) -> RenderComp* {
        return mBackgroundComp = AdoptTemplateComp(mManager, new DynamicComp(context, name, DynamicElementBackground));
    });
    each("segments", [&](const std::string& name) -> RenderComp* {
        DynamicSegmentComp* comp = AdoptTemplateComp(mManager, new DynamicSegmentComp(context, name));
        if (comp != nullptr) {
            mSegmentComps.push_back(comp);
        }
        return comp;
    });

    if (const rapidjson::Value* offsets = member(root, "offsets")) {
        ApplyDynamicTemplateOffsets(mManager, *offsets);
    }
}

void JX1_TemplateConstructor::constructComp(RenderComp* comp, const rapidjson::Value& compJson)
{
    const rapidjson::Value* fps = member(compJson, "fps");
    if (fps != nullptr && fps->IsNumber()) {
        comp->setFrameRate(fps->GetDouble());
    } else if (comp->manager() != nullptr) {
        comp->setFrameRate(comp->manager()->frameRate());
    }
    const rapidjson::Value* duration = member(compJson, "duration");
    if (duration != nullptr && duration->IsInt() && duration->GetInt() >= 0) {
        comp->setCompDuration(static_cast<unsigned long>(duration->GetInt()), false);
    }
    const rapidjson::Value* size = member(compJson, "size");
    if (size != nullptr && size->IsArray() && size->Size() >= 2 && (*size)[0].IsInt() && (*size)[1].IsInt()) {
        const int width = (*size)[0].GetInt();
        const int height = (*size)[1].GetInt();
        if (!GLTextureManager::fitsBudget(width, height, mTextureBudget, "composition", comp->name())) {
            mValid = false;
            return;
        }
        comp->setCompSize(width, height);
    }
    const rapidjson::Value* layers = member(compJson, "layers");
    if (layers != nullptr && layers->IsArray()) {
        for (const rapidjson::Value& element : layers->GetArray()) {
            RenderLayer* layer = JX1_LayerConstructor::ConstructLayer(comp, mConfig, element);
            if (layer == nullptr) {
                continue;
            }
            if (layer->kind() == RenderLayer::kKindText) {
                if (auto* textLayer = dynamic_cast<RenderTextLayer*>(layer)) {
                    mTextLayers[textLayer->sourceID()] = textLayer;
                }
            }
            comp->addLayer(layer, false, LayerGroupContent);
        }
    }
    mComps[comp->name()] = comp;
}

void JX1_TemplateConstructor::constructAssets()
{
    mSources.clear();
    const auto* reader = dynamic_cast<const JX1_ConfigUtils*>(mConfig->configUtils());
    if (reader == nullptr) {
        return;
    }
    const std::map<std::string, TemplateAsset> assets = reader->assets();
    const std::map<std::string, std::string> files = mConfig->assetFiles();
    std::map<std::string, std::string> replacements;
    if ((mConfig->templateType() & TemplateTypeDynamic) == 0) {
        const std::vector<TemplateAsset> replaceable = mConfig->replaceableAssets();
        const std::vector<JxReplaceableAssetInfo>& userFiles = mConfig->replaceableFiles();
        for (size_t i = 0; i < replaceable.size() && i < userFiles.size(); ++i) {
            replacements[replaceable[i].key] = userFiles[i].path;
        }
    }
    for (const auto& entry : assets) {
        const std::string& key = entry.first;
        const TemplateAsset& asset = entry.second;
        std::string made;
        switch (asset.type) {
        case TemplateAsset::kMedia: {
            std::string replacement;
            if (asset.preset.empty()) {
                const auto replaced = replacements.find(key);
                if (replaced != replacements.end()) {
                    replacement = replaced->second;
                }
                const auto file = files.find(key);
                if (file != files.end()) {
                    replacement = file->second;
                }
            }
            // Names from the template stay inside its asset folder.
            made = CreateTemplateMediaSource(mManager, *mConfig, key, asset, replacement);
            if (made.empty()) {
                JXLogError("jx1 asset '%s': no file to open", key.c_str());
                break;
            }
            AVSource* source = replacement.empty() ? nullptr : mManager->source(made);
            if (source != nullptr && source->isValid() && source->fileType() == AVFileTypeVideo) {
                JxReplaceableAssetInfo info = source->sourceExtraAttribute();
                info.volume = 1.0f;
                source->setSourceExtraAttribute(info);
            }
            break;
        }
        case TemplateAsset::kComposition:
            made = mManager->createCompSource(mManager->comp(asset.name), key, asset.assetJson);
            break;
        case TemplateAsset::kSolid:
            if (!GLTextureManager::fitsBudget(asset.width, asset.height, mTextureBudget, "solid", key)) {
                mValid = false;
                return;
            }
            made = mManager->createSolidSource(
                ColorT<float>(asset.name), asset.width, asset.height, key, asset.assetJson);
            break;
        case TemplateAsset::kText:
            made = constructText(asset);
            break;
        default:
            break;
        }
        if (made.empty()) {
            continue;
        }
        RecordTemplateSource(mManager, made, asset, mSources);
    }
}

std::string JX1_TemplateConstructor::constructText(const TemplateAsset& asset)
{
    const auto found = mTextLayers.find(asset.key);
    if (found == mTextLayers.end() || found->second == nullptr) {
        return std::string();
    }
    RenderTextLayer* layer = found->second;
    if (!asset.extra.empty()) {
        rapidjson::Document json;
        if (JX1ParseDataFile(mConfig, asset.extra, json) && json.IsObject()) {
            JX1_TextConstructor::ConstructText(layer, mConfig, json);
        }
    }
    const std::shared_ptr<TextSourceProvider>& provider = layer->provider();
    const std::string made = mManager->createTextSource(provider, asset.key, asset.assetJson);
    const std::shared_ptr<KeyframeStream> documents = provider ? provider->documentStream() : nullptr;
    rapidjson::Document json;
    const size_t start = asset.assetJson.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (made.empty() || !documents
        || !JsonParse::parse(json, asset.assetJson.c_str() + start, asset.assetJson.size() - start, "jx1 asset")
        || !json.IsObject() || member(json, "ui") != nullptr) {
        return made;
    }
    JX2_ValueLoader::editTextDocuments(documents, [](TextDocument& document) {
        document.adaptive = true;
        document.standardLineSpace = false;
    });
    return made;
}

bool JX1_TemplateConstructor::RegisterLoader()
{
    return RegisterTemplateConstructor<JX1_TemplateConstructor>(ConfigTypeJX1);
}

namespace {

const bool registered = JX1_TemplateConstructor::RegisterLoader();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
