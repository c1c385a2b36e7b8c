#include "Model/Effects/SuperGlitch.h"

namespace NQVideoEngine {
namespace Fennick {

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
