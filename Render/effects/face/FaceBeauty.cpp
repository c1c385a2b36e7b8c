#include "effects/face/FaceBeauty.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceBeauty::kMatchName = "JX_Face_Beauty";

namespace {

const EffectRegistrar<FaceBeauty> registrar{FaceBeauty::kMatchName};

} // namespace

FaceBeauty::FaceBeauty(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceBeauty::FaceBeauty(const FaceBeauty& other) = default;

} // namespace Core
} // namespace NQVideoEngine
