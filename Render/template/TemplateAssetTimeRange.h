#pragma once

#include "template/TemplateAsset.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A replaceable asset with the spans of template time in which it is shown.
struct TemplateAssetTimeRange {
    struct TimeRange {
        double start = 0; // seconds
        double end = 0; // seconds, never before start
        std::string layerId; // the layer that shows the asset in this span
    };

    TemplateAsset asset;
    std::vector<TimeRange> ranges;
};

// A composition as the walk for asset time ranges reads it.
struct TimeRangeComp {
    struct Layer {
        std::string source; // the key of the asset the layer shows; empty for none
        std::string layerId;
        double startTime = 0; // seconds of the composition at which the source's own time 0 is shown
        double inPoint = 0; // seconds of the composition
        double duration = 0; // seconds
        double stretch = 1;
        const TimeRangeComp* nested = nullptr; // the composition the source is, when it is one
    };
    std::string name; // for the log
    std::vector<Layer> layers;
};

// The spans of template time, within [0, duration] of main, in which each source is shown by a layer of main
// or of a composition shown inside it, by source key. Spans of 0.01 s or less are left out, and one source
// lists a span only once (its layer is the first that showed it). The walk enters a composition again only
// where it is not already being walked, goes kMaxNesting compositions deep at most and stops, logged, after
// kMaxRanges spans.
std::map<std::string, std::vector<TemplateAssetTimeRange::TimeRange>> SourceTimeRanges(
    const TimeRangeComp& main, double duration);

constexpr size_t kTimeRangeMaxNesting = 64;
constexpr size_t kTimeRangeMaxRanges = 10000;

} // namespace Core
} // namespace NQVideoEngine
