// Shared pieces of the dedicated converters: points read from parameter streams, and per-frame tracks (first
// composition frame, values) merged by component and written as {"index", "value"}.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "Helper/StreamHelper.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

// Value k belongs to composition frame first + k.
template <typename T> using Track = std::pair<unsigned int, std::vector<T>>;

class DOM;
class LayerModel;

class EffectTracks {
public:
    // The layer's sampling window (CommonUtils::GenerationLayerTime).
    struct Window {
        A_Time compDuration = {0, 1};
        double start = 0, length = 0, compSeconds = 0, frameSeconds = 0;
    };
    static Window LayerWindow(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer);
    // The stream sampled over the window by the CommonUtils samplers; false, out unchanged, without a stream.
    static bool Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<double>& out);
    static bool Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<float>& out);
    static bool Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<int>& out);

    // The document of a converter's layer model; null without one.
    static DOM* OwnerDom(LayerModel* layer);

    // Reads streams[first .. first + count) as points into out, x and y of each in turn.
    static void ReadPoints(SPBasicSuite* basic, int pluginId, const EffectSampling::Streams& streams, size_t first,
        size_t count, EffectSampling::Time time, float* out);

    // One track of component vectors: from the smallest first frame to the farthest end of the components,
    // each component taking its own value at the frame, held at its first or last value outside its range.
    template <typename T> static Track<std::vector<T>> Merge(const std::vector<Track<T>>& components)
    {
        Track<std::vector<T>> merged{0, {}};
        if (components.empty()) {
            return merged;
        }
        long long first = components.front().first;
        long long end = first;
        for (const Track<T>& c : components) {
            first = std::min<long long>(first, c.first);
            end = std::max<long long>(end, static_cast<long long>(c.first) + static_cast<long long>(c.second.size()));
        }
        merged.first = static_cast<unsigned int>(first);
        for (long long frame = first; frame < end; ++frame) {
            std::vector<T> values;
            values.reserve(components.size());
            for (const Track<T>& c : components) {
                if (c.second.empty()) {
                    values.push_back(T{});
                    continue;
                }
                const long long last = static_cast<long long>(c.second.size()) - 1;
                const long long at = std::min(std::max(frame - static_cast<long long>(c.first), 0LL), last);
                values.push_back(c.second[static_cast<size_t>(at)]);
            }
            merged.second.push_back(std::move(values));
        }
        return merged;
    }

    // The value truncated to an integer, held inside the integer range; 0 for NaN.
    static int ToInt(double value) { return StreamHelper::ToInt(value); }

    // {"index": index, "value": [count values]}.
    static void WriteTrack(JsonWriter& writer, unsigned int index, size_t count,
        const std::function<void(JsonWriter&, size_t)>& writeValue);
};

} // namespace Fennick
} // namespace NQVideoEngine
