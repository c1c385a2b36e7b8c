#include "core/JsonParse.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr size_t kReserveFrom = size_t(1) << 20;
constexpr size_t kReservePerByte = 16;

} // namespace

bool JsonParse::parse(
    rapidjson::Document& document, const char* text, size_t length, const char* what, std::string* error)
{
    // The parser writes through the null pointer of an allocation that failed. Room for the largest tree text of
    // this length can make is taken and given back first (a value is 16 bytes, from 2 characters, and an array's
    // storage doubles), so that a text the address space cannot hold throws std::bad_alloc before parsing.
    if (length > kReserveFrom) {
        const size_t room
            = length > (SIZE_MAX - kReserveFrom) / kReservePerByte ? SIZE_MAX : length * kReservePerByte + kReserveFrom;
        void* reserve = std::malloc(room);
        if (reserve == nullptr) {
            JXLogError("%s: no room to parse %zu bytes of JSON", what != nullptr ? what : "json", length);
            throw std::bad_alloc();
        }
        std::free(reserve);
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    return checked(document, what, error);
}

bool JsonParse::parse(rapidjson::Document& document, const std::string& text, const char* what, std::string* error)
{
    return parse(document, text.data(), text.size(), what, error);
}

bool JsonParse::checked(rapidjson::Document& document, const char* what, std::string* error)
{
    if (document.HasParseError()) {
        if (error != nullptr) {
            *error = rapidjson::GetParseError_En(document.GetParseError());
        }
        return false;
    }
    if (depth(document) > kMaxDepth) {
        JXLogError("%s: JSON nested deeper than %d levels refused", what != nullptr ? what : "json", kMaxDepth);
        document.SetNull();
        if (error != nullptr) {
            *error = "Nesting too deep.";
        }
        return false;
    }
    return true;
}

int JsonParse::depth(const rapidjson::Value& value)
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
