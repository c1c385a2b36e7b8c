#include "Model/Effects/VenetianBlinds.h"

namespace NQVideoEngine {
namespace Fennick {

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
