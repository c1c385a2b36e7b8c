/*
 * Joins a finished video with an audio track by composing an ffmpeg argument list and running that
 * program as a child process. Both muxVideoFile overloads look up the program, add inputs and
 * options in the order ffmpeg needs, wait in runProgram, and then delete inputs that were
 * registered as intermediates. The program path and the set of intermediates are shared by the
 * whole process under one mutex. The remaining functions read a file's duration and look for an
 * audio stream.
 */
#include "template/MediaUtils.h"

#include "core/MediaMuxData.h"
#include "core/corelog.h"
#include "media/FFAudioReader.h"
#include "media/FFFileAccess.h"
#include "template/Config.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

// POSIX leaves the declaration of this variable to the program; runProgram passes it on so the
// child inherits the environment.
extern char** environ;

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kDefaultFFmpeg = "/usr/bin/ffmpeg";

// Guards programSetting and intermediates. Those accessors return bare references and take no
// lock, so callers must hold this mutex while using them.
std::mutex& stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& programSetting()
{
    static std::string program;
    return program;
}

// Holds paths in the form absolutePath gives; lookups must convert the same way or they will not
// match.
std::set<std::string>& intermediates()
{
    static std::set<std::string> files;
    return files;
}

bool isExecutableFile(const std::string& path)
{
    struct stat info;
    // Directories usually carry the execute bit too, so access alone would accept a directory with
    // this name.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first "ffmpeg" in an absolute directory of the search path, else the default.
std::string findFFmpeg()
{
    const char* searchPath = std::getenv("PATH");
    std::stringstream directories(searchPath != nullptr ? searchPath : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        // Empty and relative entries depend on the current directory, so they are passed over.
        if (directory.empty() || directory[0] != '/') {
            continue;
        }
        const std::string candidate = directory + "/ffmpeg";
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    // Returned without a check; if it does not exist, runProgram reports the failed start.
    return kDefaultFFmpeg;
}

// The absolute form of a path, resolved through links when it exists.
std::string absolutePath(const std::string& path)
{
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist yet, such as an output still to be written;
    // the steps below then only make the path absolute and leave links unresolved.
    if (realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr) {
        return path;
    }
    return std::string(cwd) + "/" + path;
}

// An input or output as ffmpeg gets it: a local file URL, never an option or another protocol.
std::string fileURL(const std::string& path)
{
    return FFFileAccess::localURL(absolutePath(path));
}

void addInput(std::vector<std::string>& arguments, const std::string& path)
{
    // ffmpeg applies options to the file named next, so the whitelist must stand before its -i.
    // The order of these calls also sets the input numbers used in filters and maps.
    arguments.insert(arguments.end(), {"-protocol_whitelist", "file", "-i", fileURL(path)});
}

std::string fixed6(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}

// As a stream writes the number by default: shortest form with six significant digits.
template <class T> std::string shortest(T value)
{
    // 12.3456789 becomes 12.3457, whereas fixed6 would give 12.345679.
    std::ostringstream out;
    out << value;
    return out.str();
}

// For the log only: arguments are not quoted, and the child receives the list itself.
std::string joined(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string text = program;
    for (const std::string& argument : arguments) {
        text += " " + argument;
    }
    return text;
}

void addOutputTail(std::vector<std::string>& arguments, const std::string& outputPath)
{
    // The output URL comes last, since output options count only when they precede it. faststart
    // moves the index to the front of the file, and write_colr stores the colour description.
    arguments.insert(
        arguments.end(), {"-metadata", "artist=JX engine", "-movflags", "faststart+write_colr", fileURL(outputPath)});
}

} // namespace

// Converts microseconds to milliseconds and takes off the start offset: a start of 500000 and a
// duration of 10000000 give 10000 - 500 = 9500. A negative start, which includes FFmpeg's marker
// for an unknown time, counts as 0. A negative duration, or one shorter than the start, gives 0.
long long MediaUtils::getFixedDuration(long long startTime, long long duration)
{
    const long long start = startTime > 0 ? av_rescale(startTime, 1000, 1000000) : 0;
    const long long length = av_rescale(duration, 1000, 1000000);
    if (length < 0 || length < start) {
        return 0;
    }
    return length - start;
}

bool MediaUtils::isFileHasAudio(const char* path, double& durationMs)
{
    if (path == nullptr) {
        return false;
    }
    AVFormatContext* context = nullptr;
    if (FFFileAccess::openInput(&context, path) < 0) {
        return false;
    }
    bool hasAudio = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        hasAudio = hasAudio || context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    bool result = false;
    if (hasAudio) {
        // Set once from what opening the file revealed and again after probing, which can refine
        // start and duration. If probing fails, the caller gets false but durationMs keeps this
        // first value.
        durationMs = static_cast<double>(getFixedDuration(context->start_time, context->duration));
        if (avformat_find_stream_info(context, nullptr) >= 0) {
            durationMs = static_cast<double>(getFixedDuration(context->start_time, context->duration));
            result = true;
        }
    }
    avformat_close_input(&context);
    return result;
}

// The video is input 0 and the music, when it has an audio stream, input 1; the filter and map
// arguments rely on these numbers. Without usable music the video is muxed alone.
int MediaUtils::muxVideoFile(const std::string& videoPath, const std::string& outputPath, Config* config)
{
    const std::string program = ffmpegProgram();
    std::vector<std::string> arguments = {"-y", "-loglevel", "error"};
    addInput(arguments, videoPath);

    const std::string music = config != nullptr ? config->musicFile() : std::string();
    JXLogInfo("music path : %s", music.c_str());
    bool withMusic = false;
    if (!music.empty()) {
        FFAudioReader reader(music.c_str());
        if (reader.hasAudio()) {
            const float audioSeconds = reader.getDurationSeconds();
            // The duration counts frames here: 300 frames at 25 per second are 12 seconds.
            const float videoSeconds
                = static_cast<float>(static_cast<double>(config->duration()) / config->frameRate());
            const float fade = config->musicFadeoutDuration();
            JXLogInfo("video duration: %f, audio duration: %f, fadeout duration: %f", videoSeconds, audioSeconds, fade);
            addInput(arguments, music);
            withMusic = true;
            // Fades run in whole seconds: 2.7 becomes 2, so on a 12-second video the fade starts
            // at 10, and 0.9 becomes 0, which means no fade.
            const int fadeSeconds = static_cast<int>(fade);
            const std::string fadeFilter
                = "afade=t=out:st=" + fixed6(videoSeconds - fadeSeconds) + ":d=" + std::to_string(fadeSeconds) + "[a]";
            if (config->musicLoop()) {
                // aloop with -1 repeats without end, so atrim is what makes the audio stop at the
                // video's length.
                std::string graph = "[1:a]aloop=loop=-1:size=2e+09[aud];[aud]atrim=0:" + shortest(videoSeconds) + "[a]";
                // The fade consumes the label [a] and names its own output [a] again, so the map
                // below fits with or without a fade.
                if (fadeSeconds > 0) {
                    graph += ";[a]" + fadeFilter;
                }
                arguments.insert(arguments.end(), {"-filter_complex", graph, "-map", "[a]"});
            } else if (fadeSeconds > 0) {
                arguments.insert(arguments.end(), {"-filter_complex", "[1:a]" + fadeFilter, "-map", "[a]"});
            } else {
                // Neither looped nor faded: the music still goes into the output, cut at the video's end.
                arguments.insert(arguments.end(), {"-map", "1:a", "-t", shortest(videoSeconds)});
            }
        }
    }
    const double frameRate = config != nullptr ? config->frameRate() : 0.0;
    // Any -map turns off ffmpeg's automatic stream choice, so the video must be mapped by name.
    // Sound inside the video file is not mapped and does not reach the output.
    arguments.insert(arguments.end(),
        {"-map", "0:v", "-r", fixed6(frameRate), "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
            "bt709", "-color_range", "tv", "-c:v", "copy"});
    if (withMusic) {
        arguments.insert(arguments.end(), {"-c:a", "aac"});
    }
    addOutputTail(arguments, outputPath);

    JXLogInfo("ffmpeg command %s ", joined(program, arguments).c_str());
    const int status = runProgram(program, arguments, std::string());

    // Runs after success and failure alike. Only registered paths are deleted, so a caller's own
    // files stay, including ones that happen to bear these .mp3 or .m4a names.
    removeIntermediate(videoPath, outputPath);
    removeIntermediate(outputPath + ".mp3", outputPath);
    removeIntermediate(outputPath + ".m4a", outputPath);
    return status == 0 ? 0 : kMuxFailed;
}

// Here the audio, if usable, is input 0 and the video follows it, the reverse of the other
// overload. No -map is given, so ffmpeg picks the streams itself.
int MediaUtils::muxVideoFile(MediaMuxData* data)
{
    if (data == nullptr) {
        return kMuxFailed;
    }
    const std::string program = ffmpegProgram();
    std::vector<std::string> arguments = {"-y", "-loglevel", "error"};
    JXLogInfo("audio raw file path : %s", data->audioPath.c_str());
    bool withAudio = false;
    bool filtered = false;
    if (!data->audioPath.empty()) {
        FFAudioReader reader(data->audioPath.c_str());
        if (reader.hasAudio()) {
            JXLogInfo("video duration: %f, audio duration: %f, fadeout duration: %f", data->videoDuration,
                reader.getDurationSeconds(), data->fadeoutDuration);
            addInput(arguments, data->audioPath);
            withAudio = true;
            // Fades of 0.2 seconds or less build no filter graph, and the audio stream is then
            // copied without re-encoding.
            if (data->fadeoutDuration > 0.2f) {
                const std::string graph = "[0:a]volume=" + fixed6(data->volume) + "[a1];[a1]afade=t=out:st="
                    + fixed6(data->videoDuration - data->fadeoutDuration + 1) + ":d=" + fixed6(data->fadeoutDuration);
                arguments.insert(arguments.end(), {"-filter_complex", graph});
                filtered = true;
            }
        }
    }
    // These stand before the video's -i and therefore apply to that input. As an input option, -r
    // replaces the file's timestamps with ones of a constant rate, so moving it after the -i would
    // change its meaning.
    arguments.insert(arguments.end(),
        {"-r", fixed6(data->frameRate), "-color_range", "tv", "-color_primaries", "bt709", "-color_trc", "bt709"});
    addInput(arguments, data->videoPath);
    arguments.insert(arguments.end(), {"-c:v", "copy"});
    if (withAudio) {
        // A stream that passes through a filter graph cannot be copied.
        arguments.insert(arguments.end(), {"-c:a", filtered ? "aac" : "copy"});
    }
    // Ends the output at the video's length even when the audio runs longer.
    arguments.insert(arguments.end(), {"-t", shortest(data->videoDuration)});
    addOutputTail(arguments, data->outputPath);

    const std::string command = joined(program, arguments);
    // Collects the child's output beside the result; it is removed on success and kept after a
    // failure.
    const std::string logPath = data->outputPath + ".ffmpeg.log";
    JXLogInfo("ffmpeg command %s ", command.c_str());
    const int status = runProgram(program, arguments, logPath);
    JXLogInfo("ffmpeg command %s : ret : %d", command.c_str(), status);
    if (status == 0) {
        unlink(logPath.c_str());
    }
    removeIntermediate(data->videoPath, data->outputPath);
    removeIntermediate(data->audioPath, data->outputPath);
    return status == 0 ? 0 : kMuxFailed;
}

void MediaUtils::setFFmpegProgram(const std::string& path)
{
    // A refused path leaves the earlier setting in force. An empty one is accepted and makes the
    // next ffmpegProgram call search again.
    if (!path.empty() && path[0] != '/') {
        JXLogError("ffmpeg program must be an absolute path: %s", path.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(stateMutex());
    programSetting() = path;
}

// The search result is stored, so later calls skip the search. The string is returned by value,
// copied under the lock, so no caller holds a reference to the shared setting.
std::string MediaUtils::ffmpegProgram()
{
    std::lock_guard<std::mutex> lock(stateMutex());
    std::string& program = programSetting();
    if (program.empty()) {
        program = findFFmpeg();
        JXLogInfo("ffmpeg program: %s", program.c_str());
    }
    return program;
}

void MediaUtils::registerIntermediateFile(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    const std::string absolute = absolutePath(path);
    std::lock_guard<std::mutex> lock(stateMutex());
    intermediates().insert(absolute);
}

bool MediaUtils::isIntermediateFile(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    const std::string absolute = absolutePath(path);
    std::lock_guard<std::mutex> lock(stateMutex());
    return intermediates().count(absolute) != 0;
}

void MediaUtils::removeIntermediate(const std::string& path, const std::string& outputPath)
{
    if (path.empty()) {
        return;
    }
    const std::string absolute = absolutePath(path);
    // An input that is also the output must survive; it stays registered.
    if (absolute == absolutePath(outputPath)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex());
        // Erasing serves as both test and claim: of two threads passing the same path only one
        // gets a count of 1 and goes on to unlink.
        if (intermediates().erase(absolute) == 0) {
            return;
        }
    }
    unlink(absolute.c_str());
}

// Starts the program without a shell, so spaces and quotes in paths need no escaping, and blocks
// until it ends. Returns the exit status, or -1 when the child could not be started or waited for
// or was ended by a signal.
int MediaUtils::runProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& logPath)
{
    // The pointers borrow from program and arguments, which must stay unchanged until the spawn
    // returns. The two extra places are for the program name and the closing null.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child never reads the host's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!logPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Follows the open above because it duplicates that descriptor; both streams then share
        // one file offset and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno.
    if (error != 0) {
        JXLogError("ffmpeg could not be started (%s): %s", program.c_str(), std::strerror(error));
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; giving up would leave the child
    // running and unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            JXLogError("ffmpeg could not be waited for: %s", std::strerror(errno));
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Core
} // namespace NQVideoEngine
