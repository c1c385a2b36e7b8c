/*
 * Checks how MediaPathResolver builds the names of reduced-size variants and which existing file
 * it picks. The second test adds files to a fresh directory step by step, so each group of checks
 * relies on the files made before it.
 */
#include "media/MediaPathResolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

TEST(MediaPathResolverTest, SuffixGoesBeforeTheExtensionOfTheFileName)
{
    // Only the last dot of the file name starts an extension: dots in directories do not count,
    // nor does the leading dot of .hidden.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/m/clip.mp4", "/m/clip_jx50.mp4"},
        {"/m/clip", "/m/clip_jx50"},
        {"clip", "clip_jx50"},
        {"./clip.mp4", "./clip_jx50.mp4"},
        {"../x/c.mp4", "../x/c_jx50.mp4"},
        {"/m/a.b/clip", "/m/a.b/clip_jx50"},
        {"/m/a.b/clip.tar.gz", "/m/a.b/clip.tar_jx50.gz"},
        {"/m/.hidden", "/m/.hidden_jx50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaPathResolver::AddResolutionSuffix(c.path, "_jx50"), c.expected) << c.path;
    }
}

TEST(MediaPathResolverTest, VariantsAreFoundLargestFirst)
{
    const std::string dir = mediatest::scratchPath("variants");
    // Fails if the directory is already there, so the test starts without leftover variants.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string full = dir + "/clip.mp4";
    auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };

    float ratio = 0;
    std::string path = full;
    EXPECT_FALSE(MediaPathResolver::FileExist(ratio, path));
    EXPECT_EQ(path, full);
    EXPECT_EQ(ratio, 0);
    EXPECT_EQ(MediaPathResolver::FullResolutionPath(full), full) << "nothing exists: the path itself";

    touch(dir + "/clip_jx25.mp4");
    touch(dir + "/clip_jx50.mp4");
    // The path is read and written: the failed call left it at the full name, and this one
    // replaces it with the variant found.
    EXPECT_TRUE(MediaPathResolver::FileExist(ratio, path));
    EXPECT_EQ(path, dir + "/clip_jx50.mp4");
    EXPECT_EQ(ratio, 0.5f);
    EXPECT_EQ(MediaPathResolver::FullResolutionPath(full), dir + "/clip_jx50.mp4");
    // Of the two variants present, 0.25 is nearer to 0.3 than 0.5 is.
    EXPECT_EQ(MediaPathResolver::GetPathWithResolutionScale(full, 0.3), dir + "/clip_jx25.mp4");

    touch(full);
    // Reset, because the path still names the _jx50 variant.
    path = full;
    EXPECT_TRUE(MediaPathResolver::FileExist(ratio, path));
    EXPECT_EQ(path, full);
    EXPECT_EQ(ratio, 1.0f);
    const struct {
        double scale;
        const char* file;
    } scales[] = {
        {1.0, "/clip.mp4"}, {0.9, "/clip.mp4"}, {0.8, "/clip.mp4"}, {0.5, "/clip_jx50.mp4"}, {0.2, "/clip_jx25.mp4"}};
    for (const auto& s : scales) {
        EXPECT_EQ(MediaPathResolver::GetPathWithResolutionScale(full, s.scale), dir + s.file) << s.scale;
    }
}
