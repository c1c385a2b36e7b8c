// The layer styles of one layer of the older document format: the styles the engine draws, each written by its
// converter, and the registry of converters by style match name.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;
class LayerStyleModel;

class LayerStyleManager {
public:
    // Creates a new converter of a style group; the caller owns it (a LayerStyleModel).
    using CreateFunc = void* (*)(LayerModel* owner, AEGP_StreamRefH style);

    LayerStyleManager(LayerModel* owner, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
        : mOwner(owner)
        , mSuite(suite)
        , mPluginId(pluginId)
        , mLayer(layer)
    {
    }

    // The array of the exported styles: {"name", "data"} per style that is on, shown and has a converter,
    // while the layer's style group is on and shown; [] for lights and cameras.
    void exportLayerStyles(JsonWriter& writer, bool dataToCache) const;
    // The display names of the styles that are on and have no converter (the blend options left out).
    std::vector<QString> findUnsupportLayerStyles() const;

    static std::map<std::string, CreateFunc>& constructors();
    // Enters the row, or replaces the function of an existing one.
    static std::pair<std::map<std::string, CreateFunc>::iterator, bool> registerLayerStyle(
        std::string matchName, CreateFunc create);
    // A new converter, or null when the name is not registered.
    static LayerStyleModel* createLayerStyle(LayerModel* owner, const std::string& matchName, AEGP_StreamRefH style);

private:
    // Calls visit(style stream, match name) for each style that is on and shown, in order.
    template <typename Visit> void forEachStyle(Visit&& visit) const;

    LayerModel* mOwner;
    SPBasicSuite* mSuite;
    int mPluginId;
    AEGP_LayerH mLayer;
};

} // namespace Fennick
} // namespace NQVideoEngine
