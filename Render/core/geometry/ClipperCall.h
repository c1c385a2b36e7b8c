#pragma once

#include <exception>
#include <new>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

// Runs fn, which calls the polygon clipper. The clipper throws on input it refuses (a coordinate beyond its range,
// an offset it cannot make): that is logged naming what, and false returned, so that no clipper exception ends the
// process. A failed allocation is passed on, to end the operation as any other does.
template <class Fn> bool ClipperCall(const char* what, Fn&& fn)
{
    try {
        fn();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        JXLogError("%s refused by the polygon clipper: %s", what, e.what());
        return false;
    }
}

} // namespace Core
} // namespace NQVideoEngine
