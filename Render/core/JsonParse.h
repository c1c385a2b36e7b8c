#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Parsing of JSON that comes from outside (documents, templates, attribute texts): rapidjson's iterative
// parser and a nesting limit, so that neither parsing nor a later walk or copy of the tree can exhaust the
// stack.
class JsonParse {
public:
    // Deepest nesting of arrays and objects accepted.
    static constexpr int kMaxDepth = 512;

    // Parses text into document. On failure the document holds the parse error or a null root, error (when
    // given) the reason in English, and false is returned; a nesting beyond kMaxDepth is logged, naming what. A text
    // whose tree the address space may not hold throws std::bad_alloc, logged, before it is parsed.
    static bool parse(
        rapidjson::Document& document, const char* text, size_t length, const char* what, std::string* error = nullptr);
    static bool parse(
        rapidjson::Document& document, const std::string& text, const char* what, std::string* error = nullptr);
    // The same from a UTF-8 stream, read as it is (no byte order mark skipped).
    template <class Stream>
    static bool parseStream(rapidjson::Document& document, Stream& stream, const char* what, std::string* error)
    {
        document.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
        return checked(document, what, error);
    }

    // Nesting depth of value: 0 for a scalar, 1 for a flat array or object. Walks without recursion.
    static int depth(const rapidjson::Value& value);

private:
    static bool checked(rapidjson::Document& document, const char* what, std::string* error);
};

} // namespace Core
} // namespace NQVideoEngine
