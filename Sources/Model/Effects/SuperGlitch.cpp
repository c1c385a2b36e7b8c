#include "Model/Effects/SuperGlitch.h"

#include "Model/Effects/EffectRegistry.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<SuperGlitch>("JX_Super_Glitch");

} // namespace

SuperGlitch::SuperGlitch(LayerModel* layerModel, AEGP_EffectRefH effect)
    : TrackEffect(layerModel, effect,
        {
            Track(1, "type", Kind::Choice, 1),
            Track(2, "speed", Kind::Number, 1),
        })
{
}

SuperGlitch::~SuperGlitch() = default;

} // namespace Fennick
} // namespace NQVideoEngine
