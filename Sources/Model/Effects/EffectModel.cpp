/*
 * Answers the default version query from the registry, keyed by the converter's virtual match
 * name.
 */
#include "Model/Effects/EffectModel.h"

#include "Model/Effects/EffectRegistry.h"

namespace NQVideoEngine {
namespace Fennick {

std::string EffectModel::coreVersion() const
{
    return EffectVersions::Of(effectMatchName());
}

} // namespace Fennick
} // namespace NQVideoEngine
