/*
 * Wraps engine resources in packages and carries resources to and from document JSON.
 * createPackageFromResource has NQJXCreateResource make the engine resource, then picks the
 * package class by resource kind once the engine type is known to fit; the package owns the
 * resource from there on. toJson writes the keys that createResourceFromJson reads back, and on
 * reading, file paths and texture ids must pass the path policy or the result is a refused
 * resource. The folder-based classes add a Config and judge validity partly by the folder's module
 * and template types.
 */
#include "edit/NQJXPackage.h"

#include <functional>

#include <rapidjson/pointer.h>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQUtilTools.h"
#include "gl/GLTexture.h"
#include "media/FileResource.h"
#include "media/FolderResource.h"
#include "media/TextureResource.h"
#include "media/VideoSequenceResource.h"
#include "properties/JsonMembers.h"
#include "template/Config.h"
#include "template/TemplateType.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Unchecked downcast: the caller must already have tested type, and fileType where T is a subclass
// of FileResource, because a wrong T is undefined behaviour.
template <class T> T* as(Resource* resource)
{
    return static_cast<T*>(resource);
}

// The order of the tests matters: fileType is a member of FileResource, so it may be read only
// once type has shown that the cast holds. Null gives false.
bool isFolder(Resource* resource)
{
    return resource != nullptr && resource->type == AVSourceTypeFile
        && static_cast<FileResource*>(resource)->fileType == AVFileTypeFolder;
}

bool isFile(Resource* resource)
{
    return resource != nullptr && resource->type == AVSourceTypeFile;
}

} // namespace

// ---- NQPackage ----

NQPackage::NQPackage(Resource* resource, NQJXResourceUserData userData)
    : mResource(resource)
    , mUserData(std::move(userData))
{
    // Reads the member and not the parameter, which has just been moved from. The face data is
    // handed to the engine resource here because that object is separate from the user data kept
    // by the package.
    if (mResource != nullptr) {
        mResource->faceData = mUserData.faceData;
    }
}

// The engine resource is duplicated, not shared, because each package releases its own in the
// destructor; two packages with one pointer would release it twice.
NQPackage::NQPackage(const NQPackage& other)
    : mResource(other.mResource != nullptr ? other.mResource->copy() : nullptr)
    , mUserData(other.mUserData)
{
}

NQPackage::~NQPackage()
{
    Resource::ReleaseResource(mResource);
}

// The base class vouches for nothing; the classes below answer by asking their resource, some with
// further tests on the folder.
bool NQPackage::isValid() const
{
    return false;
}

std::shared_ptr<NQPackage> NQPackage::createPackageFromResource(
    const NQJXResource& resource, NQEditManagerInternal* session)
{
    // Null comes back in three cases: the resource is invalid, the engine resource cannot be made,
    // or its type does not fit the kind. No error code is reported here, so the caller has to test
    // the pointer.
    if (!resource.isValid()) {
        return nullptr;
    }
    Resource* engine = NQJXCreateResource(resource.data(), session);
    if (engine == nullptr) {
        return nullptr;
    }
    const NQJXResourceUserData& user = resource.userData();
    const int kind = resource.resourceType();
    // file is also true for a folder, since isFolder asks for the same type and then for the
    // folder file type on top. These flags guard the casts in the switch below.
    const bool file = engine->type == AVSourceTypeFile;
    const bool folder = isFolder(engine);
    std::shared_ptr<NQPackage> package;
    switch (kind) {
    case NQJXResourceTypeFile:
    case NQJXResourceTypeFont:
    case NQJXResourceTypeFile16:
    case NQJXResourceTypeFile17:
        if (file) {
            package = std::make_shared<NQFilePackage>(as<FileResource>(engine), user);
        }
        break;
    case NQJXResourceTypeMedia:
        if (file) {
            package = std::make_shared<NQMediaFilePackage>(as<FileResource>(engine), user);
        }
        break;
    case NQJXResourceTypeAudio:
        if (file) {
            package = std::make_shared<NQAudioFilePackage>(as<FileResource>(engine), user);
        }
        break;
    case NQJXResourceTypeTexture:
        if (engine->type == AVSourceTypeTexture) {
            package = std::make_shared<NQTexturePackage>(as<TextureResource>(engine), user);
        }
        break;
    case NQJXResourceTypeComposite:
        if (engine->type == AVSourceTypeEditComposite) {
            package = std::make_shared<NQCompositePackage>(as<CompositeResource>(engine), user);
        }
        break;
    // The kinds below all need a package folder, so that test is made once here before the inner
    // switch. A folder of an unknown kind reaches the inner default and leaves package empty, just
    // like a kind whose resource is no folder.
    default:
        if (!folder) {
            break;
        }
        switch (kind) {
        case NQJXResourceTypeTransition:
            package = std::make_shared<NQTransitionPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeFilter:
            package = std::make_shared<NQFilterPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeVideoAnimation:
            package = std::make_shared<NQAnimationPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeVideoEffect:
            package = std::make_shared<NQVideoEffectPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeSticker:
            package = std::make_shared<NQStickerPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeTrackAnimation:
            package = std::make_shared<NQTrackAnimationPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeTextStyle:
            package = std::make_shared<NQTextStylePackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeTextBubble:
            package = std::make_shared<NQTextBubblePackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeTextAnimation:
            package = std::make_shared<NQTextAnimationPackage>(as<FolderResource>(engine), user);
            break;
        case NQJXResourceTypeTemplate:
            package = std::make_shared<NQTemplatePackage>(as<FolderResource>(engine), user);
            break;
        default:
            break;
        }
        break;
    }
    // Until a package exists nothing else owns engine, so this path must release it or it leaks.
    // Once a package is built, its destructor does the release, and a second one here would be
    // wrong.
    if (!package) {
        // An unknown kind, or an engine resource of another kind than the class takes.
        Resource::ReleaseResource(engine);
        return nullptr;
    }
    package->mUserData = user;
    return package;
}

NQJXResource NQPackage::outerResource()
{
    return createResourceFromImpl(mResource, mUserData);
}

NQJXResource NQPackage::createResourceFromImpl(Resource* resource, const NQJXResourceUserData& userData)
{
    return NQJXResource(static_cast<void*>(resource), userData);
}

int NQPackage::resourceWidth(Resource* resource)
{
    return NQResourceWidth(resource);
}

int NQPackage::resourceHeight(Resource* resource)
{
    return NQResourceHeight(resource);
}

double NQPackage::resourceDuration(Resource* resource)
{
    return NQResourceDuration(resource);
}

int NQPackage::resourceWidth() const
{
    return NQResourceWidth(mResource);
}

int NQPackage::resourceHeight() const
{
    return NQResourceHeight(mResource);
}

double NQPackage::resourceDuration()
{
    return NQResourceDuration(mResource);
}

// A custom size replaces the size of the resource for both sides. For a 1920 x 1080 resource with
// a custom size of 640 x 360, width() gives 640 while resourceWidth() still gives 1920.
int NQPackage::width() const
{
    return mUserData.useCustomSize ? mUserData.customWidth : resourceWidth();
}

int NQPackage::height() const
{
    return mUserData.useCustomSize ? mUserData.customHeight : resourceHeight();
}

// The key names must stay in step with createResourceFromJson. "c_w" and "c_h" are written only as
// a pair, because the reader ignores one without the other. "w" and "h" are written for each kind,
// though the reader uses them only to build a texture resource.
void NQPackage::toJson(Writer& writer)
{
    NQJXResource resource = outerResource();
    writer.StartObject();
    writer.Key("type");
    writer.Int(resource.resourceType());
    writer.Key("w");
    writer.Int(resource.width());
    writer.Key("h");
    writer.Int(resource.height());
    if (mUserData.useCustomSize) {
        writer.Key("c_w");
        writer.Int(mUserData.customWidth);
        writer.Key("c_h");
        writer.Int(mUserData.customHeight);
    }
    switch (resource.resourceType()) {
    case NQJXResourceTypeTexture:
        writer.Key("tex");
        writer.Uint(resource.textureId());
        writer.Key("flip");
        writer.Bool(resource.flip());
        break;
    case NQJXResourceTypeComposite: {
        // The id is held in a local so that c_str() stays valid during the write. Passing the
        // length keeps the text whole even if it holds a null character.
        const std::string id = resource.compositeId();
        writer.Key("comp");
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        break;
    }
    default: {
        const std::string path = resource.resourcePath();
        writer.Key("path");
        writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
        break;
    }
    }
    writer.Key("i_set");
    writer.Bool(mUserData.applyResourceSettings);
    writer.Key("hold");
    writer.Bool(mUserData.interpolatorEnabled);
    NQUtilTools::extraDataToJson(mUserData.fields, writer);
    writer.EndObject();
}

namespace {

// There is no caller's error slot at this point, hence the null: NQReportError then only logs. A
// refusal so leaves two log lines, one with the detail and one with the code.
void refuse(const char* what, const std::string& detail)
{
    JXLogError("%s refused: %s", what, detail.c_str());
    NQReportError(nullptr, NQJX_INVALID_RESOURCE);
}

// The description with every item path passed through change, written again; empty when change refuses an item
// (returns empty). isSequence tells whether the text is a description at all.
std::string rewriteSequence(
    const std::string& text, const std::function<std::string(const std::string&)>& change, bool& isSequence)
{
    rapidjson::Document document;
    // Set before the first return, because an empty result has two meanings that only this flag
    // separates: the text is no description, or it is one and an item was refused.
    isSequence = JsonParse::parse(document, text, "video sequence") && document.IsObject();
    if (!isSequence) {
        return "";
    }
    auto list = document.FindMember("list");
    if (list != document.MemberEnd() && list->value.IsArray()) {
        for (auto& element : list->value.GetArray()) {
            // An item that is no object, or that has no string "path", is left as it stands and is
            // not shown to change.
            if (!element.IsObject()) {
                continue;
            }
            auto path = element.FindMember("path");
            if (path == element.MemberEnd() || !path->value.IsString()) {
                continue;
            }
            const std::string given(path->value.GetString(), path->value.GetStringLength());
            const std::string changed = change(given);
            // One refused item gives up the whole description. With three items of which the
            // second is refused, the result is empty and the third is not tried.
            if (changed.empty()) {
                return "";
            }
            // The allocator overload copies the characters into the document. That is needed
            // because changed dies at the end of this pass, while the document is written out
            // after the loop.
            path->value.SetString(
                changed.c_str(), static_cast<rapidjson::SizeType>(changed.size()), document.GetAllocator());
        }
    }
    return NQVideoEngine::Core::jsonText(
        "video sequence description", [&document](NQPackage::Writer& writer) { document.Accept(writer); });
}

std::string confineSequence(const std::string& text, const NQResourcePathPolicy& policy, bool& isSequence)
{
    return rewriteSequence(
        text, [&policy](const std::string& path) { return policy.confine(path); }, isSequence);
}

NQResourcePathPolicy emptyPolicy()
{
    return NQResourcePathPolicy();
}

} // namespace

NQJXResource NQPackage::createResourceFromJson(const rapidjson::Value& value, NQEditManagerInternal* session)
{
    // Without a session a default-constructed policy decides what is accepted.
    return createResourceFromJson(value, session, session != nullptr ? session->resourcePolicy() : emptyPolicy());
}

NQJXResource NQPackage::createResourceFromJson(
    const rapidjson::Value& value, NQEditManagerInternal* session, const NQResourcePathPolicy& policy)
{
    NQJXResource resource;
    // A value that is not an object yields a default-constructed resource.
    if (!jsonTake(value, JsonKind::Object, "resources", nullptr)) {
        return resource;
    }
    const JsonMembers members(value, "resource json");
    int typeNumber = 0;
    int width = 0;
    int height = 0;
    members.integer("type", typeNumber);
    members.integer("w", width);
    members.integer("h", height);
    const auto type = static_cast<NQJXResourceType>(typeNumber);
    bool refused = false;
    std::string text;
    if (type == NQJXResourceTypeTexture) {
        // An id that is missing or not an unsigned integer becomes 0, and 0 must then pass the
        // same registration test as other ids.
        const rapidjson::Value* id = members.find("tex", JsonKind::Uint);
        const unsigned int texture = id != nullptr ? static_cast<unsigned int>(jsonWhole(*id)) : 0u;
        bool flipped = false;
        members.boolean("flip", flipped);
        // A texture id in a document is only a number, so it counts only if it is registered in
        // the policy. The refused resource still keeps the id and the flip flag it was given.
        if (policy.textures.count(texture) == 0) {
            refuse("Texture resource (not registered with the edit)", std::to_string(texture));
            resource = NQJXResource::Refused(type, "");
            resource.mData.textureId = texture;
            resource.mData.flip = flipped;
            refused = true;
        } else {
            resource = NQJXResource(texture, width, height, flipped);
        }
    } else if (type == NQJXResourceTypeComposite) {
        if (members.text("comp", text)) {
            // The document holds only the id of a composite, so the object itself is looked up in
            // the session. Without a session the constructor gets a null pointer.
            NQJXComposite* composite = session != nullptr ? session->composite(text) : nullptr;
            resource = NQJXResource(composite);
        }
    } else if (members.text("path", text)) {
        const std::string path = text;
        // For media the "path" text may be a plain path or a whole video sequence in JSON. A
        // sequence has each item path confined on its own, and if one is refused the text is not
        // tried again as a plain path. Other kinds go straight to confine.
        bool isSequence = false;
        std::string confined;
        if (type == NQJXResourceTypeMedia) {
            confined = confineSequence(path, policy, isSequence);
        }
        if (!isSequence) {
            confined = policy.confine(path);
        }
        if (confined.empty()) {
            refuse("Resource path", path);
            // The refused resource keeps the path as given, so the document's text is not lost,
            // and refused tells the face data step below that there is nothing more to turn down.
            resource = NQJXResource::Refused(type, path);
            refused = true;
        } else {
            resource = NQJXResource(type, confined);
        }
    }
    // The settings from here on come after the branches above because each branch assigns a whole
    // new resource, which would wipe anything set earlier. They are applied to refused resources
    // too.
    bool flag = false;
    if (members.boolean("i_set", flag)) {
        resource.setApplyResourceSettings(flag);
    }
    if (members.boolean("hold", flag)) {
        resource.setInterpolatorEnable(flag);
    }
    int customWidth = 0;
    int customHeight = 0;
    // Read into a flag first so that both sides can be required together. 640 x 360 is applied,
    // while 640 alone or 640 x 0 is ignored and the resource keeps its own size.
    const bool customWidthGiven = members.integer("c_w", customWidth);
    if (members.integer("c_h", customHeight) && customWidthGiven && customWidth > 0 && customHeight > 0) {
        resource.setCustomSize(customWidth, customHeight);
    }
    if (members.text("face_data", text)) {
        const std::string face = text;
        // An empty text means no face data and skips the policy, so that it is not mistaken for
        // the empty string with which confine refuses a path.
        const std::string confined = face.empty() ? face : policy.confine(face);
        if (!face.empty() && confined.empty()) {
            refuse("Face data path", face);
            // A refused face path makes the whole resource refused. It is rebuilt with the same
            // path and the user data read so far, and the face path itself is not stored. A
            // resource refused earlier is left as it is.
            if (!refused) {
                NQJXResource kept = NQJXResource::Refused(type, resource.resourcePath());
                kept.mData.userData = resource.userData();
                resource = kept;
            }
        } else {
            resource.setFaceData(confined);
        }
    }
    // Comes last so that the extra fields land in the final object, after the last step that can
    // replace resource.
    NQUtilTools::jsonToExtraData(value, resource.fields());
    return resource;
}

// The counterpart of the confining done on reading: paths are rewritten by policy.relative for the
// document. With no base folder there is nothing to be relative to, so the path goes out
// unchanged.
std::string NQPackage::documentPath(NQJXResourceType type, const std::string& path, const NQResourcePathPolicy& policy)
{
    if (policy.baseFolder.empty() || path.empty()) {
        return path;
    }
    if (type == NQJXResourceTypeMedia) {
        bool isSequence = false;
        const std::string sequence = rewriteSequence(
            path, [&policy](const std::string& item) { return policy.relative(item); }, isSequence);
        if (isSequence) {
            // If an item could not be rewritten the original description is kept whole. Unlike on
            // reading, an empty result here does not refuse anything.
            return sequence.empty() ? path : sequence;
        }
    }
    return policy.relative(path);
}

// ---- file, media, audio, texture and composite packages ----

NQFilePackage::NQFilePackage(FileResource* resource, const NQJXResourceUserData& userData)
    : NQPackage(resource, userData)
{
}

std::string NQFilePackage::filePath() const
{
    return isFile(mResource) ? as<FileResource>(mResource)->filePath() : std::string();
}

bool NQFilePackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

NQMediaFilePackage::NQMediaFilePackage(FileResource* resource, const NQJXResourceUserData& userData)
    : NQPackage(resource, userData)
{
}

std::string NQMediaFilePackage::mediaFile() const
{
    return isFile(mResource) ? as<FileResource>(mResource)->filePath() : std::string();
}

VideoSequenceData* NQMediaFilePackage::videoSequenceData() const
{
    // The file type must be checked before the cast to VideoSequenceResource, since other media
    // share the same resource type. The returned pointer is borrowed from the resource and must
    // not be deleted or kept beyond it.
    if (!isFile(mResource) || as<FileResource>(mResource)->fileType != AVFileTypeVideoSequence) {
        return nullptr;
    }
    return as<VideoSequenceResource>(mResource)->sequenceData.get();
}

bool NQMediaFilePackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

NQAudioFilePackage::NQAudioFilePackage(FileResource* resource, const NQJXResourceUserData& userData)
    : NQPackage(resource, userData)
{
}

std::string NQAudioFilePackage::audioFile() const
{
    return isFile(mResource) ? as<FileResource>(mResource)->filePath() : std::string();
}

bool NQAudioFilePackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

NQTexturePackage::NQTexturePackage(TextureResource* resource, const NQJXResourceUserData& userData)
    : NQPackage(resource, userData)
{
    // Adds one to the count that the destructor lowers again; the two calls must stay paired. On
    // destruction the count drops first, and the base class releases the resource after that.
    NQEditExternalTextureShown(1);
}

NQTexturePackage::~NQTexturePackage()
{
    NQEditExternalTextureShown(-1);
}

// Gives 0 when the resource is no texture or holds no texture object, so 0 has to be read as "no
// texture".
unsigned int NQTexturePackage::textureId() const
{
    if (mResource == nullptr || mResource->type != AVSourceTypeTexture) {
        return 0;
    }
    auto* texture = as<TextureResource>(mResource);
    return texture->texture ? texture->texture->id : 0;
}

bool NQTexturePackage::shouldFlip() const
{
    if (mResource == nullptr || mResource->type != AVSourceTypeTexture) {
        return false;
    }
    auto* texture = as<TextureResource>(mResource);
    return texture->texture ? texture->texture->flipped : false;
}

bool NQTexturePackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

NQCompositePackage::NQCompositePackage(CompositeResource* resource, const NQJXResourceUserData& userData)
    : NQPackage(resource, userData)
{
}

NQCompositeImpl* NQCompositePackage::composite() const
{
    // While the resource is a composite one, it supplies the answer; the stored mComposite is only
    // a fallback for a missing resource or one of another type.
    if (mResource != nullptr && mResource->type == AVSourceTypeEditComposite) {
        return as<CompositeResource>(mResource)->composite();
    }
    return mComposite;
}

bool NQCompositePackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

// ---- package folders ----

NQConfigBasedPackage::NQConfigBasedPackage(FolderResource* resource, const NQJXResourceUserData& userData, bool flag)
    : NQPackage(resource, userData)
{
    // The Config reads from the folder's path and belongs to this package, which deletes it in the
    // destructor. A null resource has no path, so none is made.
    if (resource != nullptr) {
        mConfig = new Config(resource->filePath(), flag);
    }
}

NQConfigBasedPackage::~NQConfigBasedPackage()
{
    delete mConfig;
    mConfig = nullptr;
}

// Gives the Config already held, or makes one on the first request if the resource is a file. The
// result may still be null, and it stays owned by the package.
Config* NQConfigBasedPackage::configObject()
{
    if (mConfig == nullptr && isFile(mResource)) {
        mConfig = new Config(as<FileResource>(mResource)->filePath(), false);
    }
    return mConfig;
}

FolderResource* NQConfigBasedPackage::folder() const
{
    return isFolder(mResource) ? as<FolderResource>(mResource) : nullptr;
}

// 0 also stands for "no package folder", here and in templateType, so tests for a particular type
// or bit fail for such a package without a separate null check.
int NQConfigBasedPackage::moduleType() const
{
    FolderResource* resource = folder();
    return resource != nullptr ? resource->moduleType : 0;
}

int NQConfigBasedPackage::templateType() const
{
    FolderResource* resource = folder();
    return resource != nullptr ? resource->templateType : 0;
}

// The name is resolved inside the package folder by NQConfinedPackageFile, and an empty result
// means failure. error may be null; otherwise it is written on both outcomes, so an old code in it
// does not survive a success.
std::string NQConfigBasedPackage::packageFile(const std::string& name, NQJX_ERROR_CODE* error) const
{
    FolderResource* resource = folder();
    const std::string path = resource != nullptr ? NQConfinedPackageFile(resource->filePath(), name) : "";
    if (path.empty()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
    } else {
        NQReportSuccess(error);
    }
    return path;
}

bool NQConfigBasedPackage::isValid() const
{
    return mResource != nullptr && mResource->isValid();
}

NQTransitionPackage::NQTransitionPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

NQFilterPackage::NQFilterPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

NQAnimationPackage::NQAnimationPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

NQVideoEffectPackage::NQVideoEffectPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

// A valid resource is not enough: the folder's module type must also be 3. Without a folder the
// type is 0 and the test fails.
bool NQVideoEffectPackage::isValid() const
{
    return NQConfigBasedPackage::isValid() && moduleType() == 3;
}

NQStickerPackage::NQStickerPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

bool NQStickerPackage::isValid() const
{
    // folder() is null for a null resource as well, so this test must come before mResource is
    // dereferenced.
    if (folder() == nullptr || !mResource->isValid()) {
        return false;
    }
    const int bits = templateType();
    // Two ways to qualify: the module bit together with module type 66, or the sticker bit with
    // whatever module type. The module bit with type 3 and no sticker bit is therefore no sticker.
    return ((bits & TemplateTypeModule) != 0 && moduleType() == 66) || (bits & TemplateTypeSticker) != 0;
}

NQTrackAnimationPackage::NQTrackAnimationPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
    // The early returns in this constructor leave the size and time settings at their initial
    // values; the package object still exists and isValid does not look at them.
    if (mResource == nullptr || !mResource->isValid() || mConfig == nullptr) {
        return;
    }
    std::string text = mConfig->configContent();
    // A leading byte order mark is removed before parsing, as in CalculateTextScaleFromJson.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, text, "track animation package") || !document.IsObject()) {
        return;
    }
    // Pointer::Get gives null when a step of the path is missing, so a document without
    // "trackanim" needs no test of its own. The same holds for the two lookups below.
    const rapidjson::Value* size = rapidjson::Pointer("/trackanim/asset_size").Get(document);
    // Only a pair of integers sets the size; anything else keeps it at 0 x 0.
    if (size != nullptr && size->IsArray() && size->Size() >= 2 && (*size)[0].IsInt() && (*size)[1].IsInt()) {
        mAssetWidth = (*size)[0].GetInt();
        mAssetHeight = (*size)[1].GetInt();
    }
    const rapidjson::Value* follow = rapidjson::Pointer("/trackanim/follow_type").Get(document);
    if (follow != nullptr && follow->IsInt()) {
        // Values below 2 all become 1, so 0 and -4 give 1, while 2 and above are kept. The extend
        // type below is stored without such a limit.
        mTimeFollowType = follow->GetInt() >= 2 ? follow->GetInt() : 1;
    }
    const rapidjson::Value* extend = rapidjson::Pointer("/trackanim/time_extend").Get(document);
    if (extend != nullptr && extend->IsInt()) {
        mTimeExtendType = extend->GetInt();
    }
}

std::string NQTrackAnimationPackage::configContent() const
{
    return mConfig != nullptr ? mConfig->configContent() : std::string();
}

NQTextBubblePackage::NQTextBubblePackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

NQTemplatePackage::NQTemplatePackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
}

bool NQTemplatePackage::isValid() const
{
    // folder() comes first because it also rules out a null mResource. The template bits are
    // tested with a mask, so other bits may be set beside TemplateTypeNormal.
    return folder() != nullptr && mResource->isValid() && (templateType() & TemplateTypeNormal) != 0;
}

} // namespace NQEdit
