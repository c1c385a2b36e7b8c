#include "template/TemplateAssetTimeRange.h"

#include "core/JxSeconds.h"
#include "core/corelog.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

namespace {

// How a composition's local time maps into template time.
struct Window {
    double offset = 0; // template time of local time 0
    double start = 0; // template seconds; the end lies before the start when time runs backwards
    double end = 0;
    double scale = 1; // template seconds per local second
};

using Spans = std::map<std::string, std::vector<TemplateAssetTimeRange::TimeRange>>;

struct Walker {
    Spans spans;
    std::vector<const TimeRangeComp*> chain;
    size_t budget = kTimeRangeMaxRanges;

    void add(const std::string& source, const Window& window, const std::string& layerId)
    {
        TemplateAssetTimeRange::TimeRange span;
        span.start = std::min(window.start, window.end);
        span.end = std::max(window.start, window.end);
        span.layerId = layerId;
        std::vector<TemplateAssetTimeRange::TimeRange>& list = spans[source];
        const bool known = std::any_of(list.begin(), list.end(), [&](const TemplateAssetTimeRange::TimeRange& other) {
            return JxSecondsEqual(other.start, span.start, true) && JxSecondsEqual(other.end, span.end, true);
        });
        if (!known) {
            list.push_back(span);
        }
    }

    void walk(const TimeRangeComp& comp, const Window& parent)
    {
        // A composition that shows itself, directly or through others, is not entered again.
        if (std::find(chain.begin(), chain.end(), &comp) != chain.end() || chain.size() >= kTimeRangeMaxNesting) {
            JXLogWarn("Composition nesting too deep or cyclic: %s", comp.name.c_str());
            return;
        }
        chain.push_back(&comp);
        const double b = parent.offset;
        const double d = parent.scale;
        const double lo = parent.start;
        const double hi = parent.end;
        for (const TimeRangeComp::Layer& layer : comp.layers) {
            if (layer.source.empty()) {
                continue;
            }
            const double g = layer.stretch;
            const double f0 = b + d * layer.inPoint;
            const double f1 = b + d * (layer.inPoint + layer.duration);
            Window window;
            if (d > 0 && g > 0) {
                window.start = std::max(f0, lo);
                window.end = std::min(f1, hi);
            } else if (d > 0) {
                window.start = std::min(f0, hi);
                window.end = std::max(f1, lo);
            } else if (g > 0) {
                window.start = std::min(f0, lo);
                window.end = std::max(f1, hi);
            } else {
                window.start = std::max(f0, hi);
                window.end = std::min(f1, lo);
            }
            window.offset = b + d * layer.startTime;
            window.scale = g * d;
            const bool forward = window.scale > 0 && window.end - window.start > 0.01;
            const bool backward = window.scale < 0 && window.start - window.end > 0.01;
            if (!forward && !backward) {
                continue;
            }
            if (budget == 0) {
                JXLogWarn("Too many time ranges in composition %s", comp.name.c_str());
                break;
            }
            --budget;
            add(layer.source, window, layer.layerId);
            if (layer.nested) {
                walk(*layer.nested, window);
            }
        }
        chain.pop_back();
    }
};

} // namespace

Spans SourceTimeRanges(const TimeRangeComp& main, double duration)
{
    Walker walker;
    Window root;
    root.end = duration;
    walker.walk(main, root);
    return std::move(walker.spans);
}

} // namespace Core
} // namespace NQVideoEngine
