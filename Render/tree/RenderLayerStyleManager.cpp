/*
 * Keeps two tables, one of functions that create a style and one of functions that copy it, filled
 * in pairs under the same key. Creating looks up the given key, while cloning takes the key from
 * the source's root stream.
 */
#include "tree/RenderLayerStyleManager.h"

#include "tree/RegistryLookup.h"
#include "tree/RenderLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

std::map<std::string, RenderLayerStyleManager::CreateFunc>& RenderLayerStyleManager::constructors()
{
    // Built on the first call, so static initialisers in other source files can register in
    // whatever order they run.
    static std::map<std::string, CreateFunc> table;
    return table;
}

std::map<std::string, RenderLayerStyleManager::CloneFunc>& RenderLayerStyleManager::copyConstructors()
{
    static std::map<std::string, CloneFunc> table;
    return table;
}

void RenderLayerStyleManager::registerLayerStyle(const std::string& enableKey, CreateFunc create, CloneFunc clone)
{
    constructors()[enableKey] = std::move(create);
    copyConstructors()[enableKey] = std::move(clone);
}

RenderLayerStyle* RenderLayerStyleManager::createLayerStyle(const std::string& enableKey, RenderAVLayer* layer)
{
    return callRegistered(constructors(), enableKey, layer);
}

RenderLayerStyle* RenderLayerStyleManager::cloneLayerStyle(RenderLayerStyle* source, RenderAVLayer* layer)
{
    // The source's match name must equal the key it was registered under for the copy function to
    // be found.
    return source ? callRegistered(copyConstructors(), source->rootStream()->matchName(), source, layer) : nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
