// The layer styles of one layer of the older document format. The style converters come with the
// layer-style converters; without them no style is exported.
#pragma once

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;

class LayerStyleManager {
public:
    LayerStyleManager(LayerModel* owner, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
        : mOwner(owner)
        , mSuite(suite)
        , mPluginId(pluginId)
        , mLayer(layer)
    {
    }

    // The array of the exported styles.
    void exportLayerStyles(JsonWriter& writer, bool preview) const
    {
        writer.StartArray();
        writer.EndArray();
    }

private:
    LayerModel* mOwner;
    SPBasicSuite* mSuite;
    int mPluginId;
    AEGP_LayerH mLayer;
};

} // namespace Fennick
} // namespace NQVideoEngine
