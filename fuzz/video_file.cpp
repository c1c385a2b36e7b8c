// A video file (the input) opened as a template opens a clip: the reader behind a video source decodes its
// first frames into a texture, then seeks forwards, to the end and back to the start.
#include "support/FuzzSupport.h"

#include <cstdint>
#include <memory>

#include "core/TimeUnit.h"
#include "gl/GLTexture.h"
#include "media/FFVideoReader.h"
#include "media/VideoSourceProvider.h"

using namespace NQVideoEngine::Core;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nqfuzz::ensureGL();
    const std::string path = nqfuzz::freshFolder() + "clip.mp4";
    nqfuzz::writeFile(path, data, size);
    VideoSourceProvider provider(path, nullptr, 1);
    if (!provider.isValid()) {
        return 0;
    }
    std::shared_ptr<GLTexture> texture;
    for (int i = 0; i < 4 && provider.readNextFrame(nullptr); ++i) {
        provider.updateTextureWithCurrentFrameData(nullptr, texture);
    }
    FFVideoReader* reader = provider.reader();
    const VideoSourceMetadata& metadata = *reader->getMetadata();
    const double fps = metadata.fps > 0 && metadata.fps < 1000 ? metadata.fps : 25.0;
    const double seconds = metadata.duration;
    for (double t : {seconds / 2, seconds, 0.0}) {
        if (t >= 0 && t < 3600 && provider.readFrame(nullptr, TimeUnit(t, fps))) {
            provider.updateTextureWithCurrentFrameData(nullptr, texture);
        }
    }
    reader->seekToFrame(1);
    reader->roughSeekToMilliseconds(0);
    if (texture) {
        DeleteTexture(*texture);
    }
    return 0;
}
