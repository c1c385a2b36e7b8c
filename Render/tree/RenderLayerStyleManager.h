#pragma once

#include <functional>
#include <map>
#include <string>

namespace NQVideoEngine {
namespace Core {

class RenderAVLayer;
class RenderLayerStyle;

// Creates and clones layer styles by the enable key of the host's style group. Registrations run from static
// initialisers at library load; the tables are only read afterwards.
class RenderLayerStyleManager {
public:
    using CreateFunc = std::function<RenderLayerStyle*(RenderAVLayer* layer)>;
    using CloneFunc = std::function<RenderLayerStyle*(RenderLayerStyle* source, RenderAVLayer* layer)>;

    // Replaces an earlier pair registered under the same key.
    static void registerLayerStyle(const std::string& enableKey, CreateFunc create, CloneFunc clone);
    // A new style owned by the caller, or null when the key is not registered.
    static RenderLayerStyle* createLayerStyle(const std::string& enableKey, RenderAVLayer* layer);
    // A copy of source attached to layer, or null when source's key is not registered.
    static RenderLayerStyle* cloneLayerStyle(RenderLayerStyle* source, RenderAVLayer* layer);

    static std::map<std::string, CreateFunc>& constructors();
    static std::map<std::string, CloneFunc>& copyConstructors();
};

// Registers Style under its enable key; one static object of it in the style's own source file.
template <class Style> class LayerStyleRegistrar {
public:
    LayerStyleRegistrar() { RenderLayerStyleManager::registerLayerStyle(Style::kEnableKey, &create, &clone); }

private:
    static RenderLayerStyle* create(RenderAVLayer* layer) { return new Style(layer); }
    static RenderLayerStyle* clone(RenderLayerStyle* source, RenderAVLayer* layer)
    {
        auto* copy = new Style(*static_cast<Style*>(source));
        copy->setParent(layer);
        return copy;
    }
};

} // namespace Core
} // namespace NQVideoEngine
