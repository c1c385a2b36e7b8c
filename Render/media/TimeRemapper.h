#pragma once

#include <memory>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class Path;

// Builders of time-remap streams: streams of one number whose value at a layer time (keyframes in ms) is the
// source time, in seconds, to show. Arguments that cannot be placed on the millisecond time line (not finite,
// out of range) are refused with a logged error and give a stream without keyframes.
class TimeRemapper {
public:
    // The source stays at time.
    static std::shared_ptr<KeyframeStream> ConstructFreezeStream(double time);
    // The source runs with the layer between a and b and holds the nearer of the two outside.
    static std::shared_ptr<KeyframeStream> ConstructFreezeStartStream(double a, double b);
    static std::shared_ptr<KeyframeStream> ConstructFreezeEndStream(double a, double b);
    // Plays from a to c, holds c for d seconds, then plays on to b.
    static std::shared_ptr<KeyframeStream> ConstructFreezeSegmentStream(double a, double b, double c, double d);
    // curve: playback speed (y) over normalised time (x), sampled at samples + 1 points; speeds above 1 are
    // scaled by speedScale, speeds below 0.01 raised to it. duration is the source length in seconds.
    static std::shared_ptr<KeyframeStream> ConstructCurveSpeedStream(
        Path* curve, double duration, float speedScale, int samples);
    // The path's y at samples + 1 evenly spaced x across its bounding box, walking its segments in order; fewer
    // values when the path ends short of the box's right edge, none for an empty path or samples below 1.
    static std::vector<float> ComputeYForPath(Path* path, long samples);
};

} // namespace Core
} // namespace NQVideoEngine
