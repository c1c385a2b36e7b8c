// The layer styles of one layer of the older document format: the styles the engine draws, each written by its
// converter, and the registry of converters by style match name.
#pragma once

#include <map>
#include <memory>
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

    LayerStyleManager(LayerModel* owner, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);

    ~LayerStyleManager();
    LayerStyleManager(const LayerStyleManager&) = delete;
    LayerStyleManager& operator=(const LayerStyleManager&) = delete;

    // Reads the styles that are on and shown, while the layer's style group is on and shown (none for lights
    // and cameras): each converted one with its data, and the display names of the others; replaces an earlier
    // capture. Throws the host's error when a suite cannot be acquired (the earlier capture is kept then).
    void capture();
    // The array of the captured converted styles, {"name", "data"} each; [] before a capture. Reads no host.
    void exportLayerStyles(JsonWriter& writer, bool dataToCache) const;
    // The display names of the captured styles without a converter (the blend options left out).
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

    struct Captured {
        std::string matchName;
        std::unique_ptr<LayerStyleModel> converter;
    };

    LayerModel* mOwner;
    SPBasicSuite* mSuite;
    int mPluginId;
    AEGP_LayerH mLayer;
    std::vector<Captured> mCaptured;
    std::vector<QString> mUnsupported;
};

} // namespace Fennick
} // namespace NQVideoEngine
