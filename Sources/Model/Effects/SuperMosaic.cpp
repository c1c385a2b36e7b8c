#include "Model/Effects/SuperMosaic.h"

#include "Model/Effects/EffectRegistry.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<SuperMosaic>("JX_Super_Mosaic");

} // namespace

SuperMosaic::SuperMosaic(LayerModel* layerModel, AEGP_EffectRefH effect)
    : TrackEffect(layerModel, effect,
        {
            Track(1, "shape_type", Kind::Choice, 1),
            Track(2, "size", Kind::Integer, 10),
            Track(3, "ratio", Kind::Number, 1),
            Track(4, "size_random", Kind::Number, 0),
            Track(5, "size_level", Kind::Integer, 1),
            Track(6, "size_random_seed", Kind::Integer, 0),
            Track(7, "dissolve", Kind::Number, 0),
            Track(8, "dissolve_random_seed", Kind::Integer, 0),
            Track(9, "transition_type", Kind::Choice, 1),
            Track(10, "transition_progress", Kind::Number, 0),
            Track(11, "feather", Kind::Integer, 0),
            Track(12, "direction", Kind::Number, 0),
            Track(15, "use_alpha", Kind::Choice, 1),
        })
{
}

SuperMosaic::~SuperMosaic() = default;

} // namespace Fennick
} // namespace NQVideoEngine
