#pragma once

namespace NQVideoEngine {
namespace Core {

// How a layer adapts its timing when its composition's duration changes: the head and the tail play unchanged,
// the middle is stretched, looped, played once or left alone.
struct LayerTimeExtendData {
    enum Type { Stretch = 0, TimeLoop = 1, OneShot = 2, Custom = 3 };

    // Non-zero: the layer's source keeps running in composition time while its own timing is extended.
    int separation = 0;
    int type = Stretch;
    // Seconds of local time from the local in point that play unchanged.
    double inExtent = 0;
    // Seconds of local time back from the local out point that play unchanged.
    double outExtent = 0;
};

} // namespace Core
} // namespace NQVideoEngine
