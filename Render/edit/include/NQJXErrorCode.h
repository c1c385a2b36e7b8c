#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NQEdit {

// Why an editing operation failed: 0 success, every failure negative.
enum NQJX_ERROR_CODE : int32_t {
    NQJX_NO_ERROR = 0,
    NQJX_ERROR = -1,
    NQJX_NOT_INIT = -2,
    NQJX_INVALID_JSON = -150,
    NQJX_INVALID_RESOURCE = -201,
    NQJX_INVALID_RESOURCE_TYPE = -202,
    NQJX_INVALID_FILE_PATH = -300,
    NQJX_UNAVAILABLE_ON_TEXT_TRACK = -301,
    NQJX_GLOBAL_AUDIO_SHUTDOWN = -500,
    NQJX_TASK_CANCELED = -600,
    NQJX_TASK_START_FAILED = -601,
    NQJX_ENCODER_INIT_FAIL = -650,
    NQJX_ENCODE_VIDEO_FAIL = -651,
};

// Name of every code, filled at library load and never changed.
extern const std::map<NQJX_ERROR_CODE, std::string> NQJX_ERROR_STR_MAP;

} // namespace NQEdit
