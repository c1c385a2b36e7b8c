#pragma once

#include <new>
#include <string>

#include "edit/include/NQJXErrorCode.h"

namespace NQEdit {

// The code's name from the table, a single space for a code without one.
std::string NQErrorName(NQJX_ERROR_CODE code);
// Stores the code in error when given and logs "Error Code: <code>:<name>" at error level.
void NQReportError(NQJX_ERROR_CODE* error, NQJX_ERROR_CODE code);
// Stores 0 in error when given.
void NQReportSuccess(NQJX_ERROR_CODE* error);
// Logs "<what>: out of memory, nothing was made" and stores NQJX_ERROR in error when given.
void NQReportOutOfMemory(const char* what, NQJX_ERROR_CODE* error);

// What make gives, or null (reported as NQReportOutOfMemory) when an allocation fails on the way; make leaves
// the edit as it was when it throws.
template <class Make> auto NQMakeWithinMemory(const char* what, NQJX_ERROR_CODE* error, const Make& make)
    -> decltype(make())
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        NQReportOutOfMemory(what, error);
        return nullptr;
    }
}

} // namespace NQEdit
