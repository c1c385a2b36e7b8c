// Stream references of the text animator models: owned for a scope, looked up by match name.
#pragma once

#include <string>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

// A stream reference disposed of at the end of the scope; null when the host gave none.
class OwnedStream {
public:
    explicit OwnedStream(const AEGP_StreamSuite9* streams, AEGP_StreamRefH stream = nullptr)
        : mStreams(streams)
        , mStream(stream)
    {
    }
    ~OwnedStream()
    {
        if (mStream) {
            mStreams->AEGP_DisposeStream(mStream);
        }
    }
    OwnedStream(const OwnedStream&) = delete;
    OwnedStream& operator=(const OwnedStream&) = delete;

    AEGP_StreamRefH get() const { return mStream; }
    AEGP_StreamRefH* out() { return &mStream; }
    explicit operator bool() const { return mStream != nullptr; }

private:
    const AEGP_StreamSuite9* mStreams;
    AEGP_StreamRefH mStream;
};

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

// Switched on and not hidden.
inline bool IsShownStream(const AEGP_DynamicStreamSuite5* dynamic, AEGP_StreamRefH stream)
{
    AEGP_DynStreamFlags flags = 0;
    dynamic->AEGP_GetDynamicStreamFlags(stream, &flags);
    return (flags & AEGP_DynStreamFlag_ACTIVE_EYEBALL) && !(flags & AEGP_DynStreamFlag_HIDDEN);
}

} // namespace Fennick
} // namespace NQVideoEngine
