#include "Model/Effects/Reflect.h"

#include "Model/Effects/EffectRegistry.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<Reflect>("VIDEOCOPILOT VCReflect");

} // namespace

Reflect::Reflect(LayerModel* layerModel, AEGP_EffectRefH effect)
    : TrackEffect(layerModel, effect,
        {
            Track(1, "floor_pos", Vec2T<float>(0, 0)),
            Track(2, "angle", Kind::Number, 0),
            Track(3, "distance", Kind::Number, 100),
            Track(4, "falloff", Kind::Number, 0.5f),
            Track(5, "skew", Kind::Number, 0),
            Track(6, "color", ColorT<float>(1, 1, 1, 1)),
            Track(7, "alpha", Kind::Number, 100),
            Track(8, "blur_type", Kind::Integer, 1),
            Track(9, "blur_amount", Kind::Number, 0),
            Track(10, "blur_offset", Kind::Number, 0),
            Track(11, "blur_falloff", Kind::Number, 0.5f),
            Track(12, "blend_style", Kind::Integer, 1),
        })
{
}

Reflect::~Reflect() = default;

} // namespace Fennick
} // namespace NQVideoEngine
