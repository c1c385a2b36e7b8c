#include "template/TemplateJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/JsonParse.h"

#include <cstdlib>
#include <new>

namespace NQVideoEngine {
namespace Core {

namespace {
size_t bomLength(const std::string& text)
{
    static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
    size_t n = 0;
    while (n < 3 && n < text.size() && static_cast<unsigned char>(text[n]) == kBom[n]) {
        ++n;
    }
    return n;
}

// The allocator of the text written: a failed allocation throws std::bad_alloc (the JSON library's own leaves a
// null buffer and writes through it).
class ThrowingAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size)
    {
        if (size == 0) {
            return nullptr;
        }
        void* memory = std::malloc(size);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return memory;
    }
    void* Realloc(void* original, size_t, size_t size)
    {
        if (size == 0) {
            std::free(original);
            return nullptr;
        }
        void* memory = std::realloc(original, size);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return memory;
    }
    static void Free(void* memory) { std::free(memory); }
};

} // namespace

bool TemplateJson::parse(rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error)
{
    const size_t skip = skipBom ? bomLength(text) : 0;
    return JsonParse::parse(document, text.data() + skip, text.size() - skip, "template json", error);
}

bool TemplateJson::parseExact(rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error)
{
    const size_t skip = skipBom ? bomLength(text) : 0;
    // A plain memory stream: the length form of Parse wraps the text in a stream that drops a mark itself.
    rapidjson::MemoryStream stream(text.data() + skip, text.size() - skip);
    return JsonParse::parseStream(document, stream, "template json", error);
}

std::string TemplateJson::write(const rapidjson::Value& value)
{
    using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, ThrowingAllocator>;
    Buffer buffer;
    rapidjson::Writer<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool TemplateJson::readString(const rapidjson::Value& value, std::string& out)
{
    if (!value.IsString()) {
        return false;
    }
    out.assign(value.GetString(), value.GetStringLength());
    return true;
}

bool TemplateJson::readInt(const rapidjson::Value& value, int32_t& out)
{
    if (!value.IsInt()) {
        return false;
    }
    out = value.GetInt();
    return true;
}

int TemplateJson::depth(const rapidjson::Value& value)
{
    return JsonParse::depth(value);
}

} // namespace Core
} // namespace NQVideoEngine
