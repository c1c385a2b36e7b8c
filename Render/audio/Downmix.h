#pragma once

struct AVFilterGraph;
struct SwrContext;

namespace NQVideoEngine {
namespace Audio {

// A mix-down of more channels into fewer (5.1 into stereo) never clips on its own: each output channel's
// weights are scaled to add up to at most 1, as swresample does by default for integer output (for float output
// it sums them, so a loud surround source would pass full scale). Every converter that mixes down gets it here:
// a converter before swr_init, a filter graph for the converters it inserts, before it is configured.
bool NormaliseDownmix(SwrContext* converter);
bool NormaliseDownmix(AVFilterGraph* graph);

} // namespace Audio
} // namespace NQVideoEngine
