/*
 * Turns resource descriptions into engine resources and back, and decides which local paths a
 * document or a package may name. The NQJXCreateResource overloads pick the manager call or
 * wrapper for a kind; NQJXGetResourceDataFromResource goes the other way and takes size and
 * duration from measure. A video sequence travels as JSON text in the place of a path: one
 * function parses it and describeSequence writes it. The creation functions do not call the path
 * checks, so a path taken from a document has to be confined before it reaches them.
 */
#include "edit/NQJXResourceImpl.h"

#include <rapidjson/document.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/FileManager.h"
#include "core/JsonParse.h"
#include "core/JsonText.h"
#include "core/Unique.h"
#include "core/Utils.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQUtilTools.h"
#include "gl/GLTexture.h"
#include "media/AudioResource.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/CustomProviderResource.h"
#include "media/FileResourceManager.h"
#include "media/FolderResource.h"
#include "media/GIFResource.h"
#include "media/ImageResource.h"
#include "media/RenderCompResource.h"
#include "media/TextureResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSequenceResource.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
namespace fs = std::filesystem;

CompositeResource::CompositeResource(NQCompositeImpl* composite)
    : Resource(AVSourceTypeEditComposite)
    , mComposite(composite)
{
    // Judged from the size at this moment. A null composite, or one with an empty side such as
    // 1280 x 0, gives an invalid resource rather than an error.
    valid = composite != nullptr && composite->width() > 0 && composite->height() > 0;
}

CompositeResource::~CompositeResource() = default;

Resource* CompositeResource::copy()
{
    return new CompositeResource(*this);
}

namespace {

// A URL ("scheme://...") or a protocol form ("concat:", "file:", "pipe:"): letters, digits, '+', '-' or '.'
// before the first ':' that comes before any '/'.
bool hasProtocol(const std::string& path)
{
    if (path.find("://") != std::string::npos) {
        return true;
    }
    const size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    const size_t slash = path.find('/');
    // A slash ahead of the colon makes the colon part of a file name: "clips/a:b.mp4" is a path,
    // while "concat:a/b" is a protocol.
    if (slash != std::string::npos && slash < colon) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        // std::isalnum is undefined for negative values, which a plain char can hold for the bytes
        // of a UTF-8 name.
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            // One other character is enough to make it a file name: the space in "my clip:1.mp4"
            // rules out a protocol.
            return false;
        }
    }
    return true;
}

fs::path resolvedPath(const fs::path& path)
{
    std::error_code error;
    // weakly_canonical follows symbolic links in the part of the path that exists and accepts a
    // missing tail, so a file that does not exist yet still resolves. An error becomes an empty
    // path, which the callers treat as a refusal or as "leave unchanged".
    fs::path result = fs::weakly_canonical(path, error);
    return error ? fs::path() : result.lexically_normal();
}

// True when path equals folder or lies below it (both canonical).
bool inside(const fs::path& path, const fs::path& folder)
{
    // An empty folder is one that could not be resolved. Without this test the loop below would
    // not run at all and every path would count as inside.
    if (folder.empty()) {
        return false;
    }
    auto p = path.begin();
    // Compared component by component, not as text: "/data/clips2" shares a text prefix with
    // "/data/clips" but differs in its last component, so it is outside. A path shorter than the
    // folder, such as "/data", runs out first and is outside too.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) {
            return true; // trailing separator
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

} // namespace

// Returns the resolved path, not the text given, or an empty string after logging the reason. With
// the base folder "/docs/a", "img/x.png" becomes "/docs/a/img/x.png", whereas "../b/x.png"
// resolves to "/docs/b/x.png" and passes only if one of the roots covers it.
std::string NQResourcePathPolicy::confine(const std::string& path) const
{
    if (path.empty()) {
        return "";
    }
    if (hasProtocol(path)) {
        JXLogError("Resource path refused (not a local file): %s", path.c_str());
        return "";
    }
    fs::path given(path);
    if (given.is_relative()) {
        if (baseFolder.empty()) {
            JXLogError("Resource path refused (relative without a document folder): %s", path.c_str());
            return "";
        }
        given = fs::path(baseFolder) / given;
    }
    // Resolving has to come before the folder test: a ".." or a symbolic link could otherwise
    // match an allowed folder by its components and still lead elsewhere.
    const fs::path resolved = resolvedPath(given);
    if (resolved.empty()) {
        JXLogError("Resource path refused (cannot be resolved): %s", path.c_str());
        return "";
    }
    std::vector<std::string> folders = roots;
    // The document's own folder is allowed in addition to the roots, so files beside the document
    // need no root of their own.
    if (!baseFolder.empty()) {
        folders.push_back(baseFolder);
    }
    for (const std::string& folder : folders) {
        // The folder is resolved as well, because inside compares canonical paths: a root reached
        // through a symbolic link would otherwise match nothing. A root that cannot be resolved is
        // skipped.
        if (!inside(resolved, resolvedPath(fs::path(folder)))) {
            continue;
        }
        // A pipe, a socket or a device would be opened as media: a pipe blocks the edit.
        if (FileManager::isSpecial(resolved.string())) {
            JXLogError("Resource path refused (not a regular file): %s", path.c_str());
            // Ends the search instead of trying the next folder, since another root would not
            // change what kind of file this is.
            return "";
        }
        return resolved.string();
    }
    JXLogError("Resource path refused (outside the allowed folders): %s", path.c_str());
    return "";
}

// Counterpart of confine for writing a document: with the base folder "/docs/a",
// "/docs/a/img/x.png" becomes "img/x.png", which confine later joins to the base folder of that
// time. A path that cannot be expressed this way is returned as it came, without an error.
std::string NQResourcePathPolicy::relative(const std::string& path) const
{
    if (baseFolder.empty() || path.empty() || hasProtocol(path) || !fs::path(path).is_absolute()) {
        return path;
    }
    const fs::path resolved = resolvedPath(fs::path(path));
    fs::path base = resolvedPath(fs::path(baseFolder));
    if (!base.empty() && base.filename().empty()) {
        // "/docs/a/" ends in an empty component; dropping it leaves "/docs/a", so
        // lexically_relative works on folder names alone.
        base = base.parent_path(); // trailing separator
    }
    if (resolved.empty() || !inside(resolved, base)) {
        return path;
    }
    const fs::path result = resolved.lexically_relative(base);
    // The base folder itself comes out as "."; the original text is kept for it.
    return result.empty() || result == "." ? path : result.string();
}

std::string NQConfinedPackageFile(const std::string& folder, const std::string& name)
{
    const fs::path relative(name);
    bool refused = name.empty() || relative.is_absolute() || relative.has_root_name() || hasProtocol(name);
    // Looks at whole components, so "a..b.png" is accepted while "a/../b.png" is refused, even
    // though it would stay in the folder.
    for (const auto& part : relative) {
        if (part == "..") {
            refused = true;
        }
    }
    if (!refused) {
        const fs::path base = resolvedPath(fs::path(folder));
        const fs::path resolved = resolvedPath(base / relative);
        // The name has already passed as text; this second test catches a symbolic link within the
        // package that leads out of it. A package folder that cannot be resolved gives an empty
        // base, which inside rejects.
        if (!resolved.empty() && inside(resolved, base)) {
            return resolved.string();
        }
    }
    JXLogError("Package file name refused: %s", name.c_str());
    return "";
}

namespace {

// Counterpart of kindOfFolder: the two tables have to change together, or a package would read
// back as another kind than it was made with. Filter, for example, goes to 2 here and 2 goes back
// to Filter there.
AVFolderType folderKind(NQJXResourceType type)
{
    switch (type) {
    case NQJXResourceTypeSticker:
        return AVFolderTypeStickerPackage;
    case NQJXResourceTypeTextStyle:
        return static_cast<AVFolderType>(7);
    case NQJXResourceTypeTextBubble:
        return static_cast<AVFolderType>(6);
    case NQJXResourceTypeTextAnimation:
        return static_cast<AVFolderType>(8);
    case NQJXResourceTypeFilter:
        return static_cast<AVFolderType>(2);
    case NQJXResourceTypeTransition:
        return static_cast<AVFolderType>(1);
    case NQJXResourceTypeVideoAnimation:
        return static_cast<AVFolderType>(4);
    case NQJXResourceTypeVideoEffect:
        return static_cast<AVFolderType>(3);
    case NQJXResourceTypeTrackAnimation:
        return static_cast<AVFolderType>(5);
    case NQJXResourceTypeTemplate:
        return AVFolderTypeNormalTemplate;
    default:
        return AVFolderTypeNone;
    }
}

NQJXResourceType kindOfFolder(AVFolderType folder, NQJXResourceType fallback)
{
    switch (static_cast<int>(folder)) {
    case 1:
        return NQJXResourceTypeTransition;
    case 2:
        return NQJXResourceTypeFilter;
    case 3:
        return NQJXResourceTypeVideoEffect;
    case 4:
        return NQJXResourceTypeVideoAnimation;
    case 5:
        return NQJXResourceTypeTrackAnimation;
    case 6:
        return NQJXResourceTypeTextBubble;
    case 7:
        return NQJXResourceTypeTextStyle;
    case 8:
        return NQJXResourceTypeTextAnimation;
    case 66:
        return NQJXResourceTypeSticker;
    case 69:
        return NQJXResourceTypeTemplate;
    default:
        // The caller passes the type its data already holds, so an unlisted folder type leaves
        // that type as it was.
        return fallback;
    }
}

bool isPlainFileKind(int type)
{
    return type == 0 || type == 14 || type == 16 || type == 17;
}

} // namespace

// The caller receives one reference to release, and has to expect null: a composite cannot be made
// from a path.
Resource* NQJXCreateResource(NQJXResourceType type, const std::string& path)
{
    FileResourceManager* manager = FileResourceManager::shared();
    const int kind = static_cast<int>(type);
    // Tested ahead of the switch, because its default branch treats the remaining kinds as package
    // folders.
    if (isPlainFileKind(kind)) {
        FileResource* file = manager->createFileResource(path);
        if (file != nullptr && file->fileType == AVFileTypeGeneric) {
            // A generic file resource never sets its flag itself; it stands for the file, valid while it exists.
            file->valid = true;
        }
        return file;
    }
    switch (kind) {
    case NQJXResourceTypeComposite:
        return nullptr;
    case NQJXResourceTypeAudio:
        return manager->createAudioResource(path);
    case NQJXResourceTypeMedia: {
        std::string url;
        // The path of a media resource may itself be a JSON description. Null means the text is
        // not a JSON object, and it is then opened as an ordinary media path.
        std::unique_ptr<VideoSequenceData> sequence(NQJXCreateVideoSequenceDataFromJson(path, url));
        if (sequence) {
            // The key names the sequence in the manager. A description without a "url" gets a
            // newly generated one, so two unnamed sequences are not taken for the same resource.
            const std::string key = url.empty() ? Unique::GenerateID() : url;
            return manager->createVideoSequenceResource(key, *sequence);
        }
        return manager->createMediaResource(path);
    }
    default: {
        // A kind without a folder type of its own is passed on as AVFolderTypeNone.
        const AVFolderType kind = folderKind(type);
        FolderResource* folder = manager->createFolderResource(path, kind);
        if (folder != nullptr && folder->folderType != kind) {
            // The cached folder was asked for as another kind: judge it afresh, outside the cache.
            Resource::ReleaseResource(folder);
            return new FolderResource(manager, path, kind);
        }
        return folder;
    }
    }
}

TextureResource* NQJXCreateResource(unsigned int textureId, int width, int height, bool flip)
{
    auto texture = std::make_shared<GLTexture>(textureId, width, height, flip, ColorFormatRGBA);
    return new TextureResource(texture, texture->width, texture->height, texture->format);
}

CompositeResource* NQJXCreateResource(NQJXComposite* composite)
{
    // A null composite, or one that is not an NQCompositeImpl, is wrapped all the same and is
    // invalid by the constructor's test. The result is therefore not null, and callers may read it
    // without checking.
    return new CompositeResource(dynamic_cast<NQCompositeImpl*>(composite));
}

Resource* NQJXCreateResource(const NQJXResourceData& data, NQEditManagerInternal* session)
{
    switch (data.resourceType) {
    case NQJXResourceTypeTexture:
        return NQJXCreateResource(data.textureId, data.width, data.height, data.flip);
    case NQJXResourceTypeComposite: {
        // Stored data knows a composite by its id alone, so the session has to look it up. Without
        // a session the result is an invalid composite resource, not null.
        NQJXComposite* composite = session != nullptr ? session->composite(data.compositeId) : nullptr;
        return new CompositeResource(dynamic_cast<NQCompositeImpl*>(composite));
    }
    default:
        return NQJXCreateResource(data.resourceType, data.resourcePath);
    }
}

// Returns an object the caller owns, or null when the text is not a JSON object. Unknown members
// and members of the wrong type are ignored, so "{}" still gives a sequence, one without items.
// url is left untouched unless the text has a string for it.
VideoSequenceData* NQJXCreateVideoSequenceDataFromJson(const std::string& text, std::string& url)
{
    rapidjson::Document document;
    if (!JsonParse::parse(document, text, "video sequence") || !document.IsObject()) {
        return nullptr;
    }
    const auto urlMember = document.FindMember("url");
    if (urlMember != document.MemberEnd() && urlMember->value.IsString()) {
        url.assign(urlMember->value.GetString(), urlMember->value.GetStringLength());
    }
    auto* data = new VideoSequenceData();
    for (const auto& member : document.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        // rapidjson's getters require the matching type, so each one is called only after its type
        // test; a mismatch keeps the field's default.
        if (name == "width" && value.IsInt()) {
            data->width = value.GetInt();
        } else if (name == "height" && value.IsInt()) {
            data->height = value.GetInt();
        } else if (name == "rotate" && value.IsInt()) {
            data->rotation = value.GetInt();
        } else if (name == "channels" && value.IsInt()) {
            data->channels = value.GetInt();
        } else if (name == "sample_rate" && value.IsInt64()) {
            data->sampleRate = value.GetInt64();
        } else if (name == "fps" && value.IsNumber()) {
            data->fps = static_cast<float>(value.GetDouble());
        } else if (name == "list" && value.IsArray() && !value.Empty()) {
            // Running total of the durations, used as the default start of the next item:
            // durations 2, 3 and 1.5 start at 0, 2 and 5.
            double sum = 0;
            for (const auto& element : value.GetArray()) {
                // Elements that are not objects are skipped: they would add items without a file.
                if (!element.IsObject()) {
                    continue;
                }
                VideoSequenceData::VideoData item;
                item.startTime = sum;
                for (const auto& field : element.GetObject()) {
                    const std::string key(field.name.GetString(), field.name.GetStringLength());
                    if (key == "duration" && field.value.IsNumber()) {
                        item.duration = field.value.GetDouble();
                        sum += item.duration;
                    } else if (key == "path" && field.value.IsString()) {
                        item.path.assign(field.value.GetString(), field.value.GetStringLength());
                    } else if (key == "startTime" && field.value.IsNumber()) {
                        // Overrides the start of this item alone. The total is not moved: if the
                        // second of the items 2, 3 and 1.5 long starts at 10, the third still
                        // defaults to 5.
                        item.startTime = field.value.GetDouble();
                    }
                }
                data->items.push_back(item);
            }
        }
    }
    return data;
}

namespace {

struct SizeAndDuration {
    int width = 0;
    int height = 0;
    double duration = 0;
};

SizeAndDuration measure(Resource* resource)
{
    // A case fills in just what its resource has and the rest stays 0: an image reports no
    // duration and audio no size. Null or an unlisted type gives all zeros.
    SizeAndDuration out;
    if (resource == nullptr) {
        return out;
    }
    switch (resource->type) {
    case AVSourceTypeFile: {
        auto* file = static_cast<FileResource*>(resource);
        switch (file->fileType) {
        case AVFileTypeVideo: {
            auto* video = static_cast<VideoResource*>(file);
            out.width = video->metadata.width;
            out.height = video->metadata.height;
            // The correction works on the copies in out, so the metadata keeps its stored width
            // and height.
            Utils::CorrectSizeWithAngle(static_cast<int>(video->metadata.rotation), out.width, out.height);
            out.duration = video->metadata.duration;
            break;
        }
        case AVFileTypeImage: {
            auto* image = static_cast<ImageResource*>(file);
            out.width = image->metadata.width;
            out.height = image->metadata.height;
            break;
        }
        case AVFileTypeGIF: {
            auto* gif = static_cast<GIFResource*>(file);
            out.width = gif->metadata.width;
            out.height = gif->metadata.height;
            out.duration = gif->metadata.duration;
            break;
        }
        case AVFileTypeVideoSequence: {
            auto* sequence = static_cast<VideoSequenceResource*>(file);
            // Without sequence data the size and duration stay 0.
            if (sequence->sequenceData) {
                out.width = sequence->sequenceData->width;
                out.height = sequence->sequenceData->height;
                Utils::CorrectSizeWithAngle(sequence->sequenceData->rotation, out.width, out.height);
                out.duration = sequence->sequenceData->duration();
            }
            break;
        }
        case AVFileTypeAudio:
            out.duration = static_cast<AudioResource*>(file)->metadata.duration;
            break;
        case AVFileTypeFolder: {
            auto* folder = static_cast<FolderResource*>(file);
            out.width = folder->metadata.width;
            out.height = folder->metadata.height;
            out.duration = folder->metadata.duration;
            break;
        }
        default:
            break;
        }
        break;
    }
    case AVSourceTypeTexture: {
        auto* texture = static_cast<TextureResource*>(resource);
        if (texture->texture) {
            out.width = texture->texture->width;
            out.height = texture->texture->height;
        }
        break;
    }
    case AVSourceTypeComposition: {
        RenderComp* comp = static_cast<RenderCompResource*>(resource)->comp;
        if (comp != nullptr) {
            out.width = comp->width(false);
            out.height = comp->height(false);
            out.duration = comp->duration();
        }
        break;
    }
    case AVSourceTypeCustomProvider: {
        auto& provider = static_cast<CustomProviderResource*>(resource)->provider;
        if (provider) {
            const VideoSourceMetadata& metadata = provider->getMetadata();
            out.width = metadata.width;
            out.height = metadata.height;
            out.duration = metadata.duration;
        }
        break;
    }
    case AVSourceTypeEditComposite: {
        // Read from the composite at each call, so the result follows later changes of its size or
        // duration, whereas the constructor set the valid flag from the size it had then.
        NQCompositeImpl* composite = static_cast<CompositeResource*>(resource)->composite();
        if (composite != nullptr) {
            out.width = composite->width();
            out.height = composite->height();
            out.duration = composite->duration();
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// Writes the keys that NQJXCreateVideoSequenceDataFromJson reads, so a key changed here has to
// change there too. "url" is not written: a sequence made again from this text gets a generated
// key.
std::string describeSequence(const VideoSequenceData& data)
{
    return NQVideoEngine::Core::jsonText("video sequence description", [&](NQUtilTools::Writer& writer) {
        writer.StartObject();
        writer.Key("width");
        writer.Int(data.width);
        writer.Key("height");
        writer.Int(data.height);
        writer.Key("rotate");
        writer.Int(data.rotation);
        writer.Key("fps");
        NQUtilTools::writeNumber(writer, data.fps);
        writer.Key("channels");
        writer.Int(data.channels);
        writer.Key("sample_rate");
        writer.Int64(data.sampleRate);
        writer.Key("list");
        writer.StartArray();
        for (const VideoSequenceData::VideoData& item : data.items) {
            writer.StartObject();
            writer.Key("path");
            writer.String(item.path.c_str(), static_cast<rapidjson::SizeType>(item.path.size()));
            writer.Key("duration");
            NQUtilTools::writeNumber(writer, item.duration);
            writer.Key("startTime");
            // Written even where the durations would give the same value, because an explicit
            // start in the source text would otherwise be lost when the sequence is read again.
            NQUtilTools::writeNumber(writer, item.startTime);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    });
}

} // namespace

// This and the next two functions measure the resource afresh on each call; code that needs all
// three values can do it once, as NQJXGetResourceDataFromResource does.
int NQResourceWidth(Resource* resource)
{
    return measure(resource).width;
}

int NQResourceHeight(Resource* resource)
{
    return measure(resource).height;
}

double NQResourceDuration(Resource* resource)
{
    return measure(resource).duration;
}

// Sets the fields that apply to the resource and leaves the others as the caller had them, user
// data included. Null changes nothing, so data should start out fresh if leftovers from another
// resource would matter.
void NQJXGetResourceDataFromResource(Resource* resource, NQJXResourceData& data)
{
    if (resource == nullptr) {
        return;
    }
    const SizeAndDuration size = measure(resource);
    data.width = size.width;
    data.height = size.height;
    data.duration = size.duration;
    switch (resource->type) {
    case AVSourceTypeEditComposite: {
        data.resourceType = NQJXResourceTypeComposite;
        NQCompositeImpl* composite = static_cast<CompositeResource*>(resource)->composite();
        if (composite != nullptr) {
            // This id is what NQJXCreateResource later hands to the session to find the composite
            // again.
            data.compositeId = composite->uuid();
        }
        break;
    }
    case AVSourceTypeTexture: {
        data.resourceType = NQJXResourceTypeTexture;
        auto* texture = static_cast<TextureResource*>(resource);
        if (texture->texture) {
            data.textureId = texture->texture->id;
            data.flip = texture->texture->flipped;
        }
        break;
    }
    case AVSourceTypeFile: {
        auto* file = static_cast<FileResource*>(resource);
        // Set for each file type first; a video sequence replaces it below.
        data.resourcePath = file->filePath();
        switch (file->fileType) {
        case AVFileTypeVideo: {
            auto* video = static_cast<VideoResource*>(file);
            // A missing frame rate is derived: 300 frames over 10 seconds give 30. The duration
            // test prevents a division by zero, and the cast makes the division a floating-point
            // one. The result is stored in the resource's own metadata, so a later read finds it
            // there.
            if (video->metadata.fps == 0 && video->metadata.duration > 0) {
                video->metadata.fps = static_cast<double>(video->metadata.frameCount) / video->metadata.duration;
            }
            data.fps = static_cast<float>(video->metadata.fps);
            data.bitRate = video->metadata.bitRate;
            data.fileType = 3;
            data.resourceType = NQJXResourceTypeMedia;
            break;
        }
        case AVFileTypeImage:
            data.fileType = 4;
            data.resourceType = NQJXResourceTypeMedia;
            break;
        case AVFileTypeGIF:
            data.fileType = 5;
            data.resourceType = NQJXResourceTypeMedia;
            break;
        case AVFileTypeVideoSequence: {
            data.fileType = 6;
            data.resourceType = NQJXResourceTypeMedia;
            // The path of a sequence is only its cache key: the description is what makes it again.
            auto* sequence = static_cast<VideoSequenceResource*>(file);
            // Without sequence data there is nothing to describe, and the path set above remains.
            if (sequence->sequenceData) {
                data.resourcePath = describeSequence(*sequence->sequenceData);
            }
            break;
        }
        case AVFileTypeAudio: {
            auto* audio = static_cast<AudioResource*>(file);
            data.sampleRate = audio->metadata.sampleRate;
            data.channels = audio->metadata.channels;
            data.fileType = 2;
            data.resourceType = NQJXResourceTypeAudio;
            break;
        }
        case AVFileTypeGeneric:
            data.fileType = 7;
            // A generic file has no metadata of its own here, so its description comes from the
            // file name.
            data.description = FileManager::getFileName(data.resourcePath, true);
            // The plain file kinds cannot be told apart from the engine resource, so they all read
            // back as this one; a caller that knows the requested kind has to set it again
            // afterwards.
            data.resourceType = NQJXResourceTypeFont;
            break;
        case AVFileTypeFolder: {
            auto* folder = static_cast<FolderResource*>(file);
            data.fileType = 1;
            data.packageUUid = folder->metadata.uuid;
            data.description = folder->metadata.description;
            data.templateType = folder->templateType;
            // The incoming resourceType serves as the fallback, so a folder of an unlisted type
            // keeps whatever the caller had set before the call.
            data.resourceType = kindOfFolder(folder->folderType, data.resourceType);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace NQEdit
