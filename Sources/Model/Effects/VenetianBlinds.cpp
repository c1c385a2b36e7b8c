#include "Model/Effects/VenetianBlinds.h"

#include "Model/Effects/EffectRegistry.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<VenetianBlinds>("ADBE Venetian Blinds");

} // namespace

VenetianBlinds::VenetianBlinds(LayerModel* layerModel, AEGP_EffectRefH effect)
    : TrackEffect(layerModel, effect,
        {
            Track(1, "completion", Kind::Number, 0),
            Track(2, "direction", Kind::Number, 0),
            Track(3, "width", Kind::Number, 0),
            Track(4, "feather", Kind::Number, 0),
        })
{
}

VenetianBlinds::~VenetianBlinds() = default;

} // namespace Fennick
} // namespace NQVideoEngine
