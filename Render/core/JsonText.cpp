/*
 * Supplies what the JSON writing templates need: an allocator that reports exhaustion by throwing,
 * the count of texts open on a thread, and float output.
 */
#include "core/JsonText.h"

#include <charconv>
#include <cstdlib>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

void* ThrowingAllocator::Malloc(size_t size)
{
    // std::malloc(0) may return null, which would otherwise be taken for a failed allocation.
    if (size == 0) {
        return nullptr;
    }
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* ThrowingAllocator::Realloc(void* original, size_t, size_t size)
{
    if (size == 0) {
        std::free(original);
        return nullptr;
    }
    // When this fails the original block stays allocated, so its owner must still free it.
    void* memory = std::realloc(original, size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void ThrowingAllocator::Free(void* memory)
{
    std::free(memory);
}

int& jsonTextsOpen()
{
    // Held per thread, so texts written in parallel don't count as nested.
    thread_local int open = 0;
    return open;
}

void logJsonTextNoRoom(const char* what)
{
    // The log line takes a little memory of its own; without it the failure is still returned.
    try {
        JXLogError("%s: no room to write its JSON text", what != nullptr ? what : "json");
    } catch (const std::bad_alloc&) {
    }
}

void writeJsonFloat(JsonTextWriter& writer, float value)
{
    double decimal = static_cast<double>(value);
    if (writer.GetMaxDecimalPlaces() < JsonTextWriter::kDefaultMaxDecimalPlaces) {
        char text[64];
        const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
        if (shortest.ec == std::errc()) {
            // Parsed as a double, so 3.3f passes on as 3.3.
            std::from_chars(text, shortest.ptr, decimal);
        }
    }
    writer.Double(decimal);
}

} // namespace Core
} // namespace NQVideoEngine
