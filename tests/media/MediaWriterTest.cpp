/*
 * Encodes short synthetic clips through FFMediaWriter and checks the finished files with ffprobe,
 * by decoding them or through the encoder settings. AudioBlock and greyFrame supply a known sine
 * and known greys, so that timing, pitch, level and colour can be compared with computed values. A
 * writer is used in a fixed order: add the inputs, start, write, flush the audio with a null
 * frame, close. Files are probed after close, once their index has been written. The remaining
 * tests step out of that order or pass unusable rates, formats and paths, and expect an error
 * return.
 */
#include "media/FFMediaWriter.h"
#include "media/FFVideoReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "media/FFTransparentVideoWriter.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;

namespace {

// A planar-float audio block of `samples` samples per channel: a 440 Hz sine starting at sample `first`.
struct AudioBlock {
    // Format, sample count and channel layout are set before av_frame_get_buffer, which sizes the
    // planes from them. The block owns the frame and frees it in the destructor, so use it in
    // place: a copy would free the same frame twice.
    AudioBlock(int channels, int samples, int64_t first, AVSampleFormat format = AV_SAMPLE_FMT_FLTP, int rate = 44100)
    {
        frame = av_frame_alloc();
        frame->format = format;
        frame->sample_rate = rate;
        frame->nb_samples = samples;
        av_channel_layout_default(&frame->ch_layout, channels);
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < samples; ++i) {
            // The phase comes from the absolute sample number, so consecutive blocks join without
            // a jump that would show up as noise at other frequencies.
            const double v = 0.25 * std::sin(2 * M_PI * 440 * static_cast<double>(first + i) / rate);
            for (int c = 0; c < channels; ++c) {
                if (format == AV_SAMPLE_FMT_FLTP) {
                    // Planar audio has one plane per channel. The packed case below keeps all
                    // channels in plane 0, interleaved: in stereo, sample 3 of channel 1 lands at
                    // index 3 * 2 + 1 = 7.
                    reinterpret_cast<float*>(frame->data[c])[i] = static_cast<float>(v);
                } else {
                    reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = static_cast<int16_t>(v * 32767);
                }
            }
        }
        // Counted in samples, which fits the 1/rate time base that the tests pass to
        // addAudioInput.
        frame->pts = first;
    }
    ~AudioBlock() { av_frame_free(&frame); }
    AVFrame* frame;
};

// Four bytes per pixel with an opaque last byte. The three colour bytes are equal, so their order
// does not matter for a grey picture.
std::vector<unsigned char> greyFrame(int width, int height, int grey)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = static_cast<unsigned char>(grey);
        pixels[i + 3] = 255;
    }
    return pixels;
}

} // namespace

TEST(MediaWriter, ExportsH264AndAacWithTheIndexInFront)
{
    const std::string path = mediatest::scratchPath("export.mp4");
    // 50 frames at 25 fps make 2 seconds, the duration expected of both streams below.
    const int width = 320, height = 240, frames = 50;
    {
        FFMediaWriter writer(path.c_str(), nullptr);
        EXPECT_EQ(writer.getType(), MediaWriterTypeFFmpeg);
        // Set before the video input is added, since the encoder's bit rate is already fixed when
        // addVideoInput returns.
        writer.setBitrateControl(0.25f);
        // Starts at -1, so the 0 expected below proves that the call stored a result.
        int error = -1;
        ASSERT_TRUE(writer.addVideoInput(width, height, 25.0f, &error));
        EXPECT_EQ(error, 0);
        ASSERT_TRUE(writer.addAudioInput(128000, 44100, 2, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
        EXPECT_STREQ(writer.videoCodecContext()->codec->name, "libx264");
        EXPECT_STREQ(writer.audioCodecContext()->codec->name, "aac");
        ASSERT_TRUE(writer.start());

        // Audio blocks of 1,024 samples in step with the frames, as the export pulls them.
        int64_t samples = 0;
        int audioPackets = 0;
        for (int n = 0; n < frames; ++n) {
            // The grey rises by 5 a frame and ends at 49 * 5 = 245, so it fits a byte and each
            // frame can be told from its neighbours.
            std::vector<unsigned char> pixels = greyFrame(width, height, n * 5);
            if (n == frames - 1) {
                for (size_t i = 0; i < pixels.size(); i += 4) {
                    // The first byte keeps its 245, so the picture is slightly darker than full
                    // red: about 61 in BT.709 luma, still within 3 of the 63 checked at the end.
                    pixels[i + 1] = pixels[i + 2] = 0; // red
                }
            }
            ASSERT_EQ(writer.writeVideoFrameData(const_cast<unsigned char*>(pixels.data()), n, 0, nullptr), 0);
            // Keeps the audio level with the end of frame n. Frame 0 needs 1,764 samples and so
            // gets two blocks; after the last frame 88,200 are due and 87 blocks, or 89,088
            // samples, have been written.
            while (samples < (n + 1) * 44100 / 25) {
                AudioBlock block(2, 1024, samples);
                int got = 0;
                ASSERT_EQ(writer.writeAudioFrame(block.frame, samples, &got), 0);
                // Counts the calls that produced a packet; the encoder holds the first samples
                // back, so some calls produce none.
                audioPackets += got;
                samples += 1024;
            }
        }
        // One packet per block once the encoder's delay is filled.
        EXPECT_GE(audioPackets, static_cast<int>(samples / 1024) - 2);
        int got = 0;
        // A null frame drains the samples the audio encoder still holds. It belongs after the last
        // block and before close.
        EXPECT_EQ(writer.writeAudioFrame(nullptr, 0, &got), 0);
        EXPECT_TRUE(writer.close());
        // Read after close: the test does not flush the video itself, so frames the encoder was
        // still holding have to be counted by then.
        EXPECT_EQ(writer.videoPacketCount(), frames);
    }

    // -count_frames makes ffprobe decode the streams and report nb_read_frames, so the check
    // covers pictures that really decode and not just a count in the header.
    const rapidjson::Document info = mediatest::probe(path, "-count_frames");
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(mediatest::text(*video, "codec_name"), "h264");
    EXPECT_EQ(mediatest::text(*video, "pix_fmt"), "yuv420p");
    EXPECT_EQ(mediatest::number(*video, "width"), width);
    EXPECT_EQ(mediatest::number(*video, "height"), height);
    EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), frames);
    EXPECT_EQ(mediatest::text(*video, "avg_frame_rate"), "25/1");
    EXPECT_EQ(mediatest::text(*video, "color_primaries"), "bt709");
    EXPECT_NEAR(mediatest::number(*video, "duration"), 2.0, 0.01);
    EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
    EXPECT_EQ(mediatest::number(*audio, "channels"), 2);
    EXPECT_EQ(mediatest::number(*audio, "sample_rate"), 44100);
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 2.0, 0.06);
    EXPECT_NEAR(mediatest::number(info["format"], "duration"), 2.0, 0.06);

    // "faststart": the index comes before the samples.
    EXPECT_TRUE(mediatest::indexInFront(path));

    // The pictures: full-range grey g becomes BT.709 limited luma 16 + g * 219 / 255.
    FFVideoReader reader(path, ColorFormatNative, 1);
    // Asks for the middle of frame n, for example 10.5 / 25 = 0.42 s for frame 10, so rounding
    // cannot select a neighbour. The value is the centre pixel of the Y plane; rows are linesize
    // bytes apart, which may be more than the width.
    auto lumaAt = [&](int n) {
        reader.readFrame(TimeUnit((n + 0.5) / 25.0, 25.0));
        AVFrame* frame = reader.getFrame();
        return static_cast<int>(frame->data[0][frame->linesize[0] * (height / 2) + width / 2]);
    };
    for (int n : {0, 10, 30, 48}) {
        // Frame 10 has grey 50: 50 * 219 / 255 is 42 in whole numbers, plus 16 gives 58. The
        // tolerance of 3 allows for the lossy encode.
        EXPECT_NEAR(lumaAt(n), 16 + n * 5 * 219 / 255, 3) << "frame " << n;
    }
    // The last frame is red: BT.709 luma 16 + 219 * 0.2126 (BT.601 would give 82).
    EXPECT_NEAR(lumaAt(49), 63, 3);
    unlink(path.c_str());
}

TEST(MediaWriter, BitRateAndTimeBaseFollowSizeRateAndFactor)
{
    struct Case {
        int width;
        int height;
        float fps;
        float factor;
        int64_t bitRate;
        AVRational timeBase;
        AVRational frameRate;
    };
    // The bit rate is width * height * fps * factor: 1920 * 1080 * 30 * 0.25 = 15,552,000. The
    // time base is 1000 over 1000 * fps, so 29.97 is kept exactly as 1000/29970, while the
    // encoder's frame rate field holds just the whole part, 29.
    const Case cases[] = {
        {1920, 1080, 30.0f, 0.25f, 15552000, {1000, 30000}, {30, 1}},
        {1920, 1080, 30.0f, 0.5f, 31104000, {1000, 30000}, {30, 1}},
        {640, 360, 29.97f, 0.25f, 1726272, {1000, 29970}, {29, 1}},
    };
    for (const Case& c : cases) {
        const std::string path = mediatest::scratchPath("rates.mp4");
        FFMediaWriter writer(path.c_str(), nullptr);
        writer.setBitrateControl(c.factor);
        ASSERT_TRUE(writer.addVideoInput(c.width, c.height, c.fps, nullptr));
        // The encoder is already configured at this point, so the settings can be read without
        // starting the writer or creating a file.
        const AVCodecContext* codec = writer.videoCodecContext();
        // The encoder keeps whole kilobits.
        EXPECT_EQ(codec->bit_rate / 1000, c.bitRate / 1000) << c.width << "@" << c.fps << "x" << c.factor;
        // Numerator and denominator are compared separately, so an equal but reduced fraction such
        // as 1/30 would fail.
        EXPECT_EQ(codec->time_base.num, c.timeBase.num);
        EXPECT_EQ(codec->time_base.den, c.timeBase.den);
        EXPECT_EQ(codec->framerate.num, c.frameRate.num);
        EXPECT_EQ(codec->framerate.den, c.frameRate.den);
        EXPECT_EQ(codec->pix_fmt, AV_PIX_FMT_YUV420P);
        // MP4 stores the encoder's parameter sets once in the file header instead of in the
        // stream, which this flag asks the encoder for.
        EXPECT_TRUE(codec->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    }
}

// A template's own frame rate reached the writers unchecked: 3,000,000 fps overflowed 1000 * fps into the encoder's
// time base (undefined), 1e300 became an infinite float. A rate the encoders cannot count is refused, named, by every
// writer; the largest the edit and the tools give encodes.
TEST(MediaWriter, AFrameRateTheEncoderCannotCountIsRefusedNamingIt)
{
    struct Case {
        double fps;
        bool taken;
        const char* named; // in the log of a refusal
    };
    // Valid rates run up to and including kMaxFrameRate. At the low end, 1000 * 0.0005 is 0.5,
    // less than one whole count for the time base. A nan compares false with every number, so a
    // range check must be written in a way that it does not slip through. The log text shows the
    // rate as a float, hence "inf" for 1e300 and "3e+06".
    const Case cases[] = {
        {25, true, ""},
        {9000, true, ""},
        {FFVideoWriterBase::kMaxFrameRate, true, ""},
        {3000000, false, "a frame rate of 3e+06 fps cannot be encoded"},
        {1e300, false, "a frame rate of inf fps cannot be encoded"},
        {std::nan(""), false, "a frame rate of nan fps cannot be encoded"},
        {0, false, "a frame rate of 0 fps cannot be encoded"},
        {-25, false, "a frame rate of -25 fps cannot be encoded"},
        {0.0005, false, "a frame rate of 0.0005 fps cannot be encoded"},
    };
    // The name picks the writer: .mp4 for FFMediaWriter, .mov for FFTransparentVideoWriter. Both
    // must refuse the same rates with the same words.
    for (const char* name : {"rate.mp4", "rate.mov"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.fps));
            const std::string path = mediatest::scratchPath(name);
            bool taken = false;
            // The writer lives and dies inside the captured call, so it has let go of the path
            // before unlink runs.
            const std::string log = nqtest::captureLog([&] {
                const float fps = static_cast<float>(c.fps);
                if (std::string(name) == "rate.mp4") {
                    FFMediaWriter writer(path.c_str(), nullptr);
                    taken = writer.addVideoInput(64, 48, fps, nullptr);
                } else {
                    FFTransparentVideoWriter writer(path.c_str());
                    taken = writer.addVideoInput(64, 48, fps, nullptr);
                }
            });
            EXPECT_EQ(taken, c.taken) << log;
            if (!c.taken) {
                EXPECT_NE(log.find(c.named), std::string::npos) << log;
            }
            unlink(path.c_str());
        }
    }
}

// The AAC encoder takes a list of rates (7,350 to 96,000 Hz): the export of an edit at any other rate it takes
// (8,000 to 384,000 Hz) failed to set the encoder up. The writer resamples to the nearest rate the encoder takes.
TEST(MediaWriter, AudioAtARateTheEncoderDoesNotTakeIsResampledToTheNearestOne)
{
    struct Case {
        int rate;
        int written;
    };
    // 44,101 goes down by 1 Hz and 50,000 to 48,000, which is closer than the next rate up.
    // Anything above 96,000 ends there, and rates the encoder takes, such as 8,000, pass
    // unchanged.
    for (const Case& c : {Case{44100, 44100}, Case{44101, 44100}, Case{50000, 48000}, Case{96001, 96000},
             Case{192000, 96000}, Case{384000, 96000}, Case{8000, 8000}}) {
        SCOPED_TRACE(c.rate);
        const std::string path = mediatest::scratchPath("resampled.m4a");
        {
            FFMediaWriter writer(path.c_str(), nullptr);
            ASSERT_TRUE(writer.addAudioInput(128000, c.rate, 2, AVRational{1, c.rate}, AV_SAMPLE_FMT_FLTP));
            EXPECT_EQ(writer.audioCodecContext()->sample_rate, c.written);
            ASSERT_TRUE(writer.start());
            // One second in blocks of 1,024 samples.
            for (int64_t first = 0; first < c.rate; first += 1024) {
                // The last block holds what is left of the second: at 44,100 Hz, 43 full blocks
                // make 44,032 samples and the final one has 68.
                AudioBlock block(2, static_cast<int>(std::min<int64_t>(1024, c.rate - first)), first,
                    AV_SAMPLE_FMT_FLTP, c.rate);
                ASSERT_EQ(writer.writeAudioFrame(block.frame, 0, nullptr), 0);
            }
            // Drains what the resampler and encoder still hold; without it the end of the second
            // would be missing from the file.
            ASSERT_EQ(writer.writeAudioFrame(nullptr, 0, nullptr), 0);
            EXPECT_TRUE(writer.close());
        }
        const rapidjson::Document info = mediatest::probe(path);
        const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(mediatest::number(*audio, "sample_rate"), c.written);
        EXPECT_NEAR(mediatest::number(*audio, "duration"), 1.0, 0.03);
        // The tone keeps its pitch and level: the middle half second holds 440 Hz at 0.25, and nothing at 400 Hz.
        const std::string pcm = mediatest::scratchPath("resampled.f32");
        // Decodes to 44,100 Hz whatever rate was written, so the sample positions and frequencies
        // below hold for all cases. One channel is enough, as both carry the same tone.
        ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path
            + "' -af 'pan=mono|c0=c0' -f f32le -ar 44100 '" + pcm + "'"));
        const std::vector<uint8_t> raw = mediatest::readBytes(pcm);
        unlink(pcm.c_str());
        std::vector<float> samples(raw.size() / sizeof(float));
        // Copies the bytes into real floats instead of casting the byte pointer; a partial sample
        // at the end is dropped by the division above.
        std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
        // The loop in level() reads up to index 33,074, so a shorter decode has to stop the test
        // here.
        ASSERT_GE(samples.size(), 33075u);
        // Measures the amplitude at one frequency by correlating with a cosine and a sine, which
        // makes the result independent of the phase. The window is 22,050 samples, half a second,
        // and holds 220 whole cycles of 440 Hz and 200 of 400 Hz, so the tone adds almost nothing
        // to the 400 Hz reading. Doubling and dividing by the window length turns the sum back
        // into the amplitude, 0.25.
        const auto level = [&](double frequency) {
            double re = 0;
            double im = 0;
            for (int k = 11025; k < 33075; ++k) {
                re += samples[k] * std::cos(2 * M_PI * frequency * k / 44100);
                im += samples[k] * std::sin(2 * M_PI * frequency * k / 44100);
            }
            return 2 * std::sqrt(re * re + im * im) / 22050;
        };
        EXPECT_NEAR(level(440), 0.25, 0.02);
        EXPECT_LT(level(400), 0.02);
        unlink(path.c_str());
    }
}

TEST(MediaWriter, AudioOnlyFileRegroupsBlocksIntoEncoderFrames)
{
    const std::string path = mediatest::scratchPath("audio.m4a");
    // Blocks of 1,000 samples do not line up with AAC frames of 1,024. The 100,000 samples fill 97
    // frames and leave 672, which the flush has to write; together they last about 2.27 seconds.
    const int blocks = 100, blockSize = 1000;
    {
        FFMediaWriter writer(path.c_str(), nullptr);
        ASSERT_TRUE(writer.addAudioInput(128000, 44100, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_S16));
        // The encoder takes planar float: 16-bit blocks are converted on the way.
        EXPECT_EQ(writer.audioCodecContext()->sample_fmt, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(writer.writeVideoFrameData(nullptr, 0, 0, nullptr), -1);
        ASSERT_TRUE(writer.start());
        for (int b = 0; b < blocks; ++b) {
            AudioBlock block(1, blockSize, static_cast<int64_t>(b) * blockSize, AV_SAMPLE_FMT_S16);
            ASSERT_EQ(writer.writeAudioFrame(block.frame, 0, nullptr), 0);
        }
        // A block in another format needs the conversion for that format first.
        AudioBlock planar(1, blockSize, 0, AV_SAMPLE_FMT_FLTP);
        // The refusal is an error return and not a broken writer: the flush and close below must
        // still succeed.
        EXPECT_EQ(writer.writeAudioFrame(planar.frame, 0, nullptr), AVERROR(EINVAL));
        AudioBlock stereo(2, blockSize, 0, AV_SAMPLE_FMT_S16);
        // The sample format matches this time, but two channels arrive where one was declared.
        EXPECT_EQ(writer.writeAudioFrame(stereo.frame, 0, nullptr), AVERROR(EINVAL));
        ASSERT_EQ(writer.writeAudioFrame(nullptr, 0, nullptr), 0);
        EXPECT_TRUE(writer.close());
    }
    const rapidjson::Document info = mediatest::probe(path);
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(mediatest::streamOfType(info, "video"), nullptr);
    EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
    EXPECT_NEAR(mediatest::number(*audio, "duration"), blocks * blockSize / 44100.0, 0.03);
    unlink(path.c_str());
}

TEST(MediaWriter, ConvertContextForAnotherSampleFormat)
{
    const std::string path = mediatest::scratchPath("convert.m4a");
    {
        FFMediaWriter writer(path.c_str(), nullptr);
        ASSERT_TRUE(writer.addAudioInput(128000, 44100, 2, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
        ASSERT_TRUE(writer.start());
        AudioBlock planar(2, 1024, 0);
        ASSERT_EQ(writer.writeAudioFrame(planar.frame, 0, nullptr), 0);
        // Switches the expected input format in the middle of the stream. The encoder stays as it
        // is; from here on blocks must be packed 16-bit.
        ASSERT_TRUE(writer.initAudioConvertContext(AV_SAMPLE_FMT_S16));
        // Starts at 1 because the planar block above covered samples 0 to 1,023. The 44 blocks
        // together make 45,056 samples, about 1.02 seconds, so the duration check would notice
        // audio lost at the switch.
        for (int b = 1; b < 44; ++b) {
            AudioBlock packed(2, 1024, b * 1024, AV_SAMPLE_FMT_S16);
            ASSERT_EQ(writer.writeAudioFrame(packed.frame, 0, nullptr), 0) << b;
        }
        ASSERT_EQ(writer.writeAudioFrame(nullptr, 0, nullptr), 0);
        EXPECT_TRUE(writer.close());
    }
    const rapidjson::Document info = mediatest::probe(path);
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 44 * 1024 / 44100.0, 0.03);
    unlink(path.c_str());
}

TEST(MediaWriter, StreamCopyOfAudioPackets)
{
    const std::string source = mediatest::fixture("tone.m4a");
    ASSERT_FALSE(source.empty());
    AVFormatContext* input = nullptr;
    ASSERT_GE(avformat_open_input(&input, source.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    AVStream* inputStream = input->streams[0];

    const std::string path = mediatest::scratchPath("copy.m4a");
    {
        FFMediaWriter writer(path.c_str(), nullptr);
        // This overload takes the stream's parameters as they are and sets up a copy, so packets
        // go in and no encoder is involved.
        ASSERT_TRUE(writer.addAudioInput(inputStream->codecpar));
        ASSERT_TRUE(writer.start());
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(input, packet) >= 0) {
            ASSERT_EQ(writer.writeAudioPacket(packet, inputStream), 0);
            // av_read_frame hands out a new reference each time, so the old one is released before
            // the packet is reused.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        EXPECT_TRUE(writer.close());
    }
    // Closed after the writer is done, because it frees inputStream, which is passed along with
    // each packet.
    avformat_close_input(&input);
    const rapidjson::Document info = mediatest::probe(path);
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 2.0, 0.05);
    unlink(path.c_str());

    // Packets are refused while an encoder feeds the audio stream.
    FFMediaWriter encoded(mediatest::scratchPath("refused.m4a").c_str(), nullptr);
    ASSERT_TRUE(encoded.addAudioInput(128000, 44100, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
    AVPacket* packet = av_packet_alloc();
    // The encoder form of addAudioInput was used here, so a ready-made packet is turned away with
    // -1.
    EXPECT_EQ(encoded.writeAudioPacket(packet, nullptr), -1);
    av_packet_free(&packet);
}

TEST(MediaWriter, MisuseAndBadPathsFail)
{
    // An extension no muxer knows.
    {
        // Held by pointer so that construction can happen inside the log capture while the writer
        // outlives it.
        std::unique_ptr<FFMediaWriter> writer;
        const std::string path = mediatest::scratchPath("clip.xyz");
        std::string log = mediatest::captureLog([&] { writer.reset(new FFMediaWriter(path.c_str(), nullptr)); });
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << log;
        EXPECT_NE(log.find("Could not create output context:"), std::string::npos) << log;
        int error = 0;
        // A constructor cannot return failure, so the calls after it must: with no output context
        // each of them fails instead of touching a null one.
        EXPECT_FALSE(writer->addVideoInput(64, 48, 25, &error));
        EXPECT_EQ(error, kMediaWriterInputError);
        EXPECT_FALSE(writer->addAudioInput(128000, 44100, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
        EXPECT_FALSE(writer->start());
        EXPECT_FALSE(writer->close());
    }
    // A folder that does not exist, and a name that asks for the network: nothing is opened.
    for (const std::string& path :
        {mediatest::workDir() + "/no/such/dir/out.mp4", std::string("http://127.0.0.1:9/out.mp4")}) {
        FFMediaWriter writer(path.c_str(), nullptr);
        // Succeeds for both paths because the output is opened in start, which is where a bad path
        // is expected to show.
        ASSERT_TRUE(writer.addVideoInput(64, 48, 25, nullptr)) << path;
        std::string log;
        bool started = true;
        log = mediatest::captureLog([&] { started = writer.start(); });
        EXPECT_FALSE(started) << path;
        EXPECT_NE(log.find("Could not open output file"), std::string::npos) << log;
    }
    // An encoder name that does not exist, and odd sizes 4:2:0 cannot take.
    {
        FFMediaWriter writer(mediatest::scratchPath("named.mp4").c_str(), "no-such-encoder");
        int error = 0;
        EXPECT_FALSE(writer.addVideoInput(64, 48, 25, &error));
        EXPECT_EQ(error, kMediaWriterInputError);
        FFMediaWriter odd(mediatest::scratchPath("odd.mp4").c_str(), nullptr);
        // 4:2:0 stores colour at half the width and height, so 65 by 49 does not divide evenly and
        // the encoder refuses to open.
        std::string log = mediatest::captureLog([&] { EXPECT_FALSE(odd.addVideoInput(65, 49, 25, &error)); });
        EXPECT_NE(log.find("Fail to avcodec_open2 video_codec:"), std::string::npos) << log;
        // The size is valid now; the frame rate of 0 is what gets refused.
        EXPECT_FALSE(odd.addVideoInput(64, 48, 0, &error));
    }
    // Out of order: frames before start, after close, texture input.
    {
        const std::string path = mediatest::scratchPath("order.mp4");
        FFMediaWriter writer(path.c_str(), nullptr);
        ASSERT_TRUE(writer.addVideoInput(64, 48, 25, nullptr));
        std::vector<unsigned char> pixels = greyFrame(64, 48, 100);
        // The input has been added but start has not run, so there is no open file to write to.
        EXPECT_EQ(writer.writeVideoFrameData(pixels.data(), 0, 0, nullptr), -1);
        EXPECT_EQ(writer.writeAudioFrame(nullptr, 0, nullptr), -1);
        EXPECT_FALSE(writer.close()); // nothing was started
        // The early writes and the failed close must leave the writer usable, so starting it still
        // works.
        ASSERT_TRUE(writer.start());
        // The unsigned argument selects the overload that takes a texture, which this writer
        // answers with -1.
        EXPECT_EQ(writer.writeVideoFrameData(7u, 0, 0), -1);
        EXPECT_EQ(writer.writeVideoFrameData(nullptr, 0, 0, nullptr), -1);
        // One valid frame after two refused ones shows that the refusals did not disturb the
        // stream.
        EXPECT_EQ(writer.writeVideoFrameData(pixels.data(), 0, 0, nullptr), 0);
        EXPECT_TRUE(writer.close());
        // A second close reports false because there is nothing left to finish, and later frames
        // are refused as they were before start.
        EXPECT_FALSE(writer.close());
        EXPECT_EQ(writer.writeVideoFrameData(pixels.data(), 1, 0, nullptr), -1);
        unlink(path.c_str());
    }
}
