#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace NQVideoEngine {
namespace Core {

// The last decoded audio frame of a reader.
struct DecodeResult {
    bool hasFrame = false;
    double time = 0; // seconds of the last decoded frame
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
};

// Opens the best audio stream of a media file and decodes it frame by frame in the decoder's own
// sample format.
class FFAudioReader {
public:
    explicit FFAudioReader(const char* path);
    virtual ~FFAudioReader();
    FFAudioReader(const FFAudioReader&) = delete;
    FFAudioReader& operator=(const FFAudioReader&) = delete;

    bool hasAudio() const { return mStream != nullptr; }
    int64_t getDurationMilliSeconds() const { return mDuration; }
    float getDurationSeconds() const { return static_cast<float>(mDuration) / 1000.0f; }
    int getBitRate() const { return mBitRate; }
    int getSampleRate() const { return mSampleRate; }
    int getSampleSize() const { return mBytesPerSample; }
    int getChannelCount() const { return mChannels; }
    uint64_t getChannelLayout() const { return mChannelLayout; }
    int64_t getFrameSize() const { return mFrameSize; }
    AVRational getTimeBase() const { return mTimeBase; }
    int getSampleFormat() const { return mSampleFormat; }
    AVCodecID getCodecID() const;
    std::string getFilePath() const { return mPath; }
    // Container duration less its positive start time, milliseconds; 0 when negative.
    int64_t getFixedDuration();

    bool seekAudioFrame(int64_t ms);
    // Seeks so that the next frame starts exactly at the time (seconds from the stream's start): the frames
    // before it are decoded from a little earlier and dropped, and the first frame is cut.
    bool seekToTime(double seconds);
    bool readNextAudioPacket();
    // True when a frame is in the frame of the decode result.
    bool readNextAudioFrame();
    DecodeResult* getDecodeResult() { return &mResult; }
    void setClipStart(int64_t ms);
    void setClipEnd(int64_t ms);

    // Duration of a raw ADTS stream from its frame headers; 0 when the data is not ADTS.
    int64_t getAACDurationMs();
    // Length of the ADTS frame at offset; 0 when there is none.
    static int getAdtsFrameLength(AVFormatContext* context, int64_t offset, int* headerSize);

private:
    int openCodecContext();
    bool decodeNextFrame();
    // Drops or cuts the decoded frame up to the exact seek target; false when the whole frame precedes it.
    bool trimToSeekTarget(AVFrame* frame);

    int32_t mSampleRate = 0;
    int32_t mBytesPerSample = 0;
    int64_t mFrameSize = 0;
    uint64_t mChannelLayout = 0;
    int32_t mChannels = 0;
    int32_t mBitRate = 0;
    int64_t mDuration = 0; // milliseconds
    AVRational mTimeBase = {0, 1};
    int32_t mSampleFormat = -1;
    int32_t mStreamIndex = -1;
    int64_t mClipStart = 0;
    bool mDraining = false; // the end of the stream was sent to the decoder
    int64_t mClipEnd = 0;
    int64_t mSeekTarget = INT64_MIN; // stream time of an exact seek still to be reached
    AVStream* mStream = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVCodecParameters* mParameters = nullptr;
    AVFormatContext* mFormat = nullptr;
    std::string mPath;
    DecodeResult mResult;
};

} // namespace Core
} // namespace NQVideoEngine
