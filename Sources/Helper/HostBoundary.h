// The guard around every function the host calls: a thrown integer error code becomes the result,
// std::bad_alloc becomes A_Err_ALLOC, otherwise A_Err_NONE.
#pragma once

#include <new>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

template <typename Work> A_Err HostBoundary(Work&& work)
{
    try {
        work();
    } catch (int err) {
        return err;
    } catch (const std::bad_alloc&) {
        return A_Err_ALLOC;
    }
    return A_Err_NONE;
}

} // namespace Fennick
} // namespace NQVideoEngine
