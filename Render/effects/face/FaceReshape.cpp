#include "effects/face/FaceReshape.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshape::kMatchName = "JX_Face_ReShape_Mediapipe";

FaceReshape::FaceReshape(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceReshape::FaceReshape(const FaceReshape& other) = default;

} // namespace Core
} // namespace NQVideoEngine
