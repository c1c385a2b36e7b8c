#include "Helper/SuiteScoper.h"

#include <cstring>

namespace NQVideoEngine {
namespace Fennick {

namespace {

void ReportError(PF_InData* in_data, PF_OutData* out_data, const char* message)
{
    if (!out_data) {
        return;
    }
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    std::strncpy(out_data->return_msg, message, PF_MAX_EFFECT_MSG_LEN);
    out_data->return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
}

} // namespace

int AcquireSuite(
    PF_InData* in_data, PF_OutData* out_data, const char* name, int version, const char* error, void** suite)
{
    if (in_data && in_data->pica && in_data->pica->AcquireSuite) {
        const void* acquired = nullptr;
        in_data->pica->AcquireSuite(name, version, &acquired);
        if (acquired) {
            *suite = const_cast<void*>(acquired);
            return 0;
        }
    }
    char message[PF_MAX_EFFECT_MSG_LEN + 1] = {0};
    if (error) {
        std::strncpy(message, error, PF_MAX_EFFECT_MSG_LEN);
    } else if (in_data && in_data->utils && in_data->utils->ansi.sprintf) {
        // The host's sprintf writes an unbounded text: keep the name within the buffer.
        char shortName[128] = {0};
        std::strncpy(shortName, name ? name : "", sizeof(shortName) - 1);
        in_data->utils->ansi.sprintf(message, "Not able to acquire AEFX Suite-%s-%d", shortName, version);
    }
    ReportError(in_data, out_data, message);
    return PF_Err_BAD_CALLBACK_PARAM;
}

int ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version, const char* error)
{
    if (in_data && in_data->pica && in_data->pica->ReleaseSuite) {
        in_data->pica->ReleaseSuite(name, version);
        return 0;
    }
    ReportError(in_data, out_data, error ? error : "Not able to release AEFX Suite.");
    return PF_Err_BAD_CALLBACK_PARAM;
}

} // namespace Fennick
} // namespace NQVideoEngine
