/*
 * Parses template text through JsonParse, writes values back to text and reads single values with
 * type checks. Both parsers first work out how many mark bytes to pass over and hand on the
 * remainder; they differ in the stream through which the library sees it.
 */
#include "template/TemplateJson.h"

#include <rapidjson/memorystream.h>

#include "core/JsonParse.h"
#include "core/JsonText.h"

namespace NQVideoEngine {
namespace Core {

namespace {
size_t bomLength(const std::string& text)
{
    static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
    size_t n = 0;
    // Plain char may be signed, and 0xEF would then read as -17 and never equal the table's byte.
    // A partial mark counts too: EF BB followed by "{" gives 2.
    while (n < 3 && n < text.size() && static_cast<unsigned char>(text[n]) == kBom[n]) {
        ++n;
    }
    return n;
}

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
    JsonTextBuffer buffer;
    JsonTextWriter writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool TemplateJson::readString(const rapidjson::Value& value, std::string& out)
{
    if (!value.IsString()) {
        return false;
    }
    // The explicit length keeps any text after an embedded NUL.
    out.assign(value.GetString(), value.GetStringLength());
    return true;
}

bool TemplateJson::readInt(const rapidjson::Value& value, int32_t& out)
{
    // IsInt rejects both 3.0 and 2147483648, so nothing is rounded or wrapped.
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
