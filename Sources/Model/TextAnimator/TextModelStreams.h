// Stream references of the text animator models, looked up by match name.
#pragma once

#include <string>

#include "HostAPI.h"
#include "Helper/OwnedStream.h"

namespace NQVideoEngine {
namespace Fennick {

// The child of group with that match name, or null (also for a null group).
inline AEGP_StreamRefH ChildByMatchName(
    const AEGP_DynamicStreamSuite5* dynamic, int pluginId, AEGP_StreamRefH group, const char* matchName)
{
    AEGP_StreamRefH child = nullptr;
    if (group) {
        dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, group, matchName, &child);
    }
    return child;
}

} // namespace Fennick
} // namespace NQVideoEngine
