// The effects of one layer of the older document format: which are exported, their converters, and the
// installed-effect and version services. Without a registered converter for a match name the effect is not
// exported. Every query and writer below reads what capture() read of the host, and nothing of the host
// itself: before a capture the layer has no effect.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class DOM;
class EffectModel;
class LayerModel;

class EffectModelManager {
public:
    // Creates a new converter of an applied effect; the caller owns it (an EffectModel).
    using CreateFunc = void* (*)(LayerModel* layerModel, AEGP_EffectRefH effect);

    EffectModelManager(LayerModel* layerModel, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    ~EffectModelManager();
    EffectModelManager(const EffectModelManager&) = delete;
    EffectModelManager& operator=(const EffectModelManager&) = delete;

    // Reads the layer's effects: how many are applied, and each active, installed one with its names and, when
    // it has a converter, its data; replaces an earlier capture. Throws the host's error when a suite cannot be
    // acquired (the earlier capture is kept then).
    void capture();
    bool isCaptured() const { return mIsCaptured; }

    // The number of effects applied to the layer, active or not.
    int numEffects() const;
    // An active, installed effect of the layer has the match name (case-sensitive).
    bool hasEffect(const QString& matchName) const;
    // The object of the first active, installed effect of the match name; {} when there is none or it has
    // no converter.
    void exportEffect(JsonWriter& writer, const char* matchName) const;
    // The array of the exported effects, in the layer's order.
    void exportEffects(JsonWriter& writer, bool dataToCache) const;
    // The greatest coreVersion() of the layer's converted effects, at least "2.0.0".
    std::string maximumVersion() const;
    // The match names (or display names) of the active, installed effects without a converter.
    std::vector<QString> findUnsupportEffects(bool useMatchName) const;
    // An active, installed motion tile ("ADBE Tile") of the layer makes an output wider or higher than 4096
    // pixels for that size.
    bool findUnsupportEffectSize(int width, int height) const;

    // The match names of the installed effects; fixed after the first call that finds any.
    static void GetInstalledEffect(SPBasicSuite* suite, int pluginId, std::vector<QString>& out);
    // The greatest effect version over every layer of the document's main composition, nested ones included.
    static std::string ExportEffectMaximumVersion(DOM* dom);

    // The registry of converters by match name (compared byte for byte), with the definition-driven rows of the
    // definition folder entered on first use.
    static std::map<std::string, CreateFunc>& constructors();
    // Enters or replaces the creation function of a match name; also during static initialisation.
    static void registerEffect(std::string matchName, CreateFunc create);
    // A new converter, or null when the match name is not registered. A definition-driven row gives the
    // converter of the match name's definition file.
    static EffectModel* createEffect(LayerModel* layerModel, const std::string& matchName, AEGP_EffectRefH effect);

    static std::vector<QString> kInstalledEffects;

private:
    struct Applied;
    struct Captured {
        std::string matchName;
        std::string displayName;
        std::unique_ptr<EffectModel> converter; // null without a registered converter
    };
    // The rows as registered, without entering the definition-driven ones.
    static std::map<std::string, CreateFunc>& rows();
    // Calls visit for each active, installed effect in host order, with its names; the number of effects applied.
    template <typename Visit> int forEachEffect(Visit&& visit) const;
    // Gives the converter the effect's layer and display name and reads its data.
    void read(EffectModel& converter, const std::string& name) const;
    // The members of one effect object of a converter that has read its data.
    void writeMembers(JsonWriter& writer, EffectModel& converter, const char* matchName, bool dataToCache) const;

    SPBasicSuite* mBasicSuite;
    int mPluginId;
    AEGP_LayerH mLayerHandle;
    LayerModel* mLayerModel;
    std::vector<Captured> mCaptured;
    int mNumApplied = 0;
    bool mIsCaptured = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
