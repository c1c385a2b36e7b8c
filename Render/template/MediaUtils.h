#pragma once

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class Config;
struct MediaMuxData;

// Media durations, the audio probe and the mux of a rendered video with music by the external ffmpeg program.
// ffmpeg runs as a child process with an argument list (no shell); every file goes to it as an absolute
// "file:" URL with the file protocol alone allowed, so a name can neither pose as an option nor reach another
// protocol. After a mux only the intermediate files the engine registered as its own are deleted.
class MediaUtils {
public:
    static constexpr int kMuxFailed = 20010;

    // Milliseconds of duration less a positive start time (both microseconds); 0 when that is negative.
    static long long getFixedDuration(long long startTime, long long duration);
    // True when the local file opens and has an audio stream; durationMs is then its probed duration.
    static bool isFileHasAudio(const char* path, double& durationMs);
    // Muxes the video with the template's music (looped, trimmed and faded as the template says); 0 or 20010.
    static int muxVideoFile(const std::string& videoPath, const std::string& outputPath, Config* config);
    // Muxes the video with a raw music file, fading it out when asked; ffmpeg's output goes to
    // outputPath + ".ffmpeg.log", which stays only after a failure. 0 or 20010.
    static int muxVideoFile(MediaMuxData* data);

    // The ffmpeg program to run, an absolute path the host application may set (a relative one is refused).
    // Empty (the default) means "ffmpeg" on the executable search path as found at the next use, else
    // /usr/bin/ffmpeg. Every run logs the program it starts.
    static void setFFmpegProgram(const std::string& path);
    static std::string ffmpegProgram();

    // Marks a file as an intermediate the engine created for a mux (a video-only render, a raw music file);
    // a mux deletes its inputs only when they are so marked, and never its output.
    static void registerIntermediateFile(const std::string& path);
    static bool isIntermediateFile(const std::string& path);

private:
    // Runs the program with the arguments; with a log path its standard output and error go to that file.
    // The exit status, or -1 when it could not be started or did not exit normally.
    static int runProgram(
        const std::string& program, const std::vector<std::string>& arguments, const std::string& logPath);
    // Deletes the file when it is a registered intermediate and not the output.
    static void removeIntermediate(const std::string& path, const std::string& outputPath);
};

} // namespace Core
} // namespace NQVideoEngine
