#include "effects/color/ChromaKeyEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChromaKeyEffect::kMatchName = "JX_Chroma_Key";

ChromaKeyEffect::ChromaKeyEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ChromaKeyEffect::ChromaKeyEffect(const ChromaKeyEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
