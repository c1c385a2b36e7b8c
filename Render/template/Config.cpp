/*
 * Opens a template folder or ready main-file text, picks the reader for its format, and answers
 * questions about the template through that reader. Constructors that read a template run under
 * readGuarded, which then looks for music and loads the camera or sticker settings. Every
 * constructor leaves some reader in mReader, a placeholder if need be, because the getters use it
 * without a check. On top of the reader lie the caller's overrides: background, duration, music,
 * replaceable files, providers and audio tracks.
 */
#include "template/Config.h"

#include "core/FileManager.h"
#include "core/StringUtil.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "runtime/RenderSettings.h"
#include "template/FileCodec.h"
#include "template/TemplateJson.h"
#include "template/TemplatePath.h"
#include "template/bodymovin/BM_ConfigUtils.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"

#include <rapidjson/pointer.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace NQVideoEngine {
namespace Core {

namespace {

// Pairs a JSON key with a pointer to the member it fills, so one loop can serve records of
// different types.
template <class Record> struct IntField {
    const char* key;
    int32_t Record::*field;
};

// A fresh record from the main file's object member name, or null when there is none: integer members named
// in fields set their field when they fit 32 bits, every other member goes to other(key, value, record).
template <class Record, size_t N, class Other>
std::unique_ptr<Record> readSettings(
    ConfigUtils& reader, const char* name, const IntField<Record> (&fields)[N], Other other)
{
    rapidjson::Document document;
    // Parses the whole main-file text anew on each call; the document lives only until the return,
    // so other() has to copy whatever it keeps from key and value.
    if (!TemplateJson::parse(document, reader.configContent(), true) || !document.IsObject()) {
        return nullptr;
    }
    const auto object = document.FindMember(name);
    if (object == document.MemberEnd() || !object->value.IsObject()) {
        return nullptr;
    }
    auto record = std::make_unique<Record>();
    for (const auto& member : object->value.GetObject()) {
        const char* key = member.name.GetString();
        const auto field = std::find_if(std::begin(fields), std::end(fields),
            [key](const IntField<Record>& f) { return std::strcmp(key, f.key) == 0; });
        // A key listed in fields never reaches other(), even when its value is not a usable
        // integer.
        if (field != std::end(fields)) {
            TemplateJson::readInt(member.value, (*record).*(field->field));
        } else {
            other(key, member.value, *record);
        }
    }
    return record;
}

} // namespace

Config::Config()
{
    usePlaceholderReader();
}

// Describes a template by values alone: no folder is set, and neither music nor camera or sticker
// settings are looked up.
Config::Config(int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type)
    : mFormat(ConfigTypeJX1)
    , mReader(new JX1_ConfigUtils(width, height, fps, frames, name, type))
{
}

Config::Config(std::string folder, bool summaryOnly)
    : mFolder(withSlash(std::move(folder)))
{
    struct MainFile {
        const char* name;
        ConfigType format;
    };
    // The order decides when a folder holds several main files: jx.json wins over config.json, and
    // config.json over data.json. The file found also fixes mFormat, which later selects the
    // reader's type.
    static const MainFile kMainFiles[]
        = {{"jx.json", ConfigTypeJX2}, {"config.json", ConfigTypeJX1}, {"data.json", ConfigTypeBodymovin}};
    std::string path;
    for (const MainFile& file : kMainFiles) {
        if (FileManager::exist(mFolder + file.name)) {
            path = mFolder + file.name;
            mFormat = file.format;
            break;
        }
    }
    if (path.empty()) {
        JXLogError("Template invalid: %s", mFolder.c_str());
        usePlaceholderReader();
        return;
    }
    readGuarded(path, [&] {
        std::string text;
        {
            // The codec lives only in this block, so it is gone before the reader is built from
            // text.
            FileCodec codec(FileCodec::getFileCodecVersion(path));
            if (!codec.decodePack(path)) {
                JXLogError("Template main file unreadable: %s", path.c_str());
                // Leaves only the lambda; readGuarded then finds no reader and installs the
                // placeholder.
                return;
            }
            text = codec.text();
        }
        switch (mFormat) {
        case ConfigTypeJX1:
            mReader.reset(new JX1_ConfigUtils(summaryOnly, text, true));
            break;
        case ConfigTypeJX2: {
            JX2_ConfigUtils* reader = JX2_ConfigUtils::CreateConfigUtils(text, summaryOnly, true);
            // A null result is passed on to mReader below, and readGuarded replaces it with the
            // placeholder. The interpolation flag is asked for here, while the pointer still has
            // its JX2 type.
            if (reader != nullptr) {
                mKeyInterpolationOff = !reader->interpolateKey();
            }
            mReader.reset(reader);
            break;
        }
        case ConfigTypeBodymovin:
            mReader.reset(new BM_ConfigUtils(text, summaryOnly));
            break;
        default:
            break;
        }
    });
}

// Runs read, makes sure a reader exists, then resolves the rest, in that order because
// resolveOtherProperty asks the reader for the template type. Only running out of memory is
// caught; any other exception reaches the caller of the constructor.
template <class Read> void Config::readGuarded(const std::string& what, Read read)
{
    try {
        read();
        if (!mReader) {
            usePlaceholderReader();
        }
        resolveOtherProperty();
    } catch (const std::bad_alloc&) {
        // The reader and what it read so far are freed on the way out: the template is refused.
        JXLogError("Template refused: out of memory reading %s", what.c_str());
        // Frees the half-built reader first, so that its memory is available when the placeholder
        // is allocated.
        mReader.reset();
        usePlaceholderReader();
    }
}

// For a caller that already holds the main file's text. The folder must still exist, since music,
// assets and data files are looked up in it, and type is taken as given instead of being detected
// from file names.
Config::Config(const std::string& mainFileText, std::string folder, ConfigType type)
    : mFormat(type)
    , mFolder(withSlash(std::move(folder)))
{
    JXLogInfo("Template path:%s", mFolder.c_str());
    if (!FileManager::exist(mFolder)) {
        JXLogError("Template invalid");
        usePlaceholderReader();
        return;
    }
    readGuarded(mFolder, [&] {
        switch (type) {
        case ConfigTypeBodymovin:
            mReader.reset(new BM_ConfigUtils(mainFileText, false));
            break;
        case ConfigTypeJX2: {
            JX2_ConfigUtils* reader = JX2_ConfigUtils::CreateConfigUtils(mainFileText, false, true);
            if (reader != nullptr) {
                mKeyInterpolationOff = !reader->interpolateKey();
            }
            mReader.reset(reader);
            break;
        }
        case ConfigTypeJX1:
            mReader.reset(new JX1_ConfigUtils(mainFileText, 0ul, true));
            break;
        default:
            break;
        }
    });
}

// The music file is taken over as it stands, without searching the folder again. The sticker,
// settings and camera records are cloned below, so changing them in one Config does not affect the
// other.
Config::Config(const Config& other)
    : mFormat(other.mFormat)
    , mBackgroundOverride(other.mBackgroundOverride)
    , mMusicFile(other.mMusicFile)
    , mMusicLoop(other.mMusicLoop)
    , mKeyInterpolationOff(other.mKeyInterpolationOff)
    , mMusicVolume(other.mMusicVolume)
    , mMusicFadeoutDuration(other.mMusicFadeoutDuration)
    , mFolder(other.mFolder)
    , mReplaceableFiles(other.mReplaceableFiles)
    , mReplaceJson(other.mReplaceJson)
    , mAdaptVideo(other.mAdaptVideo)
    , mAudioTracks(other.mAudioTracks)
{
    if (other.mStickerData) {
        mStickerData = std::make_unique<StickerData>(*other.mStickerData);
    }
    if (other.mSettings) {
        mSettings = std::make_shared<RenderSettings>(*other.mSettings);
    }
    if (other.mCameraData) {
        mCameraData = std::make_unique<CameraTemplateData>(*other.mCameraData);
    }
    ConfigUtils* source = other.mReader.get();
    // The reader has to be copied through its concrete type, which mFormat names. A Bodymovin
    // config that fell back to the placeholder holds a JX1 reader, so its cast gives null and the
    // check after the switch supplies a new placeholder.
    switch (mFormat) {
    case ConfigTypeBodymovin:
        if (auto* reader = dynamic_cast<BM_ConfigUtils*>(source)) {
            mReader.reset(new BM_ConfigUtils(*reader));
        }
        break;
    case ConfigTypeJX2:
        mReader.reset(JX2_ConfigUtils::CreateConfigUtils(dynamic_cast<JX2_ConfigUtils*>(source)));
        break;
    case ConfigTypeJX1:
        if (auto* reader = dynamic_cast<JX1_ConfigUtils*>(source)) {
            mReader.reset(new JX1_ConfigUtils(*reader));
        }
        break;
    default:
        break;
    }
    if (!mReader) {
        usePlaceholderReader();
    }
}

Config::~Config() = default;

std::string Config::withSlash(std::string folder)
{
    // Lets file names be appended directly: a/b becomes a/b/, while a/b/ stays as it is. An empty
    // folder becomes a single slash.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Installs a JX1 reader with zero size, rate and frame count and no template type. mFormat is left
// alone, so it can name another format than the reader has; code that casts the reader must allow
// for that.
void Config::usePlaceholderReader()
{
    mReader.reset(new JX1_ConfigUtils(0, 0, 0, 0, "", TemplateTypeNone));
}

void Config::resolveOtherProperty()
{
    // Empty when the folder holds no music file. The name is resolved as every file the template names: a link
    // that leads outside the folder, or a pipe under a music name (it would block the player that opens it), is
    // refused with the reason.
    mMusicFile.clear();
    // Tries music.mp3, bg.mp3, music.aac, bg.aac and so on, the upper-case extensions last. The
    // first acceptable file wins; a refused one leaves mMusicFile empty, so the search goes on.
    for (const char* extension : {"mp3", "aac", "wav", "MP3", "AAC", "WAV"}) {
        for (const char* stem : {"music.", "bg."}) {
            const std::string name = std::string(stem) + extension;
            if (!mMusicFile.empty() || !FileManager::exist(mFolder + name)) {
                continue;
            }
            const std::string music = TemplatePath::join(mFolder, name);
            if (!music.empty() && FileManager::isFile(music)) {
                mMusicFile = music;
            }
        }
    }
    // The type is a set of bits, and the camera bit takes precedence: a template that has it gets
    // no sticker record. The second test matches any bit from TemplateTypeSticker upwards if that
    // is a single bit; with a value of 8, the mask would drop 1, 2 and 4.
    const int type = templateType();
    if (type & TemplateTypeCamera) {
        loadCameraTemplateData();
    } else if (type & ~(TemplateTypeSticker - 1)) {
        loadStickerData();
    }
}

void Config::loadCameraTemplateData()
{
    // Loaded at most once. If the main file has no camera object the record stays null, which
    // users of mCameraData have to expect.
    if (mCameraData) {
        return;
    }
    static const IntField<CameraTemplateData> kFields[] = {
        {"loop_type", &CameraTemplateData::loopType},
        {"start_time", &CameraTemplateData::startTime},
        {"end_time", &CameraTemplateData::endTime},
        {"loop_num", &CameraTemplateData::loopNum},
        {"interval", &CameraTemplateData::interval},
        {"filling", &CameraTemplateData::fillMode},
    };
    const std::string& prefix = mReader->prefix();
    mCameraData = readSettings(*mReader, "camera", kFields,
        [&prefix](const char* key, const rapidjson::Value& value, CameraTemplateData& data) {
            if (std::strcmp(key, "loop") == 0 && value.IsBool()) {
                data.loop = value.IsTrue();
            } else if (std::strcmp(key, "camera_Key") == 0 && TemplateJson::readString(value, data.cameraKey)) {
                // The stored key carries the reader's prefix: with the prefix p_, cam becomes
                // p_cam. Without a camera_Key member the key stays empty and gets no prefix.
                data.cameraKey = prefix + data.cameraKey;
            }
        });
}

void Config::loadStickerData()
{
    if (mStickerData) {
        return;
    }
    static const IntField<StickerData> kFields[] = {
        {"anchor", &StickerData::anchor},
        {"start_time", &StickerData::startTime},
        {"end_time", &StickerData::endTime},
        {"interval", &StickerData::interval},
        {"loop_type", &StickerData::loopType},
    };
    // loop_num is handled in the callback rather than in kFields because it sets two members: the
    // count of loops and the count still remaining, which start out equal. A position counts only
    // as an array of exactly two numbers; otherwise the record's defaults stay.
    mStickerData = readSettings(
        *mReader, "sticker", kFields, [](const char* key, const rapidjson::Value& value, StickerData& data) {
            if (std::strcmp(key, "absolute") == 0 && value.IsBool()) {
                data.absolute = value.IsTrue();
            } else if (std::strcmp(key, "loop") == 0 && value.IsBool()) {
                data.loop = value.IsTrue();
            } else if (std::strcmp(key, "loop_num") == 0 && TemplateJson::readInt(value, data.loopNum)) {
                data.remainLoopNum = data.loopNum;
            } else if (std::strcmp(key, "position") == 0 && value.IsArray() && value.Size() == 2 && value[0].IsNumber()
                && value[1].IsNumber()) {
                data.positionX = static_cast<float>(value[0].GetDouble());
                data.positionY = static_cast<float>(value[1].GetDouble());
            }
        });
}

// The result is a bit set, to be tested with & rather than compared for equality.
TemplateType Config::templateType() const
{
    return mReader->getTemplateType();
}

bool Config::isValid() const
{
    return mReader && mReader->isValid();
}

std::string Config::prefix() const
{
    return mReader->prefix();
}

std::string Config::version() const
{
    return mReader->getVersion();
}

std::string Config::uiVersion() const
{
    return mReader->getUIVersion();
}

std::vector<TemplateAsset> Config::replaceableAssets() const
{
    return mReader->getReplaceableAsset();
}

// The text that readSettings parses for the camera and sticker objects.
std::string Config::configContent() const
{
    return mReader->configContent();
}

std::string Config::description() const
{
    return mReader->getDescription();
}

std::string Config::uuid() const
{
    return mReader->getUUid();
}

std::string Config::mainCompName() const
{
    return mReader->getMainCompName();
}

int Config::moduleType() const
{
    return mReader->getModuleType();
}

int Config::attrSettings() const
{
    return mReader->attrSettings();
}

// Size in the template's own pixels, before the resolution ratio that outputWidth and outputHeight
// apply.
int Config::mainCompWidth() const
{
    return mReader->getWidth();
}

int Config::mainCompHeight() const
{
    return mReader->getHeight();
}

double Config::frameRate() const
{
    return mReader->getFps();
}

// The override counts only when all four channels are zero or more, so setting a color with one
// negative channel brings the template's own background back.
ColorT<float> Config::backgroundColor() const
{
    const ColorT<float>& o = mBackgroundOverride;
    if (o.r >= 0 && o.g >= 0 && o.b >= 0 && o.a >= 0) {
        return o;
    }
    return mReader->getBackgroundColor();
}

void Config::setBackgroundColor(const ColorT<float>& color)
{
    mBackgroundOverride = color;
}

// The largest unsigned long means that no override is set. Zero is a real override and gives a
// duration of no frames.
unsigned long Config::duration() const
{
    return mDurationOverride != static_cast<unsigned long>(-1) ? mDurationOverride : mReader->getFrameCount();
}

void Config::setDuration(unsigned long frames)
{
    mDurationOverride = frames;
}

// Follows an overridden frame count: 90 frames at 30 per second give 3. A rate of zero, as the
// placeholder is given, yields 0 instead of a division by zero.
double Config::durationInSeconds() const
{
    const double fps = frameRate();
    return fps > 0 ? static_cast<double>(duration()) / fps : 0;
}

// Not const, because getSettings may have to create the settings first.
int Config::outputWidth()
{
    return getSettings()->convertByResolutionRatio(mainCompWidth());
}

int Config::outputHeight()
{
    return getSettings()->convertByResolutionRatio(mainCompHeight());
}

int64_t Config::textureBudget()
{
    return getSettings()->textureBudget();
}

// Creates default settings on first use and hands out the shared object itself, so a change made
// through the pointer affects later output sizes and the texture budget.
std::shared_ptr<RenderSettings> Config::getSettings()
{
    if (!mSettings) {
        mSettings = std::make_shared<RenderSettings>();
    }
    return mSettings;
}

std::string Config::assetFolder() const
{
    return mFolder + "assets/";
}

// Goes through TemplatePath::join, as the name may come from the template; an empty result means
// that the name was refused. assetFolder, in contrast, only appends a fixed name.
std::string Config::assetFile(const std::string& name) const
{
    return TemplatePath::join(mFolder, "assets/", name);
}

std::string Config::dataFile(const std::string& name) const
{
    return TemplatePath::join(mFolder, "datas/", name);
}

// Null when the name is refused or is not a regular file. Otherwise the codec is allocated here
// and kept nowhere else, so the caller has to delete it.
FileCodec* Config::loadDataFile(const std::string& name) const
{
    const std::string path = dataFile(name);
    if (path.empty() || !FileManager::isFile(path)) {
        return nullptr;
    }
    auto* codec = new FileCodec(FileCodec::getFileCodecVersion(path));
    codec->decodePack(path);
    return codec;
}

// An empty path removes the music, while an unsupported extension leaves the current one in place.
// The extension is compared in lower case, and m4a is accepted here although the folder search
// does not look for it. Whether the file exists is not checked; setMusicPath does that first.
void Config::setMusicFile(const std::string& path)
{
    if (path.empty()) {
        mMusicFile.clear();
        return;
    }
    const std::string extension = StringUtil::strToLower(FileManager::suffix(path));
    if (extension == "mp3" || extension == "aac" || extension == "wav" || extension == "m4a") {
        mMusicFile = path;
    }
}

void Config::setMusicPath(const std::string& path)
{
    if (FileManager::exist(path)) {
        setMusicFile(path);
    }
}

// Dynamic templates drop empty paths, while others keep them so that each entry stays at the index
// of its path: a, empty, b gives two entries in the first case and three in the second. adaptVideo
// is ignored unless the template is dynamic.
void Config::setReplaceableFilePaths(const std::vector<std::string>& paths, bool adaptVideo)
{
    const bool dynamic = (templateType() & TemplateTypeDynamic) != 0;
    mReplaceableFiles.clear();
    for (const std::string& path : paths) {
        if (dynamic && path.empty()) {
            continue;
        }
        JxReplaceableAssetInfo info;
        info.path = path;
        mReplaceableFiles.push_back(info);
    }
    if (dynamic) {
        mAdaptVideo = adaptVideo;
    }
}

bool Config::setReplaceableConfig(const std::string& json, bool adaptVideo)
{
    if (json.empty()) {
        return false;
    }
    rapidjson::Document document;
    if (!TemplateJson::parse(document, json, true) || !document.IsArray()) {
        JXLogError("ReplaceJson parse error!");
        return false;
    }
    const bool dynamic = (templateType() & TemplateTypeDynamic) != 0;
    std::vector<JxReplaceableAssetInfo> files;
    for (const rapidjson::Value& element : document.GetArray()) {
        JxReplaceableAssetInfo info;
        // Volume and loop directly on the element are read first, and those in attr replace them:
        // 0.5 outside and 0.8 in attr give 0.8. An element that is not an object simply yields
        // null from each lookup.
        if (const rapidjson::Value* volume = rapidjson::Pointer("/volume").Get(element); volume && volume->IsNumber()) {
            info.volume = static_cast<float>(volume->GetDouble());
        }
        if (const rapidjson::Value* loop = rapidjson::Pointer("/loop").Get(element); loop && loop->IsInt()) {
            info.loop = loop->GetInt();
        }
        const rapidjson::Value* attr = rapidjson::Pointer("/attr").Get(element);
        if (attr && attr->IsObject()) {
            for (const auto& member : attr->GetObject()) {
                const char* key = member.name.GetString();
                const rapidjson::Value& value = member.value;
                if (std::strcmp(key, "volume") == 0 && value.IsNumber()) {
                    info.volume = static_cast<float>(value.GetDouble());
                } else if (std::strcmp(key, "loop") == 0 && value.IsInt()) {
                    info.loop = value.GetInt();
                } else if (std::strcmp(key, "clip_start") == 0 && value.IsNumber()) {
                    info.clipStart = static_cast<float>(value.GetDouble());
                } else if (std::strcmp(key, "clip_end") == 0 && value.IsNumber()) {
                    info.clipEnd = static_cast<float>(value.GetDouble());
                } else if (std::strcmp(key, "matting") == 0 && value.IsBool()) {
                    info.matting = value.IsTrue();
                }
            }
        }
        const rapidjson::Value* mainFile = rapidjson::Pointer("/main_file").Get(element);
        // Only elements with a non-empty main_file are listed, so positions in the list can differ
        // from those in the JSON array. For a template that is not dynamic the list ends up empty
        // and just the text is kept.
        if (dynamic && mainFile && mainFile->IsString() && mainFile->GetStringLength() > 0) {
            info.path.assign(mainFile->GetString(), mainFile->GetStringLength());
            files.push_back(info);
        }
    }
    // Replaced only now: a refused document keeps the previous list and text.
    mReplaceableFiles = std::move(files);
    mReplaceJson = json;
    if (dynamic) {
        mAdaptVideo = adaptVideo;
    }
    return true;
}

// The providers replace the whole previous map, but only once the JSON has been accepted. The
// overload without providers leaves the existing map as it is.
bool Config::setReplaceableConfig(const std::string& json, ProviderMap providers, bool adaptVideo)
{
    if (!setReplaceableConfig(json, adaptVideo)) {
        return false;
    }
    mCustomProviders = std::move(providers);
    return true;
}

// Returns null for a key without a provider, so the result needs a check before use.
std::shared_ptr<BaseVideoSourceProvider> Config::getProviderByKey(const std::string& key) const
{
    const auto it = mCustomProviders.find(key);
    return it != mCustomProviders.end() ? it->second : nullptr;
}

// A later call with the same key replaces the file; an empty key is ignored.
void Config::setFileForAsset(const std::string& key, const std::string& file)
{
    if (!key.empty()) {
        mAssetFiles[key] = file;
    }
}

std::string Config::getAssetJsonForUIKey(const std::string& uiKey) const
{
    if (uiKey.empty()) {
        return "";
    }
    // The casts cover a config whose format names one reader while it holds the placeholder. In
    // that case, and for Bodymovin templates, the answer is an empty string.
    if (mFormat == ConfigTypeJX2) {
        if (const auto* reader = dynamic_cast<const JX2_ConfigUtils*>(mReader.get())) {
            return reader->getAssetJsonForUIKey(uiKey);
        }
    } else if (mFormat == ConfigTypeJX1) {
        if (const auto* reader = dynamic_cast<const JX1_ConfigUtils*>(mReader.get())) {
            return reader->getAssetJsonForUIKey(uiKey);
        }
    }
    return "";
}

// A generated id is also written back into the caller's track, while the list keeps its own copy,
// so later changes to track have no effect here. An id that the caller supplies is not compared
// with those already listed.
std::string Config::addAudioTrack(AudioTrackInfo& track)
{
    if (track.id.empty()) {
        track.id = Unique::GenerateID();
    }
    mAudioTracks.push_back(track);
    return track.id;
}

} // namespace Core
} // namespace NQVideoEngine
