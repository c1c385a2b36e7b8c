#include "effects/face/FaceBeauty.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceBeauty::kMatchName = "JX_Face_Beauty";

FaceBeauty::FaceBeauty(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceBeauty::FaceBeauty(const FaceBeauty& other) = default;

} // namespace Core
} // namespace NQVideoEngine
