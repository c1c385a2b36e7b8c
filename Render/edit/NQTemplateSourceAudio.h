#pragma once

#include <vector>

#include "tree/TimeData.h"

namespace NQEdit {

// One audio-engine track cut from a window of a template's video: start is the timeline time of the file's
// time 0 (before speed), [inPoint, outPoint] the audible span, speed the playback rate.
struct NQSourceAudioPiece {
    double start = 0;
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
};

// The most pieces one window, or the backward repeats of a track, may produce.
constexpr int kMaxSourceAudioPieces = 1000;

// The pieces of a window of a video source of a template track: one plain piece, or, for a time-extended window
// of a layer with head, tail and a stretched, looped or one-shot middle, the head, tail and middle pieces in
// that order. trackStartTime is the template track's start time.
std::vector<NQSourceAudioPiece> NQSourceAudioPieces(
    const NQVideoEngine::Core::TimeData& window, bool timeExtend, double trackStartTime);

// How far back the source-audio tracks are repeated to fill a gap of seconds before a template of period P
// seconds: P, 2P, ... while the gap is greater than the previous shift; none when P is not positive.
std::vector<double> NQSourceAudioRepeatShifts(double gap, double period);

} // namespace NQEdit
