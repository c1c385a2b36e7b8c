#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Process-wide identifiers. They are names, not secrets: never use them for tokens or temporary files.
class Unique {
public:
    static std::atomic<uint64_t> kUniqueCounter;
    static std::atomic<uint64_t> kMsgCounter;

    // 15 random alphabet characters, "-", Unix time in seconds, "-", a process-wide counter.
    static std::string GenerateID();
    static long long getUniqueID();
    static std::string getUniqueCounter();
    // Message sequence number cycling 1..255.
    static long long getMsgCounter();
    // length - 1 random alphabet characters and a terminating NUL.
    static void genRandom(char* buffer, int length);
};

} // namespace Core
} // namespace NQVideoEngine
