#include "effects/image/CameraBlur.h"

namespace NQVideoEngine {
namespace Core {

const char* const CameraBlur::kMatchName = "JX_Camera_Blur";

CameraBlur::CameraBlur(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

CameraBlur::CameraBlur(const CameraBlur& other) = default;

} // namespace Core
} // namespace NQVideoEngine
