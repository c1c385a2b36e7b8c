#include "media/FFAudioWriter.h"
#include "media/FFMediaWriter.h"
#include "media/FFTransparentVideoWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kFrames = 5;

// Starts the writer and hands it a few frames; false when it could not start.
bool writeVideo(MediaWriter& writer)
{
    if (!writer.addVideoInput(64, 48, 25, nullptr) || !writer.start()) {
        return false;
    }
    std::vector<unsigned char> pixels(64 * 48 * 4, 200);
    for (int n = 0; n < kFrames; ++n) {
        writer.writeVideoFrameData(pixels.data(), n, 0, nullptr);
    }
    return true;
}

bool writeAudio(FFAudioWriter& writer)
{
    if (!writer.addAudioInput(96000, 44100, 1, AVRational{1, 44100}, AV_SAMPLE_FMT_FLTP) || !writer.start()) {
        return false;
    }
    const AVCodecContext* codec = writer.audioCodecContext();
    for (int b = 0; b < kFrames; ++b) {
        AVFrame* frame = av_frame_alloc();
        frame->format = codec->sample_fmt;
        frame->sample_rate = 44100;
        frame->nb_samples = 1024;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        av_frame_get_buffer(frame, 0);
        av_samples_set_silence(frame->extended_data, 0, 1024, 1, codec->sample_fmt);
        writer.writeAudioFrame(frame, static_cast<int64_t>(b) * 1024, nullptr);
        av_frame_free(&frame);
    }
    return true;
}

} // namespace

// close() answers like start(): true when the file was finished; false when the file could not be finished (the
// system refuses to let it grow), when the writer never started and when it was closed already.
TEST(WriterClose, TrueOnlyWhenTheFileWasFinished)
{
    enum Kind { kMedia, kTransparent, kAudio };
    struct Case {
        const char* name;
        Kind kind;
    };
    for (const Case& c : {Case{"close.mp4", kMedia}, Case{"close.mov", kTransparent}, Case{"close.m4a", kAudio}}) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? " that cannot grow" : ""));
            const std::string path = mediatest::scratchPath(c.name);
            unlink(path.c_str());
            std::unique_ptr<MediaWriter> video;
            std::unique_ptr<FFAudioWriter> audio;
            if (c.kind == kAudio) {
                audio = std::make_unique<FFAudioWriter>(path.c_str());
                EXPECT_FALSE(audio->close()) << "never started";
            } else {
                video = c.kind == kMedia ? std::unique_ptr<MediaWriter>(new FFMediaWriter(path.c_str(), nullptr))
                                         : std::unique_ptr<MediaWriter>(new FFTransparentVideoWriter(path.c_str()));
                EXPECT_FALSE(video->close()) << "never started";
            }
            ASSERT_TRUE(audio ? writeAudio(*audio) : writeVideo(*video));
            bool closed = refused;
            auto close = [&] { closed = audio ? audio->close() : video->close(); };
            if (refused) {
                mediatest::withFileSizeLimit(std::filesystem::file_size(path), close);
            } else {
                close();
            }
            EXPECT_EQ(closed, !refused);
            EXPECT_FALSE(audio ? audio->close() : video->close()) << "closed twice";
            audio.reset();
            video.reset();
            if (!refused) {
                EXPECT_GT(std::filesystem::file_size(path), 0u);
            }
            unlink(path.c_str());
        }
    }
}
