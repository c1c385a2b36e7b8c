// The converter of one applied host effect into the engine's effect description.
#pragma once

#include <string>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;
class EffectModelManager;

// Created by match name through EffectModelManager::createEffect; lives for one query or export: filled by
// readEffectData, written by toJson, destroyed. The effect reference is not owned.
class EffectModel {
public:
    EffectModel(LayerModel* layerModel, AEGP_EffectRefH effect)
        : mEffectRef(effect)
        , mLayerModel(layerModel)
    {
    }
    virtual ~EffectModel() = default;
    EffectModel(const EffectModel&) = delete;
    EffectModel& operator=(const EffectModel&) = delete;

    // The match name the converter is written for.
    virtual std::string effectMatchName() const = 0;
    // The lowest engine version that reads the converter's output, dotted: the version kept for effectMatchName()
    // (EffectVersions::Of).
    virtual std::string coreVersion() const;
    // Reads and samples the effect's parameters.
    virtual void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) = 0;
    // Writes the value of the effect object's "data" key; data files go to the cache's "datas" folder when
    // dataToCache is true, else to the exported template's.
    virtual void toJson(JsonWriter& writer, bool dataToCache) = 0;

    const std::string& effectName() const { return mEffectName; }
    AEGP_EffectRefH effectRef() const { return mEffectRef; }
    LayerModel* layerModel() const { return mLayerModel; }

protected:
    friend class EffectModelManager;

    std::string mEffectName; // the installed effect's display name, set by the manager
    AEGP_EffectRefH mEffectRef;
    SPBasicSuite* mBasicSuite = nullptr;
    int mPluginId = 0;
    AEGP_LayerH mLayerHandle = nullptr;
    LayerModel* mLayerModel;
};

} // namespace Fennick
} // namespace NQVideoEngine
