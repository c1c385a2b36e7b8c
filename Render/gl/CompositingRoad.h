#pragma once

namespace NQVideoEngine {
namespace Core {

// How compositions put their layers together. Direct (the default): layers that need no picture of their own
// blend straight into the composition's target with hardware blending of premultiplied colour. Isolated: every
// layer is composed into a new target of the composition's size from the previous one. NQ_ISOLATED_COMPOSITING=1
// in the environment, read once, starts the process on the isolated road; tests switch between the two.
class CompositingRoad {
public:
    static bool direct();
    static void setDirect(bool on);
};

} // namespace Core
} // namespace NQVideoEngine
