/*
 * Loads a package's template into a render manager and later marks, rescales or removes what it
 * made there. NQLoadPackageTemplate fills a LoadedTemplateKind, from which NQTakeLoadedTemplate
 * keeps the names and NQFinishLoadedTemplate readies the comps. The later functions find comps and
 * sources through those names. The last two functions save a package as a resource link and find
 * the resource again on load.
 */
#include "edit/NQPackageEffectRender.h"

#include "core/JsonParse.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

bool NQPreparePackageTemplate(Config* config, const NQJXResourceUserData& user)
{
    if (config->configType() == ConfigTypeJX1) {
        // Written in both directions, so the flag follows this user's setting whatever the config
        // held before.
        config->setKeyInterpolationOff(!user.interpolatorEnabled);
        return true;
    }
    return config->configType() == ConfigTypeJX2;
}

bool NQLoadPackageTemplate(RenderManager* render, Config* config, const NQJXResourceUserData& user, const char* error,
    LoadedTemplateKind& loaded, const std::string& mainSourceKey)
{
    if (!NQPreparePackageTemplate(config, user)) {
        JXLogError(error);
        return false;
    }
    // A load that succeeds without a main comp also counts as failure, so callers can use
    // loaded.mainComp after true.
    if (!LoadTemplateKind(
            render, config, [render](const std::string& name) { return new RenderComp(render, name); },
            mainSourceKey.empty() ? Unique::GenerateID() : mainSourceKey, loaded)
        || loaded.mainComp == nullptr) {
        JXLogError(error);
        return false;
    }
    return true;
}

void NQTakeLoadedTemplate(const LoadedTemplateKind& loaded, NQPackageRender& data)
{
    data.mainComp = loaded.mainComp;
    for (const auto& entry : loaded.comps) {
        // Comp names are appended while the source keys below are replaced, so data should come in
        // empty.
        data.compIds.push_back(entry.first);
    }
    data.sourceIds = loaded.sourceKeys;
}

void NQFinishLoadedTemplate(Config* config, const LoadedTemplateKind& loaded)
{
    // Only the lowest bit counts: settings of 5 turn the blend on, 4 turns it off.
    const bool oit = (config->attrSettings() & 1) != 0;
    for (const auto& entry : loaded.comps) {
        entry.second->setOITBlend(oit);
        entry.second->contentLoaded();
    }
}

bool NQParseTemplateMain(Config* config, rapidjson::Document& doc)
{
    // Valid JSON with another root, such as an array, is refused too, so callers can look up
    // members directly.
    return JsonParse::parse(doc, config->configContent(), "package main file") && doc.IsObject();
}

AVSource* NQReplaceWithTextureSource(RenderManager* render, const std::string& key)
{
    AVSource* old = render->source(key);
    if (old == nullptr) {
        return nullptr;
    }
    // The new source gets its own generated id, not the old key, so callers must go on with the
    // returned source's key. The size is read from the old source before it is replaced.
    const std::string made = render->createTextureSource(
        nullptr, ColorFormatRGBA, old->width(nullptr), old->height(nullptr), Unique::GenerateID());
    AVSource* replacement = made.empty() ? nullptr : render->source(made);
    if (replacement == nullptr) {
        return nullptr;
    }
    render->replaceAVSource(old, replacement);
    return replacement;
}

void NQRemovePackageRender(RenderManager* render, const NQPackageRender& data)
{
    if (render == nullptr) {
        return;
    }
    for (const std::string& name : data.compIds) {
        render->removeComp(name, true);
    }
    for (const std::string& key : data.sourceIds) {
        render->removeSource(key, true);
    }
}

void NQMarkPackageCompsDirty(RenderManager* render, const NQPackageRender& data)
{
    for (const std::string& name : data.compIds) {
        // Looking the comp up by name, not through a kept pointer, skips one that the render
        // manager no longer has.
        if (RenderComp* comp = render != nullptr ? render->comp(name) : nullptr) {
            comp->markContentDirty(true);
        }
    }
}

void NQSetPackageResolutionRatio(RenderManager* render, const NQPackageRender& data, float ratio)
{
    // mainComp is used unchecked and even when render is null, so data must come from a successful
    // load.
    data.mainComp->setResolutionRation(ratio);
    for (const std::string& name : data.compIds) {
        if (RenderComp* comp = render != nullptr ? render->comp(name) : nullptr) {
            comp->setResolutionRation(ratio);
        }
    }
}

bool NQPackageResourceInfo(const std::shared_ptr<NQPackage>& package, bool& valid, double& resourceDuration)
{
    // On false both outputs keep the caller's values.
    if (!package) {
        return false;
    }
    valid = package->isValid();
    resourceDuration = package->resourceDuration();
    return true;
}

void NQWritePackageMember(NQBaseEffectImpl::Writer& writer, const char* key, NQRenderTrackImpl* track,
    const std::shared_ptr<NQPackage>& package, const std::function<void(NQBaseEffectImpl::Writer&)>& extra)
{
    writer.Key(key);
    writer.StartObject();
    // The extra members come before "pack", and with neither of them the key still gets an empty
    // object.
    if (extra) {
        extra(writer);
    }
    NQEditManagerInternal* edit = track != nullptr ? track->editManager() : nullptr;
    if (package && edit != nullptr) {
        // The session hands out the link here, and NQReadPackageMember gives the same link to
        // getResource on load.
        const std::string link = edit->addResource(package->outerResource());
        writer.Key("pack");
        writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
    }
    writer.EndObject();
}

const NQJXResource* NQReadPackageMember(const rapidjson::Value& json, const char* key, NQRenderTrackImpl* track)
{
    NQEditManagerInternal* edit = track != nullptr ? track->editManager() : nullptr;
    std::string link;
    if (!NQUtilTools::packageLink(json, key, link) || edit == nullptr) {
        return nullptr;
    }
    return edit->getResource(link);
}

} // namespace NQEdit
