/*
 * Keeps two function tables keyed by match name, filled in pairs by registration and read when an
 * effect is created or cloned.
 */
#include "tree/RenderEffectManager.h"

#include "tree/RegistryLookup.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The table is built on the first call, so static initialisers in other source files can register
// whatever order they run in.
std::map<std::string, RenderEffectManager::CreateFunc>& RenderEffectManager::constructors()
{
    static std::map<std::string, CreateFunc> table;
    return table;
}

std::map<std::string, RenderEffectManager::CloneFunc>& RenderEffectManager::copyConstructors()
{
    static std::map<std::string, CloneFunc> table;
    return table;
}

void RenderEffectManager::registerEffect(std::string matchName, CreateFunc create, CloneFunc clone)
{
    constructors()[matchName] = std::move(create);
    // The name is moved only at this last use, since the line above still needs it.
    copyConstructors()[std::move(matchName)] = std::move(clone);
}

RenderEffect* RenderEffectManager::createEffect(const std::string& matchName, RenderLayer* host)
{
    return callRegistered(constructors(), matchName, host);
}

RenderEffect* RenderEffectManager::cloneEffect(RenderEffect* source, RenderLayer* host)
{
    return source ? callRegistered(copyConstructors(), source->matchName(), source, host) : nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
