/*
 * Builds small templates in code, hands them to a RenderManager and checks which audio tracks and
 * sources come out. Test media are generated with ffmpeg on first use and then reused by name
 * within the process. Tracks reach the audio manager in two ways, from the template's own track
 * list and from the sound of videos shown by layers, and both are read back through allTracks().
 * The asset tests go through loadTemplateAsset, which returns the keys that became sources.
 * Rejected input is checked through the captured log as well as through the missing track or
 * source.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioReader.h"
#include "audio/AudioTrackManager.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/ProcessUtil.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using NQVideoEngine::Audio::AudioTrack;

namespace {

// Tests run in parallel processes: one folder per process.
const std::string kWork = std::string(NQ_TEST_WORK_DIR) + "/template_audio_" + std::to_string(getpid()) + "/";
// Frame rate of the compositions and of every TimeUnit made by sec(). The configs below are 250
// frames long, so at this rate they last 10 seconds, longer than any track or layer placed in
// them.
constexpr double kFps = 25.0;

// A media file made once per test process with the ffmpeg command line.
std::string media(const std::string& name, const std::vector<std::string>& args)
{
    // The name alone identifies a file: a second call with the same name returns the existing file
    // and ignores its arguments. Different content therefore needs a different name.
    const std::string path = kWork + name;
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(kWork);
        std::vector<std::string> all{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        all.insert(all.end(), args.begin(), args.end());
        // ffmpeg applies options to the file that follows them, so the output path has to come
        // last.
        all.push_back(path);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(nqtest::runProgram("ffmpeg", all).status, 0) << name;
    }
    return path;
}

std::string sineWav()
{
    return media("sine_1s.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"});
}

std::string sineM4a()
{
    // AAC stores sound in whole frames of samples, so the length read back can differ slightly
    // from 2 seconds. The checks on it allow a tolerance.
    return media("sine_2s.m4a", {"-f", "lavfi", "-i", "sine=frequency=660:duration=2", "-c:a", "aac"});
}

std::string videoWithSound()
{
    return media("clip_sound.mp4",
        {"-f", "lavfi", "-i", "color=c=red:s=16x16:r=10:d=2", "-f", "lavfi", "-i", "sine=duration=2", "-c:v", "mpeg4",
            "-c:a", "aac", "-shortest"});
}

std::string videoWithoutSound()
{
    // The option -an leaves the file without any audio stream, which is a different case from a
    // layer whose sound is switched off.
    return media("clip_mute.mp4", {"-f", "lavfi", "-i", "color=c=blue:s=16x16:r=10:d=2", "-c:v", "mpeg4", "-an"});
}

TimeUnit sec(double s)
{
    return TimeUnit(s, kFps);
}

// A layer of the main composition showing the source from start, visible from in for duration seconds.
RenderAVLayer* show(RenderManager& manager, const std::string& key, double start, double in, double duration)
{
    // The start time says where second 0 of the source falls, the in point where the layer becomes
    // visible. With start 0 and in 1 the layer therefore opens on second 1 of its source. The
    // tests keep using the returned pointer after addLayer and do not delete it.
    auto* layer = new RenderAVLayer(&manager);
    layer->setLayerStartTime(sec(start));
    layer->setLayerInPoint(sec(in));
    layer->setLayerDuration(sec(duration));
    manager.addLayer(layer, false, LayerGroupContent);
    layer->setSourceID(key, true);
    return layer;
}

} // namespace

// Template tracks reach the audio manager with their timing; an unreadable file and an invalid range are logged and
// the other tracks still added, each owning its reader.
TEST_F(GLTest, TemplateAudioTracksReachTheAudioManager)
{
    Config config(8, 6, kFps, 250, "main", TemplateTypeNormal);
    AudioTrackInfo timed;
    timed.id = "timed";
    timed.path = sineWav();
    // Start 2 and duration 3 must come out as in point 2 and out point 5, although the file itself
    // lasts only one second.
    timed.start = 2;
    timed.duration = 3;
    config.addAudioTrack(timed);
    AudioTrackInfo missing;
    missing.path = kWork + "no_such_file.wav";
    config.addAudioTrack(missing);
    AudioTrackInfo backwards;
    backwards.path = sineWav();
    // The file is readable, so only the clip range, whose end lies before its start, can cause the
    // rejection.
    backwards.clipStart = 0.8f;
    backwards.clipEnd = 0.2f;
    config.addAudioTrack(backwards);
    AudioTrackInfo whole;
    whole.path = sineM4a();
    whole.clipStart = 0.5f;
    whole.loop = true;
    whole.volume = 0.25f;
    whole.fadeIn = 0.1f;
    whole.fadeOut = 0.2f;
    // This track has no id of its own, so the returned one is kept to look the track up in the
    // audio manager later.
    const std::string wholeId = config.addAudioTrack(whole);

    RenderManager manager(&config, false, 0, -1);
    ASSERT_NE(manager.audioManager(), nullptr);
    const std::string log = nqtest::captureLog([&] { manager.pushAudioTrackToAudioManager(); });
    EXPECT_NE(log.find("Invalid audio track file : " + missing.path), std::string::npos) << log;
    // Both clip values are logged as -1 because the track never set them; -1 stands for no limit
    // given. The out point is the start plus the duration, 2 + 3 = 5.
    EXPECT_NE(log.find("Add audio track OK, id: timed, path : " + timed.path
                  + ", inPoint: 2.000000, outPoint: "
                    "5.000000, start: 2.000000, clipStart: -1.000000, clipEnd: -1.000000, volume: 1.000000, "
                    "loop : 0, fadeIn: 0.000000, fadeout: 0.000000"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Add audio track FAIL, id: , path : " + backwards.path), std::string::npos) << log;

    const auto& tracks = manager.audioManager()->allTracks();
    // Four tracks went in and two were refused. The remaining two keep the order in which they
    // were added, which the indexes below rely on.
    ASSERT_EQ(tracks.size(), 2u);
    const AudioTrack& first = *tracks[0];
    EXPECT_EQ(first.id, "timed");
    EXPECT_EQ(first.filePath, timed.path);
    EXPECT_FLOAT_EQ(first.startTime, 2);
    EXPECT_FLOAT_EQ(first.inPoint, 2);
    EXPECT_FLOAT_EQ(first.outPoint, 5);
    // This is the length of the file, not the 3 seconds requested for the track.
    EXPECT_NEAR(first.sourceDuration, 1.0, 0.05);
    ASSERT_TRUE(first.reader);
    EXPECT_TRUE(first.reader->valid());

    const AudioTrack* second = manager.audioManager()->getTrackInfo(wholeId);
    ASSERT_NE(second, nullptr);
    // Looking up by id must give the very object held in the list, not a copy.
    EXPECT_EQ(second, tracks[1].get());
    EXPECT_FLOAT_EQ(second->outPoint, 0) << "a duration of 0 leaves the out point at 0";
    EXPECT_FLOAT_EQ(second->subsectionStart, 0.5f);
    EXPECT_FLOAT_EQ(second->subsectionEnd, -1);
    EXPECT_TRUE(second->loop);
    EXPECT_FLOAT_EQ(second->gain, 0.25f);
    EXPECT_FLOAT_EQ(second->fadeInTime, 0.1f);
    EXPECT_FLOAT_EQ(second->fadeOutTime, 0.2f);
    EXPECT_NEAR(second->sourceDuration, 2.0, 0.1);
    // The clip start is also kept as a sample position: 0.5 seconds at 44100 Hz is sample 22050.
    // One sample of difference is allowed for rounding.
    EXPECT_NEAR(static_cast<double>(second->subsectionStartSample), 0.5 * second->reader->sampleRate(), 1);
}

// The sound of the videos in the main composition: one track per distinct use, none for muted or silent videos.
TEST_F(GLTest, VideoSoundGivesOneTrackPerDistinctUse)
{
    struct Layer {
        bool sound; // which video the layer shows
        double start, in, duration;
        bool audioOn;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        size_t tracks;
    };
    // Uses are merged only if both range and offset agree. {0, 0, 2} twice gives one track. {0, 1,
    // 1} and {1, 1, 1} are both visible from second 1 to 2, but the first plays the file from
    // second 1 and the other from its beginning, so they give two.
    const std::vector<Case> cases = {
        {"one use", {{true, 1, 1, 2, true}}, 1},
        {"equal ranges", {{true, 0, 0, 2, true}, {true, 0, 0, 2, true}}, 1},
        {"different ranges", {{true, 0, 0, 2, true}, {true, 3, 3, 1, true}}, 2},
        {"same range, other offset", {{true, 0, 1, 1, true}, {true, 1, 1, 1, true}}, 2},
        {"muted layer", {{true, 0, 0, 2, false}}, 0},
        {"video without sound", {{false, 0, 0, 2, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own config and manager, otherwise tracks of earlier cases would be
        // counted again.
        Config config(8, 6, kFps, 250, "main", TemplateTypeNormal);
        RenderManager manager(&config, false, 0, -1);
        // Both sources exist in every case, whether or not a layer shows them. The muted case thus
        // also shows that a source with sound adds no track by itself.
        const std::string loud = manager.createAVFileSource(videoWithSound(), "loud", 0, "", true);
        const std::string mute = manager.createAVFileSource(videoWithoutSound(), "mute", 0, "", true);
        ASSERT_TRUE(manager.source(loud)->isValid());
        ASSERT_TRUE(manager.source(mute)->isValid());
        for (const Layer& l : c.layers) {
            show(manager, l.sound ? loud : mute, l.start, l.in, l.duration)->setAudioEnabled(l.audioOn);
        }
        // The list starts with an entry to prove that ids are appended and not replaced. This is
        // why the expected size is one more than the track count and track i is compared with
        // ids[i + 1].
        std::vector<std::string> ids{"kept"};
        const std::string log = nqtest::captureLog([&] { manager.addAudiosOfVideo(ids); });
        ASSERT_EQ(ids.size(), c.tracks + 1) << log;
        EXPECT_EQ(ids.front(), "kept");
        const auto& tracks = manager.audioManager()->allTracks();
        ASSERT_EQ(tracks.size(), c.tracks);
        for (size_t i = 0; i < tracks.size(); ++i) {
            EXPECT_EQ(tracks[i]->id, ids[i + 1]);
            EXPECT_EQ(tracks[i]->filePath, videoWithSound());
            EXPECT_NE(log.find("Add audio of Video:  " + videoWithSound() + ", inPoint: "), std::string::npos);
        }
        // Only the case "one use" passes this condition; "equal ranges" also yields one track but
        // has two layers starting at 0. Start 1, in 1 and duration 2 must give an out point of 3.
        if (c.tracks == 1 && c.layers.size() == 1) {
            EXPECT_FLOAT_EQ(tracks[0]->startTime, 1);
            EXPECT_FLOAT_EQ(tracks[0]->inPoint, 1);
            EXPECT_FLOAT_EQ(tracks[0]->outPoint, 3);
            EXPECT_FLOAT_EQ(tracks[0]->gain, 1);
        }
    }
}

// With the audio manager switched off in the template's settings neither operation does anything.
TEST_F(GLTest, WithoutAudioManagerNothingHappens)
{
    Config config(8, 6, kFps, 250, "main", TemplateTypeNormal);
    // Switched off before the manager is built. A valid track and an audible video are still
    // supplied, so an empty result cannot come from a lack of input.
    config.getSettings()->setAudioManagerEnabled(false);
    AudioTrackInfo track;
    track.path = sineWav();
    config.addAudioTrack(track);
    RenderManager manager(&config, false, 0, -1);
    show(manager, manager.createAVFileSource(videoWithSound(), "loud", 0, "", true), 0, 0, 2);
    EXPECT_EQ(manager.audioManager(), nullptr);
    std::vector<std::string> ids;
    const std::string log = nqtest::captureLog([&] {
        manager.pushAudioTrackToAudioManager();
        manager.addAudiosOfVideo(ids);
    });
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(log.find("Add audio"), std::string::npos) << log;
    // Checked again after the calls, to show that neither of them creates an audio manager on
    // demand.
    EXPECT_EQ(manager.audioManager(), nullptr);
}

// The assets of a JX1 template become sources in key order: solids, image sequences from the asset folder,
// overridden media, compositions and texts; other kinds and unusable assets create nothing.
TEST_F(GLTest, TemplateAssetsBecomeSourcesInKeyOrder)
{
    // A template without a folder reads its assets from "assets/" under the working folder.
    const std::filesystem::path assets = std::filesystem::current_path() / "assets";
    std::filesystem::create_directories(assets);
    for (int i = 0; i < 3; ++i) {
        media(
            "audio_pic_" + std::to_string(i) + ".png", {"-f", "lavfi", "-i", "color=c=green:s=4x4", "-frames:v", "1"});
        // The assets folder is not tied to the process, so copies from an earlier run may still be
        // there. Without overwrite_existing, copy_file would throw on them.
        std::filesystem::copy_file(kWork + "audio_pic_" + std::to_string(i) + ".png",
            assets / ("audio_pic_" + std::to_string(i) + ".png"), std::filesystem::copy_options::overwrite_existing);
    }

    Config config(8, 6, kFps, 250, "main", TemplateTypeNormal);
    auto* reader = dynamic_cast<JX1_ConfigUtils*>(config.configUtils());
    ASSERT_NE(reader, nullptr);
    RenderManager manager(&config, false, 0, -1);
    // Created before the assets are loaded, because d_comp refers to it by the returned key.
    const std::string pre = manager.createPreComp(8, 6, 50, kFps, "pre");
    ASSERT_FALSE(pre.empty());

    const auto asset = [&](const std::string& key, int type, const std::string& name, int num = 0,
                           const std::vector<std::string>& preset = {}) {
        TemplateAsset a;
        a.key = key;
        a.type = type;
        a.name = name;
        a.num = num;
        a.preset = preset;
        a.width = 40;
        a.height = 20;
        a.assetJson = "{\"key\":\"" + key + "\"}";
        // Adding succeeds for the unusable assets too; they are only turned down when
        // loadTemplateAsset runs.
        EXPECT_TRUE(reader->addAsset(a));
    };
    // Added first although its key sorts after most others, so the expected result cannot simply
    // be the order of insertion.
    asset("f_text", TemplateAsset::kText, "");
    asset("a_solid", TemplateAsset::kSolid, "#ff0000");
    // With a count of 3 the name stands for audio_pic_0.png to audio_pic_2.png: the index goes in
    // front of the extension.
    asset("b_seq", TemplateAsset::kMedia, "audio_pic.png", 3);
    asset("c_video", TemplateAsset::kMedia, "placeholder.png");
    asset("d_comp", TemplateAsset::kComposition, pre);
    asset("e_nocomp", TemplateAsset::kComposition, "nowhere");
    asset("g_other", 2, "x");
    asset("h_escape", TemplateAsset::kMedia, "../../escape.png", 2);
    // A preset file was opened as named, outside the asset folder too.
    asset("i_preset", TemplateAsset::kMedia, "x.png", 0, {kWork + "audio_pic_0.png"});
    // No placeholder.png is created here; the asset becomes a source through this replacement.
    config.setFileForAsset("c_video", videoWithSound());

    std::vector<std::string> keys;
    const std::string log = nqtest::captureLog([&] { keys = RenderManager::loadTemplateAsset(&manager, &config); });
    EXPECT_EQ(keys, (std::vector<std::string>{"a_solid", "b_seq", "c_video", "d_comp", "f_text"})) << log;
    EXPECT_NE(log.find("nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("h_escape"), std::string::npos) << log;
    EXPECT_NE(log.find("i_preset"), std::string::npos) << log;
    EXPECT_EQ(manager.source("g_other"), nullptr);
    EXPECT_EQ(manager.source("i_preset"), nullptr);

    AVSource* solid = manager.source("a_solid");
    EXPECT_EQ(solid->sourceType(), AVSourceTypeSolid);
    EXPECT_EQ(solid->width(nullptr), 40);
    EXPECT_EQ(solid->height(nullptr), 20);
    // The asset's JSON text travels unchanged to its source.
    EXPECT_EQ(solid->getConfigJson(), "{\"key\":\"a_solid\"}");

    AVSource* sequence = manager.source("b_seq");
    EXPECT_EQ(sequence->fileType(), AVFileTypeImageSequence);
    for (unsigned long i = 0; i < 3; ++i) {
        EXPECT_EQ(
            std::filesystem::path(sequence->getFullFilePath(i)).filename(), "audio_pic_" + std::to_string(i) + ".png");
    }

    AVSource* video = manager.source("c_video");
    EXPECT_EQ(video->mainFile(), videoWithSound()) << "the file chosen for the asset replaces its own";
    EXPECT_EQ(video->fileType(), AVFileTypeVideo);
    EXPECT_FLOAT_EQ(video->sourceExtraAttribute().volume, 1.0f);

    EXPECT_EQ(manager.source("d_comp")->sourceComp(), manager.comp(pre));
    EXPECT_EQ(manager.source("f_text")->sourceType(), AVSourceTypeText);
    EXPECT_EQ(manager.source("f_text")->width(nullptr), 40) << "a source without a size takes the asset's";
}

// Only JX1 templates list their assets this way.
TEST_F(GLTest, TemplateAssetsNeedAJX1Template)
{
    Config config(8, 6, kFps, 250, "main", TemplateTypeNormal);
    RenderManager manager(&config, false, 0, -1);
    // A default Config is not a JX1 template, even though the manager itself was built on one that
    // is.
    Config other;
    // The initial entry makes sure that the empty list checked below really comes from the call.
    std::vector<std::string> keys{"x"};
    const std::string log = nqtest::captureLog([&] { keys = RenderManager::loadTemplateAsset(&manager, &other); });
    EXPECT_TRUE(keys.empty());
    EXPECT_NE(log.find("Template assets are only loaded from JX1 templates"), std::string::npos) << log;
    EXPECT_TRUE(RenderManager::loadTemplateAsset(nullptr, &config).empty());
}
