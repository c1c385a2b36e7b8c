#include "effects/color/ChromaKeyEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChromaKeyEffect::kMatchName = "JX_Chroma_Key";

namespace {

const EffectRegistrar<ChromaKeyEffect> registrar{ChromaKeyEffect::kMatchName};

} // namespace

ChromaKeyEffect::ChromaKeyEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Chroma_Key-0001", "Key Color", PropertyValue::kColor, colour(0, 1, 0, 1)},
        {"JX_Chroma_Key-0002", "Similarity", PropertyValue::kOneD, 150},
        {"JX_Chroma_Key-0003", "Smoothness", PropertyValue::kOneD, 70},
        {"JX_Chroma_Key-0004", "Spill", PropertyValue::kOneD, 300},
        {"JX_Chroma_Key-0005", "Edge Thin", PropertyValue::kOneD, {}},
        {"JX_Chroma_Key-0006", "Edge Feather", PropertyValue::kOneD, {}},
    });
}

ChromaKeyEffect::ChromaKeyEffect(const ChromaKeyEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
