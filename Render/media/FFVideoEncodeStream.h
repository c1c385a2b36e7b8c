#pragma once

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

namespace NQVideoEngine {
namespace Core {

// The encoded video stream of a writer: its encoder, the RGBA input conversion and the packet count.
class FFVideoEncodeStream {
public:
    FFVideoEncodeStream() = default;
    ~FFVideoEncodeStream();
    FFVideoEncodeStream(const FFVideoEncodeStream&) = delete;
    FFVideoEncodeStream& operator=(const FFVideoEncodeStream&) = delete;

    // Converts tightly packed RGBA rows of width x height into frames of the encoder's pixel format.
    // With bt709Limited the output is BT.709 limited range from full-range input.
    bool initConversion(int width, int height, int swsFlags, bool bt709Limited);
    void freeConversion();
    bool hasConversion() const { return mSws != nullptr; }
    // Converts the caller's pixels (wrapped, not copied) and encodes them with the given pts.
    int writeRGBA(AVFormatContext* format, const unsigned char* pixels, int pts, int* gotPacket);
    // Encodes a frame (null drains the encoder) and writes its packets.
    int writeFrame(AVFormatContext* format, AVFrame* frame, int* gotPacket);
    void freeCodec();

    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    int packets = 0;

private:
    SwsContext* mSws = nullptr;
    AVFrame* mFrame = nullptr; // encoder-side frame
    AVFrame* mSource = nullptr; // wraps the caller's pixels
};

} // namespace Core
} // namespace NQVideoEngine
