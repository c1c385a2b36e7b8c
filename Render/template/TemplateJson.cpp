#include "template/TemplateJson.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>
#include <vector>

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

// Error and nesting checks after a parse.
bool checkParsed(rapidjson::Document& document, std::string* error)
{
    if (document.HasParseError()) {
        if (error) {
            *error = rapidjson::GetParseError_En(document.GetParseError());
        }
        return false;
    }
    if (TemplateJson::depth(document) > TemplateJson::kMaxDepth) {
        document.SetNull();
        if (error) {
            *error = "Nesting too deep.";
        }
        return false;
    }
    return true;
}
} // namespace

bool TemplateJson::parse(rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error)
{
    const size_t skip = skipBom ? bomLength(text) : 0;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + skip, text.size() - skip);
    return checkParsed(document, error);
}

bool TemplateJson::parseExact(rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error)
{
    const size_t skip = skipBom ? bomLength(text) : 0;
    // A plain memory stream: the length form of Parse wraps the text in a stream that drops a mark itself.
    rapidjson::MemoryStream stream(text.data() + skip, text.size() - skip);
    document.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    return checkParsed(document, error);
}

std::string TemplateJson::write(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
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
    // Explicit stack: the tree may be deeper than the call stack allows.
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{&value, 0}};
    int deepest = 0;
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (node->IsArray()) {
            deepest = std::max(deepest, level + 1);
            for (const rapidjson::Value& child : node->GetArray()) {
                if (child.IsArray() || child.IsObject()) {
                    pending.emplace_back(&child, level + 1);
                }
            }
        } else if (node->IsObject()) {
            deepest = std::max(deepest, level + 1);
            for (const auto& child : node->GetObject()) {
                if (child.value.IsArray() || child.value.IsObject()) {
                    pending.emplace_back(&child.value, level + 1);
                }
            }
        }
    }
    return deepest;
}

} // namespace Core
} // namespace NQVideoEngine
