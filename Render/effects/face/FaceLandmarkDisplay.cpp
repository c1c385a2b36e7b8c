#include "effects/face/FaceLandmarkDisplay.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceLandmarkDisplay::kMatchName = "JX_Face_Landmark_Display";

namespace {

const EffectRegistrar<FaceLandmarkDisplay> registrar{FaceLandmarkDisplay::kMatchName};

} // namespace

FaceLandmarkDisplay::FaceLandmarkDisplay(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceLandmarkDisplay::FaceLandmarkDisplay(const FaceLandmarkDisplay& other) = default;

} // namespace Core
} // namespace NQVideoEngine
