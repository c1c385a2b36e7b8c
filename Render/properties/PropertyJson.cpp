/*
 * Moves numbers and strings between values and JSON. The readers test a value's shape before
 * touching it and report failure by a false or null result, leaving the caller's output as it was.
 * The integer conversions share one saturating template, so a double of any size gives a defined
 * result.
 */
#include "properties/PropertyJson.h"

#include <cmath>
#include <limits>

namespace NQVideoEngine {
namespace Core {
namespace PropertyJson {

void writeDouble(JsonWriter& writer, double value)
{
    if (std::isfinite(value)) {
        writer.Double(value);
    } else {
        writer.Null();
    }
}

void writeDouble(JsonWriter& writer, float value)
{
    if (std::isfinite(value)) {
        writeJsonFloat(writer, value);
    } else {
        writer.Null();
    }
}

void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

const rapidjson::Value* member(const rapidjson::Value& value, const char* key)
{
    if (!value.IsObject()) {
        return nullptr;
    }
    auto it = value.FindMember(key);
    // The pointer refers into the caller's document and is valid only while that stays alive and
    // unchanged.
    return it == value.MemberEnd() ? nullptr : &it->value;
}

bool readNumber(const rapidjson::Value& value, double& out)
{
    if (!value.IsNumber()) {
        return false;
    }
    out = value.GetDouble();
    return true;
}

bool readNumbers(const rapidjson::Value& value, size_t count, double* out)
{
    if (!value.IsArray() || value.Size() < count) {
        return false;
    }
    // A first pass checks the types before anything is stored, so a bad element cannot leave out
    // half filled.
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!value[i].IsNumber()) {
            return false;
        }
    }
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        out[i] = value[i].GetDouble();
    }
    return true;
}

namespace {
template <class T> T saturate(double value)
{
    // NaN must go first: it fails both range tests below, and casting it to an integer is
    // undefined. Otherwise -2.7 gives -2 as an int32_t and 0 as a uint32_t.
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // max() of 64-bit types rounds up to a power of two as a double, so ">=" also catches that bound.
    if (t >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(t);
}
} // namespace

int32_t toInt32(double value)
{
    return saturate<int32_t>(value);
}

uint32_t toUint32(double value)
{
    return saturate<uint32_t>(value);
}

int64_t toInt64(double value)
{
    return saturate<int64_t>(value);
}

} // namespace PropertyJson
} // namespace Core
} // namespace NQVideoEngine
