#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace NQVideoEngine {
namespace Audio {

// The audio stream of a local media file decoded to planar float at a chosen rate and one or two channels,
// converted through swresample when the decoder's output differs; more than two channels are mixed down.
class AudioDecoder {
public:
    enum class Result { Samples, Nothing, End, Error };
    // Streams at other sample rates are refused.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 384000;

    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file and the decoder of its best audio stream; mapCodecTags lets streams without a decoder
    // but with a known PCM or ADPCM codec tag be decoded as that codec. Failures are logged.
    bool open(const std::string& path, bool mapCodecTags);
    // The form of the samples decode() delivers; false when no converter can be made.
    bool setOutput(int sampleRate, int channels);

    // One step: a decoded frame (Samples, count frames in left/right, grown as needed), a step that gave
    // none yet (Nothing), the end of the stream after the decoder was drained (End), or an error.
    Result decode(std::vector<float>& left, std::vector<float>& right, int& count);
    // One step of decoding without conversion: a frame in the decoder's own format (Samples; the caller
    // unrefs it), no frame yet (Nothing), the drained end (End) or an error.
    Result nextRawFrame(AVFrame* frame);
    // The output-rate sample position of the first sample of the last frame, counted from the clip's start
    // (ClipOrigin: its first video frame); negative before it; INT64_MIN when the frame had no time stamp.
    int64_t lastFrameStart() const { return mLastFrameStart; }

    // Seeks to an output-rate sample position (counted from the clip's start) and flushes the decoder.
    bool seekToSample(int64_t sample);

    AVFormatContext* format() const { return mFormat; }
    AVCodecContext* codec() const { return mCodec; }
    AVStream* stream() const { return mStream; }
    int streamIndex() const { return mStreamIndex; }
    // The clip's start in the stream's time base.
    int64_t originInStreamUnits() const { return mOrigin; }
    int outputRate() const { return mOutRate; }
    int outputChannels() const { return mOutChannels; }
    const std::string& path() const { return mPath; }

    // The streams, sample rates and channel counts of a file, for validity checks without decoding.
    static bool hasDecodableAudio(const std::string& path);

private:
    bool makeConverter(int inputFormat);
    Result drainConverter(std::vector<float>& left, std::vector<float>& right, int& count);
    void close();

    std::string mPath;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVStream* mStream = nullptr;
    int mStreamIndex = -1;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    SwrContext* mSwr = nullptr;
    int mSwrInputFormat = -1;
    int mSwrOutChannels = 0;
    int mOutRate = 0;
    int mOutChannels = 0;
    bool mDraining = false;
    bool mConverterDrained = false;
    int64_t mOrigin = 0;
    int64_t mLastFrameStart = 0;
    std::vector<std::vector<float>> mPlanes;
};

} // namespace Audio
} // namespace NQVideoEngine
