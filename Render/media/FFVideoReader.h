#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "core/TimeUnit.h"
#include "gl/ColorFormat.h"
#include "media/VideoSourceMetadata.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace NQVideoEngine {
namespace Core {

// The current frame of a video reader.
struct DecodeFrameContext {
    bool hasFrame = false;
    bool needsConversion = false; // the current frame has not been converted yet
    double time = 0; // presentation time of the current frame, seconds
    int32_t gopSize = 15;
    int64_t pts = 0; // stream time base; AV_NOPTS_VALUE before the first frame
    int64_t duration = 0; // stream time base
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
};

// Decodes the video stream of one media file (software decoding) and converts its frames with swscale.
class FFVideoReader {
public:
    // Record used while probing a file whose duration is unknown.
    struct Stream {
        int index = -1;
        AVStream* stream = nullptr;
        AVCodecContext* codec = nullptr;
        int rateNum = 1;
        int rateDen = 1;
        int64_t startPts = 0;
        int64_t frames = 0;
        double pixelAspect = 1.0;
        bool delayed = false; // the codec has delayed output
    };

    FFVideoReader(std::string path, ColorFormat format, int threads);
    virtual ~FFVideoReader();
    FFVideoReader(const FFVideoReader&) = delete;
    FFVideoReader& operator=(const FFVideoReader&) = delete;

    // Decodes the next frame in presentation order.
    bool readNextFrame();
    // Makes the frame shown at t current; true only when a different frame became current.
    bool readFrame(const TimeUnit& t);
    // Key-frame seek to a stream time-base value, then decodes up to it.
    bool seek(int64_t ts);
    // Exact seek on the container's microsecond time line (the clip's start lies at its origin, not at 0).
    bool seekToMicroseconds(int64_t us);
    bool seekToFrame(int64_t frame);
    // Key-frame seek only; no frame is decoded.
    bool roughSeekToMilliseconds(int64_t ms);

    // The current frame in the requested format (the decoded frame when no conversion applies).
    AVFrame* getColorConvertedFrame();
    // Whether the frame getColorConvertedFrame() last converted had no alpha of its own: every pixel of the
    // converted frame is then opaque.
    bool convertedFrameOpaque() const { return mConvertedOpaque; }
    AVFrame* getFrame();
    VideoSourceMetadata* getMetadata() { return &mMetadata; }
    DecodeFrameContext* getDecodeFrameContext() { return &mContext; }
    const std::string& getFilePath() const { return mPath; }
    bool validForDecode() const { return mDecoderOpened || mMetadata.hasVideo; }
    // The FFmpeg error at which opening the file or its decoder failed; 0 when the decoder opened.
    int openError() const { return mOpenError; }
    // Whether that error is for want of memory: an allocation, or a decoding thread, that found no room.
    static bool isOutOfMemory(int error);
    // Logs that the video at path could not be opened for want of memory (error, as isOutOfMemory takes it).
    static void logOutOfMemory(const std::string& path, int error);
    // Microseconds from the clip's start (its first video frame) to the container's end; 0 when negative.
    int64_t getFixedDuration();

    static double getFPSFromAVStream(AVStream* stream);
    static double getRotation(AVStream* stream);
    static AVPixelFormat AVPixelFormatFromAVSourceColorFormat(ColorFormat format);
    static ColorFormat AVSourceColorFormatFromAVPixelFormat(AVPixelFormat format);

private:
    int openCodecContext();
    void readMetadata();
    void probeDuration();
    // Seconds from the stream's first time stamp to the end of its last packet, read from the file's tail; 0
    // when unknown.
    double scanTailSpan();
    int64_t getStreamStartTime(Stream& stream);
    int64_t getStreamFrames(Stream& stream);
    bool reopenInput();
    bool keyFrameSeek(int64_t ts);
    // Repositions on a stream whose timestamps cannot be trusted for seeking: key-frame seeks earlier and
    // earlier until the first decoded frame is at or before the target, then decodes up to the frame that
    // covers it.
    bool seekToCover(int64_t target);
    // Streams without timestamps (raw elementary streams): frames are numbered as they are decoded, and a
    // target behind the current frame restarts from the first frame.
    bool rewindToStart();
    bool decodeSequentiallyTo(int64_t target);
    int64_t frameTicks() const;
    double safeFps();
    void setupColorConversion(const AVFrame* source);
    void destroyColorConversion();

    std::string mPath;
    ColorFormat mColorFormat;
    int mThreads;

    AVFormatContext* mFormat = nullptr;
    int mStreamIndex = -1;
    AVCodecContext* mCodec = nullptr;
    AVStream* mStream = nullptr;
    bool mDecoderOpened = false;
    int mOpenError = 0;

    int mSourcePixelFormat = -1;
    int mTargetPixelFormat = -1;
    SwsContext* mSws = nullptr;
    // Source geometry the conversion was set up for.
    int mSwsWidth = 0;
    int mSwsHeight = 0;
    int mSwsFormat = -1;
    AVFrame* mConverted = nullptr;
    bool mConvertedOpaque = false;
    AVFrame* mScratch = nullptr;

    // Where the clip starts (Audio::ClipOrigin): microseconds on the container's time line, and stream ticks.
    int64_t mStartOffset = 0;
    int64_t mOriginTicks = 0;
    bool mDraining = false;
    bool mEndOfStream = false;
    bool mSequential = false; // the stream carries no timestamps
    int64_t mNextPts = 0; // generated pts of the next decoded frame (sequential streams)
    bool mPtsChained = false; // the current frame's pts is its own or follows from the frames before it

    DecodeFrameContext mContext;
    VideoSourceMetadata mMetadata;
};

} // namespace Core
} // namespace NQVideoEngine
