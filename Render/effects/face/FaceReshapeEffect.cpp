#include "effects/face/FaceReshapeEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshapeEffect::kMatchName = "JX_Face_ReShape";

FaceReshapeEffect::FaceReshapeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceReshapeEffect::FaceReshapeEffect(const FaceReshapeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
