#pragma once

#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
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
    // An output context whose format is guessed from the path (error "Could not create output context:%d").
    static AVFormatContext* allocateOutput(const std::string& path);
    // Opens the output file unless the muxer writes no file, then writes the header with the options (a
    // dictionary the call frees). Failures are logged as errors or as information.
    static bool openAndWriteHeader(
        AVFormatContext* format, const std::string& path, AVDictionary** options, bool errorLevel);
    // A stream without encoder that takes the given parameters (codec tag cleared).
    static AVStream* addCopyStream(AVFormatContext* format, AVCodecParameters* parameters);
    // Writes a packet of the input stream into the copy stream, time stamps rescaled.
    static int writeCopiedPacket(
        AVFormatContext* format, AVPacket* packet, AVStream* input, AVStream* output, const char* writeError);
    // Closes the output file unless the muxer writes no file, then frees the context.
    static void closeOutput(AVFormatContext** format);
};

} // namespace Core
} // namespace NQVideoEngine
