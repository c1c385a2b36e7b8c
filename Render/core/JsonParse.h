#pragma once

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include <cstddef>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Parsing of JSON that comes from outside (documents, templates, attribute texts): rapidjson's iterative
// parser and a nesting limit, so that neither parsing nor a later walk or copy of the tree can exhaust the
// stack. The tree is built with every allocation checked (the library's own document writes through the null
// pointer of an allocation that failed): a text whose tree does not fit throws std::bad_alloc, logged, and leaves
// the document as it was; a text that fits is parsed whatever its size.
class JsonParse {
public:
    // Deepest nesting of arrays and objects accepted.
    static constexpr int kMaxDepth = 512;

    // Parses text into document (a leading UTF-8 byte order mark skipped). On failure the document holds the parse
    // error or a null root, error (when given) the reason in English, and false is returned; a nesting beyond
    // kMaxDepth is logged, naming what.
    static bool parse(
        rapidjson::Document& document, const char* text, size_t length, const char* what, std::string* error = nullptr);
    static bool parse(
        rapidjson::Document& document, const std::string& text, const char* what, std::string* error = nullptr);
    // The same from a stream of UTF-8 text, read as it is (no byte order mark skipped).
    static bool parseStream(
        rapidjson::Document& document, rapidjson::MemoryStream& stream, const char* what, std::string* error);

    // Nesting depth of value: 0 for a scalar, 1 for a flat array or object. Walks without recursion.
    static int depth(const rapidjson::Value& value);

private:
    static bool checked(rapidjson::Document& document, const char* what, std::string* error);
};

} // namespace Core
} // namespace NQVideoEngine
