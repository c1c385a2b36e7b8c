#pragma once

#include <cstdint>

struct AVFrame;

namespace NQVideoEngine {
namespace Core {

// Receives the frames an audio composer mixes.
class FFAudioComposerDelegate {
public:
    virtual ~FFAudioComposerDelegate() = default;
    // Once, when an export starts.
    virtual void onExportBegin() = 0;
    // Every output frame (finished false), then once a null frame with finished true.
    virtual void onAudioFrame(AVFrame* frame, int64_t sampleOffset, bool finished) = 0;
};

} // namespace Core
} // namespace NQVideoEngine
