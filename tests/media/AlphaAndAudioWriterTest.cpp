/*
 * Checks the writers for video with alpha and for audio by writing short files and reading them
 * back with the ffmpeg tools. A writer is used in a fixed order: construct with a path, add an
 * input, start, write frames, close. The file is probed only after the writer has been closed and
 * destroyed. Further tests look at the encoder settings before anything is written, and at the
 * error values when a step is left out or given unusable input.
 */
#include "media/FFAudioWriter.h"
#include "media/FFTransparentVideoWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

// Orange whose left half is opaque and whose right half has alpha 64.
std::vector<unsigned char> halfTransparentFrame(int width, int height)
{
    // Four bytes for each pixel in the order red, green, blue, alpha, with no padding between
    // rows. The cast comes first so that the product is computed in size_t.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = 240;
            p[1] = 120;
            p[2] = 20;
            p[3] = x < width / 2 ? 255 : 64;
        }
    }
    return pixels;
}

} // namespace

TEST(TransparentVideoWriter, ContainerKindFromTheLowerCasedSuffix)
{
    // The kind is read right after construction, so it depends on the path alone. The upper-case
    // suffix has to give the same 4 as the lower-case one.
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c : {Case{"a.mov", 4}, Case{"b.MOV", 4}, Case{"c.webm", 2}, Case{"d.mkv", 2}}) {
        FFTransparentVideoWriter writer(mediatest::scratchPath(c.name).c_str());
        EXPECT_EQ(writer.containerKind(), c.kind) << c.name;
        EXPECT_EQ(writer.getType(), MediaWriterTypeTransparentVideo);
    }
}

TEST(TransparentVideoWriter, EncoderSettings)
{
    FFTransparentVideoWriter mov(mediatest::scratchPath("settings.mov").c_str());
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int error = -1;
    ASSERT_TRUE(mov.addVideoInput(1280, 720, 25, &error));
    EXPECT_EQ(error, 0);
    const AVCodecContext* codec = mov.videoCodecContext();
    EXPECT_STREQ(codec->codec->name, "prores_ks");
    EXPECT_EQ(codec->pix_fmt, AV_PIX_FMT_YUVA444P10LE);
    // One bit for each pixel of each frame: 1280 * 720 * 25 = 23040000.
    EXPECT_EQ(codec->bit_rate, 23040000);
    // The key frame distance follows the frame rate, one second's worth: 25 here and 30 for the
    // WebM below.
    EXPECT_EQ(codec->gop_size, 25);
    EXPECT_TRUE(codec->flags & AV_CODEC_FLAG_GLOBAL_HEADER);

    FFTransparentVideoWriter webm(mediatest::scratchPath("settings.webm").c_str());
    ASSERT_TRUE(webm.addVideoInput(320, 240, 30, &error));
    EXPECT_STREQ(webm.videoCodecContext()->codec->name, "libvpx");
    EXPECT_EQ(webm.videoCodecContext()->pix_fmt, AV_PIX_FMT_YUVA420P);
    EXPECT_EQ(webm.videoCodecContext()->gop_size, 30);
}

TEST(TransparentVideoWriter, WrittenVideoKeepsItsAlpha)
{
    struct Case {
        const char* name;
        const char* codec;
        const char* decoder; // the decoder that delivers the alpha plane
        const char* profile;
    };
    const int width = 64, height = 48, frames = 10;
    // For VP8 the decoder is named explicitly, and an empty profile means that it is not compared.
    for (const Case& c : {Case{"alpha.mov", "prores", "", "4444"}, Case{"alpha.webm", "vp8", "-c:v libvpx", ""}}) {
        const std::string path = mediatest::scratchPath(c.name);
        {
            // The writer lives in its own block, so it is gone before the tools open the file.
            FFTransparentVideoWriter writer(path.c_str());
            ASSERT_TRUE(writer.addVideoInput(width, height, 25, nullptr)) << c.name;
            ASSERT_TRUE(writer.start()) << c.name;
            std::vector<unsigned char> pixels = halfTransparentFrame(width, height);
            for (int n = 0; n < frames; ++n) {
                // The second argument is the frame number, counting up from 0 in step with the
                // loop.
                ASSERT_EQ(writer.writeVideoFrameData(pixels.data(), n, 0, nullptr), 0) << c.name;
            }
            // The overload that takes an unsigned number instead of pixels is refused, and the
            // packet count below shows that it added nothing.
            EXPECT_EQ(writer.writeVideoFrameData(1u, 0, 0), -1);
            EXPECT_TRUE(writer.close()) << c.name;
            // Counted after close, when frames the encoder may have held back have been written as
            // well.
            EXPECT_EQ(writer.packetCount(), frames);
        }
        // The option makes ffprobe decode the stream and count the frames, so the number does not
        // rest on the container's header.
        const rapidjson::Document info = mediatest::probe(path, "-count_frames");
        ASSERT_TRUE(info.HasMember("streams")) << c.name;
        const rapidjson::Value& stream = info["streams"][0];
        EXPECT_EQ(mediatest::text(stream, "codec_name"), c.codec);
        EXPECT_EQ(mediatest::number(stream, "nb_read_frames"), frames) << c.name;
        EXPECT_EQ(mediatest::number(stream, "width"), width);
        if (*c.profile != '\0') {
            EXPECT_EQ(mediatest::text(stream, "profile"), c.profile) << c.name;
        }

        const std::vector<uint8_t> rgba = mediatest::decodeRaw(path, "rgba", c.decoder);
        // Guards the indexing below: 64 * 48 * 4 * 10 = 122880 bytes, and a decoder that gave
        // fewer would otherwise be read past its end.
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4 * frames) << c.name;
        // Start of the middle row of the first frame. The two samples lie at x = 8 and x = 56,
        // well away from the alpha edge at x = 32, where lossy coding blurs the values.
        const size_t row = static_cast<size_t>(height / 2) * width * 4;
        const uint8_t* left = &rgba[row + 8 * 4];
        const uint8_t* right = &rgba[row + (width - 8) * 4];
        EXPECT_NEAR(left[3], 255, 3) << c.name;
        EXPECT_NEAR(right[3], 64, 3) << c.name;
        // Colour gets a wider tolerance than alpha because it also goes from RGB to YUV and back.
        EXPECT_NEAR(left[0], 240, 6) << c.name;
        EXPECT_NEAR(left[1], 120, 6) << c.name;
        unlink(path.c_str());
    }
}

TEST(TransparentVideoWriter, FailuresAreReported)
{
    FFTransparentVideoWriter writer(mediatest::scratchPath("never.mov").c_str());
    // No input has been added yet, so writing is refused with -1.
    EXPECT_EQ(writer.writeVideoFrameData(nullptr, 0, 0, nullptr), -1);
    int error = 0;
    // A frame rate of 0 is refused, and the reason comes back through the error pointer.
    EXPECT_FALSE(writer.addVideoInput(64, 48, 0, &error));
    EXPECT_EQ(error, kMediaWriterInputError);
    // Closing a writer that was never started reports failure.
    EXPECT_FALSE(writer.close());

    // Held by pointer because the writer has to be constructed inside the log capture and used
    // after it.
    std::unique_ptr<FFTransparentVideoWriter> unknown;
    const std::string log = mediatest::captureLog(
        [&] { unknown.reset(new FFTransparentVideoWriter(mediatest::scratchPath("clip.xyz").c_str())); });
    EXPECT_NE(log.find("Could not create output context:"), std::string::npos) << log;
    // An unknown suffix does not stop the construction; the failure shows again in each later
    // step.
    EXPECT_FALSE(unknown->addVideoInput(64, 48, 25, &error));
    EXPECT_EQ(error, kMediaWriterInputError);
    EXPECT_FALSE(unknown->start());
}

TEST(AudioWriter, WavTakesFloatPcmAndM4aTakesAac)
{
    struct Case {
        const char* name;
        AVCodecID codec;
        const char* codecName;
        // 0 means that the encoder has no fixed block size, as with PCM, while the AAC encoder
        // takes 1024 samples at a time.
        int frameSize;
    };
    // Equal to the AAC frame size, so the same blocks suit both encoders; 40 * 1024 samples last
    // about 0.93 s.
    const int blocks = 40, samplesPerBlock = 1024;
    for (const Case& c :
        {Case{"out.wav", AV_CODEC_ID_PCM_F32LE, "pcm_f32le", 0}, Case{"out.m4a", AV_CODEC_ID_AAC, "aac", 1024}}) {
        const std::string path = mediatest::scratchPath(c.name);
        {
            FFAudioWriter writer(path.c_str());
            // 16-bit is asked for; without fdk-aac the AAC path takes FFmpeg's own encoder.
            ASSERT_TRUE(writer.addAudioInput(96000, 44100, 2, AVRational{1, 44100}, AV_SAMPLE_FMT_S16)) << c.name;
            EXPECT_EQ(writer.getAudioCodecId(), c.codec);
            EXPECT_EQ(writer.getFrameSize(), c.frameSize);
            ASSERT_TRUE(writer.start());
            const AVCodecContext* codec = writer.audioCodecContext();
            for (int b = 0; b < blocks; ++b) {
                AVFrame* frame = av_frame_alloc();
                // The format comes from the opened encoder and not from the 16-bit one asked for,
                // so the float samples written below match the buffer.
                frame->format = codec->sample_fmt;
                frame->sample_rate = 44100;
                frame->nb_samples = samplesPerBlock;
                av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
                ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
                // Planar audio has one buffer per channel indexed by i. Interleaved audio has one
                // buffer in which sample i of channel ch sits at i * 2 + ch.
                const bool planar = av_sample_fmt_is_planar(codec->sample_fmt);
                for (int i = 0; i < samplesPerBlock; ++i) {
                    // The phase runs on the sample number over all blocks, so the 440 Hz tone has
                    // no jump where one block meets the next.
                    const float v
                        = 0.2f * std::sin(2 * static_cast<float>(M_PI) * 440 * (b * samplesPerBlock + i) / 44100);
                    for (int ch = 0; ch < 2; ++ch) {
                        float* data = reinterpret_cast<float*>(frame->data[planar ? ch : 0]);
                        data[planar ? i : i * 2 + ch] = v;
                    }
                }
                // The time stamp counts samples, which fits the 1/44100 time base: block 2 starts
                // at 2048.
                ASSERT_EQ(writer.writeAudioFrame(frame, static_cast<int64_t>(b) * samplesPerBlock, nullptr), 0);
                // The frame belongs to the test and is freed after each write.
                av_frame_free(&frame);
            }
            EXPECT_TRUE(writer.close()) << c.name;
        }
        const rapidjson::Document info = mediatest::probe(path);
        ASSERT_TRUE(info.HasMember("streams")) << c.name;
        const rapidjson::Value& stream = info["streams"][0];
        EXPECT_EQ(mediatest::text(stream, "codec_name"), c.codecName);
        EXPECT_EQ(mediatest::number(stream, "channels"), 2);
        // The tolerance is a little more than one AAC frame of 1024 samples, about 0.023 s.
        EXPECT_NEAR(mediatest::number(info["format"], "duration"), blocks * samplesPerBlock / 44100.0, 0.03) << c.name;
        unlink(path.c_str());
    }
}

TEST(AudioWriter, RefusesWhatItCannotWrite)
{
    FFAudioWriter writer(mediatest::scratchPath("refuse.m4a").c_str());
    // Before an input is added there is no encoder: writing gives -1 and the frame size reads 0.
    EXPECT_EQ(writer.writeAudioFrame(nullptr, 0, nullptr), -1);
    EXPECT_EQ(writer.getFrameSize(), 0);
    ASSERT_TRUE(writer.addAudioInput(96000, 44100, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
    AVPacket* packet = av_packet_alloc();
    // An input exists but the writer was not started, so the packet is refused; the test still
    // frees it.
    EXPECT_EQ(writer.writeAudioPacket(packet, nullptr), -1);
    av_packet_free(&packet);
    EXPECT_FALSE(writer.close()); // never started

    // A sample rate of 0 makes the opening of the encoder fail, which is the step named in the
    // log.
    FFAudioWriter zeroRate(mediatest::scratchPath("zero.m4a").c_str());
    const std::string log = mediatest::captureLog([&] {
        EXPECT_FALSE(zeroRate.addAudioInput(96000, 0, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP));
    });
    EXPECT_NE(log.find("Fail to avcodec_open2 audio_codec"), std::string::npos) << log;
}
