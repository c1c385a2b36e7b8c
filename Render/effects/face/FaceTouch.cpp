#include "effects/face/FaceTouch.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceTouch::kMatchName = "JX_Face_Touch";

FaceTouch::FaceTouch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceTouch::FaceTouch(const FaceTouch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
