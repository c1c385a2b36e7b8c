#pragma once

#include <string>

struct AVFormatContext;
struct AVPacket;

namespace NQVideoEngine {
namespace Core {

// Opens media files through FFmpeg as local files only: no network or nesting protocols, and no
// playlist-style demuxers that would pull other files into the stream.
class FFFileAccess {
public:
    // The demuxers a media file may be read with.
    static const char* const kFormatWhitelist;

    // "file:" followed by the absolute form of the path; a path already carrying "file:" is kept.
    static std::string localURL(const std::string& path);
    // avformat_open_input restricted to the file protocol and the demuxer whitelist; AVERROR(EINVAL) for a path
    // that names a pipe, a socket or a device.
    static int openInput(AVFormatContext** context, const std::string& path);
    // Restricts an output context (and the files its muxer opens) to the file protocol and opens the path
    // for writing into its pb.
    static int openOutput(AVFormatContext* context, const std::string& path);
    // Reads packets, dropping those of other streams (and empty ones when asked), until one of the stream
    // arrives. At the end of the input the packet is left empty with the stream's index and false returned.
    static bool readStreamPacket(AVFormatContext* context, int streamIndex, AVPacket* packet, bool skipEmpty);
    // FFmpeg's text for an error code, at most 64 characters.
    static std::string errorText(int error);
};

} // namespace Core
} // namespace NQVideoEngine
