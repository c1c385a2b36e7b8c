#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/corelog.h"
#include "runtime/RenderManager.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class Config;
class RenderComp;
class TemplateAsset;

// What the JX1 and JX2 template constructors share while they fill a render manager.

// comp registered in manager's table (the manager itself and null pass as they are); one the table refuses is
// logged and deleted, and null comes back.
template <class T> T* AdoptTemplateComp(RenderManager* manager, T* comp)
{
    if (comp == nullptr || static_cast<RenderComp*>(comp) == manager || manager->addComp(comp)) {
        return comp;
    }
    JXLogError("composition '%s' is already in the tree: this record is skipped", comp->name().c_str());
    delete comp;
    return nullptr;
}

// The source of a media asset under its key: an image sequence or one file, from the user's replacement file
// when given (its frame rate then comes from the file). Empty when the asset has no file to open.
std::string CreateTemplateMediaSource(RenderManager* manager, const Config& config, const std::string& key,
    const TemplateAsset& asset, const std::string& replacement);

// Records the source made under key in sources and gives it the asset's size when it has none; the source.
AVSource* RecordTemplateSource(RenderManager* manager, const std::string& key, const TemplateAsset& asset,
    std::map<std::string, AVSource*>& sources);

// False, logged, when the template's own size needs a texture above budget (bytes); what names the format.
bool TemplateFitsBudget(const Config& config, int64_t budget, const char* what);

// One depth-first pass over the compositions a constructor built (comps, by name), starting at roots: a layer
// that shows a composition on the path walked closes a cycle and loses its source, logged; the compositions stay
// shown everywhere else. False, logged, when the compositions nest deeper than CompositionGraph::kMaxNesting or
// one draws more than CompositionGraph::kMaxShown appearances of compositions: the template is refused. what
// names the format.
bool DetachCyclicLayers(RenderManager* manager, const std::map<std::string, RenderComp*>& comps,
    const std::vector<RenderComp*>& roots, const char* what);

// Where that pass starts: the parts of a dynamic template in play order (absent ones null), else the main
// composition among comps.
std::vector<RenderComp*> CycleWalkRoots(const Config& config, const std::map<std::string, RenderComp*>& comps,
    RenderComp* entrance, const std::vector<RenderComp*>& segments, RenderComp* exit, RenderComp* foreground,
    RenderComp* background);

// The composition that holds a dynamic template's parts (the template's player, or the bare manager), sized to
// the template.
RenderComp* DynamicTemplateHolder(RenderManager* manager, const Config& config);

// A dynamic template's "offsets": per composition name an entrance duration ("time", or the value itself) and a
// style; names of compositions that are not dynamic are passed over.
void ApplyDynamicTemplateOffsets(RenderManager* manager, const rapidjson::Value& offsets);

} // namespace Core
} // namespace NQVideoEngine
