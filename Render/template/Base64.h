#pragma once

namespace NQVideoEngine {
namespace Core {

// Decodes standard base64 (A-Z a-z 0-9 + /) into out and returns the number of bytes written, stopping at the
// first "="; 0 when length is not a multiple of 4 or a character lies outside the alphabet. A zero byte
// follows the data, so out needs length / 4 * 3 + 1 bytes.
int base64_decode(const char* text, int length, char* out);

} // namespace Core
} // namespace NQVideoEngine
