#pragma once

#include <memory>

namespace NQVideoEngine {
namespace Core {

struct LayerTimeExtendData;

// One span of use of a source, in seconds of the outermost timeline of a search.
struct TimeData {
    double inPoint = 0;
    double outPoint = 0;
    // Layer-local time at which the span starts.
    double startOffset = 0;
    // From the source's replacement attributes; -1 when unset.
    double clipStart = -1;
    double clipEnd = -1;
    bool loop = false;
    // 0 when the span is muted.
    float volume = 1.0f;
    // Of the layer whose time-extension data applies (0, or null, when none does).
    double extendDuration = 0;
    double extendInOffset = 0;
    double extendStartTime = 0;
    double extendStretch = 1;
    std::shared_ptr<LayerTimeExtendData> extendData;

    // Equal in points, offset, clip, loop and volume, each within JxSecondsEqual's epsilon; the
    // time-extension data is not compared.
    bool operator==(const TimeData& other) const;
    bool operator!=(const TimeData& other) const { return !(*this == other); }
};

} // namespace Core
} // namespace NQVideoEngine
