/*
 * Holds one value of several possible kinds, from bools and numbers to strings, vectors, colours
 * and matrices, and converts it to and from JSON. A variant owns one tagged record: small values
 * sit in a union, strings and matrices of type NQJXMat4 on the heap, and the tag decides how the
 * storage is copied, compared, freed and written. Numeric getters convert between number kinds and
 * fall back to zero, while the vector getters read the raw floats without looking at the tag.
 * Reading JSON replaces the record only once a new one has been built, so refused text leaves the
 * old value in place.
 */
#include "edit/include/NQJXVariant.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/JsonParse.h"
#include "core/JsonText.h"
#include "core/corelog.h"
#include "edit/NQUtilTools.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

// The tagged value: six floats (or one double / 64-bit integer / bool) of storage, and heap storage for a
// string or a matrix. An affine is stored in row form a, c, tx, b, d, ty.
struct NQVariantData {
    // Only the member that matches type is meaningful. The constructor clears the whole union, so
    // floats that a shorter kind does not set read as 0.
    union {
        float f[6];
        double d;
        int64_t i;
        bool b;
    } value;
    // Owned, and set only for TypeString and TypeMat4. The tag is the sole record of what it
    // points to, so type and heap must change together.
    void* heap = nullptr;
    int32_t type = 0;

    NQVariantData() { std::memset(&value, 0, sizeof(value)); }
    NQVariantData(const NQVariantData& other)
        : value(other.value)
        , type(other.type)
    {
        // Heap values are cloned, since sharing the pointer would make two records free the same
        // object.
        if (type == NQJXVariant::TypeString) {
            heap = new std::string(*static_cast<const std::string*>(other.heap));
        } else if (type == NQJXVariant::TypeMat4) {
            heap = new NQJXMat4(*static_cast<const NQJXMat4*>(other.heap));
        }
    }
    NQVariantData& operator=(const NQVariantData&) = delete;
    ~NQVariantData()
    {
        // The cast restores the real type so that the right destructor runs; deleting through a
        // void pointer is undefined.
        if (type == NQJXVariant::TypeString) {
            delete static_cast<std::string*>(heap);
        } else if (type == NQJXVariant::TypeMat4) {
            delete static_cast<NQJXMat4*>(heap);
        }
    }
};

namespace {

constexpr float kFloatEpsilon = 1e-6f;

// The tolerance is absolute. Neighbouring floats above 16 are already more than 1e-6 apart, so for
// larger values this amounts to an exact comparison, and NaN is near nothing, itself included.
bool near(float a, float b)
{
    return std::fabs(a - b) <= kFloatEpsilon;
}

int64_t truncateToInt64(double v)
{
    return static_cast<int64_t>(v);
}

// Converting a negative double straight to unsigned is undefined, so values below 2^63 pass
// through the signed type and wrap: -1.0 becomes 18446744073709551615. Values from 2^63 upwards do
// not fit the signed type and are converted directly.
uint64_t truncateToUInt64(double v)
{
    if (v >= 9223372036854775808.0) {
        return static_cast<uint64_t>(v);
    }
    return static_cast<uint64_t>(static_cast<int64_t>(v));
}

// The caller owns the returned record. count must not exceed 6, the size of the float storage;
// entries past it stay 0.
NQVariantData* makeFloats(int32_t type, const float* values, int count)
{
    auto* data = new NQVariantData;
    data->type = type;
    for (int k = 0; k < count; ++k) {
        data->value.f[k] = values[k];
    }
    return data;
}

NQVariantData* makeAffine(float a, float b, float c, float d, float tx, float ty)
{
    // Row order differs from the parameter order: arguments 1, 2, 3, 4, 5, 6 are stored as 1, 3,
    // 5, 2, 4, 6. getAffine undoes exactly this, so the two must change together.
    const float row[6] = {a, c, tx, b, d, ty};
    return makeFloats(NQJXVariant::TypeAffine, row, 6);
}

} // namespace

NQJXVariant::NQJXVariant()
    : mData(new NQVariantData)
{
}

NQJXVariant::NQJXVariant(bool value)
    : mData(new NQVariantData)
{
    mData->type = TypeBool;
    mData->value.b = value;
}

NQJXVariant::NQJXVariant(float value)
    : mData(new NQVariantData)
{
    mData->type = TypeFloat;
    mData->value.f[0] = value;
}

NQJXVariant::NQJXVariant(double value)
    : mData(new NQVariantData)
{
    mData->type = TypeDouble;
    mData->value.d = value;
}

NQJXVariant::NQJXVariant(int value)
    : mData(new NQVariantData)
{
    mData->type = TypeInt;
    mData->value.i = value;
}

NQJXVariant::NQJXVariant(unsigned int value)
    : mData(new NQVariantData)
{
    mData->type = TypeUInt;
    // Widening from unsigned fills the upper half with zeros, so 4294967295 stays positive in the
    // signed storage.
    mData->value.i = static_cast<int64_t>(value);
}

NQJXVariant::NQJXVariant(long long value)
    : mData(new NQVariantData)
{
    mData->type = TypeInt64;
    mData->value.i = value;
}

NQJXVariant::NQJXVariant(unsigned long long value)
    : mData(new NQVariantData)
{
    mData->type = TypeUInt64;
    // Keeps the 64 bits unchanged; values from 2^63 upwards look negative in storage until a
    // getter casts them back to unsigned.
    mData->value.i = static_cast<int64_t>(value);
}

// Without this overload a string literal would choose the bool constructor, because pointer to
// bool is a built-in conversion. The pointer must not be null.
NQJXVariant::NQJXVariant(const char* value)
    : NQJXVariant(std::string(value))
{
}

NQJXVariant::NQJXVariant(const std::string& value)
    : mData(new NQVariantData)
{
    mData->type = TypeString;
    mData->heap = new std::string(value);
}

NQJXVariant::NQJXVariant(const NQJXVec2& value)
{
    const float f[2] = {value.x, value.y};
    mData = makeFloats(TypeVec2, f, 2);
}

NQJXVariant::NQJXVariant(const NQJXVec3& value)
{
    const float f[3] = {value.x, value.y, value.z};
    mData = makeFloats(TypeVec3, f, 3);
}

NQJXVariant::NQJXVariant(const NQJXVec4& value)
{
    const float f[4] = {value.x, value.y, value.z, value.w};
    mData = makeFloats(TypeVec4, f, 4);
}

NQJXVariant::NQJXVariant(const NQJXColor& value)
{
    const float f[4] = {value.r, value.g, value.b, value.a};
    mData = makeFloats(TypeColor, f, 4);
}

NQJXVariant::NQJXVariant(const NQJXAffine& value)
    : mData(makeAffine(value.a, value.b, value.c, value.d, value.tx, value.ty))
{
}

NQJXVariant::NQJXVariant(const NQJXMat4& value)
    : mData(new NQVariantData)
{
    mData->type = TypeMat4;
    mData->heap = new NQJXMat4(value);
}

NQJXVariant::NQJXVariant(const NQJXVariant& other)
    : mData(new NQVariantData(*other.mData))
{
}

NQJXVariant& NQJXVariant::operator=(const NQJXVariant& other)
{
    if (this != &other) {
        // The clone is made before the old record is deleted, so a failed allocation leaves this
        // variant unchanged.
        NQVariantData* copy = new NQVariantData(*other.mData);
        delete mData;
        mData = copy;
    }
    return *this;
}

NQJXVariant::~NQJXVariant()
{
    delete mData;
}

// Kinds must match before values are compared, so an int 1 and a float 1 are unequal.
// Floating-point values are compared with a tolerance, integers and strings exactly.
bool NQJXVariant::operator==(const NQJXVariant& other) const
{
    const NQVariantData& a = *mData;
    const NQVariantData& b = *other.mData;
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    case TypeBool:
        return a.value.b == b.value.b;
    case TypeInt:
    case TypeUInt:
        // The low 32 bits hold the whole value of both kinds, whatever the upper half contains.
        return static_cast<uint32_t>(a.value.i) == static_cast<uint32_t>(b.value.i);
    case TypeInt64:
    case TypeUInt64:
        return a.value.i == b.value.i;
    case TypeFloat:
        return near(a.value.f[0], b.value.f[0]);
    case TypeDouble:
        return std::fabs(a.value.d - b.value.d) <= 1e-15;
    case TypeString:
        return *static_cast<const std::string*>(a.heap) == *static_cast<const std::string*>(b.heap);
    case TypeVec2:
    case TypeVec3:
    case TypeAffine: {
        const int count = a.type == TypeVec2 ? 2 : (a.type == TypeVec3 ? 3 : 6);
        for (int k = 0; k < count; ++k) {
            if (!near(a.value.f[k], b.value.f[k])) {
                return false;
            }
        }
        return true;
    }
    // Compares the distance between the vectors instead of each component. Four differences of
    // 0.9e-6 add up to 3.24e-12 and count as unequal, although each one alone would pass near().
    case TypeVec4: {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double diff = static_cast<double>(a.value.f[k]) - static_cast<double>(b.value.f[k]);
            sum += diff * diff;
        }
        return sum < 1e-12;
    }
    case TypeColor: {
        // A colour with a negative component counts as no colour, and two of these are equal
        // whatever the rest holds: {-1, 0, 0, 1} equals {0, 0, -1, 0}.
        auto none = [](const NQVariantData& c) {
            return c.value.f[0] < 0 || c.value.f[1] < 0 || c.value.f[2] < 0 || c.value.f[3] < 0;
        };
        if (none(a) && none(b)) {
            return true;
        }
        for (int k = 0; k < 4; ++k) {
            if (!near(a.value.f[k], b.value.f[k])) {
                return false;
            }
        }
        return true;
    }
    case TypeMat4: {
        const auto* ma = static_cast<const NQJXMat4*>(a.heap);
        const auto* mb = static_cast<const NQJXMat4*>(b.heap);
        for (int k = 0; k < 16; ++k) {
            if (!near(ma->m[k], mb->m[k])) {
                return false;
            }
        }
        return true;
    }
    // Kinds without a case end here, null among them, so two null variants compare as unequal.
    default:
        return false;
    }
}

bool NQJXVariant::operator!=(const NQJXVariant& other) const
{
    return !(*this == other);
}

int NQJXVariant::type() const
{
    return mData->type;
}

bool NQJXVariant::isNull() const
{
    return mData->type == TypeNull;
}

bool NQJXVariant::isBool() const
{
    return mData->type == TypeBool;
}

bool NQJXVariant::isInt() const
{
    return mData->type == TypeInt;
}

bool NQJXVariant::isUInt() const
{
    return mData->type == TypeUInt;
}

bool NQJXVariant::isInt64() const
{
    return mData->type == TypeInt64;
}

bool NQJXVariant::isUInt64() const
{
    return mData->type == TypeUInt64;
}

bool NQJXVariant::isFloat() const
{
    return mData->type == TypeFloat;
}

bool NQJXVariant::isDouble() const
{
    return mData->type == TypeDouble;
}

bool NQJXVariant::isString() const
{
    return mData->type == TypeString;
}

bool NQJXVariant::isVec2() const
{
    return mData->type == TypeVec2;
}

bool NQJXVariant::isVec3() const
{
    return mData->type == TypeVec3;
}

bool NQJXVariant::isVec4() const
{
    return mData->type == TypeVec4;
}

bool NQJXVariant::isColor() const
{
    return mData->type == TypeColor;
}

bool NQJXVariant::isAffine() const
{
    return mData->type == TypeAffine;
}

bool NQJXVariant::isMat4() const
{
    return mData->type == TypeMat4;
}

// Tags are used as bits, so one mask covers several kinds. The same mask selects the number branch
// in setFromJsonString and has to stay in step with it.
bool NQJXVariant::isNumber() const
{
    return (mData->type & 0x7f) != 0;
}

bool NQJXVariant::isInteger() const
{
    return (mData->type & 0x78) != 0;
}

// Goes through the integer conversion, so a float of 0.5 truncates to 0 and gives false, as do
// strings and vectors.
bool NQJXVariant::getBool() const
{
    return getInt() != 0;
}

// Floating-point values lose their fraction towards zero, so -2.7 gives -2. Kinds that are not
// numbers give 0.
long long NQJXVariant::getInt64() const
{
    switch (mData->type) {
    case TypeBool:
        return mData->value.b ? 1 : 0;
    case TypeFloat:
        return truncateToInt64(mData->value.f[0]);
    case TypeDouble:
        return truncateToInt64(mData->value.d);
    case TypeInt:
    case TypeUInt:
    case TypeInt64:
    case TypeUInt64:
        return mData->value.i;
    default:
        return 0;
    }
}

// Only floating-point kinds need their own route; the rest reuse the signed result with its bits
// unchanged, so an int of -1 gives 18446744073709551615.
unsigned long long NQJXVariant::getUInt64() const
{
    switch (mData->type) {
    case TypeFloat:
        return truncateToUInt64(mData->value.f[0]);
    case TypeDouble:
        return truncateToUInt64(mData->value.d);
    default:
        return static_cast<unsigned long long>(getInt64());
    }
}

// Keeps the low 32 bits instead of clamping: 4294967298 gives 2, and an unsigned 3000000000 gives
// -1294967296.
int NQJXVariant::getInt() const
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(getInt64())));
}

unsigned int NQJXVariant::getUInt() const
{
    return static_cast<uint32_t>(static_cast<uint64_t>(getInt64()));
}

double NQJXVariant::getDouble() const
{
    switch (mData->type) {
    case TypeBool:
        return mData->value.b ? 1.0 : 0.0;
    case TypeFloat:
        return static_cast<double>(mData->value.f[0]);
    case TypeDouble:
        return mData->value.d;
    case TypeInt:
    case TypeInt64:
        return static_cast<double>(mData->value.i);
    case TypeUInt:
    case TypeUInt64:
        // The cast back to unsigned matters for values from 2^63 upwards, which would otherwise
        // come out negative.
        return static_cast<double>(static_cast<uint64_t>(mData->value.i));
    default:
        return 0.0;
    }
}

// Integers go straight to float so that they are rounded once; passing through double could round
// a large 64-bit value twice.
float NQJXVariant::getFloat() const
{
    switch (mData->type) {
    case TypeFloat:
        return mData->value.f[0];
    case TypeInt:
    case TypeInt64:
        return static_cast<float>(mData->value.i);
    case TypeUInt:
    case TypeUInt64:
        return static_cast<float>(static_cast<uint64_t>(mData->value.i));
    default:
        return static_cast<float>(getDouble());
    }
}

std::string NQJXVariant::getString() const
{
    return mData->type == TypeString ? *static_cast<const std::string*>(mData->heap) : std::string();
}

// Like the other float getters, this does not check the kind, so callers test it first. A float
// variant holding 3 gives {3, 0}, and a longer vector gives its first two components.
NQJXVec2 NQJXVariant::getVec2() const
{
    return NQJXVec2{mData->value.f[0], mData->value.f[1]};
}

NQJXVec3 NQJXVariant::getVec3() const
{
    return NQJXVec3{mData->value.f[0], mData->value.f[1], mData->value.f[2]};
}

NQJXVec4 NQJXVariant::getVec4() const
{
    return NQJXVec4{mData->value.f[0], mData->value.f[1], mData->value.f[2], mData->value.f[3]};
}

NQJXColor NQJXVariant::getColor() const
{
    return NQJXColor{mData->value.f[0], mData->value.f[1], mData->value.f[2], mData->value.f[3]};
}

NQJXAffine NQJXVariant::getAffine() const
{
    const float* f = mData->value.f;
    return NQJXAffine{f[0], f[3], f[1], f[4], f[2], f[5]};
}

NQJXMat4 NQJXVariant::getMat4() const
{
    // For other kinds heap is null or points to a string, so it must not be read as a matrix.
    if (mData->type != TypeMat4) {
        return NQJXMat4{};
    }
    return *static_cast<const NQJXMat4*>(mData->heap);
}

std::string NQJXVariant::toJsonString() const
{
    return NQVideoEngine::Core::jsonText("variant", [this](NQUtilTools::Writer& writer) {
        auto number = [&](double v) { NQUtilTools::writeNumber(writer, v); };
        auto floats = [&](const float* values, int count) {
            writer.StartArray();
            for (int k = 0; k < count; ++k) {
                number(static_cast<double>(values[k]));
            }
            writer.EndArray();
        };
        writer.StartObject();
        writer.Key("type");
        writer.Int(mData->type);
        writer.Key("value");
        switch (mData->type) {
        case TypeBool:
            writer.Bool(mData->value.b);
            break;
        case TypeInt:
        case TypeUInt:
        case TypeInt64:
        case TypeUInt64:
            // Written as signed for every integer kind, so an unsigned 64-bit value with its top
            // bit set appears negative, with the same bits.
            writer.Int64(getInt64());
            break;
        case TypeFloat:
        case TypeDouble:
            number(getDouble());
            break;
        case TypeString: {
            const std::string& text = *static_cast<const std::string*>(mData->heap);
            // Text is cut at its first zero character: a string of "ab", a zero and "cd" is
            // written as "ab".
            const size_t end = text.find('\0');
            const std::string upToZero = end == std::string::npos ? text : text.substr(0, end);
            writer.String(upToZero.c_str(), static_cast<rapidjson::SizeType>(upToZero.size()));
            break;
        }
        case TypeVec2:
            floats(mData->value.f, 2);
            break;
        case TypeVec3:
            floats(mData->value.f, 3);
            break;
        case TypeVec4:
        case TypeColor:
            floats(mData->value.f, 4);
            break;
        case TypeAffine: {
            // Written as a, b, c, d, tx, ty and not in storage order; setFromJsonString expects
            // this same order.
            const NQJXAffine a = getAffine();
            const float f[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
            floats(f, 6);
            break;
        }
        case TypeMat4:
            floats(static_cast<const NQJXMat4*>(mData->heap)->m, 16);
            break;
        default:
            // The key has already been written, so a kind without a case still needs a value to
            // keep the object well formed.
            writer.Null();
            break;
        }
        writer.EndObject();
    });
}

void NQJXVariant::setFromJsonString(const std::string& text)
{
    // Steps over a UTF-8 byte order mark, which is not part of the JSON text.
    size_t start = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    using NQVideoEngine::Core::JsonKind;
    using NQVideoEngine::Core::jsonTake;
    const char* const what = "variant json";
    rapidjson::Document document;
    if (!NQVideoEngine::Core::JsonParse::parse(document, text.c_str() + start, text.size() - start, what)) {
        JXLogError("%s: the text is not JSON; it is refused", what);
        NQVideoEngine::Core::JsonRefusals::note();
        return;
    }
    if (!jsonTake(document, JsonKind::Object, what, "")) {
        return;
    }
    const NQVideoEngine::Core::JsonMembers members(document, what);
    int t = 0;
    const rapidjson::Value* found = members.present("value");
    // Both members are required; if either cannot be read, the variant keeps its old value.
    if (!members.integer("type", t) || found == nullptr) {
        return;
    }
    const rapidjson::Value& value = *found;
    // The numbers a vector kind holds; 0 for the others.
    const int vector = (t & TypeVec2) != 0  ? 2
        : (t & TypeVec3) != 0               ? 3
        : (t & (TypeVec4 | TypeColor)) != 0 ? 4
        : (t & TypeAffine) != 0             ? 6
                                            : 0;
    // Stays null until a branch accepts the value. The branches run in order and the first match
    // wins, so a tag with several bits set takes the earliest kind that fits.
    NQVariantData* next = nullptr;
    double f[6] = {0, 0, 0, 0, 0, 0};
    if ((t & TypeBool) != 0 && value.IsBool()) {
        next = new NQVariantData;
        next->type = TypeBool;
        next->value.b = value.GetBool();
    } else if ((t & 0x78) != 0 && value.IsInt64() && !value.IsDouble()) {
        next = new NQVariantData;
        next->type = TypeInt64;
        next->value.i = value.GetInt64();
    } else if ((t & 0x7f) != 0) {
        if (jsonTake(value, JsonKind::Number, what, "value")) {
            next = new NQVariantData;
            next->type = TypeFloat;
            next->value.f[0] = static_cast<float>(value.GetDouble());
        }
    } else if ((t & TypeString) != 0) {
        if (jsonTake(value, JsonKind::String, what, "value")) {
            next = new NQVariantData;
            next->type = TypeString;
            // The explicit length keeps zero characters inside the text, which a plain C string
            // would cut off.
            next->heap = new std::string(value.GetString(), value.GetStringLength());
        }
    } else if (vector > 0 && NQVideoEngine::Core::jsonNumbers(value, vector, f, what, "value")) {
        // Numbers are read as doubles and narrowed here. Entries past the vector's length are
        // still 0 from the initialiser, so converting all six is well defined.
        const float g[6] = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
            static_cast<float>(f[3]), static_cast<float>(f[4]), static_cast<float>(f[5])};
        if ((t & TypeVec2) != 0) {
            next = makeFloats(TypeVec2, g, 2);
        } else if ((t & TypeVec3) != 0) {
            next = makeFloats(TypeVec3, g, 3);
        } else if ((t & TypeVec4) != 0) {
            next = makeFloats(TypeVec4, g, 4);
        } else if ((t & TypeColor) != 0) {
            next = makeFloats(TypeColor, g, 4);
        } else {
            next = makeAffine(g[0], g[1], g[2], g[3], g[4], g[5]);
        }
    }
    if (next != nullptr) {
        delete mData;
        mData = next;
    }
}

} // namespace NQEdit
