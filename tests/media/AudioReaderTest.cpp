/*
 * Checks how the audio reader opens, measures, decodes, seeks and clips media, and how the
 * metadata and time helpers built around it behave. Fixtures come from the mediatest helpers, and
 * ffprobe and ffmpeg act as independent references for packet and sample counts. A reader is built
 * from a path, asked hasAudio(), then pulled frame by frame; its decode result describes the
 * latest read, so time and frame are looked at before the next one. Log text is captured around
 * construction, because failures to open surface there and in hasAudio() rather than as
 * exceptions.
 */
#include "media/AudioSourceMetadata.h"
#include "media/FFAudioReader.h"
#include "media/FFTimeUtils.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <cmath>
#include <memory>
#include <string>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

int countPackets(const std::string& path)
{
    // The packets are counted by reading the file through. The -1 for output without streams can't
    // equal an expected count, so a failed probe fails the caller's assertion.
    const rapidjson::Document info = mediatest::probe(path, "-count_packets");
    return info.HasMember("streams") ? static_cast<int>(mediatest::number(info["streams"][0], "nb_read_packets")) : -1;
}

} // namespace

TEST(AudioReader, AdtsDurationComesFromTheFrameHeaders)
{
    const std::string path = mediatest::fixture("tone.aac");
    ASSERT_FALSE(path.empty());
    // The duration below rests on this count: 431 * 23,220 = 10,007,820 microseconds, which is
    // 10,007 milliseconds once the remainder is dropped. Rounding to nearest would give 10,008.
    ASSERT_EQ(countPackets(path), 431);
    FFAudioReader reader(path.c_str());
    ASSERT_TRUE(reader.hasAudio());
    EXPECT_EQ(reader.getCodecID(), AV_CODEC_ID_AAC);
    EXPECT_EQ(reader.getSampleRate(), 44100);
    EXPECT_EQ(reader.getFrameSize(), 1024);
    EXPECT_EQ(reader.getChannelCount(), 1);
    EXPECT_EQ(reader.getChannelLayout(), AV_CH_LAYOUT_MONO);
    EXPECT_EQ(reader.getSampleSize(), 4);
    EXPECT_EQ(reader.getSampleFormat(), AV_SAMPLE_FMT_FLTP);
    // 431 frames of ceil(1,024,000,000 / 44,100) = 23,220 microseconds.
    EXPECT_EQ(reader.getDurationMilliSeconds(), 10007);
    EXPECT_FLOAT_EQ(reader.getDurationSeconds(), 10.007f);
    EXPECT_EQ(reader.getFilePath(), path);

    // The scan leaves the reader at the start: every frame decodes, one per packet.
    int frames = 0;
    // Starts outside the accepted range, so a reader that decodes nothing also fails the check on
    // the first time.
    double firstTime = -1;
    while (reader.readNextAudioFrame()) {
        if (frames == 0) {
            firstTime = reader.getDecodeResult()->time;
        }
        EXPECT_TRUE(reader.getDecodeResult()->hasFrame);
        ++frames;
    }
    // The tolerance is a little over one frame, 1024 / 44,100 = 0.0232 seconds.
    EXPECT_NEAR(firstTime, 0.0, 0.03);
    EXPECT_NEAR(frames, 431, 1);
    EXPECT_FALSE(reader.getDecodeResult()->hasFrame);
}

TEST(AudioReader, AdtsFrameHeader)
{
    const std::string path = mediatest::fixture("tone.aac");
    ASSERT_FALSE(path.empty());
    AVFormatContext* context = nullptr;
    ASSERT_GE(avformat_open_input(&context, path.c_str(), nullptr, nullptr), 0);
    int header = 0;
    const int first = FFAudioReader::getAdtsFrameLength(context, 0, &header);
    // The returned length includes the 7-byte header, so it must exceed 7. Adding it to the offset
    // lands on the next frame, which is how the second lookup finds one.
    EXPECT_GT(first, 7);
    EXPECT_EQ(header, 7);
    EXPECT_GT(FFAudioReader::getAdtsFrameLength(context, first, nullptr), 7);
    // Not on a frame start, or past the end.
    EXPECT_EQ(FFAudioReader::getAdtsFrameLength(context, 1, nullptr), 0);
    EXPECT_EQ(FFAudioReader::getAdtsFrameLength(context, 1 << 30, nullptr), 0);
    EXPECT_EQ(FFAudioReader::getAdtsFrameLength(nullptr, 0, nullptr), 0);
    avformat_close_input(&context);
}

TEST(AudioReader, ContainerDurationWhenThereIsNoAdtsOrMoreThanOneStream)
{
    struct Case {
        const char* fixture;
        int64_t milliseconds;
    };
    // With no ADTS scan to sum up, the duration has to equal getFixedDuration() exactly; the 50
    // milliseconds only allow for the container's own figure differing from the nominal length.
    for (const Case& c : {Case{"tone.m4a", 2000}, Case{"av.mp4", 4000}, Case{"av.mpg", 4000}}) {
        const std::string path = mediatest::fixture(c.fixture);
        ASSERT_FALSE(path.empty());
        FFAudioReader reader(path.c_str());
        ASSERT_TRUE(reader.hasAudio()) << c.fixture;
        EXPECT_NEAR(reader.getDurationMilliSeconds(), c.milliseconds, 50) << c.fixture;
        EXPECT_EQ(reader.getDurationMilliSeconds(), reader.getFixedDuration()) << c.fixture;
        EXPECT_TRUE(reader.readNextAudioFrame()) << c.fixture;
    }
}

TEST(AudioReader, SeekAndClipEnd)
{
    const std::string path = mediatest::fixture("tone.m4a");
    ASSERT_FALSE(path.empty());
    FFAudioReader reader(path.c_str());
    // Seeks and clip bounds are given in milliseconds, while a decode result's time is in seconds.
    ASSERT_TRUE(reader.seekAudioFrame(1000));
    ASSERT_TRUE(reader.readNextAudioFrame());
    EXPECT_NEAR(reader.getDecodeResult()->time, 1.0, 0.05);

    // A clip start below zero moves the reader to that far into the file; a clip end stops reading.
    reader.setClipStart(-500);
    ASSERT_TRUE(reader.readNextAudioFrame());
    EXPECT_NEAR(reader.getDecodeResult()->time, 0.5, 0.05);
    // The clip end counts from the clip start, not from the start of the file: with the start 500
    // milliseconds in, an end of 1000 stops reading at 1.5 seconds. The lower bound of 1.4 catches
    // a reader that stops too early.
    reader.setClipEnd(1000);
    int frames = 0;
    double last = 0;
    while (reader.readNextAudioFrame()) {
        last = reader.getDecodeResult()->time;
        ++frames;
    }
    EXPECT_GT(frames, 0);
    EXPECT_LE(last, 1.5 + 0.001);
    EXPECT_GT(last, 1.4);
}

TEST(AudioReader, StreamsWithoutFrameSizeOrSampleRateAreRefused)
{
    const std::string wav = mediatest::fixture("tone.wav");
    ASSERT_FALSE(wav.empty());
    std::unique_ptr<FFAudioReader> reader;
    // Held by pointer so that construction happens inside the capture while the reader outlives it
    // for the checks that follow.
    std::string log = mediatest::captureLog([&] { reader.reset(new FFAudioReader(wav.c_str())); });
    EXPECT_FALSE(reader->hasAudio());
    EXPECT_NE(log.find("[WARN]"), std::string::npos) << log;
    EXPECT_NE(log.find("FFMPEG ERR invalid audio stream from : " + wav), std::string::npos) << log;
    EXPECT_FALSE(reader->readNextAudioFrame());
    EXPECT_FALSE(reader->seekAudioFrame(0));
    EXPECT_EQ(reader->getDurationMilliSeconds(), 0);
    EXPECT_EQ(reader->getAACDurationMs(), 0);

    // A WAV header that claims a sample rate of 0.
    std::vector<uint8_t> bytes = mediatest::readBytes(wav);
    ASSERT_GT(bytes.size(), 28u);
    // In a WAV file whose fmt chunk comes first, these four bytes are the sample rate field. The
    // size check above keeps the writes inside the buffer.
    bytes[24] = bytes[25] = bytes[26] = bytes[27] = 0;
    const std::string zeroRate = mediatest::scratchPath("zero-rate.wav");
    ASSERT_TRUE(mediatest::writeBytes(zeroRate, bytes));
    log = mediatest::captureLog([&] { reader.reset(new FFAudioReader(zeroRate.c_str())); });
    EXPECT_FALSE(reader->hasAudio());
    EXPECT_EQ(reader->getSampleRate(), 0);
    EXPECT_FALSE(reader->readNextAudioFrame());
    unlink(zeroRate.c_str());
}

TEST(AudioReader, FilesThatCannotBeOpened)
{
    // The last two entries wrap tone.aac, which opens by its plain path in other tests, in FFmpeg
    // protocol prefixes. Their refusal therefore comes from the prefix and not from the audio
    // data.
    for (const std::string& path : {mediatest::workDir() + "/missing.aac", mediatest::fixture("notmedia.mp4"),
             std::string("http://127.0.0.1:9/a.aac"), "concat:" + mediatest::fixture("tone.aac"),
             "subfile,,start,0,end,0,,:" + mediatest::fixture("tone.aac")}) {
        std::unique_ptr<FFAudioReader> reader;
        const std::string log = mediatest::captureLog([&] { reader.reset(new FFAudioReader(path.c_str())); });
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << log;
        EXPECT_NE(log.find("fail to open source file: " + path), std::string::npos) << log;
        EXPECT_FALSE(reader->hasAudio());
        // A reader that opened nothing reports this value, which differs from AV_CODEC_ID_NONE.
        EXPECT_EQ(reader->getCodecID(), AV_CODEC_ID_FIRST_UNKNOWN);
        EXPECT_FALSE(reader->readNextAudioPacket());
        EXPECT_FALSE(reader->readNextAudioFrame());
        EXPECT_EQ(reader->getFixedDuration(), 0);
    }
    // A video without audio opens but has none.
    FFAudioReader video(mediatest::fixture("ramp.mp4").c_str());
    EXPECT_FALSE(video.hasAudio());
    EXPECT_FALSE(video.readNextAudioFrame());
}

TEST(AudioSourceMetadata, CopiesTheReadersFormatOrStaysEmpty)
{
    const std::string path = mediatest::fixture("tone.aac");
    ASSERT_FALSE(path.empty());
    const AudioSourceMetadata m(path.c_str());
    EXPECT_TRUE(m.hasAudio());
    EXPECT_EQ(m.duration(), 10007);
    EXPECT_FLOAT_EQ(m.durationInSeconds(), 10.007f);
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_EQ(m.channels, 1);
    EXPECT_EQ(m.frameSize, 1024);
    EXPECT_EQ(m.bytesPerSample, 4);
    EXPECT_EQ(m.path, path);

    const std::string video = mediatest::fixture("ramp.mp4");
    std::unique_ptr<AudioSourceMetadata> none;
    const std::string log = mediatest::captureLog([&] { none.reset(new AudioSourceMetadata(video.c_str())); });
    EXPECT_NE(log.find("invalid music file " + video), std::string::npos) << log;
    EXPECT_FALSE(none->hasAudio());
    EXPECT_EQ(none->duration(), 0);
    EXPECT_EQ(none->sampleRate, 0);
    // The path is left empty too, although the constructor was given one, so a filled path goes
    // with usable audio.
    EXPECT_TRUE(none->path.empty());
}

TEST(FFTimeUtils, AudioFrameTimes)
{
    struct Case {
        int sampleRate;
        int frameSize;
        AVRational timeBase;
        int64_t frameDuration;
        int64_t tenthFramePts;
    };
    // Frame 10 is computed from its sample position, not from ten rounded durations. In the second
    // row a frame is 1024 * 90,000 / 44,100 = 2089.8, rounded to 2090, while ten frames are
    // 20,897.96, rounded to 20,898 and not 20,900. A sample rate of 0 gives 0 instead of a
    // division by zero.
    const Case cases[] = {
        {44100, 1024, {1, 44100}, 1024, 10240},
        {44100, 1024, {1, 90000}, 2090, 20898},
        {48000, 1152, {1, 1000}, 24, 240},
        {0, 1024, {1, 44100}, 0, 0},
    };
    for (const Case& c : cases) {
        AVFormatContext* context = avformat_alloc_context();
        // The context owns the stream, so freeing the context at the end of the loop releases
        // both.
        AVStream* stream = avformat_new_stream(context, nullptr);
        stream->codecpar->sample_rate = c.sampleRate;
        stream->codecpar->frame_size = c.frameSize;
        stream->time_base = c.timeBase;
        EXPECT_EQ(FFTimeUtils::getAudioFrameDuration(stream), c.frameDuration) << c.sampleRate;
        EXPECT_EQ(FFTimeUtils::getAudioPtsForAudioFrame(stream, 10), c.tenthFramePts) << c.sampleRate;
        // Seconds are derived from the already rounded tick count, so 2090 / 90,000 is expected
        // here rather than 1024 / 44,100.
        EXPECT_DOUBLE_EQ(FFTimeUtils::getAudioFrameDurationInSeconds(stream),
            static_cast<double>(c.frameDuration) * c.timeBase.num / c.timeBase.den);
        EXPECT_DOUBLE_EQ(FFTimeUtils::getAudioPtsInSecondsForAudioFrame(stream, 10),
            static_cast<double>(c.tenthFramePts) * c.timeBase.num / c.timeBase.den);
        avformat_free_context(context);
    }
    EXPECT_DOUBLE_EQ(FFTimeUtils::convertFFTimeToSeconds(3, AVRational{1001, 30000}), 0.1001);
    // A zero denominator yields 0 rather than infinity.
    EXPECT_DOUBLE_EQ(FFTimeUtils::convertFFTimeToSeconds(3, AVRational{1, 0}), 0);
}

TEST(AudioReader, EveryDecodedSampleIsReadAndTheEndCanBeLeftAgain)
{
    // The decoder is drained at the end of the file; seeking or clipping afterwards decodes again.
    const std::string path = mediatest::fixture("tone.aac");
    const std::string raw = mediatest::scratchPath("tone.raw");
    // ffmpeg's own decode gives the reference: mono 32-bit floats, so the byte count divided by 4
    // is the sample count.
    ASSERT_TRUE(mediatest::run(
        "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path + "' -f f32le -ac 1 '" + raw + "'"));
    const size_t expected = mediatest::readBytes(raw).size() / 4;
    unlink(raw.c_str());
    // Rules out a truncated reference; 431 frames of 1024 samples would be 441,344.
    ASSERT_GT(expected, 400000u);

    FFAudioReader reader(path.c_str());
    ASSERT_TRUE(reader.hasAudio());
    auto readAll = [&reader] {
        size_t samples = 0;
        while (reader.readNextAudioFrame()) {
            // nb_samples counts samples per channel, which matches the mono reference.
            samples += static_cast<size_t>(reader.getDecodeResult()->frame->nb_samples);
        }
        return samples;
    };
    EXPECT_EQ(readAll(), expected);
    // Reading on at the end keeps returning false; it takes a seek or a new clip start to make the
    // reader decode again.
    EXPECT_FALSE(reader.readNextAudioFrame());
    ASSERT_TRUE(reader.seekAudioFrame(0));
    EXPECT_EQ(readAll(), expected);
    reader.setClipStart(0);
    // Setting the clip start repositions the reader without a seek call. The count may differ here
    // by up to two frames, 2 * 1024 samples, whereas the seek to 0 must match exactly.
    EXPECT_NEAR(static_cast<double>(readAll()), static_cast<double>(expected), 2048);
}
