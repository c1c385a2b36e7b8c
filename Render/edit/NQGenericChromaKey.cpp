/*
 * Offers the engine's ChromaKeyEffect as a generic effect: attributes start from the defaults set
 * here, and applyAttribute translates them by name into the engine's units.
 */
#include "edit/NQGenericChromaKey.h"

#include "edit/NQVisualTrack.h"
#include "effects/color/ChromaKeyEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQChromaKeyEffect> registrar(NQJXGenericEffectChromaKey);

} // namespace

NQChromaKeyEffect::NQChromaKeyEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectChromaKey)
{
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's createEffect and initAttributeData.
    initNew();
}

NQChromaKeyEffect::NQChromaKeyEffect(NQRenderTrackImpl* track, NQChromaKeyEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQChromaKeyEffect::NQChromaKeyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectChromaKey)
{
    initFromJson(json);
}

RenderEffect* NQChromaKeyEffect::createEffect(NQRenderTrackImpl* track)
{
    return new ChromaKeyEffect(track);
}

void NQChromaKeyEffect::initAttributeData()
{
    mFileAttributes.clear();
    mAttributes = {
        {"color", NQJXVariant(NQJXColor{0.0f, 1.0f, 0.0f, 1.0f})},
        {"similarity", NQJXVariant(0.15)},
        {"smoothness", NQJXVariant(0.07)},
        {"spill_reduce", NQJXVariant(0.3)},
        {"edge_thin", NQJXVariant(0)},
        {"edge_feather", NQJXVariant(0)},
    };
}

// Returns true in every case, also for an unknown name, a value of the wrong kind or a missing
// engine effect; such calls change nothing.
bool NQChromaKeyEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<ChromaKeyEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "color") {
        if (value.isColor()) {
            const NQJXColor c = value.getColor();
            engine->setKeyColor(ColorT<float>(c.r, c.g, c.b, c.a));
        }
        return true;
    }
    if (!(value.isNumber() || value.isBool())) {
        return true;
    }
    if (name == "similarity") {
        // The engine's scale is a thousand times the attribute's: the default similarity 0.15
        // becomes 150, smoothness 0.07 becomes 70 and spill_reduce 0.3 becomes 300.
        engine->setSimilarity(value.getFloat() * 1000.0f);
    } else if (name == "smoothness") {
        engine->setSmoothness(value.getFloat() * 1000.0f);
    } else if (name == "spill_reduce") {
        engine->setSpillReduce(value.getFloat() * 1000.0f);
    } else if (name == "edge_thin") {
        // The two edge values are whole numbers and go over unscaled, so a fraction does not
        // survive getInt.
        engine->setEdgeThin(static_cast<float>(value.getInt()));
    } else if (name == "edge_feather") {
        engine->setEdgeFeather(value.getInt());
    }
    return true;
}

} // namespace NQEdit
