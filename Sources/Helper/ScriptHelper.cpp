#include "Helper/ScriptHelper.h"

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

std::string ScriptHelper::RunSriptAndGetStringResult(SPBasicSuite* basic, const char* script)
{
    SuiteScoper<AEGP_UtilitySuite11> utility(basic, kAEGPUtilitySuite, 11);
    SuiteScoper<AEGP_MemorySuite1> memory(basic, kAEGPMemorySuite, 1);

    AEGP_MemHandle resultH = nullptr;
    AEGP_MemHandle errorH = nullptr;
    utility->AEGP_ExecuteScript(0, script, false, &resultH, &errorH);

    std::string result;
    if (resultH) {
        void* text = nullptr;
        void* errorText = nullptr;
        memory->AEGP_LockMemHandle(resultH, &text);
        if (errorH) {
            memory->AEGP_LockMemHandle(errorH, &errorText);
        }
        if (text) {
            result = static_cast<const char*>(text);
        }
        memory->AEGP_UnlockMemHandle(resultH);
        if (errorH) {
            memory->AEGP_UnlockMemHandle(errorH);
        }
        memory->AEGP_FreeMemHandle(resultH);
        if (errorH) {
            memory->AEGP_FreeMemHandle(errorH);
        }
    } else if (errorH) {
        memory->AEGP_FreeMemHandle(errorH);
    }
    return result;
}

} // namespace Fennick
} // namespace NQVideoEngine
