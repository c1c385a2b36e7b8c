/*
 * Pins down how FFVideoReader opens, decodes, seeks and converts, mostly by asking for a time or a
 * frame and identifying the picture that results. The ramp tests work the index out of the centre
 * luma, while the container tests compare whole luma planes with a decode by the ffmpeg tool. The
 * reader holds one current frame, which reads and exact seeks replace; getFrame and
 * getColorConvertedFrame look at that frame, so the order of calls matters. The rules for
 * rotation, frame rate and pixel formats are static functions and are tested without a file. The
 * last tests use files that fail to open or to decode.
 */
#include "media/FFVideoReader.h"

#include <gtest/gtest.h>
#include <pthread.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr double kRampFps = 25.0;

// Frame index of the current picture of a ramp fixture (luma 16 + 2n, or 17 + 2n for the second ramp).
int rampIndex(FFVideoReader& reader)
{
    AVFrame* frame = reader.getFrame();
    // -1 is no frame number, so a missing picture fails the comparison instead of passing as frame
    // 0.
    if (frame == nullptr || frame->data[0] == nullptr) {
        return -1;
    }
    // Rows are linesize bytes apart, which can be more than the width because decoders may pad
    // them.
    const int luma = frame->data[0][frame->linesize[0] * (frame->height / 2) + frame->width / 2];
    // One formula serves both ramps because the integer division drops the odd 1: frame 3 has luma
    // 22 or 23, and both 6 / 2 and 7 / 2 give 3.
    return (luma - 16) / 2;
}

TimeUnit middleOfFrame(int n)
{
    return TimeUnit((n + 0.5) / kRampFps, kRampFps);
}

// The parameter is a fixture name, so each RampReader test runs once for every container in the
// instantiation below.
class RampReader : public ::testing::TestWithParam<const char*> { };

} // namespace

TEST_P(RampReader, ReportsTheRampAndReadsForwardFrameByFrame)
{
    const std::string path = mediatest::fixture(GetParam());
    ASSERT_FALSE(path.empty());
    FFVideoReader reader(path, ColorFormatNative, 4);
    ASSERT_TRUE(reader.validForDecode());
    const VideoSourceMetadata& m = *reader.getMetadata();
    EXPECT_TRUE(m.hasVideo);
    EXPECT_EQ(m.width, 64);
    EXPECT_EQ(m.height, 48);
    EXPECT_DOUBLE_EQ(m.fps, 25.0);
    // The tolerance is a little more than one frame of 0.04 s.
    EXPECT_NEAR(m.duration, 4.0, 0.05);
    EXPECT_NEAR(static_cast<double>(m.frameCount), 100, 1);
    EXPECT_EQ(m.rotation, 0);
    EXPECT_EQ(m.format, ColorFormatYUV420P); // the decoder's own format

    double firstTime = 0;
    for (int n = 0; n < 100; ++n) {
        ASSERT_TRUE(reader.readNextFrame()) << "frame " << n;
        ASSERT_EQ(rampIndex(reader), n);
        const DecodeFrameContext& context = *reader.getDecodeFrameContext();
        if (n == 0) {
            // Times are compared relative to the first frame, because a container's clock need not
            // start at 0; ramp.ts starts at 1.48 s.
            firstTime = context.time;
        }
        EXPECT_NEAR(context.time - firstTime, n / kRampFps, 1e-3);
        EXPECT_TRUE(context.hasFrame);
    }
    // Asked twice, because the end has to stay the end: a second call must neither repeat the last
    // frame nor start over.
    EXPECT_FALSE(reader.readNextFrame());
    EXPECT_FALSE(reader.readNextFrame());
    // A reader at its end can seek and read again.
    EXPECT_TRUE(reader.seekToFrame(10));
    EXPECT_EQ(rampIndex(reader), 10);
    EXPECT_TRUE(reader.readNextFrame());
    EXPECT_EQ(rampIndex(reader), 11);
}

TEST_P(RampReader, ReadFrameIsFrameExactForwardWithinAGopAndOnFarSeeks)
{
    const std::string path = mediatest::fixture(GetParam());
    ASSERT_FALSE(path.empty());
    FFVideoReader reader(path, ColorFormatNative, 4);
    ASSERT_TRUE(reader.validForDecode());

    // Forward steps, a step inside one GOP, far jumps both ways, the last frame.
    const int order[] = {0, 1, 2, 7, 11, 12, 13, 40, 41, 5, 99, 98, 60, 24, 23, 0, 50};
    for (int n : order) {
        // The result says whether the frame changed, not whether it is the right one, so the
        // picture is checked instead.
        reader.readFrame(middleOfFrame(n));
        EXPECT_EQ(rampIndex(reader), n) << "target frame " << n;
    }
    // Frame starts land on their own frame.
    for (int n : {30, 31, 36, 3}) {
        // The cast picks the TimeUnit constructor that takes a frame number; a double would be
        // taken as seconds.
        reader.readFrame(TimeUnit(static_cast<long long>(n), kRampFps));
        EXPECT_EQ(rampIndex(reader), n) << "start of frame " << n;
    }
}

TEST_P(RampReader, ReadFrameReportsOnlyAChangeOfFrame)
{
    const std::string path = mediatest::fixture(GetParam());
    ASSERT_FALSE(path.empty());
    FFVideoReader reader(path, ColorFormatNative, 1);
    // The first read counts as a change, since no frame was current before it.
    EXPECT_TRUE(reader.readFrame(middleOfFrame(20)));
    EXPECT_FALSE(reader.readFrame(middleOfFrame(20)));
    // 20.9 / 25 = 0.836 s is still inside frame 20, which ends at 0.84 s. A new time alone is no
    // change.
    EXPECT_FALSE(reader.readFrame(TimeUnit(20.9 / kRampFps, kRampFps)));
    EXPECT_TRUE(reader.readFrame(middleOfFrame(21)));
    EXPECT_EQ(rampIndex(reader), 21);
    // Beyond the end: clamped to the duration, which shows the last frame.
    reader.readFrame(TimeUnit(60.0, kRampFps));
    EXPECT_EQ(rampIndex(reader), 99);
}

// Also files whose sound starts before the first picture, whose length the reader reads from their end.
INSTANTIATE_TEST_SUITE_P(Containers, RampReader,
    ::testing::Values("ramp.mp4", "ramp.ts", "ramp_av.mts", "ramp_av.webm"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // GoogleTest does not accept dots in test names. Dropping the first five characters and
        // replacing the dots turns ramp.mp4 into mp4 and ramp_av.webm into av_webm; names must
        // also stay unique within the suite.
        std::string name = std::string(info.param).substr(5);
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

namespace {

// The luma planes of every frame of a 64 x 48 fixture, decoded in order by the ffmpeg tool.
std::vector<std::vector<uint8_t>> referenceLuma(const std::string& path)
{
    const std::string raw = mediatest::scratchPath("reference.yuv");
    std::vector<std::vector<uint8_t>> planes;
    // Passthrough neither repeats nor drops frames to keep a steady rate, so a plane's place in
    // the result is its frame number. If the tool fails the result stays empty, which the caller's
    // check for 100 planes catches.
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path
            + "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        // A yuv420p frame is one luma plane and two chroma planes of a quarter of its size: 3072 +
        // 2 * 768 = 4608 bytes. The loop steps by that much, keeps the first 3072 bytes and leaves
        // out a cut-off last frame.
        const size_t luma = 64 * 48;
        for (size_t at = 0; at + luma * 3 / 2 <= bytes.size(); at += luma * 3 / 2) {
            planes.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + luma));
        }
    }
    unlink(raw.c_str());
    return planes;
}

// The reference frame the reader's current picture equals, or -1.
int referenceIndex(FFVideoReader& reader, const std::vector<std::vector<uint8_t>>& reference)
{
    const AVFrame* frame = reader.getFrame();
    // The size is checked first because the comparison below reads 64 bytes from each of 48 rows.
    if (frame == nullptr || frame->data[0] == nullptr || frame->width != 64 || frame->height != 48) {
        return -1;
    }
    // Matching against a decode of the same file does not depend on the codec having kept the luma
    // at exactly 16 + 2n.
    for (size_t n = 0; n < reference.size(); ++n) {
        bool same = true;
        for (int y = 0; y < 48 && same; ++y) {
            // Rows are compared one at a time, since the decoder's lines may carry padding while
            // the reference is packed at 64 bytes a line.
            same = memcmp(frame->data[0] + y * frame->linesize[0], reference[n].data() + y * 64, 64) == 0;
        }
        if (same) {
            return static_cast<int>(n);
        }
    }
    return -1;
}

struct ContainerCase {
    const char* fixture;
    int lastFrame; // the last frame inside the duration the reader reports
};

// GoogleTest calls this to name the parameter in its messages, and finds it only because it stands
// in the same namespace as the type.
void PrintTo(const ContainerCase& c, std::ostream* out)
{
    *out << c.fixture;
}

class RampContainers : public ::testing::TestWithParam<ContainerCase> { };

} // namespace

// Far jumps both ways land on the frame that covers the time, early or late inside it, whatever the
// container does with its timestamps (none at all in raw H.264 and HEVC).
TEST_P(RampContainers, ReadFrameShowsTheFrameThatCoversTheTime)
{
    const std::string path = mediatest::fixture(GetParam().fixture);
    ASSERT_FALSE(path.empty());
    const std::vector<std::vector<uint8_t>> reference = referenceLuma(path);
    ASSERT_EQ(reference.size(), 100u);
    FFVideoReader reader(path, ColorFormatNative, 1);
    ASSERT_TRUE(reader.validForDecode());
    // With 99 as the last frame the duration must come to 100 frames, give or take one.
    EXPECT_NEAR(reader.getMetadata()->duration * kRampFps, GetParam().lastFrame + 1, 1);
    // The late fractions catch a reader that rounds to the nearest frame: 60.95 / 25 = 2.438 s
    // still belongs to frame 60, which ends at 2.44 s, but would round to 61.
    for (double fraction : {0.05, 0.5, 0.7, 0.95}) {
        for (int n : {60, 5, 90, 30, 77, 12, 99, 45, 0, 50}) {
            // A time past the reported duration is clamped, so it could not show the frame asked
            // for.
            if (n > GetParam().lastFrame) {
                continue;
            }
            reader.readFrame(TimeUnit((n + fraction) / kRampFps, kRampFps));
            EXPECT_EQ(referenceIndex(reader, reference), n) << fraction << " into frame " << n;
        }
    }
    // Seeking by frame number has to agree with reading by time, also in the raw streams, which
    // have no timestamps to look up.
    for (int n : {37, 3, 70, 0}) {
        EXPECT_TRUE(reader.seekToFrame(n));
        EXPECT_EQ(referenceIndex(reader, reference), n) << "seekToFrame " << n;
    }
}

// Every frame is inside the reported duration, also in the program stream, which starts at 0.5 s.
INSTANTIATE_TEST_SUITE_P(Containers, RampContainers,
    ::testing::Values(ContainerCase{"ramp.mp4", 99}, ContainerCase{"ramp.ts", 99}, ContainerCase{"ramp.mpg", 99},
        ContainerCase{"ramp.ogv", 99}, ContainerCase{"ramp.m4v", 99}, ContainerCase{"ramp.h264", 99},
        ContainerCase{"ramp.hevc", 99}, ContainerCase{"ramp_av.mts", 99}, ContainerCase{"ramp_av.webm", 99}),
    [](const ::testing::TestParamInfo<ContainerCase>& info) {
        std::string name = std::string(info.param.fixture).substr(5);
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(VideoReader, ExactSeeksAndKeyFrameSeeks)
{
    const std::string path = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(path.empty());
    FFVideoReader reader(path, ColorFormatNative, 4);
    for (int n : {0, 37, 99, 50, 12, 11}) {
        ASSERT_TRUE(reader.seekToFrame(n));
        EXPECT_EQ(rampIndex(reader), n) << "seekToFrame " << n;
    }
    // 2.02 s * 25 = 50.5, the middle of frame 50.
    ASSERT_TRUE(reader.seekToMicroseconds(2 * 1000000 + 20000));
    EXPECT_EQ(rampIndex(reader), 50);

    // A key-frame seek decodes nothing; the next frame is the key frame at or before the time (GOP 12).
    ASSERT_TRUE(reader.roughSeekToMilliseconds(2000));
    ASSERT_TRUE(reader.readNextFrame());
    // 2 s is the start of frame 50, and of the key frames 0, 12, 24, 36 and 48 the last one not
    // after it is 48.
    EXPECT_EQ(rampIndex(reader), 48);
    // Unlike the rough seek, this one decodes, so the picture is there without another read.
    ASSERT_TRUE(reader.seek(0));
    EXPECT_EQ(rampIndex(reader), 0);
}

TEST(VideoReader, ConvertsToRgbaWithTheWidthRoundedDownToEightPixels)
{
    const std::string ramp = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(ramp.empty());
    FFVideoReader reader(ramp, ColorFormatRGBA, 4);
    EXPECT_EQ(reader.getMetadata()->format, ColorFormatRGBA);
    // Before any frame there is nothing to convert.
    EXPECT_EQ(reader.getColorConvertedFrame(), reader.getFrame());
    ASSERT_TRUE(reader.readFrame(middleOfFrame(50)));
    AVFrame* rgba = reader.getColorConvertedFrame();
    ASSERT_NE(rgba, nullptr);
    // The converted picture lives in a frame of its own, and the decoded one stays available
    // beside it.
    ASSERT_NE(rgba, reader.getFrame());
    EXPECT_EQ(rgba->format, AV_PIX_FMT_RGBA);
    EXPECT_EQ(rgba->width, 64);
    EXPECT_EQ(rgba->height, 48);
    EXPECT_EQ(rgba->linesize[0], 64 * 4);
    // Limited-range luma 116 is grey (116 - 16) * 255 / 219 in full-range RGB.
    const uint8_t* px = rgba->data[0] + rgba->linesize[0] * 24 + 32 * 4;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(px[c], 116, 2) << "channel " << c;
    }
    EXPECT_EQ(px[3], 255);
    // The conversion is done once per frame and follows the next frame.
    EXPECT_EQ(reader.getColorConvertedFrame(), rgba);
    ASSERT_TRUE(reader.readNextFrame());
    // The converted frame is fetched again, because the pixels of the previous call belong to the
    // previous picture. Frame 51 has luma 118, and 102 * 255 / 219 is 118 in integer arithmetic.
    px = reader.getColorConvertedFrame()->data[0] + rgba->linesize[0] * 24 + 32 * 4;
    EXPECT_NEAR(px[0], (118 - 16) * 255 / 219, 2);

    const std::string wide = mediatest::fixture("wide.mp4");
    ASSERT_FALSE(wide.empty());
    FFVideoReader wideReader(wide, ColorFormatRGBA, 1);
    EXPECT_EQ(wideReader.getMetadata()->width, 1918);
    ASSERT_TRUE(wideReader.readNextFrame());
    // 1918 / 8 = 239.75, so 239 * 8 = 1912 pixels remain. The metadata still says 1918, so code
    // that copies the converted picture has to take its width from the frame itself.
    EXPECT_EQ(wideReader.getColorConvertedFrame()->width, 1912);
    EXPECT_EQ(wideReader.getColorConvertedFrame()->linesize[0], 1912 * 4);
}

TEST(VideoReader, OtherRgbTargets)
{
    const std::string ramp = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(ramp.empty());
    struct Case {
        ColorFormat format;
        AVPixelFormat pixel;
        int bytesPerPixel;
        int fullScale; // the largest channel value
    };
    for (const Case& c :
        {Case{ColorFormatRGB, AV_PIX_FMT_RGB24, 3, 255}, Case{ColorFormatRGBA16LE, AV_PIX_FMT_RGBA64LE, 8, 65535}}) {
        FFVideoReader reader(ramp, c.format, 1);
        EXPECT_EQ(reader.getMetadata()->format, c.format);
        ASSERT_TRUE(reader.readFrame(middleOfFrame(50)));
        AVFrame* frame = reader.getColorConvertedFrame();
        EXPECT_EQ(frame->format, c.pixel);
        EXPECT_EQ(frame->linesize[0], 64 * c.bytesPerPixel);
        const uint8_t* px = frame->data[0] + frame->linesize[0] * 24 + 32 * c.bytesPerPixel;
        // The 16-bit format stores the low byte first, so the two bytes are joined explicitly and
        // the result does not depend on the machine's byte order.
        const int red = c.bytesPerPixel == 8 ? px[0] | (px[1] << 8) : px[0];
        // Dividing by the full scale lets both depths share one expected value: 116 / 255 = 0.455,
        // which is about 29,800 of 65,535 in 16 bits.
        EXPECT_NEAR(red / static_cast<double>(c.fullScale), 116 / 255.0, 0.01) << c.format;
    }
}

TEST(VideoReader, NativeAndYuvTargetsHandBackTheDecodedFrame)
{
    const std::string ramp = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(ramp.empty());
    for (ColorFormat format : {ColorFormatNative, ColorFormatYUV420P}) {
        FFVideoReader reader(ramp, format, 1);
        ASSERT_TRUE(reader.readNextFrame());
        // Equal pointers show that nothing was converted or copied.
        EXPECT_EQ(reader.getColorConvertedFrame(), reader.getFrame()) << format;
        // A native target is reported as the format the decoder delivers, so both rounds end at
        // YUV420P.
        EXPECT_EQ(reader.getMetadata()->format, format == ColorFormatNative ? ColorFormatYUV420P : format);
    }
}

TEST(VideoReader, DurationOfContainersWithStartTimesOrNoDuration)
{
    // A transport stream keeps its whole duration although it starts at 1.48 s.
    const std::string ts = mediatest::fixture("ramp.ts");
    ASSERT_FALSE(ts.empty());
    FFVideoReader tsReader(ts, ColorFormatNative, 1);
    // Taking the start time off the length would leave 4.0 - 1.48 = 2.52 s and fail here.
    EXPECT_NEAR(tsReader.getMetadata()->duration, 4.0, 0.05);
    EXPECT_GT(tsReader.getFixedDuration(), 3900000);

    // No container duration and no frame count: the duration comes from the last packet's pts.
    const std::string streamed = mediatest::fixture("streamed.mkv");
    ASSERT_FALSE(streamed.empty());
    FFVideoReader streamedReader(streamed, ColorFormatNative, 1);
    ASSERT_TRUE(streamedReader.getMetadata()->hasVideo);
    // This value stays 0 although the metadata carries the scanned 4 s, so one cannot stand in for
    // the other.
    EXPECT_EQ(streamedReader.getFixedDuration(), 0);
    EXPECT_NEAR(streamedReader.getMetadata()->duration, 4.0, 1e-9);
    streamedReader.readFrame(middleOfFrame(70));
    EXPECT_EQ(rampIndex(streamedReader), 70);

    // A raw stream carries no timestamps: its frames are counted, and it is read from its start after the scan.
    const std::string raw = mediatest::fixture("ramp.h264");
    ASSERT_FALSE(raw.empty());
    FFVideoReader rawReader(raw, ColorFormatNative, 1);
    ASSERT_TRUE(rawReader.validForDecode());
    // 100 counted frames at 25 per second make 4.0 s.
    EXPECT_DOUBLE_EQ(rawReader.getMetadata()->duration, 4.0);
    EXPECT_EQ(rawReader.getMetadata()->frameCount, 100);
    for (int n = 0; n < 100; ++n) {
        ASSERT_TRUE(rawReader.readNextFrame()) << n;
        ASSERT_EQ(rampIndex(rawReader), n);
    }
    EXPECT_FALSE(rawReader.readNextFrame());
}

TEST(VideoReader, RotationFromTagOrDisplayMatrix)
{
    struct Case {
        const char* fixture;
        double rotation;
    };
    // The tag and the matrix fixture must both come out as 270, whichever way the turn is stored.
    for (const Case& c : {Case{"ramp.mp4", 0}, Case{"rot_tag.mkv", 270}, Case{"rot_matrix.mp4", 270}}) {
        const std::string path = mediatest::fixture(c.fixture);
        ASSERT_FALSE(path.empty());
        FFVideoReader reader(path, ColorFormatRGBA, 1);
        EXPECT_DOUBLE_EQ(reader.getMetadata()->rotation, c.rotation) << c.fixture;
        // The picture itself is not turned: the size stays the coded one.
        EXPECT_EQ(reader.getMetadata()->width, 64) << c.fixture;
    }
}

TEST(VideoReader, RotationRules)
{
    struct Case {
        const char* tag; // null: no tag
        double matrixAngle; // counterclockwise, as av_display_rotation_get reports it; NAN: no matrix
        double expected;
    };
    // A usable tag beats the matrix: 90 with a matrix of 180 stays 90. A tag of 0 or one with
    // trailing letters, such as 12x, lets the matrix decide. Matrix angles are turned to
    // clockwise, so 90 becomes 270 and -90 becomes 90. Whole turns are removed, so -90 gives 270
    // and 720 gives 0, but an angle just short of a full turn comes out slightly negative: 359.5
    // gives -0.5.
    const Case cases[] = {
        {"-90", NAN, 270},
        {nullptr, 90, 270},
        {"359.5", NAN, -0.5},
        {"90", 180, 90},
        {"0", 90, 270},
        {"abc", NAN, 0},
        {"12x", 90, 270},
        {"720", NAN, 0},
        {"-0.5", NAN, -0.5},
        {"", NAN, 0},
        {"180", NAN, 180},
        {nullptr, -90, 90},
    };
    for (const Case& c : cases) {
        // The stream belongs to the context, so avformat_free_context at the end of the round also
        // frees the stream with its tag and matrix.
        AVFormatContext* context = avformat_alloc_context();
        AVStream* stream = avformat_new_stream(context, nullptr);
        if (c.tag != nullptr) {
            av_dict_set(&stream->metadata, "rotate", c.tag, 0);
        }
        // NAN equals nothing, not even itself, so only isnan can detect the cases without a
        // matrix.
        if (!std::isnan(c.matrixAngle)) {
            // A display matrix is 3 x 3 32-bit integers, hence room for nine.
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            av_display_rotation_set(matrix, -c.matrixAngle); // takes a clockwise angle
        }
        EXPECT_NEAR(FFVideoReader::getRotation(stream), c.expected, 1e-9)
            << (c.tag ? c.tag : "(no tag)") << " / " << c.matrixAngle;
        avformat_free_context(context);
    }
}

TEST(VideoReader, FrameRateRules)
{
    struct Case {
        AVRational average;
        AVRational real;
        AVRational timeBase;
        double expected;
    };
    // The rules form a chain. The average rate wins when it is usable, so 30000 / 1001 is kept
    // over 30; next comes the real rate, then the inverse of the time base, 50 for 1 / 50. A zero
    // numerator or denominator makes a value unusable, and with nothing left the result is 0,
    // never a division by zero.
    const Case cases[] = {
        {{30000, 1001}, {30, 1}, {1, 90000}, 30000.0 / 1001},
        {{0, 0}, {25, 1}, {1, 90000}, 25},
        {{25, 0}, {0, 1}, {1, 50}, 50},
        {{0, 0}, {0, 0}, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        AVFormatContext* context = avformat_alloc_context();
        AVStream* stream = avformat_new_stream(context, nullptr);
        stream->avg_frame_rate = c.average;
        stream->r_frame_rate = c.real;
        stream->time_base = c.timeBase;
        EXPECT_DOUBLE_EQ(FFVideoReader::getFPSFromAVStream(stream), c.expected);
        avformat_free_context(context);
    }
}

TEST(VideoReader, PixelFormatTable)
{
    struct Case {
        ColorFormat format;
        AVPixelFormat pixel;
        ColorFormat back;
    };
    // Formats without a counterpart, including a number cast to the enum, map to AV_PIX_FMT_NONE.
    const Case cases[] = {
        {ColorFormatRGB, AV_PIX_FMT_RGB24, ColorFormatRGB},
        {ColorFormatRGBA, AV_PIX_FMT_RGBA, ColorFormatRGBA},
        {ColorFormatYUV420P, AV_PIX_FMT_YUV420P, ColorFormatYUV420P},
        {ColorFormatRGBA16LE, AV_PIX_FMT_RGBA64LE, ColorFormatRGBA16LE},
        {ColorFormatBGRA, AV_PIX_FMT_NONE, ColorFormatNative},
        {ColorFormatNative, AV_PIX_FMT_NONE, ColorFormatNative},
        {static_cast<ColorFormat>(4), AV_PIX_FMT_NONE, ColorFormatNative},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FFVideoReader::AVPixelFormatFromAVSourceColorFormat(c.format), c.pixel) << c.format;
        // Several formats share AV_PIX_FMT_NONE, so it has no single way back, and only real pixel
        // formats are mapped in reverse.
        if (c.pixel != AV_PIX_FMT_NONE) {
            EXPECT_EQ(FFVideoReader::AVSourceColorFormatFromAVPixelFormat(c.pixel), c.back);
        }
    }
    EXPECT_EQ(FFVideoReader::AVSourceColorFormatFromAVPixelFormat(AV_PIX_FMT_NV12), ColorFormatNative);
}

TEST(VideoReader, CoverArtIsNoVideo)
{
    const std::string path = mediatest::fixture("cover.mp4");
    ASSERT_FALSE(path.empty());
    // The reader is built inside the lambda so that the constructor's messages are captured, and
    // the pointer keeps it alive for the checks that follow.
    std::unique_ptr<FFVideoReader> reader;
    const std::string log = mediatest::captureLog([&] { reader.reset(new FFVideoReader(path, ColorFormatRGBA, 1)); });
    EXPECT_NE(log.find("[WARN]"), std::string::npos) << log;
    EXPECT_NE(log.find("Media file " + path + " has no h264 video stream"), std::string::npos) << log;
    EXPECT_FALSE(reader->getMetadata()->hasVideo);
    // The file did open, so validForDecode is true even without a picture stream. Callers that
    // need pictures have to check hasVideo as well.
    EXPECT_TRUE(reader->validForDecode());
}

TEST(VideoReader, FilesThatCannotBeOpenedFailWithALoggedError)
{
    const std::string missing = mediatest::workDir() + "/no-such-file.mp4";
    const std::vector<std::string> paths = {
        mediatest::fixture("truncated.mp4"),
        mediatest::fixture("notmedia.mp4"),
        missing,
        // Only local files, and no playlist that pulls in other files.
        mediatest::fixture("playlist.mp4"),
        "http://127.0.0.1:9/clip.mp4",
        "concat:" + mediatest::fixture("ramp.ts") + "|" + mediatest::fixture("ramp.ts"),
        "subfile,,start,0,end,0,,:" + mediatest::fixture("ramp.ts"),
        "",
    };
    for (const std::string& path : paths) {
        std::unique_ptr<FFVideoReader> reader;
        const std::string log
            = mediatest::captureLog([&] { reader.reset(new FFVideoReader(path, ColorFormatRGBA, 1)); });
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << path << ": " << log;
        EXPECT_NE(log.find("Could not open source file " + path + " error: "), std::string::npos) << log;
        // The constructor signals failure through the log and the reader's state, so the object
        // exists and every call below has to return its own failure value.
        EXPECT_FALSE(reader->validForDecode()) << path;
        EXPECT_FALSE(reader->getMetadata()->hasVideo) << path;
        EXPECT_FALSE(reader->readNextFrame());
        EXPECT_FALSE(reader->readFrame(TimeUnit(1.0, 25.0)));
        EXPECT_FALSE(reader->seekToMicroseconds(1000000));
        EXPECT_FALSE(reader->roughSeekToMilliseconds(0));
        EXPECT_EQ(reader->getColorConvertedFrame(), nullptr);
    }
}

namespace {

// Runs fn on a thread with a small stack, so that decoding packet after packet by recursion would overflow.
void runOnSmallStack(std::function<void()> fn)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 256 KiB shared by 10,000 nested calls would leave about 26 bytes for each, far less than a
    // call needs, while a loop uses the same stack for every packet.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so the work travels through the void pointer.
    auto body = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    // fn is passed by address and must outlive the thread, which the join below guarantees. The
    // join also makes the thread's writes to captured variables visible to the caller. If no
    // thread can be created, the assertion leaves this function only, and the caller goes on.
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &fn), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace

TEST(VideoReader, UndecodableRealVideoPacketsAreSkippedInALoop)
{
    const std::string path = mediatest::fixture("rv40.rm");
    ASSERT_FALSE(path.empty());
    // Both flags start as the opposite of what is expected, so the test fails if the body never
    // runs.
    bool valid = false;
    bool decoded = true;
    std::string log;
    // 10,000 packets in a row that fail to decode.
    runOnSmallStack([&] {
        log = mediatest::captureLog([&] {
            FFVideoReader reader(path, ColorFormatRGBA, 1);
            valid = reader.validForDecode() && reader.getMetadata()->hasVideo;
            decoded = reader.readNextFrame();
        });
    });
    EXPECT_TRUE(valid);
    EXPECT_FALSE(decoded);
    size_t warnings = 0;
    // Searching on from at + 1 moves past the match just found; starting at the same place would
    // find it forever.
    for (size_t at = log.find("Error sending a packet for decoding:"); at != std::string::npos;
         at = log.find("Error sending a packet for decoding:", at + 1)) {
        ++warnings;
    }
    // One warning per packet shows that the single readNextFrame call went on through the failures
    // instead of giving up at the first.
    EXPECT_GT(warnings, 9000u);
}

TEST(VideoReader, ExactSeekReportsFailureWhenNothingDecodes)
{
    for (const char* name : {"garbage.mp4", "rv40.rm"}) {
        const std::string path = mediatest::fixture(name);
        ASSERT_FALSE(path.empty());
        mediatest::captureLog([&] {
            FFVideoReader reader(path, ColorFormatRGBA, 1);
            // An assertion that fails in here leaves only the lambda, so the other fixture is
            // still tried.
            ASSERT_TRUE(reader.validForDecode()) << name;
            const double duration = reader.getMetadata()->duration;
            // Keeps the seek target below at 0.5 s or later, so it is never negative and stays
            // apart from the seek to 0.
            ASSERT_GT(duration, 1.0) << name;
            // Inside the last second (the retry path) and near the start.
            EXPECT_FALSE(reader.seekToMicroseconds(static_cast<int64_t>((duration - 0.5) * 1000000))) << name;
            EXPECT_FALSE(reader.seekToMicroseconds(0)) << name;
            EXPECT_FALSE(reader.seekToFrame(3)) << name;
            // After failed seeks the context must not claim a frame, or a caller would take an
            // empty picture for a decoded one.
            EXPECT_FALSE(reader.getDecodeFrameContext()->hasFrame) << name;
        });
    }
}
