#include "effects/face/FaceLandmarkTessellation.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceLandmarkTessellation::kMatchName = "JX_Face_Landmark_Tessellation";

namespace {

const EffectRegistrar<FaceLandmarkTessellation> registrar{FaceLandmarkTessellation::kMatchName};

} // namespace

FaceLandmarkTessellation::FaceLandmarkTessellation(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceLandmarkTessellation::FaceLandmarkTessellation(const FaceLandmarkTessellation& other) = default;

} // namespace Core
} // namespace NQVideoEngine
