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

std::string ScriptHelper::StringLiteral(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string literal = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                literal += "\\u00";
                literal += kHex[c >> 4];
                literal += kHex[c & 0xf];
            } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                && (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
                // U+2028 and U+2029 end a line inside a string literal in older script engines.
                literal += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                literal += static_cast<char>(c);
            }
        }
    }
    literal += "\"";
    return literal;
}

} // namespace Fennick
} // namespace NQVideoEngine
