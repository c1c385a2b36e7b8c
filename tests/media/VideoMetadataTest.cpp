/*
 * Checks the description of a single video and the description of several videos played as one.
 * Metadata is written to JSON text and loaded back, both with made-up values and with those a real
 * reader reports. The sequence tests first check validity, duration and start time on plain data.
 * They then build a sequence from two clips and decode chosen frames, using the brightness of one
 * pixel to prove which file and frame was shown.
 */
#include "media/FFVideoReader.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSourceMetadata.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

// The metadata writes only its members, so the enclosing object must be opened and closed here or
// the text would not be valid JSON. The returned string is a copy, as buffer dies with the call.
std::string toJson(const VideoSourceMetadata& m)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    m.toJson(writer);
    writer.EndObject();
    return buffer.GetString();
}

// The second argument is taken by value and loaded over, so a test can pass starting values and
// see which of them the JSON leaves untouched.
VideoSourceMetadata fromJson(const std::string& json, VideoSourceMetadata m = VideoSourceMetadata())
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str());
    EXPECT_FALSE(document.HasParseError()) << json;
    m.loadJson(document);
    return m;
}

} // namespace

TEST(VideoSourceMetadata, DefaultsAndJsonRoundTrip)
{
    const VideoSourceMetadata empty;
    // The whole text is compared, which fixes member order, the key spelling "pixelRaio" and
    // number style: doubles print as 0.0, integers as 0. Renaming a key would break reading of
    // text already written.
    EXPECT_EQ(toJson(empty),
        "{\"channels\":0,\"format\":0,\"width\":0,\"height\":0,\"bitRate\":0,\"fps\":0.0,"
        "\"frameCount\":0,\"rotation\":0.0,\"duration\":0.0,\"startTime\":0.0,\"hasAudio\":false,"
        "\"hasVideo\":false,\"pixelRaio\":1.0,\"flip\":false}");

    VideoSourceMetadata m;
    m.channels = 2;
    m.format = ColorFormatRGBA;
    m.hasVideo = true;
    m.hasAudio = true;
    m.width = 1920;
    m.height = 1080;
    // This and the frame count below exceed 32 bits (4294967296 is the first value past an
    // unsigned one), so a narrowing anywhere on the way out or back would change them.
    m.bitRate = 12345678901LL;
    m.frameCount = 5000000000LL;
    m.fps = 29.97002997;
    m.rotation = -0.5;
    m.duration = 123.456;
    m.startTime = 1.5;
    m.pixelRaio = 0.75f;
    m.flip = true;
    const VideoSourceMetadata back = fromJson(toJson(m));
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.format, ColorFormatRGBA);
    EXPECT_TRUE(back.hasVideo);
    EXPECT_TRUE(back.hasAudio);
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.height, 1080);
    EXPECT_EQ(back.bitRate, 12345678901LL);
    EXPECT_EQ(back.frameCount, 5000000000LL);
    EXPECT_DOUBLE_EQ(back.fps, m.fps);
    EXPECT_DOUBLE_EQ(back.rotation, -0.5);
    EXPECT_DOUBLE_EQ(back.duration, 123.456);
    EXPECT_DOUBLE_EQ(back.startTime, 1.5);
    EXPECT_FLOAT_EQ(back.pixelRaio, 0.75f);
    EXPECT_TRUE(back.flip);
}

TEST(VideoSourceMetadata, LoadKeepsMembersWhoseValueHasAnotherKind)
{
    // The starting values differ from the defaults, so a member that was kept can be told from one
    // that was reset.
    VideoSourceMetadata start;
    start.width = 7;
    start.fps = 12;
    start.bitRate = 9;
    start.hasVideo = true;
    start.pixelRaio = 2.0f;
    // Conversion is never attempted: the string "640" does not become a width, true is no fps, 1.5
    // is no integer and 1 is no boolean. The unknown key is ignored and the members after it still
    // load.
    const VideoSourceMetadata m = fromJson("{\"width\":\"640\",\"fps\":true,\"bitRate\":1.5,\"hasVideo\":1,"
                                           "\"height\":5000000000,\"pixelRaio\":null,\"unknown\":3,"
                                           "\"frameCount\":42,\"duration\":3,\"channels\":-1}",
        start);
    EXPECT_EQ(m.width, 7);
    EXPECT_EQ(m.fps, 12);
    EXPECT_EQ(m.bitRate, 9);
    EXPECT_TRUE(m.hasVideo);
    EXPECT_EQ(m.height, 0); // a 64-bit value is not a 32-bit integer
    EXPECT_FLOAT_EQ(m.pixelRaio, 2.0f);
    EXPECT_EQ(m.frameCount, 42);
    EXPECT_DOUBLE_EQ(m.duration, 3.0); // an integer is a number
    EXPECT_EQ(m.channels, -1);
    // Not an object: nothing changes.
    const VideoSourceMetadata same = fromJson("[1,2]", start);
    EXPECT_EQ(same.width, 7);
}

TEST(VideoSourceMetadata, ReaderMetadataSurvivesItsJson)
{
    const std::string path = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(path.empty());
    FFVideoReader reader(path, ColorFormatRGBA, 1);
    const VideoSourceMetadata& m = *reader.getMetadata();
    const VideoSourceMetadata back = fromJson(toJson(m));
    // Comparing the two texts covers every member that is written without listing them. The two
    // checks that follow make sure the reader had filled the metadata, since two default objects
    // would match as well.
    EXPECT_EQ(toJson(back), toJson(m));
    EXPECT_EQ(back.frameCount, 100);
    EXPECT_EQ(back.width, 64);
}

TEST(VideoSequenceData, ValidityDurationAndStart)
{
    VideoSequenceData empty;
    EXPECT_FALSE(empty.isVideoValid());
    EXPECT_EQ(empty.duration(), 0);
    EXPECT_EQ(empty.startTime(), 0);
    EXPECT_EQ(empty.sequenceStartTime, -1);

    VideoSequenceData data;
    data.width = 64;
    data.height = 48;
    data.fps = 25;
    // An item is its path, its start in the sequence and its duration. The total of 6.0 is 4 + 2;
    // the 0.5 before the first item is not counted.
    data.items = {{"a.mp4", 0.5, 4.0}, {"b.mp4", 4.5, 2.0}};
    EXPECT_TRUE(data.isVideoValid());
    EXPECT_DOUBLE_EQ(data.duration(), 6.0);
    EXPECT_DOUBLE_EQ(data.startTime(), 0.5); // unset: the first item's start
    // -1 marks the start as unset, so 0 is a real value and must override the first item's 0.5.
    data.sequenceStartTime = 0;
    EXPECT_DOUBLE_EQ(data.startTime(), 0.0);
    data.sequenceStartTime = 2;
    EXPECT_DOUBLE_EQ(data.startTime(), 2.0);
    EXPECT_EQ(data.items[0].reserveStart, -1);

    struct Case {
        int width;
        int height;
        double fps;
    };
    // Each case begins as the valid sequence above and spoils one field, so a failure points at
    // that field. The -1 shows that a size must be positive, not merely non-zero.
    for (const Case& c : {Case{0, 48, 25}, Case{64, 0, 25}, Case{64, 48, 0}, Case{-1, 48, 25}}) {
        VideoSequenceData bad = data;
        bad.width = c.width;
        bad.height = c.height;
        bad.fps = c.fps;
        EXPECT_FALSE(bad.isVideoValid()) << c.width << "x" << c.height << "@" << c.fps;
    }
}

TEST(VideoSequenceData, TwoFilesMeetAtTheFirstFilesLastFrame)
{
    const std::string first = mediatest::fixture("ramp.mp4");
    const std::string second = mediatest::fixture("ramp2.mp4");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());

    // The sequence as a caller builds it from the members' metadata.
    VideoSequenceData data;
    double start = 0;
    // Each item starts where the previous one ends, by adding up durations. Size, rate and
    // rotation come from the first file alone.
    for (const std::string& path : {first, second}) {
        FFVideoReader probe(path, ColorFormatRGBA, 1);
        const VideoSourceMetadata& m = *probe.getMetadata();
        if (data.items.empty()) {
            data.width = m.width;
            data.height = m.height;
            data.fps = m.fps;
            data.rotation = static_cast<int>(m.rotation);
        }
        data.items.push_back({path, start, m.duration});
        start += m.duration;
    }
    ASSERT_TRUE(data.isVideoValid());
    EXPECT_NEAR(data.duration(), 6.0, 0.01);
    EXPECT_DOUBLE_EQ(data.startTime(), 0.0);

    // Sequence frame k plays the item whose span holds its time, at the time within that item.
    struct Case {
        int sequenceFrame;
        int item;
        int luma;
    };
    // Brightness identifies the source: frame k of the first file reads 16 + 2k, always even, and
    // of the second 17 + 2k, always odd. Sequence frame 149 is frame 49 of the second file, hence
    // 17 + 98 = 115.
    const Case cases[] = {{0, 0, 16}, {99, 0, 16 + 2 * 99}, {100, 1, 17}, {101, 1, 19}, {149, 1, 17 + 2 * 49}};
    std::unique_ptr<FFVideoReader> readers[2];
    for (const Case& c : cases) {
        // Half a frame is added to aim at the middle of the frame's span, so small rounding in the
        // summed start times cannot tip a frame into its neighbour.
        const double t = (c.sequenceFrame + 0.5) / data.fps;
        size_t item = 0;
        // Moves on as long as the next item has already started; a time exactly on the border
        // belongs to the later item.
        while (item + 1 < data.items.size() && t >= data.items[item + 1].startTime) {
            ++item;
        }
        EXPECT_EQ(static_cast<int>(item), c.item) << "sequence frame " << c.sequenceFrame;
        // A reader is opened at an item's first use and then kept, so later cases also exercise
        // moving forward within an open file. The native format is needed because the first plane
        // is read as luma below.
        if (!readers[item]) {
            readers[item].reset(new FFVideoReader(data.items[item].path, ColorFormatNative, 1));
        }
        readers[item]->readFrame(TimeUnit(t - data.items[item].startTime, data.fps));
        AVFrame* frame = readers[item]->getFrame();
        // Reads row 24, column 32. The row offset uses linesize, not the width, as decoded rows
        // may be padded.
        EXPECT_EQ(frame->data[0][frame->linesize[0] * 24 + 32], c.luma) << "sequence frame " << c.sequenceFrame;
    }
}
