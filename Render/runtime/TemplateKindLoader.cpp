#include "runtime/TemplateKindLoader.h"

#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

bool LoadTemplateKind(RenderManager* player, Config* config, const TemplateKindCompFactory& makeMain,
    const std::string& mainSourceKey, LoadedTemplateKind& out)
{
    out = LoadedTemplateKind();
    if (player == nullptr || config == nullptr || !config->isValid() || config->folder().empty()) {
        return false;
    }
    // JX2 is the only format whose tree builder exists in this library.
    if (config->configType() != ConfigTypeJX2) {
        return false;
    }
    RenderComp* main = nullptr;
    const auto factory = [&](RenderManager* manager, const std::string& name) -> RenderComp* {
        RenderComp* comp = makeMain(name);
        if (comp != nullptr && !manager->addComp(comp)) {
            delete comp;
            comp = nullptr;
        }
        main = comp;
        return comp;
    };
    JX2_TemplateConstructor constructor(player, config, factory);
    if (main == nullptr) {
        return false;
    }
    out.mainComp = main;
    out.mainSourceKey = player->createCompSource(main, mainSourceKey, "");
    for (const auto& entry : constructor.createdComps()) {
        // Compositions the table refused go with the constructor.
        if (entry.second != nullptr && player->comp(entry.first) == entry.second) {
            out.comps.emplace(entry.first, entry.second);
        }
    }
    for (const auto& entry : constructor.createdSources()) {
        out.sourceKeys.push_back(entry.first);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
