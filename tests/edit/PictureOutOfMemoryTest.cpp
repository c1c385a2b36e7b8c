// Pictures read and written while an allocation fails.
#include "FailingAllocation.h"
#include "MediaTrackTestSupport.h"
#include "core/ImageLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

// What one read gives: whether it succeeded, its size and its pixels (null for a read of the size only), which
// allocates nothing.
struct Raw {
    bool ok = false;
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
};

// The same, kept.
struct Picture {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

std::vector<unsigned char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Picture taken(const Raw& raw)
{
    Picture picture;
    picture.ok = raw.ok;
    picture.width = raw.width;
    picture.height = raw.height;
    if (raw.pixels != nullptr) {
        picture.pixels.assign(raw.pixels, raw.pixels + size_t(raw.width) * raw.height * 4);
        free(raw.pixels);
    }
    return picture;
}

} // namespace

// The image library takes a failed allocation of its own for none and reads through it: failing any one
// allocation while a picture was read crashed the process (in FreeImage_Unload, FreeImage_SetMetadata and others)
// or let std::bad_alloc out of the loader. Failing each allocation of each read in turn, the read gives the very
// picture when the failure did not come within it, and otherwise fails with the reason.
TEST(PictureOutOfMemory, AReadFailingAnyOneAllocationGivesThePictureOrFailsWithTheReason)
{
    const std::string source = "-f lavfi -i testsrc=s=64x32 -frames:v 1";
    const std::vector<std::string> files = {
        mediatest::makeMedia("oom.png", source + " -metadata comment=hello"),
        mediatest::makeMedia("oom.jpg", source),
        mediatest::makeMedia("oom.gif", source),
        mediatest::makeMedia("oom.bmp", source),
    };
    ImageLoader* loader = ImageLoader::instance();
    const std::string written = edittest::testDir() + "/oom-written.png";
    // Each read is given the file and its bytes, so that every allocation counted is the loader's.
    struct Read {
        const char* name;
        std::function<Raw(const std::string&, std::vector<unsigned char>&)> read;
    };
    std::vector<unsigned char> gray(64 * 32 * 4, 0x80);
    const Read reads[] = {
        {"size of a file",
            [&](const std::string& path, std::vector<unsigned char>&) {
                Raw p;
                p.ok = loader->getImageInfo(path, p.width, p.height);
                return p;
            }},
        {"size of data",
            [&](const std::string&, std::vector<unsigned char>& data) {
                Raw p;
                p.ok = loader->getImageInfo(reinterpret_cast<const char*>(data.data()), data.size(), p.width, p.height);
                return p;
            }},
        {"file",
            [&](const std::string& path, std::vector<unsigned char>&) {
                Raw p;
                ColorFormat format;
                bool loaded = false;
                p.pixels = loader->load(path, p.width, p.height, format, loaded);
                p.ok = loaded && p.pixels != nullptr;
                return p;
            }},
        {"data",
            [&](const std::string&, std::vector<unsigned char>& data) {
                Raw p;
                ColorFormat format;
                bool loaded = false;
                p.pixels
                    = loader->load(data.data(), static_cast<unsigned>(data.size()), p.width, p.height, format, loaded);
                p.ok = loaded && p.pixels != nullptr;
                return p;
            }},
        {"file written and read back",
            [&](const std::string&, std::vector<unsigned char>&) {
                Raw p;
                std::remove(written.c_str());
                p.ok = loader->saveToImage(gray.data(), 64, 32, 64 * 4, written, false)
                    && loader->getImageInfo(written, p.width, p.height);
                return p;
            }},
    };
    for (const std::string& file : files) {
        for (const Read& r : reads) {
            SCOPED_TRACE(file + ", " + r.name);
            std::vector<unsigned char> data = bytesOf(file);
            edittest::failAllocation(0);
            const Picture whole = taken(r.read(file, data));
            const long count = edittest::allocationsSince();
            ASSERT_TRUE(whole.ok);
            ASSERT_EQ(whole.width, 64);
            ASSERT_EQ(whole.height, 32);
            ASSERT_GT(count, 0);
            int refused = 0;
            for (long n = 1; n <= count; ++n) {
                SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
                Raw raw;
                bool failed = false;
                bool threw = false;
                const std::string log = nqtest::captureLog([&] {
                    edittest::failAllocation(n);
                    try {
                        raw = r.read(file, data);
                    } catch (...) {
                        threw = true;
                    }
                    failed = edittest::allocationFailed();
                    edittest::failAllocation(0);
                });
                EXPECT_FALSE(threw);
                const Picture picture = taken(raw);
                if (!failed) {
                    EXPECT_TRUE(picture.ok) << log;
                    EXPECT_EQ(picture.width, whole.width);
                    EXPECT_EQ(picture.height, whole.height);
                    EXPECT_TRUE(picture.pixels == whole.pixels);
                    continue;
                }
                ++refused;
                EXPECT_FALSE(picture.ok);
                EXPECT_NE(log.find("out of memory"), std::string::npos) << log;
            }
            EXPECT_GT(refused, 0);
        }
    }
}
