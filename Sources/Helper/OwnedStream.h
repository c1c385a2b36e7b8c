// A host stream reference owned for a scope, and the switched-on-and-shown test of a stream.
#pragma once

#include "HostAPI.h"
#include "HostConstants.h"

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

// Switched on and not hidden.
inline bool IsShownStream(const AEGP_DynamicStreamSuite5* dynamic, AEGP_StreamRefH stream)
{
    AEGP_DynStreamFlags flags = 0;
    dynamic->AEGP_GetDynamicStreamFlags(stream, &flags);
    return (flags & AEGP_DynStreamFlag_ACTIVE_EYEBALL) && !(flags & AEGP_DynStreamFlag_HIDDEN);
}

} // namespace Fennick
} // namespace NQVideoEngine
