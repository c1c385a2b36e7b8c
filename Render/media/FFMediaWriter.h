#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

#include "media/FFVideoEncodeStream.h"
#include "media/MediaWriter.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace NQVideoEngine {
namespace Core {

// Muxes an H.264-style video stream (RGBA frames in) and an audio stream (PCM frames in, converted to the
// encoder's sample format) into a container chosen from the file name.
class FFMediaWriter : public MediaWriter {
public:
    // encoderName may be null: the video encoder is then the container's default.
    FFMediaWriter(const char* path, const char* encoderName);
    ~FFMediaWriter() override;
    FFMediaWriter(const FFMediaWriter&) = delete;
    FFMediaWriter& operator=(const FFMediaWriter&) = delete;

    void setBitrateControl(float factor) override { mBitrateFactor = factor; }
    void setEnableMux(bool) override { }
    void setIsPal(bool pal) { mIsPal = pal; }
    bool addVideoInput(int width, int height, float fps, int* error) override;
    bool addAudioInput(int64_t bitRate, int sampleRate, int channels, AVRational timeBase, AVSampleFormat inputFormat);
    // A stream-copy audio stream.
    bool addAudioInput(AVCodecParameters* parameters);
    // Replaces the resampler by one for another input sample format.
    bool initAudioConvertContext(AVSampleFormat inputFormat);
    void freeAudioConvertContext();
    bool start() override;
    bool close() override;

    int writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket) override;
    int writeVideoFrameData(unsigned int texture, int, int) override { return -1; }
    // A null frame drains the encoder.
    int writeVideoFrame(AVFrame* frame, int* gotPacket);
    // A null frame flushes the resampler and the encoder.
    int writeAudioFrame(AVFrame* frame, int64_t, int* gotPacket);
    int encodeAudioFrame(AVFrame* frame, int* gotPacket);
    int writeAudioPacket(AVPacket* packet, AVStream* input);

    void rescalePacketTs(AVCodecContext* codec, AVStream* stream, AVPacket* packet);
    void rescalePacketTs(AVStream* from, AVStream* to, AVPacket* packet);
    int flushVideoStream();
    int flushAudioStream();
    // True only when both drains ended in an error.
    bool flush();

    bool initSwsScaleContexts();
    void freeSwsScaleContexts();

    // Set up values, readable for checks.
    AVCodecContext* videoCodecContext() const { return mVideo.codec; }
    AVCodecContext* audioCodecContext() const { return mAudioCodec; }
    int videoPacketCount() const { return mVideo.packets; }

private:
    int pullAndEncodeAudio(int samples, int* gotPacket);

    std::string mPath;
    std::string mEncoderName;
    int mInputWidth = 0;
    int mInputHeight = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
    bool mHasVideoInput = false;
    bool mHasAudioInput = false;
    bool mStarted = false;
    bool mClosed = false;
    FFVideoEncodeStream mVideo;
    AVStream* mAudioStream = nullptr;
    AVCodecContext* mAudioCodec = nullptr;
    AVFormatContext* mFormat = nullptr;
    SwrContext* mSwr = nullptr;
    AVSampleFormat mAudioInputFormat = AV_SAMPLE_FMT_NONE;
    AVFrame* mAudioFrame = nullptr; // encoder-side
    int64_t mAudioSamples = 0; // samples encoded so far
    float mBitrateFactor = 0.25f;
    bool mIsPal = false;
    int mAudioPackets = 0;
};

} // namespace Core
} // namespace NQVideoEngine
