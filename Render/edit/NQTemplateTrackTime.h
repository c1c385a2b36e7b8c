#pragma once

#include "core/TimeUnit.h"
#include "template/StickerData.h"

namespace NQEdit {

// The main composition of a sticker template as the timing reads it.
struct NQTemplateStickerComp {
    double fps = 0;
    double durationSeconds = 0;
    long long durationFrames = 0;
};

// The composition time shown at track-local time t of a template track playing a sticker template: an intro up
// to the start frame, cycles of start..end plus an interval that holds the end frame, and an ending after the
// last cycle (loop count n), or aligned with the end of a track of trackDuration seconds (n 0); loop type 1
// repeats the whole composition. Settings without a positive cycle or period play straight through, held on
// the end frame. The result is at the composition's frame rate.
NQVideoEngine::Core::TimeUnit NQTemplateStickerTime(const NQVideoEngine::Core::TimeUnit& t,
    const NQTemplateStickerComp& comp, double trackDuration, const NQVideoEngine::Core::StickerData& data);

} // namespace NQEdit
