// The document model's file-format predicates.
#include <gtest/gtest.h>

#include "Model/DocumentModel.h"

using namespace NQVideoEngine::Fennick;

TEST(PluginDocumentModel, SupportedVideoFormatIsDecidedByTheLowerCasedSuffix)
{
    struct Case {
        const char* path;
        bool supported;
    };
    const Case cases[] = {
        {"/media/clip.MP4", true},
        {"clip.mov", true},
        {"song.mp3", true}, // audio suffixes are in the video list
        {"voice.m4a", true},
        {"voice.wav", false},
        {"archive.tar.gz", false},
        {"mp4", false},
        {"/media/clip.mp4.txt", false},
        {"anim.gif", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentModel::IsSupportedVideoFormat(c.path), c.supported) << c.path;
    }
}

// The one rule for a template's music: what the engine plays as music, in any case.
TEST(PluginDocumentModel, MusicFilesAreMp3AacOrWav)
{
    const struct {
        const char* path;
        bool music;
    } cases[] = {
        {"/project/song.mp3", true},
        {"song.AAC", true},
        {"song.Wav", true},
        {"song.m4a", false},
        {"song.ogg", false},
        {"song.mp3.txt", false},
        {"mp3", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentModel::IsMusicFile(c.path), c.music) << c.path;
    }
    EXPECT_EQ(DocumentModel::MusicFileFilter(), "*.mp3 *.aac *.wav");
}
