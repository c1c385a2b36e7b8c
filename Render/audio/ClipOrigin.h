#pragma once

#include <cstdint>

struct AVFormatContext;
struct AVRational;

namespace NQVideoEngine {
namespace Audio {

// Where a clip of a media file starts on the file's own time line, as an editor places it: at the first frame
// of its video (the stream av_find_best_stream picks, unless it is a cover picture), so that a sound stream
// that starts earlier (an AC-3 or Opus codec's priming) neither delays the pictures nor loses its offset to
// them. A file of sound alone starts at the container's start; a negative start there is priming the decoder
// drops, so it starts at 0. Every reader of a clip's pictures and sound times them from this point.
struct ClipOrigin {
    int64_t ticks = 0; // in baseNum / baseDen seconds
    int baseNum = 1;
    int baseDen = 1000000;
    bool fromVideo = false;

    // The origin in another time base, rounded to the nearest tick.
    int64_t in(const AVRational& other) const;
    int64_t micros() const;

    static ClipOrigin of(AVFormatContext* format);
};

} // namespace Audio
} // namespace NQVideoEngine
