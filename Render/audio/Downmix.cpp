/*
 * Caps the sum of swresample's mixing weights through its rematrix_maxval option, set on a
 * converter directly or handed to a graph as option text; false means null or a refused option.
 */
#include "audio/Downmix.h"

#include <cstdint>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace NQVideoEngine {
namespace Audio {

bool NormaliseDownmix(SwrContext* converter)
{
    return converter != nullptr && av_opt_set_double(converter, "rematrix_maxval", 1.0, 0) >= 0;
}

bool NormaliseDownmix(AVFilterGraph* graph)
{
    return graph != nullptr && av_opt_set(graph, "aresample_swr_opts", "rematrix_maxval=1", 0) >= 0;
}

} // namespace Audio
} // namespace NQVideoEngine
