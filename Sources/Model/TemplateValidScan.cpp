// The validation scan: the composition, layer and asset checks, and the template-kind checks that end it.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <QFileInfo>
#include <QTextCodec>
#include <QtDebug>

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/MotionTileEffect.h"
#include "Model/LayerModel.h"
#include "Model/LayerStyles/LayerStyleManager.h"
#include "Model/LayerStyles/LayerStyleModels.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// These bits are tested against the result of LayerModel::GetLayerType, which can carry several at
// once, so the code masks and compares rather than testing for equality with a single value.
constexpr int kTypeAV = 0x1;
constexpr int kTypeLight = 0x2;
constexpr int kTypeText = 0x8;
constexpr int kTypeShape = 0x10;
constexpr int kTypeGuide = 0x100;
constexpr int kTypeComp = 0x1000;
constexpr int kTypeSequence = 0x4000;
constexpr int kTypeMovie = 0x8000;
constexpr int kType3D = 0x10000;
constexpr int kTypeCollapse = 0x20000;

// Compared with TemplateCheckInputs::templateType, while kFillDynamicFrame is compared with its
// dynamicFillType.
constexpr int kTemplateNormal = 1;
constexpr int kTemplateDynamic = 2;
constexpr int kFillDynamicFrame = 7;

// A layer with this display name in a dynamic main composition is accepted as it is and never
// reported as an unknown layer.
const QString kEditDataHolderLayer = QStringLiteral("JX_EDIT_DATA_HOLDER");

// Export option bit 2: advanced character animation.
constexpr int kOptionCharacterAnimation = 2;

// The document a running scan checks; its assets' records name its main composition.
DOM* kScannedDocument = nullptr;

// Gives the cause path for asset records that point at the main composition. A running scan's
// document wins; a direct call to CheckAssetForValidation falls back to the document of the
// asset's bin, then to the current DocumentModel document. The result is empty when there is no
// document or no main composition.
std::string MainPathOf(const AssetModel* asset)
{
    DOM* dom = kScannedDocument;
    if (!dom) {
        dom = asset->assetsBin() ? asset->assetsBin()->document() : DocumentModel::DOM();
    }
    return dom && dom->mainComp() ? dom->mainComp()->modelPath() : std::string();
}

// Ownership of the record passes to the store here, so callers allocate with new and must not
// delete it.
void File(TemplateCheckGroup group, TemplateCheckBaseModel* record)
{
    TemplateCheckManager::shared()->addCheck(group, record);
}

// Decodes effect names that the host returns as bytes. They are read as GBK, or in the local 8-bit
// encoding when Qt has no GBK codec; the lookup happens once and is kept.
QString FromHostText(const char* text)
{
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->toUnicode(text) : QString::fromLocal8Bit(text);
}

// The assets of the document, each once, in the bin's order.
std::vector<AssetModel*> DocumentAssets(DOM* dom, AssetsBin* assets)
{
    // Several layers can share one asset, so the set lets only the first use through and no asset
    // is reported twice in a scan. Layers whose asset the bin doesn't know are passed over.
    std::set<AssetModel*> seen;
    std::vector<AssetModel*> out;
    for (CompModel* comp : dom->comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            AssetModel* asset = assets->getAsset(layer->asset());
            if (asset && seen.insert(asset).second) {
                out.push_back(asset);
            }
        }
    }
    // Record ids grow in creation order, so this sort also decides the order in which the asset
    // records appear in the store's maps.
    std::sort(out.begin(), out.end(), [](AssetModel* a, AssetModel* b) { return a->getIndex() < b->getIndex(); });
    return out;
}

// What a visitor sees of one effect. The effect reference is valid only during the visit, because
// ForEachActiveEffect disposes it right afterwards; a visitor must copy whatever it wants to keep.
struct AppliedEffect {
    int index;
    AEGP_EffectRefH effect;
    std::string matchName;
    AEGP_InstalledEffectKey key;
};

// Calls visit for each active, installed effect of the layer in index order until it returns false; the
// effect reference is disposed after the call.
template <typename Visit>
void ForEachActiveEffect(const AEGP_EffectSuite4* effects, int pluginId, AEGP_LayerH layer, Visit&& visit)
{
    // Starting from 0 means that a failed count query simply visits nothing.
    A_long count = 0;
    effects->AEGP_GetLayerNumEffects(layer, &count);
    for (A_long e = 0; e < count; ++e) {
        AEGP_EffectRefH effect = nullptr;
        if (effects->AEGP_GetLayerEffectByIndex(pluginId, layer, e, &effect) != A_Err_NONE || !effect) {
            continue;
        }
        AEGP_EffectFlags flags = 0;
        effects->AEGP_GetEffectFlags(effect, &flags);
        bool go = true;
        // Both bits are masked so that one comparison demands active and not missing: an effect
        // with both flags set is skipped, since its plug-in isn't installed.
        if ((flags & (AEGP_EffectFlags_ACTIVE | AEGP_EffectFlags_MISSING)) == AEGP_EffectFlags_ACTIVE) {
            AEGP_InstalledEffectKey key = AEGP_InstalledEffectKey_NONE;
            effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
            char matchName[AEGP_MAX_EFFECT_MATCH_NAME_SIZE + 1] = {0};
            effects->AEGP_GetEffectMatchName(key, matchName);
            go = visit(AppliedEffect {static_cast<int>(e), effect, matchName, key});
        }
        // Disposal comes before the early return, so a visitor that stops the walk doesn't leak
        // the reference.
        effects->AEGP_DisposeEffect(effect);
        if (!go) {
            return;
        }
    }
}

// Appends the effect group and the effect to a layer path. Layer path "35:7-0", group 4, index 2
// and "ADBE Tile" give "35:7-0$$4:ADBE Effect Parade$$2:ADBE Tile". The index is the zero-based
// host index, counted over all effects of the layer, including the inactive ones.
std::string EffectPath(const std::string& layerPath, int group, int index, const std::string& matchName)
{
    return layerPath + "$$" + std::to_string(group) + ":ADBE Effect Parade$$" + std::to_string(index) + ":"
        + matchName;
}

// These roles need an exact, case-sensitive name; only "segment" goes through the looser
// DOM::MatchesDynamicRole.
bool IsDynamicPart(const QString& name)
{
    return name == "exit" || name == "entrance" || name == "foreground" || name == "background";
}

// Checks the layer structure of a dynamic template's main composition. Every layer must be a known
// part, the edit data holder or the background music; whatever is left is reported as unknown, and
// at least one segment must exist. An empty composition gets just the missing-segment record.
void CheckDynamicMainComp(SPBasicSuite* suite, int pluginId, CompModel* main)
{
    const std::string mainPath = main->modelPath();
    if (main->layers().empty()) {
        File(kCheckGroupScan, new DynamicMainHaveSegmentCheckModel(mainPath));
        return;
    }
    AssetsBin* bin = main->assetsBin();
    DOM* dom = main->dom();
    const QString music = TemplateCheckInputs::current().backgroundMusicPath;
    bool haveSegment = false;
    std::vector<std::string> unknown;
    for (BaseLayerModel* layer : main->layers()) {
        AssetModel* asset = bin ? bin->getAsset(layer->asset()) : nullptr;
        bool part = false;
        if (asset && asset->getType() == AssetModel::kTypeComposition) {
            const QString& name = layer->displayName();
            const QString& assetName = asset->getDisplayName();
            // The layer's own name decides as soon as it starts with "segment"; the asset's name
            // is consulted only otherwise. A layer whose name has the prefix but fails the match
            // is therefore not rescued by a matching asset name.
            const bool segment = name.startsWith("segment") ? DOM::MatchesDynamicRole(name, "segment")
                                                            : DOM::MatchesDynamicRole(assetName, "segment");
            haveSegment = haveSegment || segment;
            part = segment || IsDynamicPart(name) || IsDynamicPart(assetName);
            // Parts may not carry effects on their layer in the main composition. The record names
            // the main composition, not the layer, so two such layers give two records with the
            // same path.
            if (part && layer->numEffects() > 0) {
                File(kCheckGroupScan, new DynamicMainEffectCheckModel(main->displayName(), mainPath));
            }
            // A segment must also contain a source; the test needs the segment's own composition,
            // found by the asset's name, and is skipped when there is none.
            if (segment && dom) {
                CompModel* segmentComp = dom->comp(asset->getName());
                if (segmentComp && !segmentComp->haveSource(true)) {
                    File(kCheckGroupScan,
                        new DynamicHaveSourceCheckModel(segmentComp->displayName(), segmentComp->modelPath()));
                }
            }
        }
        // Only composition layers can have become a part above. A solid named "background" still
        // has part false and goes on to the music test.
        if (part || layer->displayName() == kEditDataHolderLayer) {
            continue;
        }
        AEGP_LayerH host = nullptr;
        // A layer counts as the background music when its first source file equals the configured
        // path exactly. With no music configured the host isn't asked, and the layer is unknown
        // straight away.
        if (!music.isEmpty() && DOM::GetHostLayer(suite, layer, &host) && host) {
            const QVector<QString> files = LayerModel::GetLayerSourceFiles(suite, pluginId, host);
            if (!files.isEmpty() && files.front() == music) {
                continue;
            }
        }
        // Paths are collected and filed after the loop, so that the missing-segment record gets a
        // lower id than the unknown-layer records and is listed before them.
        unknown.push_back(layer->modelPath());
    }
    if (!haveSegment) {
        File(kCheckGroupScan, new DynamicMainHaveSegmentCheckModel(mainPath));
    }
    for (const std::string& path : unknown) {
        File(kCheckGroupScan, new DynamicMainStructCheckModel(path));
    }
}

// Checks a composition that serves as a source, either because its name starts with "source" or
// because the document uses it in that role. Its rules depend on the fill type: a dynamic frame
// source needs the frame effect plus further layers, any other source needs exactly one layer
// without effects.
void CheckDynamicSourceComp(CompModel* comp)
{
    DOM* dom = comp->dom();
    const bool source = comp->displayName().startsWith("source")
        || (dom && !dom->compUsedAsDynamicSupportLayer(comp, "source").isEmpty());
    if (!source) {
        return;
    }
    const std::vector<BaseLayerModel*>& layers = comp->layers();
    const std::string path = comp->modelPath();
    if (TemplateCheckInputs::current().dynamicFillType == kFillDynamicFrame) {
        const bool frame = std::any_of(layers.begin(), layers.end(),
            [](BaseLayerModel* layer) { return layer->isSolidLayer() && layer->hasEffect("JX_Super_Frame"); });
        // The solid carrying the frame effect isn't enough by itself: a composition with just that
        // layer is reported too, since at least two layers are required.
        if (!frame || layers.size() <= 1) {
            File(kCheckGroupKind, new DynamicSourceSuperFrameCheckModel(comp->displayName(), path));
        }
        return;
    }
    if (layers.size() == 1) {
        if (layers.front()->numEffects() >= 1) {
            File(kCheckGroupKind, new DynamicSourceEffectCheckModel(comp->displayName(), path));
        }
    } else {
        // Reached for several layers and also for none, as both differ from exactly one.
        File(kCheckGroupKind, new DynamicSourceOneLayerCheckModel(comp->displayName(), path));
    }
}

// The host layers a composition of the older format leaves out: lights and shape layers that are no guides.
void CheckOmittedHostLayers(SPBasicSuite* suite, int pluginId, CompModel* comp)
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 11);
    A_long count = 0;
    layers->AEGP_GetCompNumLayers(comp->compHandle(), &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_LayerH layer = nullptr;
        if (layers->AEGP_GetCompLayerByIndex(comp->compHandle(), i, &layer) != A_Err_NONE || !layer) {
            continue;
        }
        const int kind = LayerModel::GetLayerType(suite, layer, nullptr, nullptr);
        // Including the guide bit in the mask excludes guide layers: a guide light has 0x102,
        // which differs from 0x2, while a plain light passes whatever its other bits are.
        const bool light = (kind & (kTypeGuide | kTypeLight)) == kTypeLight;
        const bool shape = (kind & (kTypeGuide | kTypeShape)) == kTypeShape;
        if (!light && !shape) {
            continue;
        }
        std::string path = comp->modelPath();
        // A light is reported against its composition, so its path stays that of the composition.
        // A shape layer gets ":id-index" added: composition path "35", layer id 7 and i = 0 give
        // "35:7-0". The index in the path is zero-based, whereas the record below takes the
        // one-based layer number, here 1.
        if (!light) {
            A_long id = 0;
            layers->AEGP_GetLayerID(layer, &id);
            path += ":" + std::to_string(id) + "-" + std::to_string(i);
        }
        File(kCheckGroupScan, new LayerTypeCheckModel(comp->displayName(),
                                  LayerModel::GetLayerName(suite, pluginId, layer), static_cast<int>(i) + 1, path));
    }
}

} // namespace

// One instance for the whole process, created at first use. It is handed out by reference, so
// settings written before a validation are what the checks then read.
TemplateCheckInputs& TemplateCheckInputs::current()
{
    static TemplateCheckInputs inputs;
    return inputs;
}

void TemplateValidCheck::ScanDocumentValidation(SPBasicSuite* suite, int pluginId, int sdkSupportType,
    TemplateValidCheckType stage, DOM* dom, AssetsBin* assets)
{
    if (!dom) {
        qWarning("Template validation: no document to scan");
        return;
    }
    // A composition's own records are filed before those of its layers, which sets the order of
    // their ids.
    for (CompModel* comp : dom->comps()) {
        CheckCompForValidation(suite, pluginId, sdkSupportType, stage, comp);
        for (BaseLayerModel* layer : comp->layers()) {
            CheckLayerForValidation(suite, pluginId, sdkSupportType, stage, layer);
        }
    }
    if (assets) {
        // Set only around the asset loop, so that MainPathOf names the scanned document's main
        // composition even if the asset's bin belongs to another one. It is reset afterwards so
        // that later direct calls don't use a stale document.
        kScannedDocument = dom;
        for (AssetModel* asset : DocumentAssets(dom, assets)) {
            CheckAssetForValidation(suite, pluginId, sdkSupportType, stage, asset);
        }
        kScannedDocument = nullptr;
    }
    // Runs without a bin too; a null bin leaves out just the asset loop.
    CheckTemplateKind(stage, dom, assets);
}

void TemplateValidCheck::CheckCompForValidation(
    SPBasicSuite* suite, int pluginId, int, TemplateValidCheckType stage, CompModel* comp)
{
    if (!comp) {
        return;
    }
    DOM* dom = comp->dom();
    CompModel* main = dom ? dom->mainComp() : nullptr;
    const double rate = comp->frameRate();
    const std::string path = comp->modelPath();
    // The limit is exclusive: with a main rate of 30, a composition at 90 passes (3.0) and one at
    // 100 is reported (3.33). The test for a positive main rate also guards the division.
    if (main && main->frameRate() > 0 && rate / main->frameRate() > 3.0) {
        auto* record = new AssetFpsCheckModel(comp->displayName(), QString(), -1, static_cast<float>(rate), path);
        File(kCheckGroupScan, record);
        // The same record class serves movie layers, but here the cause path names a composition,
        // so the cause is set to an item. Writing after filing works because the store keeps the
        // record alive.
        record->causeType = kCauseItem;
    }
    // Truncation exposes a fractional rate: 29.97 becomes 29 and differs, 30.0 doesn't.
    if (rate != static_cast<double>(static_cast<int>(rate))) {
        File(kCheckGroupScan, new CompFpsIntCheckModel(comp->displayName(), static_cast<float>(rate), path));
    }
    // An int thrown as a host error ends only this composition's remaining checks. Records filed
    // so far stay in the store, and the scan goes on with the composition's layers.
    try {
        if (dom && dom->type() == kDOMTypeJX1 && comp->compHandle()) {
            CheckOmittedHostLayers(suite, pluginId, comp);
        }
        if (TemplateCheckInputs::current().templateType == kTemplateDynamic) {
            if (comp == main) {
                CheckDynamicMainComp(suite, pluginId, comp);
            }
            // The source rules are applied to each composition, the main one included, but only
            // before an export.
            if (stage == 1) {
                CheckDynamicSourceComp(comp);
            }
        }
    } catch (int err) {
        qWarning("Template validation: host error %d while checking composition %s", err, path.c_str());
    }
}

void TemplateValidCheck::CheckLayerForValidation(
    SPBasicSuite* suite, int pluginId, int sdkSupportType, TemplateValidCheckType, BaseLayerModel* layer)
{
    if (!layer) {
        return;
    }
    CompModel* comp = layer->getComp();
    const QString compName = comp ? comp->displayName() : QString();
    const std::string compPath = comp ? comp->modelPath() : std::string();
    const QString name = layer->displayName();
    const std::string path = layer->modelPath();
    try {
        AEGP_LayerH host = nullptr;
        // All checks below read the host layer, so a layer model without one yields no records.
        if (!DOM::GetHostLayer(suite, layer, &host) || !host) {
            return;
        }
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        SuiteScoper<AEGP_EffectSuite4> effects(suite, kAEGPEffectSuite, 4);
        A_long hostIndex = 0;
        layers->AEGP_GetLayerIndex(host, &hostIndex);
        // The host counts layers from 0; the records carry the one-based number.
        const int index = static_cast<int>(hostIndex) + 1;
        // Zero-initialised, so a rate that isn't filled in reads as 0 and can't exceed the limit.
        AEGP_FootageInterp interp {};
        const int kind = LayerModel::GetLayerType(suite, host, nullptr, &interp);

        // Movies that aren't image sequences: 0x8000 passes, 0xC000 doesn't. A conform rate
        // overrides the file's native rate when it is set, and the result is held to the same
        // factor of 3 as compositions.
        if ((kind & (kTypeSequence | kTypeMovie)) == kTypeMovie) {
            const double fps = interp.conform_fpsF != 0 ? interp.conform_fpsF : interp.native_fpsF;
            const double mainRate = layer->dom() ? layer->dom()->frameRate() : 0.0;
            if (mainRate > 0 && fps / mainRate > 3.0) {
                File(kCheckGroupScan, new AssetFpsCheckModel(compName, name, index, static_cast<float>(fps), path));
            }
        }

        AEGP_ObjectType object = AEGP_ObjectType_NONE;
        layers->AEGP_GetLayerObjectType(host, &object);
        const bool light = object == AEGP_ObjectType_LIGHT;
        // Vector (shape) and light layers depend on the SDK versions to support. With 0 either
        // kind gives a layer-type record; with 1 only a light gives a record, of the light kind;
        // with 2 a light gives both and a shape just the first. Lights are reported with their
        // composition's path.
        if (object == AEGP_ObjectType_VECTOR || light) {
            if (sdkSupportType == 0 || sdkSupportType == 2) {
                File(kCheckGroupScan, new LayerTypeCheckModel(compName, name, index, light ? compPath : path));
            }
            if ((sdkSupportType == 1 || sdkSupportType == 2) && light) {
                File(kCheckGroupScan, new LightLayerCheckModel(compName, name, index, compPath));
            }
        }

        // The converted blend mode is discarded; the call is made for the flag that tells whether
        // a counterpart exists.
        bool supported = true;
        LayerModel::ConvertAEBlendToJX(LayerModel::GetLayerBlendMode(suite, host), &supported);
        if (!supported) {
            File(kCheckGroupScan, new LayerBlendCheckModel(compName, name, index, path));
        }

        // Only the combination is reported: a composition layer that is 3D and collapsed at the
        // same time. Any one of the three bits missing lets it pass.
        if ((kind & (kTypeComp | kType3D | kTypeCollapse)) == (kTypeComp | kType3D | kTypeCollapse)) {
            File(kCheckGroupScan, new LayerCollapseCheckModel(compName, name, index, path));
        }

        // The number written before "ADBE Effect Parade" in effect paths. The AV bit is tested
        // first, so it wins if a text or shape bit is set as well; other kinds get 99.
        const int group = (kind & kTypeAV) ? 4 : (kind & (kTypeText | kTypeShape)) ? 3 : 99;
        // Null for layers of another BaseLayerModel class; it is passed on as the owner of the
        // converters created below.
        LayerModel* oldFormatLayer = dynamic_cast<LayerModel*>(layer);
        struct Unsupported {
            std::string path;
            QString displayName;
        };
        std::vector<Unsupported> unsupported;
        // An effect is supported when the manager can create a converter for it. The converter is
        // only a probe and is destroyed at the end of the visit; the entries keep copied strings,
        // not the effect reference.
        ForEachActiveEffect(effects.get(), pluginId, host, [&](const AppliedEffect& applied) {
            std::unique_ptr<EffectModel> converter(
                EffectModelManager::createEffect(oldFormatLayer, applied.matchName, applied.effect));
            if (!converter) {
                char displayName[AEGP_MAX_EFFECT_NAME_SIZE + 1] = {0};
                effects->AEGP_GetEffectName(applied.key, displayName);
                unsupported.push_back({EffectPath(path, group, applied.index, applied.matchName),
                    FromHostText(displayName)});
            }
            return true;
        });
        for (const Unsupported& effect : unsupported) {
            File(kCheckGroupScan, new LayerEffectCheckModel(compName, name, index, effect.displayName, effect.path));
        }

        if (!light && object != AEGP_ObjectType_CAMERA) {
            for (const QString& style : UnsupportedLayerStyles(suite, pluginId, host, oldFormatLayer)) {
                File(kCheckGroupScan, new LayerStyleCheckModel(compName, name, index, style, path));
            }
        }

        AssetsBin* bin = layer->assetsBin();
        AssetModel* asset = bin ? bin->getAsset(layer->asset()) : nullptr;
        // The tile check needs the asset's dimensions, so layers without an asset skip it.
        if (asset) {
            ForEachActiveEffect(effects.get(), pluginId, host, [&](const AppliedEffect& applied) {
                if (applied.matchName != "ADBE Tile") {
                    return true;
                }
                std::unique_ptr<EffectModel> converter(
                    EffectModelManager::createEffect(oldFormatLayer, applied.matchName, applied.effect));
                auto* tile = dynamic_cast<MotionTileEffect*>(converter.get());
                if (!tile) {
                    return true;
                }
                // The effect's settings are read from the host first, because the size test below
                // works on this freshly created model.
                tile->readEffectData(suite, pluginId, host);
                if (!tile->checkSizeOverflow(asset->width(), asset->height())) {
                    return true;
                }
                File(kCheckGroupScan, new MotionTileSizeCheckModel(compName, name, index,
                                          EffectPath(path, group, applied.index, "ADBE Tile")));
                // Ends the walk, so a layer gets at most one tile size record however many of its
                // tile effects overflow.
                return false;
            });
        }
    } catch (int err) {
        qWarning("Template validation: host error %d while checking layer %s", err, path.c_str());
    }
}

std::vector<QString> TemplateValidCheck::UnsupportedLayerStyles(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, LayerModel* owner)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    std::vector<QString> out;
    AEGP_StreamRefH root = nullptr;
    if (dynamic->AEGP_GetNewStreamRefForLayer(pluginId, layer, &root) != A_Err_NONE || !root) {
        return out;
    }
    AEGP_StreamRefH styles = nullptr;
    dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, root, "ADBE Layer Styles", &styles);
    // The root reference is released as soon as the styles group has been fetched, ahead of the
    // test for null, so both ways out leave nothing open.
    streams->AEGP_DisposeStream(root);
    if (!styles) {
        return out;
    }
    auto enabled = [&](AEGP_StreamRefH stream) {
        AEGP_DynStreamFlags flags = 0;
        dynamic->AEGP_GetDynamicStreamFlags(stream, &flags);
        // The mask 3 covers the eyeball bit (1) and the hidden bit (2), so a stream counts when it
        // is switched on and not hidden: flags 1 pass, flags 3 don't.
        return (flags & 3) == AEGP_DynStreamFlag_ACTIVE_EYEBALL;
    };
    AEGP_StreamGroupingType grouping = AEGP_StreamGroupingType_NONE;
    dynamic->AEGP_GetStreamGroupingType(styles, &grouping);
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(styles, &count);
    // When the styles group as a whole is switched off, its children have no effect on the layer
    // and aren't looked at.
    if (enabled(styles)
        && (grouping == AEGP_StreamGroupingType_NAMED_GROUP || grouping == AEGP_StreamGroupingType_INDEXED_GROUP)) {
        for (A_long i = 0; i < count; ++i) {
            AEGP_StreamRefH child = nullptr;
            if (dynamic->AEGP_GetNewStreamRefByIndex(pluginId, styles, i, &child) != A_Err_NONE || !child) {
                continue;
            }
            if (enabled(child)) {
                char matchName[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
                dynamic->AEGP_GetMatchName(child, matchName);
                const std::string match = matchName;
                std::unique_ptr<LayerStyleModel> converter(LayerStyleManager::createLayerStyle(owner, match, child));
                // The blend options group sits among the styles without being one to report, so
                // its lack of a converter is accepted.
                if (!converter && match != "ADBE Blend Options Group") {
                    out.push_back(StreamHelper::GetStreamDisplayName(suite, pluginId, child));
                }
            }
            streams->AEGP_DisposeStream(child);
        }
    }
    streams->AEGP_DisposeStream(styles);
    return out;
}

// Checks the asset's file and size at every stage; the text and decoration checks further down run
// only before an export.
void TemplateValidCheck::CheckAssetForValidation(
    SPBasicSuite*, int, int, TemplateValidCheckType stage, AssetModel* asset)
{
    if (!asset) {
        return;
    }
    const std::string path = asset->modelPath();
    if (asset->validateAssetFile() != kAssetFileUsable) {
        File(kCheckGroupScan, new AssetFormatCheckModel(asset->getName(), path));
    }
    const TemplateCheckInputs& inputs = TemplateCheckInputs::current();
    // Either dimension over its limit is enough, and the limit itself is allowed: with the default
    // of 4096, 4096 passes and 4097 is reported.
    if (asset->width() > inputs.maxWidth || asset->height() > inputs.maxHeight) {
        File(kCheckGroupScan, new AssetSizeCheckModel(asset->getDisplayName(), asset->width(), asset->height(), path));
    }
    if (stage != 1) {
        return;
    }
    AssetEditorDataModel* data = asset->getEditorData();
    // Applies only while the advanced character animation bit is off. The default options value 2
    // has it on, so the line height check is skipped unless the settings clear the bit.
    if (!(inputs.exportOptions & kOptionCharacterAnimation) && asset->getEditorType() == kAssetEditorText
        && asset->canBeChangedToEdited() && data && data->textData()) {
        const TextLayerData* text = data->textData();
        // Text set larger than its line height is reported, for example size 40 with leading 36;
        // equal values pass.
        if (text->fontSize > text->leading) {
            File(kCheckGroupKind, new TextLineHeightCheckModel(asset->getDisplayName(), MainPathOf(asset)));
        }
    }
    if (inputs.templateType == kTemplateNormal && data) {
        // Pairs each decoration with the number its record carries, 1 for the background and 2 for
        // the foreground. The entries refer to the editor data without copying it.
        const struct {
            int kind;
            const DecorationImageModel& decoration;
        } decorations[] = {{1, data->background}, {2, data->foreground}};
        for (const auto& d : decorations) {
            // Unset decorations and those that aren't images pass. An asset missing both image
            // files gets two records.
            if (!d.decoration.isEmpty() && d.decoration.contentType() == DecorationImageModel::kContentImage
                && !QFileInfo::exists(d.decoration.content())) {
                File(kCheckGroupKind,
                    new BGFGImageFileCheckModel(d.kind, asset->getDisplayName(), MainPathOf(asset)));
            }
        }
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
