#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/Driver.h"
#include "gl/GLPixelReader.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One frame of an empty edit: draw, then the read-back through the pixel-pack buffer.
void BM_EmptyEditDrawAndDrawToMemory(benchmark::State& state)
{
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, 30), false, 0, -1);
    edit.setBackgroundColor(NQEdit::NQJXColor{0.2f, 0.4f, 0.6f, 1.0f});
    edit.setDuration(10.0);
    long long frame = 0;
    for (auto _ : state) {
        edit.setCurrentFrame(frame++ % 300);
        edit.draw();
        int width = 0;
        int height = 0;
        void* memory = edit.drawToMemory(width, height, true);
        benchmark::DoNotOptimize(memory);
        std::free(memory);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_EmptyEditDrawAndDrawToMemory)->Unit(benchmark::kMillisecond);

// A kWidth x kHeight RGBA8 framebuffer, cleared and bound while it lives.
struct ClearedFramebuffer {
    ClearedFramebuffer()
    {
        OpenGLSuite* gl = Driver::GL();
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl->glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    ~ClearedFramebuffer()
    {
        OpenGLSuite* gl = Driver::GL();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &framebuffer);
        gl->glDeleteTextures(1, &texture);
    }
    ClearedFramebuffer(const ClearedFramebuffer&) = delete;
    ClearedFramebuffer& operator=(const ClearedFramebuffer&) = delete;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

// The reference: a plain glReadPixels of a framebuffer of the same size into client memory.
void BM_GlReadPixelsAlone(benchmark::State& state)
{
    OpenGLSuite* gl = Driver::GL();
    const ClearedFramebuffer target;
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        gl->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_GlReadPixelsAlone)->Unit(benchmark::kMillisecond);

// The same read through the export's ring of pixel-pack buffers: the read queued, then mapped and every row
// touched (as the encoder's conversion reads them), then unmapped.
void BM_GlReadPixelsThroughPackRing(benchmark::State& state)
{
    const ClearedFramebuffer target;
    GLPixelPackRing ring(2);
    int slot = 0;
    for (auto _ : state) {
        ring.start(slot, kWidth, kHeight, true);
        const unsigned char* pixels = ring.map(slot);
        unsigned sum = 0;
        for (int y = 0; pixels != nullptr && y < kHeight; ++y) {
            sum += pixels[static_cast<size_t>(y) * kWidth * 4];
        }
        benchmark::DoNotOptimize(sum);
        ring.unmap(slot);
        slot = 1 - slot;
    }
    ring.release();
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_GlReadPixelsThroughPackRing)->Unit(benchmark::kMillisecond);

// A one-second export of an empty 1280 x 720 edit at 30 fps (draw, read-back, H.264 encode, mux), without audio.
void BM_EmptyEditExportVideo(benchmark::State& state)
{
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(1280, 720, 30), false, 0, -1);
    edit.setBackgroundColor(NQEdit::NQJXColor{0.2f, 0.4f, 0.6f, 1.0f});
    edit.setDuration(1.0);
    const std::string path = "/tmp/nq-bench-export-" + std::to_string(getpid()) + ".mp4";
    for (auto _ : state) {
        if (!edit.exportVideo(path, "", 0.25f, 0, -1, false)) {
            state.SkipWithError("export failed");
            break;
        }
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_EmptyEditExportVideo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
