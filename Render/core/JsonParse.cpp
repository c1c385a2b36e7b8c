#include "core/JsonParse.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/JsonText.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {
struct CheckedJsonTree;
} // namespace Core
} // namespace NQVideoEngine

namespace rapidjson {

// The handler that builds a parsed tree in a document's pool. It is a specialization of the library's document
// template only so that it may set a value's storage as the library's document does (its values befriend every
// document); unlike that document it checks each allocation of the pool and throws std::bad_alloc when one fails,
// and it keeps the values of open arrays and objects on a stack that throws as well.
template <> class GenericDocument<UTF8<>, MemoryPoolAllocator<CrtAllocator>, NQVideoEngine::Core::CheckedJsonTree> {
public:
    using ValueType = GenericValue<UTF8<>, MemoryPoolAllocator<CrtAllocator>>;
    using Member = ValueType::Member;
    using Ch = char;
    // An object's members are taken from the stack as pairs of values.
    static_assert(sizeof(Member) == 2 * sizeof(ValueType), "a member is a name and a value");

    explicit GenericDocument(MemoryPoolAllocator<CrtAllocator>& pool)
        : mPool(pool)
    {
    }

    bool Null() { return push(ValueType()); }
    bool Bool(bool b) { return push(ValueType(b)); }
    bool Int(int i) { return push(ValueType(i)); }
    bool Uint(unsigned u) { return push(ValueType(u)); }
    bool Int64(int64_t i) { return push(ValueType(i)); }
    bool Uint64(uint64_t u) { return push(ValueType(u)); }
    bool Double(double d) { return push(ValueType(d)); }
    bool RawNumber(const Ch* text, SizeType length, bool copy) { return String(text, length, copy); }
    bool String(const Ch* text, SizeType length, bool)
    {
        push(ValueType());
        ValueType& value = mStack.back();
        if (ValueType::ShortString::Usable(length)) {
            // Held inside the value: the pool is not asked.
            value.SetString(text, length, mPool);
            return true;
        }
        Ch* copy = take<Ch>(size_t(length) + 1);
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        value.data_.f.flags = ValueType::kCopyStringFlag;
        value.data_.s.length = length;
        value.SetStringPointer(copy);
        return true;
    }
    bool Key(const Ch* text, SizeType length, bool copy) { return String(text, length, copy); }
    bool StartObject() { return push(ValueType(kObjectType)); }
    bool EndObject(SizeType members)
    {
        ValueType& object = mStack[mStack.size() - size_t(members) * 2 - 1];
        Member* storage = takeTop<Member>(members, 2);
        object.data_.f.flags = ValueType::kObjectFlag;
        object.SetMembersPointer(storage);
        object.data_.o.size = object.data_.o.capacity = members;
        return true;
    }
    bool StartArray() { return push(ValueType(kArrayType)); }
    bool EndArray(SizeType elements)
    {
        ValueType& array = mStack[mStack.size() - elements - 1];
        ValueType* storage = takeTop<ValueType>(elements, 1);
        array.data_.f.flags = ValueType::kArrayFlag;
        array.SetElementsPointer(storage);
        array.data_.a.size = array.data_.a.capacity = elements;
        return true;
    }

    // The root once a whole text was read.
    ValueType& root() { return mStack.front(); }

private:
    bool push(ValueType&& value)
    {
        mStack.push_back(std::move(value));
        return true;
    }
    // Moves the top count entries (of values values each) of the stack into storage of the pool; null for none.
    // The values then belong to that storage (a pooled value owns nothing it must free).
    template <class T> T* takeTop(size_t count, size_t values)
    {
        if (count == 0) {
            return nullptr;
        }
        T* storage = take<T>(count);
        std::memcpy(static_cast<void*>(storage), &mStack[mStack.size() - count * values], count * sizeof(T));
        mStack.resize(mStack.size() - count * values);
        return storage;
    }
    template <class T> T* take(size_t count)
    {
        void* memory = count <= SIZE_MAX / sizeof(T) ? mPool.Malloc(count * sizeof(T)) : nullptr;
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(memory);
    }

    MemoryPoolAllocator<CrtAllocator>& mPool;
    std::vector<ValueType> mStack;
};

} // namespace rapidjson

namespace NQVideoEngine {
namespace Core {

namespace {

using TreeBuilder
    = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>,
        CheckedJsonTree>;

// Reads the stream into document with the checked builder. A text that does not parse is parsed again by the
// library's document, so that document holds the reader's error and offset as callers read them: the tree it builds
// before the error is the one the builder has just built and given back.
template <class Stream, class Again>
bool build(rapidjson::Document& document, Stream& stream, const char* what, Again&& again)
{
    rapidjson::ParseResult result;
    try {
        rapidjson::Document built;
        TreeBuilder builder(built.GetAllocator());
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator> reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
        if (result) {
            static_cast<rapidjson::Value&>(built) = builder.root();
            document.Swap(built);
            return true;
        }
    } catch (const std::bad_alloc&) {
        try {
            JXLogError("%s: no room to hold its JSON tree", what != nullptr ? what : "json");
        } catch (const std::bad_alloc&) {
        }
        throw;
    }
    again();
    return false;
}

} // namespace

bool JsonParse::parse(
    rapidjson::Document& document, const char* text, size_t length, const char* what, std::string* error)
{
    rapidjson::MemoryStream memory(text, length);
    // As the library's length form reads it: the bytes of a leading byte order mark dropped.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    build(document, stream, what, [&] { document.Parse<rapidjson::kParseIterativeFlag>(text, length); });
    return checked(document, what, error);
}

bool JsonParse::parse(rapidjson::Document& document, const std::string& text, const char* what, std::string* error)
{
    return parse(document, text.data(), text.size(), what, error);
}

bool JsonParse::parseStream(
    rapidjson::Document& document, rapidjson::MemoryStream& stream, const char* what, std::string* error)
{
    rapidjson::MemoryStream start = stream;
    build(document, stream, what, [&] {
        stream = start;
        document.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    });
    return checked(document, what, error);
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
