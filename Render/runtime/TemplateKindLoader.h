#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class Config;
class RenderComp;
class RenderManager;

// What loading a filter, sticker or camera template into a player's tree made. The compositions and sources
// are registered in, and owned by, the player's tables.
struct LoadedTemplateKind {
    RenderComp* mainComp = nullptr;
    // The key of the composition source that shows the main composition.
    std::string mainSourceKey;
    // Every composition made, the main one included, by name.
    std::map<std::string, RenderComp*> comps;
    // Every source the loader made, in key order (the main composition's source not included).
    std::vector<std::string> sourceKeys;
};

// Makes the main composition of a template kind; the composition is registered by the loader.
using TemplateKindCompFactory = std::function<RenderComp*(const std::string& name)>;

// Loads a valid template folder in a format the player can build into the player's tree, with the main
// composition made by makeMain and shown by a composition source under mainSourceKey. False, with
// out.mainComp null, when the template cannot be loaded or has no main composition.
bool LoadTemplateKind(RenderManager* player, Config* config, const TemplateKindCompFactory& makeMain,
    const std::string& mainSourceKey, LoadedTemplateKind& out);

} // namespace Core
} // namespace NQVideoEngine
