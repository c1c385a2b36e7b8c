// Registration of effect converters by match name.
#pragma once

#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"

namespace NQVideoEngine {
namespace Fennick {

// The creation function of a converter class constructed from (layer model, effect reference).
template <typename Converter> void* CreateEffectConverter(LayerModel* layerModel, AEGP_EffectRefH effect)
{
    return static_cast<EffectModel*>(new Converter(layerModel, effect));
}

} // namespace Fennick
} // namespace NQVideoEngine
