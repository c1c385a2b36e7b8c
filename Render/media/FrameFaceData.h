#pragma once

#include <vector>

#include "media/FaceLandmarkKeyFrame.h"

namespace NQVideoEngine {
namespace Core {

// The faces of one instant, in recorded order.
using FrameFaceData = std::vector<FaceLandmarkKeyFrame>;

} // namespace Core
} // namespace NQVideoEngine
