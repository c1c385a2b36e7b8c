/*
 * Takes a snapshot of a layer's active effects and answers exports, version queries and support
 * checks from it. capture() walks the host's effects through forEachEffect, asks createEffect for
 * a converter of each match name and lets it read its data while the effect reference is still
 * held. The instance queries and writers then work from the stored list, so capture() has to run
 * before them. The converter registry and the list of installed effects are static and shared
 * between managers.
 */
#include "Model/Effects/EffectModelManager.h"

#include <algorithm>
#include <memory>

#include <QTextCodec>

#include "Helper/SuiteScoper.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/GeneralEffect.h"
#include "Model/Effects/MotionTileEffect.h"
#include "Model/Jx2LayerModel.h"
#include "Model/LayerModel.h"
#include "template/VersionManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// One byte more than the host's maximum, so the last byte can be forced to zero after a name is
// fetched.
constexpr int kNameBufferSize = AEGP_MAX_EFFECT_MATCH_NAME_SIZE + 1;
// Masking with both bits and comparing with ACTIVE alone demands that the effect is on and its
// plug-in is present.
constexpr AEGP_EffectFlags kActiveOrMissing = AEGP_EffectFlags_ACTIVE | AEGP_EffectFlags_MISSING;
constexpr int kCollapseBit = 0x20000;
// The floor of both version queries: a layer or document without converted effects reports this.
const char* const kFirstVersion = "2.0.0";

// Disposes of an effect reference at the end of the scope, also when an exception passes.
class EffectRefGuard {
public:
    EffectRefGuard(const AEGP_EffectSuite4* suite, AEGP_EffectRefH effect)
        : mSuite(suite)
        , mEffect(effect)
    {
    }
    ~EffectRefGuard() { mSuite->AEGP_DisposeEffect(mEffect); }
    // A copy would dispose of the same reference twice.
    EffectRefGuard(const EffectRefGuard&) = delete;
    EffectRefGuard& operator=(const EffectRefGuard&) = delete;

private:
    // Not owned: the suite must stay acquired until the guard is gone, so the guard is declared
    // inside the scope of the SuiteScoper.
    const AEGP_EffectSuite4* mSuite;
    AEGP_EffectRefH mEffect;
};

// current replaced by candidate when current is the older version.
void KeepGreater(std::string& current, const std::string& candidate)
{
    // Any result but -1 keeps current, so equal versions change nothing.
    if (Core::VersionManager::compareVersion(current, candidate, true) == -1) {
        current = candidate;
    }
}

QString FromGbk(const char* text)
{
    // Qt may be built without this codec; the text is then read as UTF-8.
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->toUnicode(text) : QString::fromUtf8(text);
}

} // namespace

// Empty means not listed yet; GetInstalledEffect fills it.
std::vector<QString> EffectModelManager::kInstalledEffects;

// Valid only during the visit: the names point into buffers of the loop body and the reference is
// disposed of when the visit returns. A visitor has to copy what it keeps.
struct EffectModelManager::Applied {
    AEGP_EffectRefH effect;
    const char* matchName;
    const char* displayName;
};

// The result also counts the effects that were skipped: with three applied and one switched off,
// visit runs twice and 3 is returned.
template <typename Visit> int EffectModelManager::forEachEffect(Visit&& visit) const
{
    SuiteScoper<AEGP_EffectSuite4> effects(mBasicSuite, kAEGPEffectSuite, 4);
    A_long count = 0;
    effects->AEGP_GetLayerNumEffects(mLayerHandle, &count);
    for (A_long i = 0; i < count; ++i) {
        AEGP_EffectRefH effect = nullptr;
        effects->AEGP_GetLayerEffectByIndex(mPluginId, mLayerHandle, i, &effect);
        if (!effect) {
            continue;
        }
        // Taken before the flags are tested, so the reference is also released when the effect is
        // skipped.
        EffectRefGuard guard(effects.get(), effect);
        AEGP_EffectFlags flags = 0;
        effects->AEGP_GetEffectFlags(effect, &flags);
        if ((flags & kActiveOrMissing) != AEGP_EffectFlags_ACTIVE) {
            continue;
        }
        AEGP_InstalledEffectKey key = AEGP_InstalledEffectKey_NONE;
        effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
        char matchName[kNameBufferSize] = {0};
        char displayName[kNameBufferSize] = {0};
        effects->AEGP_GetEffectMatchName(key, matchName);
        effects->AEGP_GetEffectName(key, displayName);
        matchName[kNameBufferSize - 1] = 0;
        displayName[kNameBufferSize - 1] = 0;
        visit(Applied{effect, matchName, displayName});
    }
    return static_cast<int>(count);
}

int EffectModelManager::numEffects() const
{
    return mNumApplied;
}

// Effects without a converter count too, since capture() stores them as well.
bool EffectModelManager::hasEffect(const QString& matchName) const
{
    const std::string name = matchName.toStdString();
    return std::any_of(mCaptured.begin(), mCaptured.end(), [&](const Captured& e) { return e.matchName == name; });
}

EffectModelManager::EffectModelManager(LayerModel* layerModel, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
    : mBasicSuite(suite)
    , mPluginId(pluginId)
    , mLayerHandle(layer)
    , mLayerModel(layerModel)
{
}

EffectModelManager::~EffectModelManager() = default;

void EffectModelManager::capture()
{
    // Built aside and moved in after the walk, so an exception on the way leaves the members of
    // the earlier capture as they were.
    std::vector<Captured> captured;
    const int applied = forEachEffect([&](const Applied& effect) {
        // The converter stores the raw reference, which is disposed of right after this visit. Its
        // data must therefore be read here, and toJson has to work from the records alone.
        std::unique_ptr<EffectModel> converter(createEffect(mLayerModel, effect.matchName, effect.effect));
        if (converter) {
            read(*converter, effect.displayName);
        }
        // Stored even when the converter is null: findUnsupportEffects reports exactly these
        // entries.
        captured.push_back(Captured{effect.matchName, effect.displayName, std::move(converter)});
    });
    mCaptured = std::move(captured);
    mNumApplied = applied;
    mIsCaptured = true;
}

void EffectModelManager::read(EffectModel& converter, const std::string& name) const
{
    // Set before readEffectData, so the converter can already use these fields while it reads.
    converter.mBasicSuite = mBasicSuite;
    converter.mPluginId = mPluginId;
    converter.mLayerHandle = mLayerHandle;
    converter.mEffectName = name;
    converter.readEffectData(mBasicSuite, mPluginId, mLayerHandle);
}

// Writes keys and values only; the caller opens and closes the object around them.
void EffectModelManager::writeMembers(
    JsonWriter& writer, EffectModel& converter, const char* matchName, bool dataToCache) const
{
    writer.Key("name");
    writer.String(matchName);
    writer.Key("effect_version");
    const std::string version = converter.coreVersion();
    writer.String(version.c_str(), static_cast<rapidjson::SizeType>(version.size()));
    // Without a layer model, an assets bin or an asset, "original_size" is left out altogether.
    AssetModel* asset
        = mLayerModel && mLayerModel->assetsBin() ? mLayerModel->assetsBin()->getAsset(mLayerModel->asset()) : nullptr;
    if (asset) {
        int width = asset->width();
        int height = asset->height();
        CompModel* comp = mLayerModel->getComp();
        // With this bit set in the layer type, the composition's size replaces the asset's;
        // without a composition the asset's stays.
        if ((mLayerModel->layerType() & kCollapseBit) && comp) {
            width = comp->width();
            height = comp->height();
        }
        writer.Key("original_size");
        writer.StartArray();
        writer.Int(width);
        writer.Int(height);
        writer.EndArray();
    }
    // The key is already out, so toJson has to write exactly one value, or the JSON becomes
    // malformed.
    writer.Key("data");
    converter.toJson(writer, dataToCache);
}

void EffectModelManager::exportEffect(JsonWriter& writer, const char* matchName) const
{
    writer.StartObject();
    for (const Captured& effect : mCaptured) {
        // Compared as a std::string with a C string, so matchName must not be null.
        if (effect.matchName == matchName) {
            if (effect.converter) {
                writeMembers(writer, *effect.converter, matchName, false);
            }
            break;
        }
    }
    writer.EndObject();
}

void EffectModelManager::exportEffects(JsonWriter& writer, bool dataToCache) const
{
    writer.StartArray();
    for (const Captured& effect : mCaptured) {
        // Effects without a converter leave no placeholder, so the array can be shorter than
        // numEffects() and its indices are not the host's.
        if (effect.converter) {
            writer.StartObject();
            writeMembers(writer, *effect.converter, effect.matchName.c_str(), dataToCache);
            writer.EndObject();
        }
    }
    writer.EndArray();
}

std::string EffectModelManager::maximumVersion() const
{
    std::string current = kFirstVersion;
    for (const Captured& effect : mCaptured) {
        if (effect.converter) {
            KeepGreater(current, effect.converter->coreVersion());
        }
    }
    return current;
}

std::vector<QString> EffectModelManager::findUnsupportEffects(bool useMatchName) const
{
    std::vector<QString> out;
    for (const Captured& effect : mCaptured) {
        if (!effect.converter) {
            out.push_back(FromGbk(useMatchName ? effect.matchName.c_str() : effect.displayName.c_str()));
        }
    }
    return out;
}

bool EffectModelManager::findUnsupportEffectSize(int width, int height) const
{
    for (const Captured& effect : mCaptured) {
        if (effect.matchName != "ADBE Tile") {
            continue;
        }
        // The cast gives null for a missing converter as well as for one of another type, so both
        // are passed over.
        auto* tile = dynamic_cast<MotionTileEffect*>(effect.converter.get());
        if (tile && tile->checkSizeOverflow(width, height)) {
            return true;
        }
    }
    return false;
}

void EffectModelManager::GetInstalledEffect(SPBasicSuite* suite, int, std::vector<QString>& out)
{
    out.clear();
    if (!kInstalledEffects.empty()) {
        out = kInstalledEffects;
        return;
    }
    SuiteScoper<AEGP_EffectSuite4> effects(suite, kAEGPEffectSuite, 4);
    A_long count = 0;
    effects->AEGP_GetNumInstalledEffects(&count);
    if (count > 0) {
        AEGP_InstalledEffectKey key = AEGP_InstalledEffectKey_NONE;
        // Passing NONE asks for the first installed effect; each later call passes the previous
        // key to get the next.
        effects->AEGP_GetNextInstalledEffect(AEGP_InstalledEffectKey_NONE, &key);
        for (A_long i = 0; i < count; ++i) {
            char name[kNameBufferSize] = {0};
            effects->AEGP_GetEffectMatchName(key, name);
            name[kNameBufferSize - 1] = 0;
            out.push_back(QString::fromUtf8(name));
            AEGP_InstalledEffectKey next = AEGP_InstalledEffectKey_NONE;
            effects->AEGP_GetNextInstalledEffect(key, &next);
            key = next;
        }
    }
    // An empty result leaves the cache empty, so the next call asks the host again.
    kInstalledEffects = out;
}

std::string EffectModelManager::ExportEffectMaximumVersion(DOM* dom)
{
    std::string current = kFirstVersion;
    if (!dom || !dom->mainComp()) {
        return current;
    }
    std::map<DOM::LayerKey, BaseLayerModel*> layers;
    dom->getCompAllLayers(dom->mainComp(), layers);
    for (const auto& entry : layers) {
        BaseLayerModel* layer = entry.second;
        if (!layer) {
            continue;
        }
        // The DOM type decides which class the pointer really has, so it must be checked before
        // the cast.
        if (layer->domType() == kDOMTypeJX1) {
            const EffectModelManager* manager = static_cast<LayerModel*>(layer)->effects();
            if (manager) {
                KeepGreater(current, manager->maximumVersion());
            }
        } else if (layer->domType() == kDOMTypeJX2) {
            // Asked of the class and not of the layer: one such layer is enough to bring in this
            // version.
            KeepGreater(current, LayerModel2::maximumEffectsVersion());
        }
    }
    return current;
}

// A function-local static is built on first use, so converters registered during the static
// initialisation of other source files find it ready, whatever their order.
std::map<std::string, EffectModelManager::CreateFunc>& EffectModelManager::rows()
{
    static std::map<std::string, CreateFunc> registry;
    return registry;
}

std::map<std::string, EffectModelManager::CreateFunc>& EffectModelManager::constructors()
{
    std::map<std::string, CreateFunc>& registry = rows();
    EffectDefinitions::AddRows(registry);
    return registry;
}

void EffectModelManager::registerEffect(std::string matchName, CreateFunc create)
{
    // Goes through rows() and not constructors(), so registering does not read the definition
    // files.
    rows()[std::move(matchName)] = create;
}

EffectModel* EffectModelManager::createEffect(
    LayerModel* layerModel, const std::string& matchName, AEGP_EffectRefH effect)
{
    const auto& registry = constructors();
    const auto it = registry.find(matchName);
    if (it == registry.end() || !it->second) {
        return nullptr;
    }
    // The function's address serves as a marker: it cannot build anything itself, as it is not
    // given the match name. The path of the definition file is looked up here instead.
    if (it->second == &EffectDefinitions::CreateFromDefinition) {
        const QString path = EffectDefinitions::Path(matchName);
        return path.isEmpty() ? nullptr : new GeneralEffect(layerModel, effect, path);
    }
    // The pointer comes back as void*, so a creation function must convert its object to
    // EffectModel* before returning it; otherwise this cast could yield a wrong address.
    return static_cast<EffectModel*>(it->second(layerModel, effect));
}

} // namespace Fennick
} // namespace NQVideoEngine
