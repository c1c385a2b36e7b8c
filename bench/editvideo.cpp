// Video tracks of a 1080p edit drawn frame by frame through the public API, against libavcodec decoding the same
// H.264 files alone: three overlapping tracks, and two tracks with a filter each and a transition between them.
// The "ratio" counter of an edit benchmark is its time per frame over the decode-only time of the same frames,
// measured in the same run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXFilterEffect.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTemplateTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "support/TransitionPackageText.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFps = 30.0;
constexpr int kClipFrames = mediabench::kFrames; // 5 s at 30 fps

// A 1080p30 clip (GOP 30) of the given lavfi test source, made once per name.
std::string clip(const std::string& name, const std::string& source)
{
    const std::string path = mediabench::workDir() + "/" + name + ".mp4";
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        mediabench::runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i " + source
            + "=s=1920x1080:r=30 -frames:v " + std::to_string(kClipFrames)
            + " -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p " + path);
    }
    return path;
}

std::vector<std::string> clips(int count)
{
    const char* sources[] = {"testsrc2", "smptehdbars", "mandelbrot"};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(clip(std::string("clip") + std::to_string(i), sources[i % 3]));
    }
    return out;
}

// libavcodec decoding one file frame by frame, with its default thread count.
class Decoder {
public:
    explicit Decoder(const std::string& path)
    {
        if (avformat_open_input(&mFormat, path.c_str(), nullptr, nullptr) < 0
            || avformat_find_stream_info(mFormat, nullptr) < 0) {
            return;
        }
        mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (mStream < 0) {
            return;
        }
        const AVCodecParameters* parameters = mFormat->streams[mStream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        mCodec = avcodec_alloc_context3(codec);
        if (mCodec == nullptr || avcodec_parameters_to_context(mCodec, parameters) < 0
            || avcodec_open2(mCodec, codec, nullptr) < 0) {
            avcodec_free_context(&mCodec);
            return;
        }
        mPacket = av_packet_alloc();
        mFrame = av_frame_alloc();
    }
    ~Decoder()
    {
        av_frame_free(&mFrame);
        av_packet_free(&mPacket);
        avcodec_free_context(&mCodec);
        avformat_close_input(&mFormat);
    }
    bool valid() const { return mCodec != nullptr; }

    // The next frame, from the start again after the last one.
    bool next()
    {
        for (int attempts = 0; attempts < 2; ++attempts) {
            while (true) {
                const int received = avcodec_receive_frame(mCodec, mFrame);
                if (received == 0) {
                    benchmark::DoNotOptimize(mFrame->data[0][0]);
                    return true;
                }
                if (received == AVERROR_EOF) {
                    break;
                }
                if (av_read_frame(mFormat, mPacket) < 0) {
                    avcodec_send_packet(mCodec, nullptr);
                    continue;
                }
                if (mPacket->stream_index == mStream) {
                    avcodec_send_packet(mCodec, mPacket);
                }
                av_packet_unref(mPacket);
            }
            av_seek_frame(mFormat, mStream, 0, AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(mCodec);
        }
        return false;
    }

private:
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    int mStream = -1;
};

// Seconds per frame of decoding one frame of each file, over a whole pass of the clips.
double decodeSecondsPerFrame(const std::vector<std::string>& paths)
{
    std::vector<std::unique_ptr<Decoder>> decoders;
    for (const std::string& path : paths) {
        decoders.emplace_back(new Decoder(path));
        if (!decoders.back()->valid()) {
            return 0.0;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kClipFrames; ++frame) {
        for (auto& decoder : decoders) {
            if (!decoder->next()) {
                return 0.0;
            }
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kClipFrames;
}

void setRatio(benchmark::State& state, const std::vector<std::string>& paths, double editSeconds)
{
    const double decode = decodeSecondsPerFrame(paths);
    const double perFrame = state.iterations() > 0 ? editSeconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["decode_ms"] = decode * 1000.0;
    state.counters["ratio"] = decode > 0.0 ? perFrame / decode : 0.0;
}

NQEdit::NQJXMediaTrack* videoTrack(NQEdit::NQJXEditManager& edit, const std::string& path)
{
    NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
    return edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, path), 5.0, &error);
}

// Three full-frame video tracks in three groups, all shown at every frame.
void BM_EditThreeOverlappingVideos(benchmark::State& state)
{
    const std::vector<std::string> paths = clips(3);
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1);
    edit.setDuration(5.0);
    edit.addAllowedRoot(mediabench::workDir());
    for (int i = 0; i < 3; ++i) {
        NQEdit::NQJXMediaTrack* video = videoTrack(edit, paths[i]);
        if (video == nullptr) {
            state.SkipWithError("video track not created");
            return;
        }
        // Each above the previous, shrunk a little so that all three show.
        video->setTrackScale(1.0f - 0.2f * i, 1.0f - 0.2f * i);
        edit.addGroupAtIndex(i)->addTrack(video, 0.0);
    }
    long long frame = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.setCurrentFrame(frame++ % kClipFrames);
        edit.draw();
        Driver::GL()->glFinish();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += t;
        state.SetIterationTime(t);
    }
    setRatio(state, paths, seconds);
}
BENCHMARK(BM_EditThreeOverlappingVideos)->UseManualTime()->Unit(benchmark::kMillisecond);

// A filter package: a w x h JX2 module (mod_type 2) whose main composition is one half-transparent solid.
std::string filterPackage(const std::string& name, const std::string& colour)
{
    const std::string folder = mediabench::workDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    const int w = 64;
    const int h = 36;
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":2,"uuid":")" << name
      << R"(-uuid","description":"filter","version":"1.0",)"
      << R"("fps":25,"size":[)" << w << "," << h << R"(],"duration":250,"main":")" << name << R"(","comps":[{"name":")"
      << name << R"(","id":1,"fps":25,"duration":250,"size":[)" << w << "," << h << R"(],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"fill","r":[0,0,10],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group",)"
      << R"("g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0
      << R"(,0]},{"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << R"(,0]}]}]}})"
      << R"(]}],"assets":[{"key":"fill","type":4,"name":")" << colour << R"(","size":[)" << w << "," << h << "]}]}";
    std::ofstream(folder + "/jx.json", std::ios::binary) << s.str();
    return folder;
}

// A 1 s transition package that shows its second input during the first half and its first during the second.
std::string transitionPackage(const std::string& name)
{
    const std::string folder = mediabench::workDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/jx.json", std::ios::binary) << edittest::transitionPackageText(name, 64, 36);
    return folder;
}

// Two 5 s clips one after the other in one group, each with a filter, and a 1 s transition at the cut; the
// frames drawn are the second around the cut, where both clips, both filters and the transition draw.
void BM_EditTwoFilteredVideosWithTransition(benchmark::State& state)
{
    const std::vector<std::string> paths = clips(2);
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1);
    edit.setDuration(10.0);
    edit.addAllowedRoot(mediabench::workDir());
    NQEdit::NQJXTrackGroup* group = edit.addGroupAtIndex(-1);
    NQEdit::NQJXMediaTrack* first = videoTrack(edit, paths[0]);
    NQEdit::NQJXMediaTrack* second = videoTrack(edit, paths[1]);
    if (first == nullptr || second == nullptr || group == nullptr) {
        state.SkipWithError("video track not created");
        return;
    }
    group->addTrack(first, 0.0);
    group->addTrack(second, 5.0);
    NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
    NQEdit::NQJXFilterEffect* filters[] = {
        first->addFilter(
            NQEdit::NQJXResource(NQEdit::NQJXResourceTypeFilter, filterPackage("fa", "#0000ff")), 5.0, -1, &error),
        second->addFilter(
            NQEdit::NQJXResource(NQEdit::NQJXResourceTypeFilter, filterPackage("fb", "#ff0000")), 5.0, -1, &error),
    };
    for (NQEdit::NQJXFilterEffect* filter : filters) {
        if (filter == nullptr) {
            state.SkipWithError("filter not added");
            return;
        }
        filter->setAlpha(0.5f);
    }
    if (!first->setTransition(
            NQEdit::NQJXResource(NQEdit::NQJXResourceTypeTransition, transitionPackage("tr")), 1.0, &error)) {
        state.SkipWithError("transition not set");
        return;
    }
    const long long cutStart = static_cast<long long>(4.5 * kFps);
    const long long span = static_cast<long long>(kFps);
    long long frame = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.setCurrentFrame(cutStart + frame++ % span);
        edit.draw();
        Driver::GL()->glFinish();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += t;
        state.SetIterationTime(t);
    }
    // The frames around the cut decode both clips.
    setRatio(state, paths, seconds);
}
BENCHMARK(BM_EditTwoFilteredVideosWithTransition)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 1920 x 1080 template of eight overlapping full-frame solids, each a little offset from the one below.
std::string layeredTemplate(const std::string& name)
{
    const std::string folder = mediabench::workDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/assets").c_str(), 0700);
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff", "#808080", "#ffffff"};
    std::ostringstream layers;
    std::ostringstream assets;
    for (int i = 0; i < 8; ++i) {
        const std::string key = "s" + std::to_string(i);
        layers << (i ? "," : "") << R"({"l":0,"f":7,"a":)" << i + 1 << R"(,"s":")" << key << R"(","r":[0,0,10],)"
               << R"("ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
               << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[960,540,0]},)"
               << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << 960 + 20 * i << "," << 540 + 10 * i << ",0]}]}]}}";
        assets << (i ? "," : "") << R"({"key":")" << key << R"(","type":4,"name":")" << colours[i]
               << R"(","size":[1920,1080]})";
    }
    std::ostringstream s;
    s << R"({"config_v":3,"type":1,"fps":30,"size":[1920,1080],"duration":300,"main":"main","comps":[{"name":"main",)"
      << R"("id":1,"fps":30,"duration":300,"size":[1920,1080],"layers":[)" << layers.str() << R"(]}],"assets":[)"
      << assets.str() << "]}";
    std::ofstream(folder + "/jx.json", std::ios::binary) << s.str();
    return folder;
}

// Four template tracks of the 1080p template, each shown at a quarter of its size in a corner of a 1080p edit.
void BM_EditFourQuarterSizeTemplates(benchmark::State& state)
{
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1);
    edit.setDuration(10.0);
    edit.addAllowedRoot(mediabench::workDir());
    const std::string folder = layeredTemplate("layered");
    for (int i = 0; i < 4; ++i) {
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        NQEdit::NQJXTemplateTrack* track = edit.createTemplateTrack(
            NQEdit::NQJXResource(NQEdit::NQJXResourceTypeTemplate, folder), 10.0, false, &error);
        if (track == nullptr) {
            state.SkipWithError("template track not created");
            return;
        }
        edit.addGroupAtIndex(i)->addTrack(track, 0.0);
        track->setTrackScale(0.25f, 0.25f);
        track->setTrackPosition(kWidth * (0.25f + 0.5f * (i % 2)), kHeight * (0.25f + 0.5f * (i / 2)));
    }
    long long frame = 0;
    edit.setCurrentFrame(frame++);
    edit.draw();
    Driver::GL()->glFinish();
    for (auto _ : state) {
        edit.setCurrentFrame(frame++ % 300);
        edit.draw();
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditFourQuarterSizeTemplates)->UseRealTime()->Unit(benchmark::kMillisecond);

// The three overlapping video tracks of BM_EditThreeOverlappingVideos, each frame drawn for the screen and then
// read back into memory, as a preview that also saves its frames does. Argument: the session's output flip (1:
// flipped, as drawToMemory draws, so the frame just drawn is read back; 0: drawToMemory draws it again).
void BM_EditThreeVideosDrawThenDrawToMemory(benchmark::State& state)
{
    const std::vector<std::string> paths = clips(3);
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), state.range(0) != 0, 0, -1);
    edit.setDuration(5.0);
    edit.addAllowedRoot(mediabench::workDir());
    for (int i = 0; i < 3; ++i) {
        NQEdit::NQJXMediaTrack* video = videoTrack(edit, paths[i]);
        if (video == nullptr) {
            state.SkipWithError("video track not created");
            return;
        }
        video->setTrackScale(1.0f - 0.2f * i, 1.0f - 0.2f * i);
        edit.addGroupAtIndex(i)->addTrack(video, 0.0);
    }
    long long frame = 0;
    for (auto _ : state) {
        edit.setCurrentFrame(frame++ % kClipFrames);
        edit.draw();
        int width = 0;
        int height = 0;
        void* memory = edit.drawToMemory(width, height, true);
        if (memory == nullptr) {
            state.SkipWithError("no frame read back");
            return;
        }
        benchmark::DoNotOptimize(memory);
        std::free(memory);
    }
}
BENCHMARK(BM_EditThreeVideosDrawThenDrawToMemory)
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A still 1080p picture under a Gaussian blur, each frame drawn and then read back: the frame costs its drawing,
// not decoding. Argument: the session's output flip, as for BM_EditThreeVideosDrawThenDrawToMemory.
void BM_EditBlurredPictureDrawThenDrawToMemory(benchmark::State& state)
{
    const std::string picture = mediabench::workDir() + "/still.png";
    struct stat info;
    if (stat(picture.c_str(), &info) != 0) {
        mediabench::runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080 "
                             "-frames:v 1 "
            + picture);
    }
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), state.range(0) != 0, 0, -1);
    edit.setDuration(5.0);
    edit.addAllowedRoot(mediabench::workDir());
    NQEdit::NQJXMediaTrack* still = videoTrack(edit, picture);
    NQEdit::NQJXGenericEffect* blur
        = still != nullptr ? still->addGenericEffect(NQEdit::NQJXGenericEffectGaussianBlur, 5.0, -1) : nullptr;
    if (blur == nullptr) {
        state.SkipWithError("blurred picture not created");
        return;
    }
    blur->setAttributeFloat("radius", 20.0f);
    edit.addGroupAtIndex(0)->addTrack(still, 0.0);
    long long frame = 0;
    for (auto _ : state) {
        edit.setCurrentFrame(frame++ % kClipFrames);
        edit.draw();
        int width = 0;
        int height = 0;
        void* memory = edit.drawToMemory(width, height, true);
        if (memory == nullptr) {
            state.SkipWithError("no frame read back");
            return;
        }
        benchmark::DoNotOptimize(memory);
        std::free(memory);
    }
}
BENCHMARK(BM_EditBlurredPictureDrawThenDrawToMemory)
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// libavcodec alone decoding one frame of each of the three clips per iteration.
void BM_DecodeThreeVideosAlone(benchmark::State& state)
{
    std::vector<std::unique_ptr<Decoder>> decoders;
    for (const std::string& path : clips(3)) {
        decoders.emplace_back(new Decoder(path));
        if (!decoders.back()->valid()) {
            state.SkipWithError("decoder not opened");
            return;
        }
    }
    for (auto _ : state) {
        for (auto& decoder : decoders) {
            if (!decoder->next()) {
                state.SkipWithError("decode failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_DecodeThreeVideosAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return result;
}
