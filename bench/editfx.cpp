// A 1920 x 1080 edit track with a chroma key, a 33-point LUT and a fast blur chained as generic effects, drawn
// frame by frame on the GL context, against FFmpeg's chromakey, lut3d and gblur filters chained on the same frame
// on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"
#include "KeyingBench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "effects/EffectFileAccess.h"
#include "gl/Driver.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLutSize = 33;

std::vector<unsigned char> frame()
{
    return keyingbench::frame(kWidth, kHeight);
}

std::string workFolder()
{
    return "/tmp/nq_bench_editfx_" + std::to_string(getpid());
}

std::string lutFile()
{
    return keyingbench::writeLutFile(workFolder(), kLutSize);
}

// The frame as a PNG made with the ffmpeg command line; empty when that fails.
std::string frameImage()
{
    mkdir(workFolder().c_str(), 0755);
    const std::string raw = workFolder() + "/frame.rgba";
    const std::string png = workFolder() + "/frame.png";
    const std::vector<unsigned char> pixels = frame();
    {
        std::ofstream out(raw, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgba -s "
        + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -i '" + raw + "' -frames:v 1 '" + png + "'";
    return std::system(command.c_str()) == 0 ? png : std::string();
}

void pixelRate(benchmark::State& state)
{
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

// One frame of the edit per iteration, finished on the GPU; the track's picture goes through the three effects.
void BM_EditTrackKeyLutBlurGL(benchmark::State& state)
{
    const std::string image = frameImage();
    const std::string lut = lutFile();
    if (image.empty()) {
        state.SkipWithError("the frame image could not be made");
        return;
    }
    EffectFileAccess::allowFolder(workFolder());
    {
        NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, 30), false, 0, -1);
        edit.setDuration(10.0);
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        NQEdit::NQJXMediaTrack* track
            = edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, image), 10.0, &error);
        if (track == nullptr) {
            state.SkipWithError("the media track was refused");
            EffectFileAccess::disallowFolder(workFolder());
            return;
        }
        edit.addGroupAtIndex(-1)->addTrack(track, 0.0);
        // Chroma key with its defaults (green, similarity 0.15, smoothness 0.07, spill 0.3).
        NQEdit::NQJXGenericEffect* key = track->addGenericEffect(NQEdit::NQJXGenericEffectChromaKey, 10.0, -1);
        NQEdit::NQJXGenericEffect* grade = track->addGenericEffect(NQEdit::NQJXGenericEffectLut, 10.0, -1);
        // Radius 8 at strength 2 (the frame halved before blurring).
        NQEdit::NQJXGenericEffect* blur = track->addGenericEffect(NQEdit::NQJXGenericEffectFastBlur, 10.0, -1);
        if (key == nullptr || grade == nullptr || blur == nullptr || !grade->setAttributeString("lut", lut)) {
            state.SkipWithError("the effects could not be set up");
            EffectFileAccess::disallowFolder(workFolder());
            return;
        }
        blur->setAttributeFloat("radius", 8.0f);
        OpenGLSuite* gl = Driver::GL();
        long long index = 0;
        // The first frame builds the programs and uploads the table.
        edit.setCurrentFrame(index++);
        edit.draw();
        gl->glFinish();
        for (auto _ : state) {
            edit.setCurrentFrame(index++ % 300);
            edit.draw();
            gl->glFinish();
        }
    }
    EffectFileAccess::disallowFolder(workFolder());
    pixelRate(state);
}
BENCHMARK(BM_EditTrackKeyLutBlurGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// chromakey (green, similarity 0.15, blend 0.07) on yuva444p, then lut3d with the same cube (trilinear) and gblur
// (sigma 4) on gbrap, default thread count.
void BM_KeyLutBlurFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = frame();
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.inputFormat = AV_PIX_FMT_YUVA444P;
    run.steps = {
        {"chromakey", "key", "color=0x00FF00:similarity=0.15:blend=0.07"},
        {"format", "rgb", "pix_fmts=gbrap"},
        {"lut3d", "grade", "file=" + lutFile() + ":interp=trilinear"},
        {"gblur", "blur", "sigma=4"},
    };
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBAToYUVA444(input, pixels); };
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_KeyLutBlurFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    for (const char* name : {"/grade.cube", "/frame.rgba", "/frame.png"}) {
        unlink((workFolder() + name).c_str());
    }
    rmdir(workFolder().c_str());
    return result;
}
