#pragma once

#include "core/TimeUnit.h"
#include "template/StickerData.h"

namespace NQEdit {

// Remainder that stays in [0, b) for negative a as well; b must be positive.
long long NQPositiveMod(long long a, long long b);

// Where a sticker template is played for a track-local time t: entrance, loop part (with its interval, held on
// the last loop frame) and ending, or the whole composition looping when the loop type is 1. fps and
// durationSeconds are the template's main composition frame rate and duration. The result is at that rate.
NQVideoEngine::Core::TimeUnit NQComputeStickerTime(const NQVideoEngine::Core::TimeUnit& t, double fps,
    double durationSeconds, const NQVideoEngine::Core::StickerData& data, bool entranceEnabled);

// Offset of the anchor point (1 to 9: top-left to bottom-right of a 3 by 3 grid) in a template of
// width by height pixels.
void NQStickerAnchorOffset(int anchor, int width, int height, float& x, float& y);

// The template's position in composite pixels: as given when absolute, else percent of the composite size.
void NQStickerPosition(const NQVideoEngine::Core::StickerData& data, int compWidth, int compHeight, float& x, float& y);

} // namespace NQEdit
