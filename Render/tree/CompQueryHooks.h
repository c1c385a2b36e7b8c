#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class DynamicSourceComp;
class RenderAVLayer;
class RenderComp;
class RenderLayer;

// The composition queries whose answers need classes of the layers above the tree. Those layers install them
// when the library loads; RenderComp's queries call them (and log an error and find nothing without them).
struct CompQueryHooks {
    // RenderComp::digCompForDynamicSources of comp.
    std::function<void(
        const RenderComp& comp, std::vector<DynamicSourceComp*>& comps, std::vector<RenderAVLayer*>& layers)>
        digDynamicSources;
    // RenderComp::getStreamPath.
    std::function<std::string(const std::string& compPrefix, RenderLayer* layer, const std::list<std::string>& names)>
        streamPath;
};

// Replaces the installed hooks.
void installCompQueryHooks(const CompQueryHooks& hooks);

} // namespace Core
} // namespace NQVideoEngine
