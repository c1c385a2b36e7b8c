/*
 * Implements the value object that describes a resource to callers of the editor. The constructors
 * given a path, a texture or a composite build an engine resource just long enough to read it:
 * size, duration and kind go into mData, validity into mValid, and the reference is released. The
 * constructor over an existing engine resource reads it the same way but leaves the reference with
 * the caller. The setters here touch nothing but the user data, so none of them measures or
 * validates the resource again.
 */
#include "edit/include/NQJXResource.h"

#include "edit/NQJXResourceImpl.h"
#include "edit/NQUtilTools.h"
#include "media/FileResource.h"
#include "media/TextureResource.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

bool NQJXResourceUserData::operator==(const NQJXResourceUserData& other) const
{
    // The custom sizes count even while useCustomSize is off, so two values that differ in nothing
    // but an unused size are unequal.
    return applyResourceSettings == other.applyResourceSettings && interpolatorEnabled == other.interpolatorEnabled
        && customWidth == other.customWidth && customHeight == other.customHeight
        && useCustomSize == other.useCustomSize && fields == other.fields && faceData == other.faceData;
}

NQJXResource::NQJXResource() = default;

NQJXResource::NQJXResource(NQJXResourceType type, const std::string& path)
{
    // Stored before the engine resource is made, so a null result, as for
    // NQJXResourceTypeComposite, still leaves the requested type and path readable.
    mData.resourceType = type;
    mData.resourcePath = path;
    Resource* resource = NQJXCreateResource(type, path);
    if (resource == nullptr) {
        return;
    }
    NQJXGetResourceDataFromResource(resource, mData);
    if (resource->type == AVSourceTypeFile
        && static_cast<FileResource*>(resource)->fileType == AVFileTypeVideoSequence) {
        mData.resourcePath = path;
    }
    mValid = resource->isValid();
    // The requested type replaces the one read back: a generic file, for example, reads back as
    // NQJXResourceTypeFont whatever plain kind was asked for.
    mData.resourceType = type;
    Resource::ReleaseResource(resource);
}

NQJXResource::NQJXResource(unsigned int textureId, int width, int height, bool flip)
{
    mData.resourceType = NQJXResourceTypeTexture;
    Resource* resource = NQJXCreateResource(textureId, width, height, flip);
    NQJXGetResourceDataFromResource(resource, mData);
    mValid = resource->isValid();
    Resource::ReleaseResource(resource);
}

NQJXResource::NQJXResource(NQJXComposite* composite)
{
    mData.resourceType = NQJXResourceTypeComposite;
    Resource* resource = NQJXCreateResource(composite);
    NQJXGetResourceDataFromResource(resource, mData);
    mValid = resource->isValid();
    Resource::ReleaseResource(resource);
}

NQJXResource::NQJXResource(void* engineResource, const NQJXResourceUserData& userData)
{
    auto* resource = static_cast<Resource*>(engineResource);
    if (resource == nullptr) {
        return;
    }
    NQJXGetResourceDataFromResource(resource, mData);
    mData.userData = userData;
    mValid = resource->isValid();
}

NQJXResource::NQJXResource(const NQJXResource& other) = default;
NQJXResource& NQJXResource::operator=(const NQJXResource& other) = default;
NQJXResource::~NQJXResource() = default;

NQJXResource NQJXResource::Refused(NQJXResourceType type, const std::string& path)
{
    NQJXResource resource;
    resource.mData.resourceType = type;
    // Kept for the caller to report; no engine resource is made from a refused path.
    resource.mData.resourcePath = path;
    return resource;
}

void NQJXResource::setApplyResourceSettings(bool apply)
{
    mData.userData.applyResourceSettings = apply;
}

void NQJXResource::setInterpolatorEnable(bool enable)
{
    mData.userData.interpolatorEnabled = enable;
}

void NQJXResource::setCustomSize(int width, int height)
{
    // Both sides are checked before either is stored, so a refused height cannot leave the new
    // width beside the old height.
    if (!NQUtilTools::acceptSide("resource custom width", width)
        || !NQUtilTools::acceptSide("resource custom height", height)) {
        return;
    }
    mData.userData.customWidth = width;
    mData.userData.customHeight = height;
    mData.userData.useCustomSize = true;
}

void NQJXResource::setFaceData(const std::string& path)
{
    mData.userData.faceData = path;
}

void NQJXResource::setField(const std::string& key, const std::string& value)
{
    mData.userData.fields[NQUtilTools::extraDataText(key)] = NQUtilTools::extraDataText(value);
}

std::string NQJXResource::getField(const std::string& key) const
{
    auto it = mData.userData.fields.find(key);
    // A missing key and a stored empty value look the same to the caller.
    return it != mData.userData.fields.end() ? it->second : std::string();
}

void NQJXResource::removeField(const std::string& key)
{
    mData.userData.fields.erase(key);
}

void NQJXResource::clearFields()
{
    mData.userData.fields.clear();
}

} // namespace NQEdit
