// A GIF file (the input): every frame composited forwards, then a seek back.
#include "support/FuzzSupport.h"

#include <cstdint>
#include <vector>

#include "core/GifDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "image.gif", data, size);
    GifDecoder decoder((folder + "image.gif").c_str(), true);
    if (decoder.gifFile() == nullptr) {
        return 0;
    }
    const long long width = decoder.getWidth();
    const long long height = decoder.getHeight();
    // Side caps of the decoder bound what is asked for here; keep the harness within the RSS limit too.
    if (width <= 0 || height <= 0 || width * height > (1LL << 24)) {
        return 0;
    }
    std::vector<uint32_t> canvas(static_cast<size_t>(width * height));
    const int frames = decoder.getFrameCount() < 64 ? decoder.getFrameCount() : 64;
    int last = -1;
    for (int frame = 0; frame < frames; ++frame) {
        decoder.getDelay(frame);
        if (decoder.drawFrame(frame, canvas.data(), last)) {
            last = frame;
        }
    }
    if (frames > 1) {
        decoder.drawFrame(frames / 2, canvas.data(), last);
    }
    return 0;
}
