#include "effects/face/FaceReshape.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshape::kMatchName = "JX_Face_ReShape_Mediapipe";

namespace {

const EffectRegistrar<FaceReshape> registrar{FaceReshape::kMatchName};

} // namespace

FaceReshape::FaceReshape(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceReshape::FaceReshape(const FaceReshape& other) = default;

} // namespace Core
} // namespace NQVideoEngine
