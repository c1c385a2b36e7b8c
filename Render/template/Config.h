#pragma once

#include "core/ColorT.h"
#include "media/JxReplaceableAssetInfo.h"
#include "template/AudioTrackInfo.h"
#include "template/CameraTemplateData.h"
#include "template/ConfigType.h"
#include "template/ConfigUtils.h"
#include "template/StickerData.h"
#include "template/TemplateAsset.h"
#include "template/TemplateType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FileCodec;

namespace NQVideoEngine {
namespace Core {

class BaseVideoSourceProvider;
class RenderSettings;

// The handle of one template: its main file and reader, music, camera and sticker settings, and what the
// caller adds before the template is played (replacement files and document, overrides, audio tracks,
// frame providers).
class Config {
public:
    using ProviderMap = std::map<std::string, std::shared_ptr<BaseVideoSourceProvider>>;

    // An empty, invalid handle (no folder, no main file).
    Config();
    // A template without files, described by its summary.
    Config(int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type);
    // Opens a template folder; with summaryOnly the reader loads only the main file's top-level fields.
    Config(std::string folder, bool summaryOnly);
    // A handle on main-file text the caller holds, for the template in folder.
    Config(const std::string& mainFileText, std::string folder, ConfigType type);
    Config(const Config& other);
    Config& operator=(const Config&) = delete;
    virtual ~Config();

    // Main-file format.
    ConfigType configType() const { return mFormat; }
    // The format reader; never null.
    ConfigUtils* configUtils() const { return mReader.get(); }

    TemplateType templateType() const;
    bool isValid() const;
    std::string prefix() const;
    std::string version() const;
    std::string uiVersion() const;
    std::vector<TemplateAsset> replaceableAssets() const;
    std::string configContent() const;
    std::string description() const;
    std::string uuid() const;
    std::string mainCompName() const;
    int moduleType() const;
    int attrSettings() const;
    int mainCompWidth() const;
    int mainCompHeight() const;
    double frameRate() const;

    // The override when none of its components is below 0, else the template's colour.
    ColorT<float> backgroundColor() const;
    // A negative component switches the override off.
    void setBackgroundColor(const ColorT<float>& color);
    // Frames: the override when set, else the template's frame count.
    unsigned long duration() const;
    void setDuration(unsigned long frames);
    // 0 when the frame rate is not above 0.
    double durationInSeconds() const;
    int outputWidth();
    int outputHeight();
    // Made with its defaults on first use; owned by the handle (a copied handle makes its own); never null.
    std::shared_ptr<RenderSettings> getSettings();
    // The settings' texture budget in bytes.
    int64_t textureBudget();

    // The template folder, ending in "/".
    const std::string& folder() const { return mFolder; }
    std::string assetFolder() const;
    // folder + "assets/" + name, or an empty text when name could leave the asset folder, or the asset folder,
    // through links, the template folder.
    std::string assetFile(const std::string& name) const;
    // folder + "datas/" + name, or an empty text when name could leave the data folder, or the data folder the
    // template folder.
    std::string dataFile(const std::string& name) const;
    // A new codec holding the decoded text of an existing data file, else null; the caller owns it.
    FileCodec* loadDataFile(const std::string& name) const;

    const std::string& musicFile() const { return mMusicFile; }
    // Accepts an empty path (no music) or a path ending in mp3, aac, wav or m4a, in any letter case.
    void setMusicFile(const std::string& path);
    // As setMusicFile, for an existing file only (an empty path changes nothing).
    void setMusicPath(const std::string& path);
    bool musicLoop() const { return mMusicLoop; }
    void setMusicLoop(bool loop) { mMusicLoop = loop; }
    float musicVolume() const { return mMusicVolume; }
    void setMusicVolume(float volume) { mMusicVolume = volume; }
    float musicFadeoutDuration() const { return mMusicFadeoutDuration; }
    void setMusicFadeoutDuration(float seconds) { mMusicFadeoutDuration = seconds; }

    // True when a JX2 main file turns key interpolation off ("interpolate_key" false).
    bool keyInterpolationOff() const { return mKeyInterpolationOff; }
    // Set by the editing API before a JX1 package template is built: its keyframes then hold.
    void setKeyInterpolationOff(bool off) { mKeyInterpolationOff = off; }

    // Replacement files, one record per path.
    void setReplaceableFilePaths(const std::vector<std::string>& paths, bool adaptVideo);
    const std::vector<JxReplaceableAssetInfo>& replaceableFiles() const { return mReplaceableFiles; }
    // Takes a replacement document (a JSON array); false, with everything kept as it was, when it is empty or
    // not an array.
    bool setReplaceableConfig(const std::string& json, bool adaptVideo);
    // As above; on success the custom providers become a copy of providers.
    bool setReplaceableConfig(const std::string& json, ProviderMap providers, bool adaptVideo);
    std::shared_ptr<BaseVideoSourceProvider> getProviderByKey(const std::string& key) const;
    const ProviderMap& customProviders() const { return mCustomProviders; }
    void clearCustomProviders() { mCustomProviders.clear(); }
    // Keys of the sources made for custom providers; kept by the replacement manager.
    std::set<std::string>& providerSourceKeys() { return mProviderSourceKeys; }
    const std::string& replaceJson() const { return mReplaceJson; }
    bool adaptVideo() const { return mAdaptVideo; }
    void setAdaptVideo(bool adapt) { mAdaptVideo = adapt; }
    // A file the caller chose for an asset; ignored for an empty key.
    void setFileForAsset(const std::string& key, const std::string& file);
    const std::map<std::string, std::string>& assetFiles() const { return mAssetFiles; }

    // JSON text of the asset with the UI key (JX1 and JX2 templates); empty when none.
    std::string getAssetJsonForUIKey(const std::string& uiKey) const;

    std::vector<AudioTrackInfo>& audioTracks() { return mAudioTracks; }
    const std::vector<AudioTrackInfo>& audioTracks() const { return mAudioTracks; }
    // Appends a copy of the track, giving it a new identifier when it has none; returns the identifier.
    std::string addAudioTrack(AudioTrackInfo& track);

    StickerData* stickerData() const { return mStickerData.get(); }
    CameraTemplateData* cameraTemplateData() const { return mCameraData.get(); }
    // Read the main file's "camera" and "sticker" objects; each is loaded once.
    void loadCameraTemplateData();
    void loadStickerData();

private:
    void usePlaceholderReader();
    // Music file, camera and sticker settings.
    void resolveOtherProperty();
    // Runs read (which makes the reader), then takes the other properties; an allocation that fails on the way
    // refuses the template (logged, naming what) instead of ending the process.
    template <class Read> void readGuarded(const std::string& what, Read read);
    static std::string withSlash(std::string folder);

    ConfigType mFormat = ConfigTypeNone;
    ColorT<float> mBackgroundOverride{-1, -1, -1, -1};
    unsigned long mDurationOverride = static_cast<unsigned long>(-1);
    std::string mMusicFile;
    bool mMusicLoop = true;
    bool mKeyInterpolationOff = false;
    float mMusicVolume = 1.0f;
    float mMusicFadeoutDuration = 0;
    std::string mFolder;
    std::vector<JxReplaceableAssetInfo> mReplaceableFiles;
    std::map<std::string, std::string> mAssetFiles;
    std::string mReplaceJson;
    bool mAdaptVideo = false;
    std::vector<AudioTrackInfo> mAudioTracks;
    std::unique_ptr<StickerData> mStickerData;
    std::shared_ptr<RenderSettings> mSettings;
    std::unique_ptr<CameraTemplateData> mCameraData;
    std::unique_ptr<ConfigUtils> mReader;
    ProviderMap mCustomProviders;
    std::set<std::string> mProviderSourceKeys;
};

} // namespace Core
} // namespace NQVideoEngine
