#pragma once

#include <vector>

#include "media/JxReplaceableAssetInfo.h"

namespace NQVideoEngine {
namespace Core {

class DynamicSegmentComp;
class RenderAVLayer;

// Where one user file of a dynamic template ended up: the segment copies and the layers that show it, in
// placing order (not owned).
struct DynamicConstructResult {
    JxReplaceableAssetInfo info;
    std::vector<DynamicSegmentComp*> segments;
    std::vector<RenderAVLayer*> layers;
};

} // namespace Core
} // namespace NQVideoEngine
