#pragma once

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace NQVideoEngine {
namespace Core {

// Encoding and muxing steps the media writers share.
class FFEncodeUtils {
public:
    // The packet takes the stream's index; pts and dts are rescaled to the stream's time base (to nearest,
    // min/max passed through) and so is the duration.
    static void rescalePacketTs(AVRational from, AVStream* to, AVPacket* packet);
    // Sends a frame to the encoder (null drains it) and writes every packet that comes out, interleaved.
    // encodeError and writeError are log formats that may take the FFmpeg error code.
    static int encodeAndWrite(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, AVFrame* frame,
        int* gotPacket, int* packetCount, const char* encodeError, const char* writeError);
    // Calls encode(null) until it fails (its error is returned) or yields no packet (0).
    template <class Encode> static int drain(Encode encode)
    {
        for (;;) {
            int gotPacket = 0;
            const int ret = encode(&gotPacket);
            if (ret < 0) {
                return ret;
            }
            if (!gotPacket) {
                return 0;
            }
        }
    }
    // Opens the output file unless the muxer writes no file, then writes the header with the options
    // (a dictionary the call frees). Returns 1 when the file could not be opened, 2 when the header failed,
    // 0 on success.
    static int openAndWriteHeader(AVFormatContext* format, const char* path, AVDictionary** options);
    // Closes the output file unless the muxer writes no file, then frees the context.
    static void closeOutput(AVFormatContext** format);
};

} // namespace Core
} // namespace NQVideoEngine
