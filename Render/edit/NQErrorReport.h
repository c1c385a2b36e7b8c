#pragma once

#include <string>

#include "edit/include/NQJXErrorCode.h"

namespace NQEdit {

// The code's name from the table, a single space for a code without one.
std::string NQErrorName(NQJX_ERROR_CODE code);
// Stores the code in error when given and logs "Error Code: <code>:<name>" at error level.
void NQReportError(NQJX_ERROR_CODE* error, NQJX_ERROR_CODE code);
// Stores 0 in error when given.
void NQReportSuccess(NQJX_ERROR_CODE* error);

} // namespace NQEdit
