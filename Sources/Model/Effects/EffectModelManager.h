// The effects of one layer of the older document format. The converters that turn an effect into the
// engine's JSON come with the effect converters; without one for a match name the effect is not exported.
#pragma once

#include <QString>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;

class EffectModelManager {
public:
    EffectModelManager(LayerModel* owner, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
        : mOwner(owner)
        , mSuite(suite)
        , mPluginId(pluginId)
        , mLayer(layer)
    {
    }

    // The number of effects applied to the layer.
    int numEffects() const;
    // An effect of the layer has the match name.
    bool hasEffect(const QString& matchName) const;
    // The effect's object; {} when no converter exports it.
    void exportEffect(JsonWriter& writer, const char* matchName) const;
    // The array of the exported effects, in the layer's order.
    void exportEffects(JsonWriter& writer, bool preview) const;

private:
    LayerModel* mOwner;
    SPBasicSuite* mSuite;
    int mPluginId;
    AEGP_LayerH mLayer;
};

} // namespace Fennick
} // namespace NQVideoEngine
