#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/JsonText.h"

namespace NQVideoEngine {
namespace Core {

// The compact JSON writer every stream and value writes itself with.
using JsonWriter = NQVideoEngine::Core::JsonTextWriter;

// Small type-checked accessors for the JSON readers and writers of values: nothing here calls a rapidjson
// getter on a value of another type, so wrong shapes are skipped instead of asserting.
namespace PropertyJson {

// Writes a double; JSON has no NaN or infinity, so those are written as null.
void writeDouble(JsonWriter& writer, double value);
// The same for a value held as a float, in its shortest decimal form (writeJsonFloat): every float a writer
// passes is written so, not widened and cut.
void writeDouble(JsonWriter& writer, float value);
void writeString(JsonWriter& writer, const std::string& text);

// The member of an object, or null when value is not an object or has no such member.
const rapidjson::Value* member(const rapidjson::Value& value, const char* key);

// value as a double when it is a number.
bool readNumber(const rapidjson::Value& value, double& out);
// The first count elements of an array when it has at least count elements and all of them are numbers.
bool readNumbers(const rapidjson::Value& value, size_t count, double* out);

// Truncation toward zero, saturated at the type's range (NaN gives 0).
int32_t toInt32(double value);
uint32_t toUint32(double value);
int64_t toInt64(double value);

} // namespace PropertyJson
} // namespace Core
} // namespace NQVideoEngine
