/*
 * Gives effect code a way to find the template folder of a layer, going from layer to manager to
 * config and answering with an empty string when one is null.
 */
#include "effects/EffectFileAccess.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const bool installed = [] {
    EffectFileHooks hooks;
    hooks.templateFolder = [](const RenderLayer* layer) {
        RenderManager* manager = layer ? layer->manager() : nullptr;
        Config* config = manager ? manager->config() : nullptr;
        return config ? config->folder() : std::string();
    };
    installEffectFileHooks(hooks);
    return true;
}();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
