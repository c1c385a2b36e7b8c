/*
 * Reads typed values out of parsed JSON and refuses those of the wrong kind with a log line. Reads
 * by name and walks over members both reach jsonTake, which tests the value with jsonIs, words the
 * log line and decides whether the refusal counts. Counts go to a stack of scopes kept per thread,
 * whose innermost entry is a thread-local pointer. Typed getters write their output only after the
 * check has passed, so a default set by the caller survives an absent or refused member.
 */
#include "properties/JsonMembers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Head of this thread's chain of open scopes, linked through mOuter; null while none is open.
thread_local JsonRefusals* innermost = nullptr;

const char* kindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Bool:
        return "a boolean";
    case JsonKind::Number:
        return "a number";
    case JsonKind::Int:
        return "a whole number of 32 bits";
    case JsonKind::Uint:
        return "a whole number from 0 to 4294967295";
    case JsonKind::Int64:
        return "a whole number of 64 bits";
    case JsonKind::String:
        return "a string";
    case JsonKind::Array:
        return "an array";
    case JsonKind::Object:
        return "an object";
    case JsonKind::ObjectOrNull:
        return "an object or null";
    }
    return "a value";
}

// What a value is, told apart from the kind wanted: a number where a whole number is read is named as the
// fraction or the range it has.
const char* valueName(const rapidjson::Value& value, JsonKind wanted)
{
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "an array";
    case rapidjson::kStringType:
        return "a string";
    case rapidjson::kNumberType:
        if (wanted != JsonKind::Int && wanted != JsonKind::Uint && wanted != JsonKind::Int64) {
            return "a number";
        }
        // A whole number gets here only after jsonIs refused it, so its range must be the reason.
        // Read as Int, 3000000000 is out of range and 2.5 has a fraction.
        return value.IsInt64() || value.IsUint64() || value.GetDouble() == std::floor(value.GetDouble())
            ? "a whole number out of range"
            : "a number with a fraction";
    }
    return "a value";
}

// A number without fraction within low .. high, written as an integer or not.
bool wholeWithin(const rapidjson::Value& value, long long low, long long high)
{
    if (value.IsInt64()) {
        const long long number = value.GetInt64();
        return number >= low && number <= high;
    }
    // Not an Int64 but a Uint64 means above LLONG_MAX, which is the largest high passed in, so it
    // is out of range for each kind.
    if (value.IsUint64()) {
        return false;
    }
    if (!value.IsNumber()) {
        return false;
    }
    // high + 1 as a double is the first value past the range (2^63 for LLONG_MAX, which no long long holds).
    const double number = value.GetDouble();
    // For Int, 64.0 passes and 64.5 differs from its floor. 2147483647.0 passes, while
    // 2147483648.0 equals high + 1 and fails the strict comparison.
    return std::isfinite(number) && number == std::floor(number) && number >= static_cast<double>(low)
        && number < static_cast<double>(high) + 1.0;
}

const rapidjson::Value& emptyObject()
{
    // One shared object, so that begin() and end() hand out iterators into the same member list,
    // valid after either call returns.
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

} // namespace

JsonRefusals::JsonRefusals()
    : mOuter(innermost)
{
    // Scopes must close in the reverse order of opening and on the same thread, because the
    // destructor puts mOuter back as the innermost one.
    innermost = this;
}

JsonRefusals::~JsonRefusals()
{
    innermost = mOuter;
    if (mOuter != nullptr) {
        // The outer scope learns of these refusals only now; its count() leaves them out while
        // this scope is open.
        mOuter->mCount += mCount;
    }
}

void JsonRefusals::note()
{
    if (innermost != nullptr) {
        ++innermost->mCount;
    }
}

bool jsonIs(const rapidjson::Value& value, JsonKind kind)
{
    switch (kind) {
    case JsonKind::Bool:
        return value.IsBool();
    case JsonKind::Number:
        return value.IsNumber();
    case JsonKind::Int:
        return wholeWithin(value, INT32_MIN, INT32_MAX);
    case JsonKind::Uint:
        return wholeWithin(value, 0, UINT32_MAX);
    case JsonKind::Int64:
        return wholeWithin(value, LLONG_MIN, LLONG_MAX);
    case JsonKind::String:
        return value.IsString();
    case JsonKind::Array:
        return value.IsArray();
    case JsonKind::Object:
        return value.IsObject();
    case JsonKind::ObjectOrNull:
        return value.IsObject() || value.IsNull();
    }
    return false;
}

bool jsonTake(const rapidjson::Value& value, JsonKind kind, const char* what, const char* key)
{
    if (jsonIs(value, kind)) {
        return true;
    }
    // A number where a whole number is read is of the kind, its value not: refused as a setter refuses a value
    // out of range, and not counted.
    const bool number = kind == JsonKind::Int || kind == JsonKind::Uint || kind == JsonKind::Int64;
    // Read as Int, the string "5" is logged and counted, while the number 2.5 is only logged.
    const bool counted = !(number && value.IsNumber());
    if (key != nullptr && *key == '\0') {
        JXLogError("%s: the value is %s where %s is read; it is refused", what, valueName(value, kind), kindName(kind));
    } else if (key != nullptr) {
        JXLogError(
            "%s: \"%s\" is %s where %s is read; it is refused", what, key, valueName(value, kind), kindName(kind));
    } else {
        JXLogError(
            "%s: an element is %s where %s is read; it is refused", what, valueName(value, kind), kindName(kind));
    }
    if (counted) {
        JsonRefusals::note();
    }
    return false;
}

// The value must have passed jsonIs for a whole kind. That check makes the cast from double exact
// and in range, as for 64.0, which the parser stores as a double.
long long jsonWhole(const rapidjson::Value& value)
{
    return value.IsInt64() ? value.GetInt64() : static_cast<long long>(value.GetDouble());
}

namespace {

// Shared by jsonNumbers and jsonExactNumbers. With count 3, an array of four numbers is accepted
// when exact is false, its last element unread, and refused when exact is true.
bool numbers(const rapidjson::Value& value, size_t count, bool exact, double* out, const char* what, const char* key)
{
    if (!jsonTake(value, JsonKind::Array, what, key)) {
        return false;
    }
    if (value.Size() < count || (exact && value.Size() != count)) {
        const std::string name = key != nullptr ? std::string("\"") + key + "\"" : std::string("an element");
        // An array, its length not the one read: a value refused, not counted.
        JXLogError("%s: %s holds %u elements where %s%zu numbers are read; it is refused", what, name.c_str(),
            value.Size(), exact ? "" : "at least ", count);
        return false;
    }
    bool numbers = true;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        // jsonTake stands left of the && so that it runs for each element even after a failure;
        // swapped, only the first bad element would be logged and counted.
        numbers = jsonTake(value[i], JsonKind::Number, what, nullptr) && numbers;
    }
    if (!numbers) {
        return false;
    }
    // Copying waits until all the elements have passed, so out is untouched whenever the result is
    // false.
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        out[i] = value[i].GetDouble();
    }
    return true;
}

} // namespace

bool jsonNumbers(const rapidjson::Value& value, size_t count, double* out, const char* what, const char* key)
{
    return numbers(value, count, false, out, what, key);
}

bool jsonNumbersOver(const rapidjson::Value& value, size_t count, float* values, const char* what, const char* key)
{
    if (!jsonTake(value, JsonKind::Array, what, key)) {
        return false;
    }
    // Stops at the shorter of the two lengths. Reading [1, "x", 3] over 7, 8, 9 leaves 1, 8, 3; a
    // shorter array leaves the tail as it was, and further elements are ignored.
    for (rapidjson::SizeType i = 0; i < value.Size() && i < count; ++i) {
        if (jsonTake(value[i], JsonKind::Number, what, nullptr)) {
            values[i] = static_cast<float>(value[i].GetDouble());
        }
    }
    return true;
}

bool jsonExactNumbers(const rapidjson::Value& value, size_t count, double* out, const char* what, const char* key)
{
    return numbers(value, count, true, out, what, key);
}

// Keeps a reference and a bare pointer, not copies, so the JSON value and the text of what must
// outlive this reader and its iterators.
JsonMembers::JsonMembers(const rapidjson::Value& object, const char* what)
    : mObject(object)
    , mWhat(what)
{
}

const rapidjson::Value* JsonMembers::find(const char* key, JsonKind kind) const
{
    if (!mObject.IsObject()) {
        return nullptr;
    }
    const auto it = mObject.FindMember(key);
    // The test for absence comes first, so a missing member never reaches jsonTake and leaves no
    // log line.
    if (it == mObject.MemberEnd() || !jsonTake(it->value, kind, mWhat, key)) {
        return nullptr;
    }
    return &it->value;
}

const rapidjson::Value* JsonMembers::present(const char* key) const
{
    if (!mObject.IsObject()) {
        return nullptr;
    }
    const auto it = mObject.FindMember(key);
    // No kind is checked, so a member holding JSON null gives a non-null pointer here.
    return it != mObject.MemberEnd() ? &it->value : nullptr;
}

bool JsonMembers::boolean(const char* key, bool& out) const
{
    const rapidjson::Value* value = find(key, JsonKind::Bool);
    if (value != nullptr) {
        out = value->GetBool();
    }
    return value != nullptr;
}

bool JsonMembers::number(const char* key, double& out) const
{
    const rapidjson::Value* value = find(key, JsonKind::Number);
    if (value != nullptr) {
        out = value->GetDouble();
    }
    return value != nullptr;
}

bool JsonMembers::number(const char* key, float& out) const
{
    double number = 0.0;
    // The local variable hides the method's name, hence this->. The double overload does the
    // lookup and the refusal.
    if (!this->number(key, number)) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool JsonMembers::integer(const char* key, int& out) const
{
    const rapidjson::Value* value = find(key, JsonKind::Int);
    if (value != nullptr) {
        // The cast loses nothing, since kind Int has limited the value to 32 bits.
        out = static_cast<int>(jsonWhole(*value));
    }
    return value != nullptr;
}

bool JsonMembers::integer64(const char* key, long long& out) const
{
    const rapidjson::Value* value = find(key, JsonKind::Int64);
    if (value != nullptr) {
        out = jsonWhole(*value);
    }
    return value != nullptr;
}

bool JsonMembers::text(const char* key, std::string& out) const
{
    const rapidjson::Value* value = find(key, JsonKind::String);
    if (value != nullptr) {
        // Taking the length along keeps text after an embedded zero character.
        out.assign(value->GetString(), value->GetStringLength());
    }
    return value != nullptr;
}

bool JsonMembers::Member::named(const char* key) const
{
    // Lengths are compared first, so "a" does not match "ab" and memcmp stays within both names.
    const size_t length = std::strlen(key);
    return mIt->name.GetStringLength() == length && std::memcmp(mIt->name.GetString(), key, length) == 0;
}

bool JsonMembers::Member::is(const char* key, JsonKind kind) const
{
    // The name is tested first, so members of other names pass without a refusal. Asking for the
    // same key with two kinds in turn would log a refusal for the one that does not fit.
    return named(key) && jsonTake(mIt->value, kind, mWhat, key);
}

bool JsonMembers::Member::take(JsonKind kind) const
{
    // The local copy keeps the name alive while jsonTake uses its pointer for the log line.
    const std::string name = key();
    return jsonTake(mIt->value, kind, mWhat, name.c_str());
}

JsonMembers::Iterator JsonMembers::begin() const
{
    const rapidjson::Value& object = mObject.IsObject() ? mObject : emptyObject();
    return Iterator(object.MemberBegin(), mWhat);
}

JsonMembers::Iterator JsonMembers::end() const
{
    // Must choose the same object as begin(), or the iterators could not be compared.
    const rapidjson::Value& object = mObject.IsObject() ? mObject : emptyObject();
    return Iterator(object.MemberEnd(), mWhat);
}

} // namespace Core
} // namespace NQVideoEngine
