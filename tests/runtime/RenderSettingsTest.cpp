/*
 * Checks RenderSettings as a plain value without any GL context: defaults, the range of the
 * resolution ratio, the rounding of scaled sizes and the metadata cache keyed by file name. The
 * cache tests make real clips with the ffmpeg command line. They compare the returned pointers to
 * tell a cached record from a new probe.
 */
#include "runtime/RenderSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace NQVideoEngine::Core;

namespace {

// The process id keeps test processes that run side by side from overwriting each other's clips.
std::string workFile(const std::string& name)
{
    return std::string(NQ_TEST_WORK_DIR) + "/settings-" + std::to_string(getpid()) + "-" + name;
}

// A short clip made with the ffmpeg command line; false when it could not be made.
bool makeClip(const std::string& path, const std::string& size)
{
    // The command goes through a shell with the path in single quotes, so the path must not
    // contain one. One second at 10 frames per second gives ten frames, and -y replaces a leftover
    // file without asking.
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=gray:s=" + size
        + ":r=10:d=1 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST(RenderSettingsTest, DefaultsAndCacheBudget)
{
    RenderSettings settings;
    EXPECT_TRUE(settings.audioManagerEnabled());
    EXPECT_FALSE(settings.sourceCacheEnabled());
    EXPECT_EQ(settings.sourceCacheSize(), 314572800);
    EXPECT_FALSE(settings.loopAsset());
    EXPECT_EQ(settings.resolutionRatio(), 1.0f);
    EXPECT_FALSE(settings.mipmapEnabled());
    EXPECT_FALSE(settings.anisotropicEnabled());
    EXPECT_TRUE(settings.videoMetadataCache().empty());

    // A megabyte is 1024 * 1024 bytes here: 500 give 524288000, and the default of 314572800 is
    // 300 of them. The other setter takes bytes, so 7 stays 7.
    settings.setSourceCacheSizeInMb(500);
    EXPECT_EQ(settings.sourceCacheSize(), 524288000);
    settings.setSourceCacheSize(7);
    EXPECT_EQ(settings.sourceCacheSize(), 7);
}

TEST(RenderSettingsTest, ResolutionRatioAcceptsOnlyZeroToTwo)
{
    const struct {
        float ratio;
        float expected;
    } cases[] = {{2.0f, 2.0f}, {0.0f, 0.5f}, {-1.0f, 0.5f}, {2.5f, 0.5f}, {0.01f, 0.01f}};
    for (const auto& c : cases) {
        RenderSettings settings;
        // Setting 0.5 first shows that a refused ratio keeps the previous value; a reset to the
        // default would read 1.0. Zero is refused and 2.0 is still accepted.
        settings.setResolutionRatio(0.5f);
        settings.setResolutionRatio(c.ratio);
        EXPECT_EQ(settings.resolutionRatio(), c.expected) << c.ratio;
    }
    RenderSettings settings;
    settings.setResolutionRatio(RenderSettings::ResolutionRatio75);
    EXPECT_FLOAT_EQ(settings.resolutionRatio(), 0.75f);
}

// Scaled values are rounded down, not towards zero: 101 * 0.5 is 50.5 and gives 50, -3 * 0.5 is
// -1.5 and gives -2. A product a hair under a whole number still counts as that number, as
// 0.3333333 * 3 gives 1.
TEST(RenderSettingsTest, ConvertByResolutionRatio)
{
    const struct {
        float ratio;
        int value;
        int expected;
    } cases[] = {
        {0.5f, 101, 50},
        {0.3333333f, 3, 1},
        {1.0f, 12345, 12345},
        {1.0f, -7, -7},
        {0.75f, 1001, 750},
        {2.0f, 3, 6},
        {0.5f, -3, -2},
    };
    for (const auto& c : cases) {
        RenderSettings settings;
        settings.setResolutionRatio(c.ratio);
        EXPECT_EQ(settings.convertByResolutionRatio(c.value), c.expected) << c.ratio << " x " << c.value;
    }
}

TEST(RenderSettingsTest, MetadataCacheProbesAFileOnce)
{
    const std::string clip = workFile("clip.mp4");
    ASSERT_TRUE(makeClip(clip, "32x16"));
    RenderSettings settings;
    EXPECT_EQ(settings.findMetadataByName(clip), nullptr) << "a lookup by name never probes";

    // The record belongs to the settings; the test only holds a pointer to it.
    VideoSourceMetadata* first = settings.findVideoMetaData(clip);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasVideo);
    EXPECT_EQ(first->width, 32);
    EXPECT_EQ(first->height, 16);

    // Served from the cache: the file is not read again.
    ASSERT_EQ(unlink(clip.c_str()), 0);
    EXPECT_EQ(settings.findVideoMetaData(clip), first);
    EXPECT_TRUE(first->hasVideo);

    // A copy of the settings carries its own copy of the cache.
    RenderSettings copy(settings);
    ASSERT_NE(copy.findMetadataByName(clip), nullptr);
    EXPECT_EQ(copy.findMetadataByName(clip)->width, 32);

    // Dropping the record forces a new probe, which now fails because the file was deleted above.
    // The pointer in first must not be used from here on.
    settings.removeVideoSourceMetadata(clip);
    VideoSourceMetadata* reprobed = settings.findVideoMetaData(clip);
    ASSERT_NE(reprobed, nullptr);
    EXPECT_FALSE(reprobed->hasVideo) << "a file that cannot be opened is kept with an empty record";
    EXPECT_EQ(settings.findVideoMetaData(clip), reprobed);

    VideoSourceMetadata described;
    described.hasVideo = true;
    described.width = 640;
    // Replaces the empty record, so a caller can describe a file that cannot be probed.
    settings.addVideoSourceMetadata(clip, described);
    EXPECT_EQ(settings.findVideoMetaData(clip)->width, 640);
    settings.clearVideoSourceMetadata();
    EXPECT_EQ(settings.findMetadataByName(clip), nullptr);
}

TEST(RenderSettingsTest, GifMetadataIsProbedAsAnimation)
{
    const std::string gif = workFile("anim.gif");
    ASSERT_TRUE(makeClip(gif, "24x12"));
    RenderSettings settings;
    VideoSourceMetadata* metadata = settings.findGifMetaData(gif);
    ASSERT_NE(metadata, nullptr);
    EXPECT_TRUE(metadata->hasVideo);
    EXPECT_EQ(metadata->width, 24);
    EXPECT_EQ(metadata->height, 12);
    // More than one frame sets an animation apart from a still picture.
    EXPECT_GT(metadata->frameCount, 1);
    unlink(gif.c_str());
}
