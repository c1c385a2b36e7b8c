#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "MediaTrackTestSupport.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const char* const kQuiet = "ffmpeg -hide_banner -loglevel error -nostdin -y ";

// PSNR (dB) of two rgb24 frames of the clip's size.
double psnr(const uint8_t* a, const uint8_t* b)
{
    const size_t n = static_cast<size_t>(kWidth) * kHeight * 3;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += d * d;
    }
    return sum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sum);
}

double streamStart(const std::string& file, const char* type)
{
    rapidjson::Document info = mediatest::probe(file);
    const rapidjson::Value* stream = mediatest::streamOfType(info, type);
    return stream != nullptr ? mediatest::number(*stream, "start_time", 1e9) : 1e9;
}

// A media track of the whole clip at its own length at time 0 of the edit, in a group of its own.
bool addClip(NQJXEditManager& edit, const std::string& path)
{
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* track = edit.internal()->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 0.0, &error);
    EXPECT_EQ(error, NQJX_NO_ERROR) << path;
    return track != nullptr && edit.internal()->addGroupAtIndex(-1)->addTrack(track, 0.0);
}

// 16-bit samples of a file's first audio stream, stereo at its own rate, as ffmpeg decodes them (extra: its
// options for the output, such as a mix-down).
std::vector<int16_t> decodeS16(const std::string& file, const std::string& extra = "")
{
    const std::string raw = mediatest::scratchPath("camera-media.s16");
    std::vector<int16_t> samples;
    if (mediatest::run(std::string(kQuiet) + "-i '" + file + "' -map 0:a:0 " + extra + " -f s16le '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        samples.resize(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    }
    return samples;
}

double rms(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

} // namespace

// A camcorder's transport stream (MPEG-2 video, AC-3 sound) and a WebM (VP9, Opus) start their sound a few
// milliseconds before their first picture. Alone in an edit of their size, at their own length, they export
// their frames one for one: each exported frame is ffmpeg's decode of the same frame, not of a neighbour, so the
// first and the last are shown once.
TEST_F(GLTest, ClipsWhoseSoundStartsFirstExportEachFrameOnceAtItsTime)
{
    const std::string source = "-f lavfi -i testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)
        + ":r=30:d=2 -f lavfi -i sine=f=440:r=48000:d=2 -colorspace bt709 -color_primaries bt709 -color_trc bt709 ";
    struct Case {
        const char* name;
        const char* codecs;
    };
    const Case cases[] = {{"camera.mts", "-c:v mpeg2video -q:v 2 -c:a ac3 -f mpegts"},
        {"web.webm", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 2M -c:a libopus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = mediatest::makeMedia(c.name, source + c.codecs);
        ASSERT_FALSE(clip.empty());
        ASSERT_LT(streamStart(clip, "audio"), streamStart(clip, "video")) << "the sound starts first";

        NQJXEditManager edit(NQJXOptions(kWidth, kHeight, 30), false, 0, -1);
        ASSERT_TRUE(addClip(edit, clip));
        const std::string out = edittest::testDir() + "/" + c.name + ".mp4";
        ASSERT_TRUE(edit.exportVideo(out, "", 0.25f));

        const std::vector<uint8_t> expected = mediatest::decodeRaw(clip, "rgb24");
        const std::vector<uint8_t> exported = mediatest::decodeRaw(out, "rgb24");
        const size_t frameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
        const size_t frames = expected.size() / frameBytes;
        ASSERT_EQ(frames, 60u);
        ASSERT_EQ(exported.size() / frameBytes, frames);
        for (size_t i = 0; i < frames; ++i) {
            const uint8_t* shown = exported.data() + i * frameBytes;
            const double own = psnr(shown, expected.data() + i * frameBytes);
            EXPECT_GT(own, 30.0) << "frame " << i;
            for (const size_t other : {i - 1, i + 1}) {
                if (other < frames) {
                    EXPECT_GT(own, psnr(shown, expected.data() + other * frameBytes) + 6.0)
                        << "frame " << i << " against source frame " << other;
                }
            }
        }
    }
}

// A camcorder's 5.1 sound loud on every channel (a tone at -6 dBFS) is mixed down to the export's stereo with
// normalised weights: no sample reaches full scale, and the level is ffmpeg's own mix-down to 16-bit stereo.
TEST_F(GLTest, LoudSurroundClipExportsWithoutAClippedSample)
{
    const std::string tone = "0.5*sin(2*PI*440*t)";
    std::string channels = tone;
    for (int i = 1; i < 6; ++i) {
        channels += "|" + tone;
    }
    const std::string clip = mediatest::makeMedia("surround.mts",
        "-f lavfi -i testsrc2=s=160x120:r=30:d=2 -f lavfi -i 'aevalsrc=" + channels
            + ":c=5.1:s=48000:d=2' -c:v mpeg2video -c:a ac3 -b:a 448k -f mpegts");
    ASSERT_FALSE(clip.empty());
    NQJXEditManager edit(NQJXOptions(kWidth, kHeight, 30), false, 0, -1);
    ASSERT_TRUE(addClip(edit, clip));
    const std::string out = edittest::testDir() + "/surround.mp4";
    ASSERT_TRUE(edit.exportVideo(out, "", 0.25f));

    const std::vector<int16_t> exported = decodeS16(out);
    ASSERT_GT(exported.size(), 2u * 44100u);
    const long clipped
        = std::count_if(exported.begin(), exported.end(), [](int16_t s) { return s >= 32767 || s <= -32767; });
    EXPECT_EQ(clipped, 0);
    const std::vector<int16_t> reference = decodeS16(clip, "-ac 2 -ar 44100");
    ASSERT_GT(reference.size(), 2u * 44100u);
    // Over the middle second, in dB.
    const double level = 20.0 * std::log10(rms(exported, 2 * 22050, 2 * 66150) / rms(reference, 2 * 22050, 2 * 66150));
    EXPECT_NEAR(level, 0.0, 1.0);
}

// An edit's photo opens where the image reader opens pictures: every kind it reads draws, and a WebP or TIFF
// picture, which it does not read, is refused with a line that names the kind.
TEST_F(GLTest, PhotosOpenAsTheImageReaderReadsThem)
{
    const std::string orange = "-f lavfi -i color=c=orange:s=64x48 -frames:v 1 ";
    struct Case {
        const char* name;
        const char* options;
        const char* refusedKind; // null: drawn
    };
    const Case cases[] = {{"photo.bmp", "", nullptr}, {"photo.jpg", "", nullptr}, {"photo.png", "", nullptr},
        {"photo.gif", "", nullptr}, {"photo.j2k", "-c:v jpeg2000 -format j2k -pix_fmt rgb24", nullptr},
        {"photo.jp2", "-c:v jpeg2000 -format jp2 -pix_fmt rgb24", nullptr}, {"photo.webp", "", "WebP"},
        {"photo.tiff", "", "TIFF"}};
    mediatest::MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mediatest::makeMedia(c.name, orange + c.options);
        ASSERT_FALSE(path.empty());
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXMediaTrack* track = nullptr;
        const std::string log = nqtest::captureLog(
            [&] { track = comp->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 0.0, &error); });
        if (c.refusedKind != nullptr) {
            EXPECT_EQ(track, nullptr);
            EXPECT_NE(error, NQJX_NO_ERROR);
            EXPECT_NE(log.find(path + " is a " + c.refusedKind + " picture, which is not read"), std::string::npos)
                << log;
            continue;
        }
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(comp->addGroupAtIndex(-1)->addTrack(track, 0.0));
        // At once: a GIF of one picture lasts one frame of 0.1 s.
        const drawtest::Picture picture = mediatest::drawAt(comp, {mediatest::impl(track)}, 0.05);
        EXPECT_TRUE(drawtest::pixelNear(picture, 32, 24, 255, 165, 0, 255, 24));
    }
}
