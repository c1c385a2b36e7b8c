/*
 * Turns paths into explicit file: URLs and opens them through FFmpeg with the file protocol as the
 * only one allowed. Inputs are further limited to a list of demuxers. Once an input is open,
 * packets can be pulled from it one stream at a time.
 */
#include "media/FFFileAccess.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/FileManager.h"

namespace NQVideoEngine {
namespace Core {

// FFmpeg matches demuxer names against this comma-separated list, so a container missing here does
// not open. The two literals are joined, which makes the comma after mjpeg necessary.
const char* const FFFileAccess::kFormatWhitelist
    = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,asf,mpegts,mpeg,mpegvideo,m4v,h264,hevc,rm,ogg,gif,mjpeg,"
      "aac,mp3,wav,w64,flac,aiff,caf,amr,ivf";

// In the directory /tmp, "a.mp4" becomes "file:/tmp/a.mp4". The explicit prefix keeps a colon in a
// file name from being read as a protocol. If the current directory cannot be read, the path stays
// relative.
std::string FFFileAccess::localURL(const std::string& path)
{
    if (path.compare(0, 5, "file:") == 0) {
        return path;
    }
    if (!path.empty() && path[0] == '/') {
        return "file:" + path;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr) {
        return "file:" + path;
    }
    return std::string("file:") + cwd + "/" + path;
}

int FFFileAccess::openInput(AVFormatContext** context, const std::string& path)
{
    // A named pipe would block the open until a writer comes, a device would be read without end.
    if (FileManager::isSpecial(path.compare(0, 5, "file:") == 0 ? path.substr(5) : path)) {
        return AVERROR(EINVAL);
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    // On failure FFmpeg frees the context and sets the pointer to null. Options it did not use
    // stay in the dictionary and are freed below.
    const int ret = avformat_open_input(context, localURL(path).c_str(), nullptr, &options);
    av_dict_free(&options);
    return ret;
}

int FFFileAccess::openOutput(AVFormatContext* context, const std::string& path)
{
    if (context == nullptr) {
        return AVERROR(EINVAL);
    }
    // The context owns this string and frees it with av_free, so the old value is released and the
    // new one is made by av_strdup.
    av_freep(&context->protocol_whitelist);
    context->protocol_whitelist = av_strdup("file");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int ret = avio_open2(&context->pb, localURL(path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    return ret;
}

bool FFFileAccess::readStreamPacket(AVFormatContext* context, int streamIndex, AVPacket* packet, bool skipEmpty)
{
    for (;;) {
        // A read error ends the loop just like the end of the input; the caller cannot tell them
        // apart by the result.
        if (av_read_frame(context, packet) < 0) {
            av_packet_unref(packet);
            packet->data = nullptr;
            packet->size = 0;
            packet->stream_index = streamIndex;
            return false;
        }
        if (packet->stream_index == streamIndex && (!skipEmpty || packet->size > 0)) {
            return true;
        }
        av_packet_unref(packet);
    }
}

std::string FFFileAccess::errorText(int error)
{
    // Holds 63 characters and the terminator; longer texts are cut.
    char text[64] = {0};
    av_strerror(error, text, sizeof(text));
    return text;
}

} // namespace Core
} // namespace NQVideoEngine
