#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "core/JsonParse.h"

namespace NQVideoEngine {
namespace Core {

// Parsing and writing of template JSON that comes from outside: iterative parsing and a nesting limit, so
// that neither parsing nor a later walk or write of the tree can exhaust the stack.
class TemplateJson {
public:
    // Deepest nesting of arrays and objects accepted.
    static constexpr int kMaxDepth = JsonParse::kMaxDepth;

    // Parses text into document. With skipBom a leading UTF-8 byte order mark (each of its bytes in turn) is
    // skipped. On failure document holds an error or a null root and error (when given) the reason in
    // English; false then.
    static bool parse(
        rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error = nullptr);
    // Like parse, except that nothing but the one mark of skipBom is skipped: parse also leaves the JSON library's
    // own skipping of a mark in place (so it takes a mark even without skipBom, and two marks with it).
    static bool parseExact(
        rapidjson::Document& document, const std::string& text, bool skipBom, std::string* error = nullptr);
    // Compact JSON (no spaces) of value; std::bad_alloc when the text cannot be held.
    static std::string write(const rapidjson::Value& value);
    // Typed reads of one value: false, with out unchanged, for a value of another type.
    static bool readString(const rapidjson::Value& value, std::string& out);
    static bool readInt(const rapidjson::Value& value, int32_t& out);

    // Nesting depth of value: 0 for a scalar, 1 for a flat array or object.
    static int depth(const rapidjson::Value& value);
};

} // namespace Core
} // namespace NQVideoEngine
