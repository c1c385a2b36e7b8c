/*
 * Adapts the FaceReshape engine effect to the generic effect interface, turning user values into
 * reshape strengths. The constructors start from defaults, from another effect or from JSON, and
 * createEffect makes the engine object. applyAttribute then looks each name up in a table that
 * holds both the setter and the scale.
 */
#include "edit/NQGenericFaceReshapeEffect.h"

#include "edit/NQVisualTrack.h"
#include "effects/face/FaceReshape.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Built during static initialisation, so the class is tied to its type without any call from this
// code.
const NQGenericEffectRegistrar<NQFaceReshapeEffect> registrar(NQJXGenericEffectFaceReshape);

} // namespace

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceReshape)
{
    initNew();
}

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track, NQFaceReshapeEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQFaceReshapeEffect::NQFaceReshapeEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectFaceReshape)
{
    // The type passed to the base is fixed by the class; it is not taken from json here.
    initFromJson(json);
}

void NQFaceReshapeEffect::initAttributeData()
{
    // The keys must match the names in the applyAttribute table letter for letter, or a value
    // would find no setter.
    mAttributes = {
        {"bigEye", NQJXVariant(0.0f)},
        {"chinStrength", NQJXVariant(0.0f)},
        {"foreHeadStrength", NQJXVariant(0.0f)},
        {"noseStrength", NQJXVariant(0.0f)},
        {"noseWidth", NQJXVariant(0.0f)},
        {"smallChin", NQJXVariant(0.0f)},
        {"smallFace", NQJXVariant(0.0f)},
        {"smallMouth", NQJXVariant(0.0f)},
    };
}

RenderEffect* NQFaceReshapeEffect::createEffect(NQRenderTrackImpl* track)
{
    return new FaceReshape(track);
}

bool NQFaceReshapeEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = static_cast<FaceReshape*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    // Each attribute with its setter and the divisor that turns the user value into a strength. The setters are
    // members of the non-polymorphic base and are called on it.
    using Setter = void (FaceReshapeStrengths::*)(float);
    static const struct {
        const char* name;
        Setter set;
        // With 25, bigEye gets 25 / 50 = 0.5, smallMouth 25 / 100 = 0.25 and noseWidth 25 / -50 =
        // -0.5, so a positive width value arrives as a negative strength.
        float divisor;
    } kStrengths[] = {
        {"smallChin", &FaceReshapeStrengths::updateFaceShaveStrength, 50.0f},
        {"bigEye", &FaceReshapeStrengths::updateEyeEnlargeStrength, 50.0f},
        {"chinStrength", &FaceReshapeStrengths::updateChinChangeStrength, 50.0f},
        {"smallFace", &FaceReshapeStrengths::updateFaceSlimStrength, 50.0f},
        {"smallMouth", &FaceReshapeStrengths::updateMouthAdjustStrength, 100.0f},
        {"noseStrength", &FaceReshapeStrengths::updateNoseAdjustStrength, 50.0f},
        {"noseWidth", &FaceReshapeStrengths::updateNoseWidthStrength, -50.0f},
        {"foreHeadStrength", &FaceReshapeStrengths::updateForeHeadStrength, 50.0f},
    };
    FaceReshapeStrengths& strengths = *engine;
    for (const auto& s : kStrengths) {
        // Names are unique in the table, so one row at most applies; an unknown name changes
        // nothing and still returns true.
        if (name == s.name) {
            (strengths.*s.set)(value.getFloat() / s.divisor);
        }
    }
    return true;
}

} // namespace NQEdit
