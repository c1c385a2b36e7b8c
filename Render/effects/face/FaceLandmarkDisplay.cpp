#include "effects/face/FaceLandmarkDisplay.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceLandmarkDisplay::kMatchName = "JX_Face_Landmark_Display";

FaceLandmarkDisplay::FaceLandmarkDisplay(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceLandmarkDisplay::FaceLandmarkDisplay(const FaceLandmarkDisplay& other) = default;

} // namespace Core
} // namespace NQVideoEngine
