/*
 * Reports error codes through an optional out-parameter of the caller and through the log.
 * NQReportError takes the log text for a code from the name table by way of NQErrorName, while
 * NQReportSuccess only resets the out-parameter and logs nothing.
 */
#include "edit/include/NQJXErrorCode.h"

#include "core/corelog.h"
#include "edit/NQErrorReport.h"

namespace NQEdit {

// A code added to the enum needs an entry here too, or the log shows a single space for its name.
const std::map<NQJX_ERROR_CODE, std::string> NQJX_ERROR_STR_MAP = {
    {NQJX_NO_ERROR, "NO ERROR"},
    {NQJX_ERROR, "ERROR"},
    {NQJX_NOT_INIT, "NOT_INIT"},
    {NQJX_INVALID_JSON, "INVALID_JSON"},
    {NQJX_INVALID_RESOURCE, "INVALID_RESOURCE"},
    {NQJX_INVALID_RESOURCE_TYPE, "INVALID_RESOURCE_TYPE"},
    {NQJX_INVALID_FILE_PATH, "INVALID_FILE_PATH"},
    {NQJX_UNAVAILABLE_ON_TEXT_TRACK, "UNAVAILABLE_ON_TEXT_TRACK"},
    {NQJX_GLOBAL_AUDIO_SHUTDOWN, "GLOBAL_AUDIO_SHUTDOWN"},
    {NQJX_TASK_CANCELED, "TASK_CANCELED"},
    {NQJX_TASK_START_FAILED, "TASK_START_FAILED"},
    {NQJX_ENCODER_INIT_FAIL, "ENCODER_INIT_FAIL"},
    {NQJX_ENCODE_VIDEO_FAIL, "ENCODE_VIDEO_FAIL"},
};

std::string NQErrorName(NQJX_ERROR_CODE code)
{
    auto it = NQJX_ERROR_STR_MAP.find(code);
    return it != NQJX_ERROR_STR_MAP.end() ? it->second : std::string(" ");
}

void NQReportError(NQJX_ERROR_CODE* error, NQJX_ERROR_CODE code)
{
    // error may be null; the log line is then the only trace.
    if (error != nullptr) {
        *error = code;
    }
    JXLogError("Error Code: %d:%s", static_cast<int>(code), NQErrorName(code).c_str());
}

void NQReportOutOfMemory(const char* what, NQJX_ERROR_CODE* error)
{
    JXLogError("%s: out of memory, nothing was made", what);
    if (error != nullptr) {
        *error = NQJX_ERROR;
    }
}

void NQReportSuccess(NQJX_ERROR_CODE* error)
{
    if (error != nullptr) {
        *error = NQJX_NO_ERROR;
    }
}

} // namespace NQEdit
