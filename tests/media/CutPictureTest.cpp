// Pictures cut short, as an interrupted download leaves them.
#include "core/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;

namespace {

struct Decoded {
    std::vector<unsigned char> pixels; // BGRA, bottom row first
    int width = 0;
    int height = 0;
    std::string log;
};

Decoded decode(std::vector<uint8_t> bytes, bool fromFile)
{
    Decoded d;
    const std::string path = mediatest::scratchPath("cut_picture.jpg");
    mediatest::writeBytes(path, bytes);
    d.log = nqtest::captureLog([&] {
        ColorFormat format = ColorFormatRGBA;
        bool loaded = false;
        unsigned char* pixels = fromFile
            ? ImageLoader::instance()->load(path, d.width, d.height, format, loaded)
            : ImageLoader::instance()->load(bytes.data(), static_cast<unsigned>(bytes.size()), d.width, d.height,
                format, loaded);
        if (pixels != nullptr) {
            d.pixels.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * 4);
            std::free(pixels);
        }
    });
    return d;
}

// The largest difference of a channel over the picture's rows [top, bottom) counted from the top.
int largestDifference(const Decoded& a, const Decoded& b, int top, int bottom)
{
    int largest = 0;
    for (int y = top; y < bottom; ++y) {
        const size_t row = static_cast<size_t>(a.height - 1 - y) * a.width * 4;
        for (int i = 0; i < a.width * 4; ++i) {
            largest = std::max(largest, std::abs(a.pixels[row + i] - b.pixels[row + i]));
        }
    }
    return largest;
}

// True when the rows [top, bottom) from the top are all one grey.
bool flatGrey(const Decoded& d, int top, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        const size_t row = static_cast<size_t>(d.height - 1 - y) * d.width * 4;
        for (int x = 0; x < d.width; ++x) {
            const unsigned char* p = &d.pixels[row + x * 4];
            if (p[0] != 128 || p[1] != 128 || p[2] != 128) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// A JPEG cut at half its length is drawn with the rows its data holds (the rest grey, as every reader leaves it),
// and the reader says the file was cut short, from a file and from memory alike; a whole file says nothing.
TEST(CutPicture, AJpegCutShortDrawsTheRowsThatDecodeAndSaysSo)
{
    const std::string baseline = mediatest::scratchPath("whole.jpg");
    const std::string progressive = mediatest::scratchPath("whole_progressive.jpg");
    ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=320x240 "
                               "-frames:v 1 -q:v 2 '"
        + baseline + "' && convert '" + baseline + "' -interlace JPEG '" + progressive + "'"));
    const char* const kSaid = "cut short";
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        const std::vector<uint8_t> whole = mediatest::readBytes(baseline);
        const Decoded full = decode(whole, fromFile);
        ASSERT_EQ(full.width, 320);
        ASSERT_EQ(full.height, 240);
        EXPECT_EQ(full.log.find(kSaid), std::string::npos) << full.log;

        const Decoded cut = decode(std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), fromFile);
        ASSERT_EQ(cut.width, 320);
        ASSERT_EQ(cut.height, 240);
        EXPECT_NE(cut.log.find(kSaid), std::string::npos) << cut.log;
        EXPECT_EQ(largestDifference(full, cut, 0, 60), 0) << "the first rows are the whole picture's";
        EXPECT_TRUE(flatGrey(cut, 200, 240)) << "the rows past the data are grey";

        // A progressive file holds every row from its first scans on: cut short, the picture is whole but coarse.
        const std::vector<uint8_t> coarse = mediatest::readBytes(progressive);
        const Decoded coarseFull = decode(coarse, fromFile);
        EXPECT_EQ(coarseFull.log.find(kSaid), std::string::npos) << coarseFull.log;
        const Decoded coarseCut
            = decode(std::vector<uint8_t>(coarse.begin(), coarse.begin() + coarse.size() / 2), fromFile);
        EXPECT_NE(coarseCut.log.find(kSaid), std::string::npos) << coarseCut.log;
        ASSERT_EQ(coarseCut.height, 240);
        EXPECT_FALSE(flatGrey(coarseCut, 200, 240));
    }
}
