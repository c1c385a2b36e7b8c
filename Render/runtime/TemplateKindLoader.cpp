/*
 * Runs the tree builder that matches a config's type against a player and hands back the main
 * composition, its source key and what else was built. LoadTemplateKind checks the arguments and
 * picks the builder; LoadWith does the build, with the caller's makeMain supplying the main
 * composition. A failed build has its compositions and newly registered sources taken out of the
 * player.
 */
#include "runtime/TemplateKindLoader.h"

#include "core/corelog.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/jx1/JX1_TemplateConstructor.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The build of the template by the tree builder of its format.
template <class Constructor>
bool LoadWith(RenderManager* player, Config* config, const TemplateKindCompFactory& makeMain,
    const std::string& mainSourceKey, LoadedTemplateKind& out)
{
    RenderComp* main = nullptr;
    // The builder calls this back, and main is set through the reference capture. A composition
    // the player refuses is still owned here, so it is deleted, and the null main fails the load
    // below.
    const auto factory = [&](RenderManager* manager, const std::string& name) -> RenderComp* {
        RenderComp* comp = makeMain(name);
        if (comp != nullptr && !manager->addComp(comp)) {
            delete comp;
            comp = nullptr;
        }
        main = comp;
        return comp;
    };
    // A factory hands back the key of a source already registered under it; such sources are not this build's.
    const std::map<std::string, AVSource*> before = player->allSources();
    // The whole build happens inside this constructor, so the source snapshot has to come before
    // it.
    Constructor constructor(player, config, factory);
    if (main != nullptr) {
        out.mainSourceKey = player->createCompSource(main, mainSourceKey, "");
    }
    if (!constructor.valid() || main == nullptr || out.mainSourceKey.empty()) {
        JXLogError("template of kind %d not loaded: %s", static_cast<int>(config->templateType()),
            !constructor.valid()  ? "its build was refused"
                : main == nullptr ? "no main composition"
                                  : "no source for its main composition");
        // What the build made leaves the player's tables: compositions first (their layers let go of the
        // sources), then the sources.
        for (const auto& entry : constructor.createdComps()) {
            // The pointer comparison spares a different composition that the player holds under
            // the same name.
            if (entry.second != nullptr && entry.second != player && player->comp(entry.first) == entry.second) {
                player->removeComp(entry.first, true);
            }
        }
        for (const auto& entry : constructor.createdSources()) {
            // If "a" was registered beforehand and the build reports "a" and "b", only "b" is
            // removed.
            if (before.count(entry.first) == 0) {
                player->removeSource(entry.first, true);
            }
        }
        // The main source key may already be set at this point, so the result is cleared as a
        // whole.
        out = LoadedTemplateKind();
        return false;
    }
    out.mainComp = main;
    for (const auto& entry : constructor.createdComps()) {
        if (entry.second != nullptr && player->comp(entry.first) == entry.second) {
            out.comps.emplace(entry.first, entry.second);
        }
    }
    for (const auto& entry : constructor.createdSources()) {
        out.sourceKeys.push_back(entry.first);
    }
    return true;
}

} // namespace

bool LoadTemplateKind(RenderManager* player, Config* config, const TemplateKindCompFactory& makeMain,
    const std::string& mainSourceKey, LoadedTemplateKind& out)
{
    // Resetting first means that refused arguments also leave an empty result, not one from an
    // earlier load.
    out = LoadedTemplateKind();
    if (player == nullptr || config == nullptr || !config->isValid() || config->folder().empty()) {
        return false;
    }
    switch (config->configType()) {
    case ConfigTypeJX1:
        return LoadWith<JX1_TemplateConstructor>(player, config, makeMain, mainSourceKey, out);
    case ConfigTypeJX2:
        return LoadWith<JX2_TemplateConstructor>(player, config, makeMain, mainSourceKey, out);
    default:
        return false;
    }
}

} // namespace Core
} // namespace NQVideoEngine
