#include "effects/face/FaceReshapeEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceReshapeEffect::kMatchName = "JX_Face_ReShape";

namespace {

const EffectRegistrar<FaceReshapeEffect> registrar{FaceReshapeEffect::kMatchName};

} // namespace

FaceReshapeEffect::FaceReshapeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

FaceReshapeEffect::FaceReshapeEffect(const FaceReshapeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
