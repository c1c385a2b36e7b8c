/*
 * Turns a template's assets into sources known by string keys, and feeds the audio track manager
 * from two places: the tracks the config lists, and the sound of videos over the time spans in
 * which they are used. Asset loading comes first in that path, because the video sounds are found
 * by looking sources up again by key. Both audio methods do nothing when there is no audio
 * manager.
 */
#include "runtime/RenderManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFFmpegReader.h"
#include "audio/AudioTrackInfo.h"
#include "audio/AudioTrackManager.h"
#include "core/ColorT.h"
#include "core/JxSeconds.h"
#include "core/Vec2i.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "media/AudioResource.h"
#include "media/VideoResource.h"
#include "template/Config.h"
#include "template/TemplateConstructorSupport.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "text/TextSourceProvider.h"
#include "tree/TimeData.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// True when the video source has a sound that can be played.
bool hasUsableAudio(AVSource* source)
{
    // A null resource, or one of another class, makes the cast yield null, so such a source counts
    // as silent.
    auto* video = dynamic_cast<VideoResource*>(source->resource());
    return video != nullptr && video->audio && video->audio->isValid();
}

} // namespace

// Builds a source for each asset and returns the keys of those that were created, in the order of
// the asset map. A failed asset does not stop the others, so an empty result can mean a null
// argument, a config of another type, no assets, or no asset that could be created.
std::vector<std::string> RenderManager::loadTemplateAsset(RenderManager* manager, Config* config)
{
    std::vector<std::string> keys;
    if (manager == nullptr || config == nullptr) {
        return keys;
    }
    auto* reader = dynamic_cast<JX1_ConfigUtils*>(config->configUtils());
    if (config->configType() != ConfigTypeJX1 || reader == nullptr) {
        JXLogError("Template assets are only loaded from JX1 templates");
        return keys;
    }
    const std::map<std::string, TemplateAsset> assets = reader->assets();

    std::map<std::string, std::string> userFiles;
    const std::vector<TemplateAsset> replaceable = config->replaceableAssets();
    const std::vector<JxReplaceableAssetInfo>& files = config->replaceableFiles();
    // The lists are paired by position: file i belongs to replaceable asset i. The shorter one
    // ends the loop, so with three assets and two files the third asset gets no user file. emplace
    // keeps the first file when a key occurs twice.
    for (size_t i = 0; i < replaceable.size() && i < files.size(); ++i) {
        userFiles.emplace(replaceable[i].key, files[i].path);
    }
    const std::map<std::string, std::string>& overrides = config->assetFiles();

    for (const auto& entry : assets) {
        const TemplateAsset& asset = entry.second;
        std::string key;
        switch (asset.type) {
        case TemplateAsset::kMedia: {
            std::string path;
            const auto user = userFiles.find(asset.key);
            if (user != userFiles.end()) {
                path = user->second;
            }
            // Looked up second so that a file set by asset key wins over one given by position.
            // Even an empty override replaces the earlier path.
            const auto chosen = overrides.find(asset.key);
            if (chosen != overrides.end()) {
                path = chosen->second;
            }
            // The names the template gives are resolved as every loader resolves them: inside its asset folder.
            key = CreateTemplateMediaSource(manager, *config, asset.key, asset, path);
            if (key.empty()) {
                JXLogError("Template asset %s: no file to open", asset.key.c_str());
                break;
            }
            // An empty path means no outside file was given, so the template's own media keeps its
            // attributes. A video supplied from outside is set to volume 1; the record is read,
            // changed and written back whole, which carries its other fields over.
            AVSource* source = path.empty() ? nullptr : manager->source(key);
            if (source != nullptr && source->isValid() && source->fileType() == AVFileTypeVideo) {
                JxReplaceableAssetInfo attributes = source->sourceExtraAttribute();
                attributes.volume = 1.0f;
                source->setSourceExtraAttribute(attributes);
            }
            break;
        }
        // The composition is looked up by name, so the manager has to know it before the assets
        // are loaded.
        case TemplateAsset::kComposition: {
            RenderComp* comp = manager->comp(asset.name);
            if (comp == nullptr) {
                JXLogError("Composition of asset %s not found: %s", asset.key.c_str(), asset.name.c_str());
                break;
            }
            key = manager->createCompSource(comp, asset.key, asset.assetJson);
            break;
        }
        case TemplateAsset::kSolid:
            // For a solid the name field holds the colour, and ColorT is built from it.
            key = manager->createSolidSource(
                ColorT<float>(asset.name), asset.width, asset.height, asset.key, asset.assetJson);
            break;
        case TemplateAsset::kText: {
            auto provider = std::make_shared<TextSourceProvider>(manager, reader->getTextLayerFps(asset.key));
            key = manager->createTextSource(provider, asset.key, asset.assetJson);
            break;
        }
        default:
            break;
        }
        // Failed creations and asset types without a case both arrive here with an empty key and
        // are left out of the result.
        if (key.empty()) {
            continue;
        }
        keys.push_back(key);
        AVSource* source = manager->source(key);
        // A source reporting 0 for either side takes both sides from the template: one that
        // reports 0 x 720 gets the asset's width and height as a pair.
        if (source != nullptr && (source->width(nullptr) == 0 || source->height(nullptr) == 0)) {
            source->setSize(Vec2i{asset.width, asset.height});
        }
    }
    return keys;
}

// Opens each track of the config before handing it over, so a file that cannot be read is logged
// and skipped while the remaining tracks are still added.
void RenderManager::pushAudioTrackToAudioManager()
{
    AudioTrackManager* audio = audioManager();
    if (audio == nullptr || mConfig == nullptr) {
        return;
    }
    for (const AudioTrackInfo& track : mConfig->audioTracks()) {
        auto reader = std::make_unique<Audio::AudioFFmpegReader>(track.path.c_str());
        if (!reader->valid()) {
            JXLogError("Invalid audio track file : %s", track.path.c_str());
            continue;
        }
        Audio::AudioTrackInfo info;
        info.id = track.id;
        info.filePath = track.path;
        // Start and in point are equal here; for video sounds below they can differ by the span's
        // offset.
        info.startTime = track.start;
        info.inPoint = track.start;
        // Start 2 with duration 5 gives an out point of 7. A duration of 0 is passed on as out
        // point 0, since adding it to the start would give an in point and out point that
        // coincide.
        info.outPoint = track.duration == 0 ? 0 : track.start + track.duration;
        info.subsectionStart = track.clipStart;
        info.subsectionEnd = track.clipEnd;
        info.gain = track.volume;
        info.fadeInTime = track.fadeIn;
        info.fadeOutTime = track.fadeOut;
        info.loop = track.loop;
        // release() ends this method's ownership of the reader. An empty id shows that no track
        // was added and is logged as FAIL.
        const std::string id = audio->addTrack(info, reader.release());
        JXLogInfo("Add audio track %s, id: %s, path : %s, inPoint: %f, outPoint: %f, start: %f, clipStart: %f, "
                  "clipEnd: %f, volume: %f, loop : %d, fadeIn: %f, fadeout: %f",
            id.empty() ? "FAIL" : "OK", id.c_str(), info.filePath.c_str(), info.inPoint, info.outPoint, info.startTime,
            info.subsectionStart, info.subsectionEnd, info.gain, info.loop ? 1 : 0, info.fadeInTime, info.fadeOutTime);
    }
}

// Adds one track for each distinct span in which a valid video with sound is heard. Ids are
// appended to trackIds, which is not cleared first, and additions that fail leave no id.
void RenderManager::addAudiosOfVideo(std::vector<std::string>& trackIds)
{
    AudioTrackManager* audio = audioManager();
    if (audio == nullptr) {
        return;
    }
    // The starting range is the whole duration at volume 1, without offset or loop; from it
    // sourceTimeRange fills spans with the times of use for each source key.
    TimeData whole;
    whole.inPoint = 0;
    whole.outPoint = duration();
    whole.startOffset = 0;
    whole.clipStart = -1;
    whole.clipEnd = -1;
    whole.loop = false;
    whole.volume = 1.0f;
    std::map<std::string, std::vector<TimeData>> spans;
    sourceTimeRange(spans, whole, nullptr, true, false);

    for (const auto& entry : spans) {
        AVSource* video = source(entry.first);
        if (video == nullptr || video->fileType() != AVFileTypeVideo || !video->isValid()) {
            continue;
        }
        std::vector<TimeData> used;
        for (const TimeData& span : entry.second) {
            if (!JxSecondsGreaterThan(span.volume, 0, true) || !hasUsableAudio(video)) {
                continue;
            }
            bool seen = false;
            // Equal spans of one source are added once, so the same sound is not laid over itself.
            // The list is kept per source: two sources showing the same file each get their
            // tracks.
            for (const TimeData& other : used) {
                seen = seen || other == span;
            }
            if (seen) {
                continue;
            }
            used.push_back(span);
            Audio::AudioTrackInfo info;
            info.filePath = video->mainFile();
            // In point 4 with offset 1.5 gives start 2.5, so the track starts 1.5 before it comes
            // in.
            info.startTime = static_cast<float>(span.inPoint - span.startOffset);
            info.inPoint = static_cast<float>(span.inPoint);
            info.outPoint = static_cast<float>(span.outPoint);
            info.subsectionStart = static_cast<float>(span.clipStart);
            info.subsectionEnd = static_cast<float>(span.clipEnd);
            info.gain = span.volume;
            info.loop = span.loop;
            JXLogInfo("Add audio of Video:  %s, inPoint: %f, outPoint: %f, start: %f, clipStart: %f, clipEnd: %f, "
                      "volume: %f",
                info.filePath.c_str(), info.inPoint, info.outPoint, info.startTime, info.subsectionStart,
                info.subsectionEnd, info.gain);
            // No reader is passed, unlike for the config tracks; the file path in info is what
            // identifies the sound.
            const std::string id = audio->addTrack(info, nullptr);
            if (!id.empty()) {
                trackIds.push_back(id);
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
