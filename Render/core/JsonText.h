#pragma once

#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <new>
#include <string>

namespace NQVideoEngine {
namespace Core {

// The allocator of JSON text being written: a failed allocation throws std::bad_alloc (the JSON library's own
// allocator leaves a null buffer and writes through it).
class ThrowingAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t size);
    static void Free(void* memory);
};

// The buffer and the compact writer every JSON text of the engine is written with.
using JsonTextBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, ThrowingAllocator>;
using JsonTextWriter = rapidjson::Writer<JsonTextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator>;

// Logs that the JSON text of what could not be held.
void logJsonTextNoRoom(const char* what);

// Writes a finite value held as a float. A writer that cuts decimals is given the float's shortest decimal form
// rather than its widened double, so that the text reads back as the same float (3.3f widened is 3.29999995...,
// whose cut 3.299999 reads back as another float); a writer that keeps every digit writes the widened double.
void writeJsonFloat(JsonTextWriter& writer, float value);

// The texts being written on this thread, the one being written included.
int& jsonTextsOpen();

// Writes a text with fn(JsonTextWriter&) into out: true with the whole text; false, with out empty and an error
// naming what logged, when an allocation of the buffer, the writer or fn failed. A text written while another is
// (a part the outer text takes in) passes the failure on, logged, so that the outer text fails whole instead of
// taking in an empty part.
template <class Fn> bool writeJsonText(std::string& out, const char* what, Fn&& fn)
{
    const struct Open {
        int& texts;
        explicit Open(int& count)
            : texts(++count)
        {
        }
        ~Open() { --texts; }
    } open(jsonTextsOpen());
    try {
        JsonTextBuffer buffer;
        JsonTextWriter writer(buffer);
        fn(writer);
        out.assign(buffer.GetString(), buffer.GetSize());
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        logJsonTextNoRoom(what);
        if (open.texts > 1) {
            throw;
        }
        return false;
    }
}

// The same, returning the text; empty when it could not be held.
template <class Fn> std::string jsonText(const char* what, Fn&& fn)
{
    std::string out;
    writeJsonText(out, what, fn);
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
