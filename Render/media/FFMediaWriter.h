#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

#include "media/FFVideoWriterBase.h"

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
// encoder's sample format, and resampled to the nearest rate the encoder takes when it does not take the input's)
// into a container chosen from the file name.
class FFMediaWriter : public FFVideoWriterBase {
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

    // A null frame flushes the resampler and the encoder.
    int writeAudioFrame(AVFrame* frame, int64_t, int* gotPacket);
    int encodeAudioFrame(AVFrame* frame, int* gotPacket);
    int writeAudioPacket(AVPacket* packet, AVStream* input);

    int flushAudioStream();
    // True when every encoder was drained without an error.
    bool flush();

    bool initSwsScaleContexts();
    void freeSwsScaleContexts();

    AVCodecContext* audioCodecContext() const { return mAudioCodec; }

private:
    int pullAndEncodeAudio(int samples, int* gotPacket);

    std::string mEncoderName;
    int mInputWidth = 0;
    int mInputHeight = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
    bool mHasAudioInput = false;
    AVStream* mAudioStream = nullptr;
    AVCodecContext* mAudioCodec = nullptr;
    SwrContext* mSwr = nullptr;
    AVSampleFormat mAudioInputFormat = AV_SAMPLE_FMT_NONE;
    int mAudioInputRate = 0; // the caller's sample rate; the encoder's may differ
    AVFrame* mAudioFrame = nullptr; // encoder-side
    int64_t mAudioSamples = 0; // samples encoded so far
    float mBitrateFactor = 0.25f;
    bool mIsPal = false;
    int mAudioPackets = 0;
};

} // namespace Core
} // namespace NQVideoEngine
