#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class Config;
class RenderComp;
class RenderManager;
struct LoadedTemplateKind;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// What a package template made in the track's render manager: its comps, its sources and its main comp.
struct NQPackageRender {
    std::vector<std::string> compIds;
    std::vector<std::string> sourceIds;
    NQVideoEngine::Core::RenderComp* mainComp = nullptr;
};

// The package of a resource of the given type; null, with the error reported, when the resource is invalid, of
// another type, or no package of that kind can be made from it.
template <typename Package>
std::shared_ptr<Package> NQPackageFromResource(
    const NQJXResource& resource, NQJXResourceType type, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    if (resource.resourceType() != type) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return nullptr;
    }
    auto package = std::dynamic_pointer_cast<Package>(NQPackage::createPackageFromResource(resource, nullptr));
    if (!package) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    return package;
}

// True when config's template is of a format the package loaders build (JX1 or JX2). A JX1 template's keyframes
// are then made to hold unless the package's resource keeps interpolation on.
bool NQPreparePackageTemplate(NQVideoEngine::Core::Config* config, const NQJXResourceUserData& user);
// Loads config's template into render, its main comp shown by a source at mainSourceKey (a new id when empty).
// False, with `error` logged, when it is neither JX1 nor JX2 or does not load.
bool NQLoadPackageTemplate(NQVideoEngine::Core::RenderManager* render, NQVideoEngine::Core::Config* config,
    const NQJXResourceUserData& user, const char* error, NQVideoEngine::Core::LoadedTemplateKind& loaded,
    const std::string& mainSourceKey = std::string());
// Copies the loaded main comp, comp names and source keys into data.
void NQTakeLoadedTemplate(const NQVideoEngine::Core::LoadedTemplateKind& loaded, NQPackageRender& data);
// Sets the template's blend mode on every loaded comp and marks its content loaded.
void NQFinishLoadedTemplate(NQVideoEngine::Core::Config* config, const NQVideoEngine::Core::LoadedTemplateKind& loaded);
// Parses the template's main file; true when it is a JSON object.
bool NQParseTemplateMain(NQVideoEngine::Core::Config* config, rapidjson::Document& doc);
// Puts a texture source of the same size in place of the source at key; the new source, or null.
NQVideoEngine::Core::AVSource* NQReplaceWithTextureSource(
    NQVideoEngine::Core::RenderManager* render, const std::string& key);

// Removes the render's comps, then its sources, from render (when not null).
void NQRemovePackageRender(NQVideoEngine::Core::RenderManager* render, const NQPackageRender& data);
// Deletes the render's layer, removes what it made and deletes it.
template <typename Render> void NQDeletePackageRender(NQVideoEngine::Core::RenderManager* render, Render* data)
{
    if (data == nullptr) {
        return;
    }
    delete data->layer;
    NQRemovePackageRender(render, *data);
    delete data;
}

// Under the caller's lock, once the render changed: the pending render becomes the current one, or without a
// package the current one goes. Returns the render to delete, or null.
template <typename Render>
Render* NQTakePendingRender(bool hasPackage, bool& changed, Render*& current, Render*& pending)
{
    Render* retired = nullptr;
    if (changed) {
        if (!hasPackage) {
            retired = current;
            current = nullptr;
        } else if (pending != nullptr) {
            retired = current;
            current = pending;
        }
        pending = nullptr;
        changed = false;
    }
    return retired;
}

// Marks the content of every comp of the render dirty.
void NQMarkPackageCompsDirty(NQVideoEngine::Core::RenderManager* render, const NQPackageRender& data);
// Sets the resolution ratio of the main comp and of every comp of the render.
void NQSetPackageResolutionRatio(NQVideoEngine::Core::RenderManager* render, const NQPackageRender& data, float ratio);
// The package's validity and duration; false without a package.
bool NQPackageResourceInfo(const std::shared_ptr<NQPackage>& package, bool& valid, double& resourceDuration);

// Writes key: {<extra members>, "pack": link}, the link from the track's session; no "pack" without a package or
// a session.
void NQWritePackageMember(NQBaseEffectImpl::Writer& writer, const char* key, NQRenderTrackImpl* track,
    const std::shared_ptr<NQPackage>& package, const std::function<void(NQBaseEffectImpl::Writer&)>& extra = {});
// The session's resource named by json's key: {"pack": link}; null without one.
const NQJXResource* NQReadPackageMember(const rapidjson::Value& json, const char* key, NQRenderTrackImpl* track);

} // namespace NQEdit
