/*
 * Makes media fixtures with ffmpeg on demand and gives tests tools to inspect media files. A call
 * to fixture looks the name up in a table of recipes, hashes the recipe with those of its parents
 * into a file name, and runs the recipe only if that file is not there yet; recipes call fixture
 * again for the files they read. Finished files stay in the work directory for later runs, and a
 * map guarded by a mutex remembers their paths within the process. The other helpers run ffprobe
 * or ffmpeg through the shell, or read the bytes of a file directly.
 */
#include "MediaTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace mediatest {

namespace {

// The -y overwrites an existing output without asking, and -nostdin keeps ffmpeg from reading the
// terminal. The trailing space separates what is appended.
const char* const kQuiet = "ffmpeg -hide_banner -loglevel error -nostdin -y ";

// Nothing is special to the shell inside single quotes except the quote itself. It is written by
// closing the string, adding an escaped quote and opening the string again: it's becomes
// 'it'\''s'.
std::string quote(const std::string& path)
{
    std::string out = "'";
    for (char c : path) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The 32-bit FNV-1a hash: each byte is XORed in before the multiplication, which wraps modulo
// 2^32. The text "a" gives e40c292c. Reading the characters as unsigned keeps bytes above 127 from
// being sign-extended.
uint32_t fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

// Keeps the dot, so that stem and extension joined give the name again: ramp.mp4 splits into ramp
// and .mp4.
std::string extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

std::string stem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// An empty file counts as missing, so a recipe that leaves one behind is treated as failed.
bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Overwrites the payload of the first "mdat" box with bytes that are no valid NAL units.
bool corruptMdat(const std::string& from, const std::string& to)
{
    std::vector<uint8_t> bytes = readBytes(from);
    for (const auto& box : topLevelBoxes(from)) {
        if (box.first == "mdat") {
            // Skips the 8 bytes of size and type. The fill runs to the end of the file and not
            // just of the box, so the source must have its index before mdat, as ramp_fast.mp4
            // has.
            const uint64_t start = box.second + 8;
            for (uint64_t i = start; i < bytes.size(); ++i) {
                bytes[i] = 0xFF;
            }
            return writeBytes(to, bytes);
        }
    }
    return false;
}

// A recipe writes the fixture to `out` (a path with the fixture's extension). The text of the recipe is
// part of the file name, so a changed recipe makes a new file.
struct Recipe {
    // A recipe written as a lambda has a hand-made key such as "cover|1". The lambda's code is not
    // part of it, so the key must be changed together with the code, or the old file stays in use.
    std::string key; // changes with the recipe
    std::function<bool(const std::string& out)> make;
    // Listed for the file name only; make fetches them itself through fixture. A parent left out
    // here could change without this fixture being made again.
    std::vector<std::string> parents; // fixtures the recipe reads
};

Recipe ffmpegRecipe(const std::string& arguments)
{
    // The arguments are captured by value because the recipe outlives this call. They are also the
    // key, which leaves out kQuiet: a change there alone does not remake any file.
    return {arguments, [arguments](const std::string& out) { return run(kQuiet + arguments + " " + quote(out)); }, {}};
}

Recipe derivedRecipe(const std::string& parent, const std::string& arguments)
{
    return {arguments,
        [parent, arguments](const std::string& out) {
            // The parent is made when the recipe runs, not when the table is built. If that fails
            // the path is empty and ffmpeg is not started.
            const std::string source = fixture(parent);
            return !source.empty()
                && run(kQuiet + std::string("-i ") + quote(source) + " " + arguments + " " + quote(out));
        },
        {parent}};
}

// Luma rises by 2 a frame, so a decoded picture tells its own frame number: luma 36 is frame 10,
// and the last frame, 99, has 214.
const std::string kRampSource = "-f lavfi -i color=c=black:s=64x48:r=25:d=4 -vf "
                                "\"format=yuv420p,geq=lum='16+2*N':cb=128:cr=128\"";
// The low crf keeps decoded luma close to the source, where neighbouring frames are only 2 apart.
// With b-adapt=0 the encoder does not choose the number of B-frames by content.
const std::string kX264 = "-c:v libx264 -crf 4 -g 12 -bf 2 -x264-params b-adapt=0 -pix_fmt yuv420p";

const std::map<std::string, Recipe>& recipes()
{
    // Built once, on the first call. The luma of ramp2.mp4 is odd and that of ramp.mp4 even, so
    // frames of the two can be told apart. In a derived recipe the parent is input 0, and inputs
    // added by its arguments follow, which is why av.mp4 takes its sound from 1:a.
    static const std::map<std::string, Recipe> table = {
        // Frame n has luma 16 + 2n: 100 frames at 25 fps, 4 s, GOP 12 with B-frames.
        {"ramp.mp4", ffmpegRecipe(kRampSource + " " + kX264)},
        // Frame n has luma 17 + 2n: 50 frames, 2 s.
        {"ramp2.mp4",
            ffmpegRecipe("-f lavfi -i color=c=black:s=64x48:r=25:d=2 -vf "
                         "\"format=yuv420p,geq=lum='17+2*N':cb=128:cr=128\" "
                + kX264)},
        {"ramp_fast.mp4", derivedRecipe("ramp.mp4", "-c copy -movflags faststart")},
        {"ramp.ts", derivedRecipe("ramp.mp4", "-c copy -f mpegts")},
        {"ramp.h264", derivedRecipe("ramp.mp4", "-c copy -bsf:v h264_mp4toannexb -f h264")},
        // The ramp in other containers and codecs: MPEG-2 program stream, Ogg Theora, raw MPEG-4 part 2 and
        // raw HEVC (no timestamps at all).
        {"ramp.mpg", ffmpegRecipe(kRampSource + " -c:v mpeg2video -q:v 1 -g 12 -bf 2 -f vob")},
        {"ramp.ogv", ffmpegRecipe(kRampSource + " -c:v libtheora -q:v 10 -g 12")},
        {"ramp.m4v", ffmpegRecipe(kRampSource + " -c:v mpeg4 -q:v 1 -g 12 -bf 2 -f m4v")},
        // The ramp with sound, as a camcorder's transport stream and a WebM carry them: the sound's first packet
        // comes before the first picture (AC-3 priming, Opus pre-skip), so the container starts before the video.
        {"ramp_av.mts",
            ffmpegRecipe("-f lavfi -i sine=f=440:r=48000:d=4 " + kRampSource
                + " -c:v mpeg2video -q:v 1 -g 12 -bf 2 -c:a ac3 -f mpegts")},
        {"ramp_av.webm",
            ffmpegRecipe("-f lavfi -i sine=f=440:r=48000:d=4 " + kRampSource
                + " -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -g 12 -c:a libopus")},
        {"ramp.hevc",
            ffmpegRecipe(kRampSource + " -c:v libx265 -x265-params log-level=error:keyint=12 -crf 4 -f hevc")},
        // Written to a pipe: no duration and no index in the file.
        {"streamed.mkv",
            {"streamed|1",
                [](const std::string& out) {
                    const std::string ramp = fixture("ramp.mp4");
                    return !ramp.empty()
                        && run(kQuiet + std::string("-i ") + quote(ramp) + " -c copy -f matroska - > " + quote(out));
                },
                {"ramp.mp4"}}},
        {"rot_tag.mkv", derivedRecipe("ramp.mp4", "-c copy -metadata:s:v:0 ROTATE=-90")},
        {"rot_matrix.mp4", derivedRecipe("ramp.mp4", "-c copy -metadata:s:v:0 rotate=90")},
        {"wide.mp4", ffmpegRecipe("-f lavfi -i color=c=gray:s=1918x16:r=25:d=0.2 -c:v libx264 -pix_fmt yuv420p")},
        {"cover.png", ffmpegRecipe("-f lavfi -i color=c=red:s=16x16 -frames:v 1")},
        {"cover.mp4",
            {"cover|1",
                [](const std::string& out) {
                    // The tone is input 0 and the picture input 1. The only video stream is thus a
                    // still marked as attached picture.
                    const std::string png = fixture("cover.png");
                    return !png.empty()
                        && run(kQuiet + std::string("-f lavfi -i sine=f=440:r=44100:d=1 -i ") + quote(png)
                            + " -map 0 -map 1 -c:a aac -c:v png -disposition:v:0 attached_pic " + quote(out));
                },
                {"cover.png"}}},
        {"av.mp4",
            derivedRecipe("ramp.mp4",
                "-f lavfi -i sine=f=440:r=44100:d=4 -map 0:v -map 1:a -c:v copy "
                "-c:a aac -shortest")},
        // The same picture and tone in an MPEG program stream, which starts at about 0.5 s.
        {"av.mpg", derivedRecipe("av.mp4", "-c:v mpeg2video -q:v 2 -c:a mp2 -f vob")},
        // 431 ADTS frames at 44.1 kHz.
        {"tone.aac", ffmpegRecipe("-f lavfi -i sine=f=440:r=44100:d=9.98 -c:a aac -b:a 32k -f adts")},
        {"tone.m4a", ffmpegRecipe("-f lavfi -i sine=f=440:r=44100:d=2 -c:a aac -b:a 32k")},
        {"tone.wav", ffmpegRecipe("-f lavfi -i sine=f=440:r=44100:d=1 -c:a pcm_s16le")},
        // A 440 Hz tone at -6 dBFS on every channel of a 5.1 layout, 2 s.
        {"surround.m4a",
            ffmpegRecipe("-f lavfi -i \"aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)|"
                         "0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):c=5.1:s=44100:d=2\" "
                         "-c:a aac -aac_pns 0 -b:a 384k")},
        {"tone4.aac", ffmpegRecipe("-f lavfi -i sine=f=440:r=44100:d=4 -c:a aac -b:a 64k -f adts")},
        {"tone7.aac", ffmpegRecipe("-f lavfi -i sine=f=880:r=44100:d=7 -c:a aac -b:a 64k -f adts")},
        // Tones at sample rates other than the composer's output rate.
        {"tone20_48k.m4a", ffmpegRecipe("-f lavfi -i sine=f=440:r=48000:d=20 -c:a aac -b:a 64k")},
        {"tone20_22k.m4a", ffmpegRecipe("-f lavfi -i sine=f=440:r=22050:d=20 -c:a aac -b:a 48k")},
        {"rv20.rm", ffmpegRecipe("-f lavfi -i color=c=gray:s=32x32:r=100:d=100 -c:v rv20 -g 100")},
        // The RealVideo 2 stream relabelled as RealVideo 4: every packet fails to decode.
        {"rv40.rm",
            {"rv40|1",
                [](const std::string& out) {
                    std::vector<uint8_t> bytes = readBytes(fixture("rv20.rm"));
                    const std::string from = "RV20";
                    // Testing i + 4 against the size keeps the four-byte comparison inside the
                    // data, and an empty vector from a failed parent skips the loop and gives
                    // false.
                    for (size_t i = 0; i + 4 <= bytes.size() && i < 4096; ++i) {
                        if (std::equal(from.begin(), from.end(), bytes.begin() + i)) {
                            // Overwriting in place keeps the length, so offsets in the file still
                            // hold.
                            bytes[i + 3] = '0';
                            bytes[i + 2] = '4';
                            return writeBytes(out, bytes);
                        }
                    }
                    return false;
                },
                {"rv20.rm"}}},
        // Index in front, every sample overwritten: opens, never decodes.
        {"garbage.mp4",
            {"garbage|1", [](const std::string& out) { return corruptMdat(fixture("ramp_fast.mp4"), out); },
                {"ramp_fast.mp4"}}},
        // The first half of a file whose index is at its end.
        {"truncated.mp4",
            {"truncated|1",
                [](const std::string& out) {
                    std::vector<uint8_t> bytes = readBytes(fixture("ramp.mp4"));
                    bytes.resize(bytes.size() / 2);
                    // A failed parent gives no bytes, and half of nothing is still empty, so the
                    // recipe fails instead of writing an empty file.
                    return !bytes.empty() && writeBytes(out, bytes);
                },
                {"ramp.mp4"}}},
        {"notmedia.mp4",
            {"notmedia|1",
                [](const std::string& out) {
                    const std::string t = "this is not a media file\n";
                    return writeBytes(out, std::vector<uint8_t>(t.begin(), t.end()));
                },
                {}}},
        // A playlist saved under a media name, pointing at another local file.
        {"playlist.mp4",
            {"playlist|1",
                [](const std::string& out) {
                    // The playlist holds the hashed path of ramp.ts. Because ramp.ts is listed as
                    // a parent, a change in its recipe also renames the playlist, which is then
                    // written with the new path.
                    const std::string ts = fixture("ramp.ts");
                    const std::string t
                        = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\nfile:" + ts + "\n#EXT-X-ENDLIST\n";
                    return !ts.empty() && writeBytes(out, std::vector<uint8_t>(t.begin(), t.end()));
                },
                {"ramp.ts"}}},
    };
    return table;
}

// A recipe's key with the keys of every fixture it is made from.
std::string fullKey(const std::string& name)
{
    auto recipe = recipes().find(name);
    if (recipe == recipes().end()) {
        return name;
    }
    // For garbage.mp4 the key runs through ramp_fast.mp4 to ramp.mp4, so a change to the ramp
    // renames all three. The parents must not form a cycle, or the recursion would not end.
    std::string key = name + "|" + recipe->second.key;
    for (const std::string& parent : recipe->second.parents) {
        key += "|" + fullKey(parent);
    }
    return key;
}

} // namespace

std::string workDir()
{
    static const std::string dir = [] {
        const std::string d = std::string(NQ_TEST_WORK_DIR) + "/media";
        // Creates the last level only, so NQ_TEST_WORK_DIR itself must exist. If the directory is
        // already there, mkdir fails and changes nothing.
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

std::string scratchPath(const std::string& name)
{
    // The process id keeps test processes running side by side apart; within one process the same
    // name gives the same path.
    return workDir() + "/" + std::to_string(getpid()) + "-" + name;
}

bool run(const std::string& command)
{
    // The command passes through the shell, so paths in it need quote. A result of 0 means it ran
    // and exited with 0.
    return std::system(command.c_str()) == 0;
}

// Collects standard output only. The exit status is dropped, so a command that fails at once looks
// like one that printed nothing.
std::string output(const std::string& command)
{
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        result.append(buffer, n);
    }
    pclose(pipe);
    return result;
}

// The lock is not held while a recipe runs: recipes call fixture for their parents, and locking a
// std::mutex again in the same thread would deadlock. Only successes enter the map, so a failed
// fixture is tried again on the next call and reports its failure again.
std::string fixture(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = made.find(name);
        if (it != made.end()) {
            return it->second;
        }
    }
    auto recipe = recipes().find(name);
    if (recipe == recipes().end()) {
        ADD_FAILURE() << "unknown fixture " << name;
        return "";
    }
    char hash[16];
    snprintf(hash, sizeof(hash), "%08x", fnv1a(fullKey(name)));
    // The name takes the form ramp-xxxxxxxx.mp4, with eight hex digits of the hash. A changed
    // recipe leads to a new path, and the older file is left alone.
    const std::string path = workDir() + "/" + stem(name) + "-" + hash + extension(name);
    if (!fileExists(path)) {
        // Written under a private name and renamed, so parallel test processes never see half a file.
        const std::string temporary = workDir() + "/.tmp-" + std::to_string(getpid()) + "-" + name;
        // The temporary name ends in the fixture's own name and so keeps the extension, from which
        // ffmpeg picks the container where no -f is given. Both names are in one directory, so
        // rename swaps the finished file in as a single step.
        if (!recipe->second.make(temporary) || !fileExists(temporary) || rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            ADD_FAILURE() << "could not make fixture " << name;
            return "";
        }
    }
    std::lock_guard<std::mutex> guard(lock);
    made[name] = path;
    return path;
}

// Output that is not JSON leaves a document that is no object. The helpers number, text and
// streamOfType check for that and return their fallback, an empty string or null.
rapidjson::Document probe(const std::string& path, const std::string& extra)
{
    rapidjson::Document document;
    const std::string json
        = output("ffprobe -v error -of json -show_format -show_streams " + extra + " " + quote(path));
    document.Parse(json.c_str());
    return document;
}

double number(const rapidjson::Value& object, const char* key, double fallback)
{
    if (!object.IsObject() || !object.HasMember(key)) {
        return fallback;
    }
    const rapidjson::Value& v = object[key];
    if (v.IsNumber()) {
        return v.GetDouble();
    }
    // Values such as the duration come from ffprobe as strings. atof reads the leading number, so
    // "25/1" gives 25, and text without a number gives 0 and not the fallback.
    if (v.IsString()) {
        return atof(v.GetString());
    }
    return fallback;
}

std::string text(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString()) {
        return "";
    }
    return object[key].GetString();
}

// Decodes the first video stream into frames laid end to end with no header. A 64 x 48 frame in
// yuv420p takes 4608 bytes, so frame n starts at n x 4608. The extra arguments stand before -i and
// act as input options. The result is empty if ffmpeg fails.
std::vector<uint8_t> decodeRaw(const std::string& path, const std::string& pixelFormat, const std::string& extra)
{
    // Calls in one process share this file, so they have to run one after another.
    const std::string raw = scratchPath("decoded.raw");
    std::vector<uint8_t> bytes;
    if (run(kQuiet + extra + " -i " + quote(path) + " -map 0:v:0 -f rawvideo -pix_fmt " + pixelFormat + " "
            + quote(raw))) {
        bytes = readBytes(raw);
    }
    unlink(raw.c_str());
    return bytes;
}

// Gives the first audio stream as interleaved 32-bit floats, 4 bytes a sample for each channel,
// with no rate or channel count asked for. One second of mono at 44.1 kHz is 176400 bytes.
std::vector<uint8_t> decodeAudioRaw(const std::string& path)
{
    const std::string raw = scratchPath("decoded-audio.raw");
    std::vector<uint8_t> bytes;
    if (run(std::string(kQuiet) + "-i " + quote(path) + " -map 0:a:0 -f f32le -c:a pcm_f32le " + quote(raw))) {
        bytes = readBytes(raw);
    }
    unlink(raw.c_str());
    return bytes;
}

// A file that cannot be opened gives the same empty vector as an empty one, which is why the
// recipes test for emptiness.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string captureLog(const std::function<void()>& fn)
{
    // Flushed before the capture starts, so text buffered earlier does not end up in the result.
    // Google Test allows one stdout capture at a time, so fn must not start another.
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Makes writes past the given size fail while fn runs, as on a full disk. The limit and the signal
// handler belong to the whole process, and both are restored only after fn returns normally.
void withFileSizeLimit(uint64_t bytes, const std::function<void()>& fn)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    const rlimit limit{static_cast<rlim_t>(bytes), old.rlim_max};
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit returns an
    // error instead, so this must come before the limit is set.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    fn();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
}

// Walks the boxes of an MP4 file and returns type and offset of each, without going into them. A
// box begins with a 4-byte big-endian size, which includes the header, and a 4-byte type: a first
// box of size 32 puts the second at offset 32. In a cut-off file the last box is still listed, and
// its size then carries the offset past the end.
std::vector<std::pair<std::string, uint64_t>> topLevelBoxes(const std::string& path)
{
    std::vector<std::pair<std::string, uint64_t>> boxes;
    const std::vector<uint8_t> bytes = readBytes(path);
    uint64_t offset = 0;
    while (offset + 8 <= bytes.size()) {
        uint64_t size = (uint64_t(bytes[offset]) << 24) | (uint64_t(bytes[offset + 1]) << 16)
            | (uint64_t(bytes[offset + 2]) << 8) | uint64_t(bytes[offset + 3]);
        const std::string type(reinterpret_cast<const char*>(&bytes[offset + 4]), 4);
        // A size of 1 means that the real size follows the type as 8 bytes; a size of 0, below,
        // means that the box runs to the end of the file.
        if (size == 1 && offset + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) {
                size = (size << 8) | bytes[offset + 8 + i];
            }
        } else if (size == 0) {
            size = bytes.size() - offset;
        }
        boxes.emplace_back(type, offset);
        // A size smaller than the header cannot be right, and a 0 would keep the loop at the same
        // offset for ever. The box is listed before the walk stops.
        if (size < 8) {
            break;
        }
        offset += size;
    }
    return boxes;
}

// The pointer leads into the document, so the document must outlive it and stay unchanged. With
// several streams of the type, the first is returned.
const rapidjson::Value* streamOfType(const rapidjson::Document& info, const char* type)
{
    if (!info.IsObject() || !info.HasMember("streams")) {
        return nullptr;
    }
    for (const auto& s : info["streams"].GetArray()) {
        if (text(s, "codec_type") == type) {
            return &s;
        }
    }
    return nullptr;
}

testing::AssertionResult indexInFront(const std::string& path)
{
    // Positions count from 1, so 0 means not found. The order ftyp, moov, mdat gives 2 and 3 and
    // passes; ftyp, free, mdat, moov gives 4 and 3 and fails.
    size_t moov = 0;
    size_t mdat = 0;
    const auto boxes = topLevelBoxes(path);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].first == "moov" && moov == 0) {
            moov = i + 1;
        } else if (boxes[i].first == "mdat" && mdat == 0) {
            mdat = i + 1;
        }
    }
    if (moov == 0 || mdat == 0 || moov > mdat) {
        return testing::AssertionFailure() << "moov box " << moov << ", mdat box " << mdat << " in " << path;
    }
    return testing::AssertionSuccess();
}

} // namespace mediatest
