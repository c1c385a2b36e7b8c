/*
 * Holds one animated value of a type chosen at run time: a number, a vector, a colour, or a path,
 * text document or string on the heap. mType says which member of mPayload is live, and every
 * access branches on it. Numbers and float components sit inline, while the three heap types are
 * owned by the value, so copies are deep and release frees them. lerpValue blends two values into
 * a new one, and toJson and fromJson carry the content but not the type, which must be set before
 * reading.
 */
#include "properties/PropertyValue.h"

#include "core/corelog.h"
#include "properties/PLPathData.h"
#include "properties/TextDocument.h"

#include <cmath>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {

// Spatial and plain vectors of the same size count as one family, and so do the number types. The
// rest are in family 0 and match only their own type.
bool sameFamily(int a, int b)
{
    if (a == b) {
        return true;
    }
    auto family = [](int t) {
        if (t == PropertyValue::kSpatial3D || t == PropertyValue::k3D) {
            return 1;
        }
        if (t == PropertyValue::kSpatial2D || t == PropertyValue::k2D) {
            return 2;
        }
        return PropertyValue::isNumberType(t) ? 3 : 0;
    };
    return family(a) != 0 && family(a) == family(b);
}

// Number of inline float components of the vector and colour types, 0 for the others.
int floatComponents(int type)
{
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        return 3;
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return 2;
    case PropertyValue::kColor:
        return 4;
    default:
        return 0;
    }
}

float mixFloat(float a, float b, float t)
{
    // Equal ends are returned untouched, so a constant channel picks up no rounding error from the
    // weights, and two equal infinities do not become NaN.
    return a == b ? a : a * (1.0f - t) + b * t;
}

} // namespace

PropertyValue::PropertyValue()
    : mType(kNone)
{
    // Zeroing the whole payload also clears unused components, which operator+ adds along with the
    // used ones.
    std::memset(&mPayload, 0, sizeof(mPayload));
}

// Sets the type over a zeroed payload, so it suits only types without a heap object: copying and
// toJson dereference those pointers unchecked.
PropertyValue::PropertyValue(InlineType, int type)
    : PropertyValue()
{
    mType = type;
}

PropertyValue::PropertyValue(bool on)
    : PropertyValue(on ? 1.0 : 0.0, kOneD)
{
}

PropertyValue::PropertyValue(double value, int type)
    : PropertyValue()
{
    // With kNone the number is dropped and the value stays empty.
    if (type == kNone) {
        return;
    }
    // A type that cannot hold a number is logged and replaced by kOneD; the number itself is kept.
    if (!isNumberType(type)) {
        JXLogError("PropertyValue: a number cannot be a value of type %d", type);
        type = kOneD;
    }
    mType = type;
    mPayload.number = value;
}

PropertyValue::PropertyValue(long value, int type)
    : PropertyValue(static_cast<double>(value), type)
{
}

PropertyValue::PropertyValue(int value, int type)
    : PropertyValue(static_cast<double>(value), type)
{
}

PropertyValue::PropertyValue(const Vec2T<float>& v, bool spatial)
    : PropertyValue()
{
    mType = spatial ? kSpatial2D : k2D;
    mPayload.v[0] = v.x;
    mPayload.v[1] = v.y;
}

PropertyValue::PropertyValue(const Vec3T<float>& v, bool spatial)
    : PropertyValue()
{
    mType = spatial ? kSpatial3D : k3D;
    mPayload.v[0] = v.x;
    mPayload.v[1] = v.y;
    mPayload.v[2] = v.z;
}

PropertyValue::PropertyValue(const ColorT<float>& color)
    : PropertyValue()
{
    mType = kColor;
    mPayload.v[0] = color.r;
    mPayload.v[1] = color.g;
    mPayload.v[2] = color.b;
    mPayload.v[3] = color.a;
}

PropertyValue::PropertyValue(const PLPathData& path)
    : PropertyValue()
{
    // The type is set only after the copy succeeds. If the copy throws, the destructor still runs,
    // because the delegated constructor has finished, and finds kNone with nothing to free.
    mPayload.path = new PLPathData(path);
    mType = kPath;
}

PropertyValue::PropertyValue(const TextDocument& document)
    : PropertyValue()
{
    mPayload.document = new TextDocument(document);
    mType = kTextDocument;
}

PropertyValue::PropertyValue(const std::string& text)
    : PropertyValue()
{
    mPayload.text = new std::string(text);
    mType = kText;
}

// A null pointer becomes an empty string, since std::string must not be built from null.
PropertyValue::PropertyValue(const char* text)
    : PropertyValue(std::string(text ? text : ""))
{
}

PropertyValue::PropertyValue(const PropertyValue& other)
    : PropertyValue()
{
    assignFrom(other);
}

PropertyValue& PropertyValue::operator=(const PropertyValue& other)
{
    if (this != &other) {
        PropertyValue fresh(other); // copy first: other may own what release() frees
        release();
        mPayload = fresh.mPayload;
        mType = fresh.mType;
        // Without this, the destructor of fresh would delete the object that this value now owns.
        fresh.mType = kNone; // the payload moved over
    }
    return *this;
}

PropertyValue::~PropertyValue()
{
    release();
}

void PropertyValue::release()
{
    switch (mType) {
    case kPath:
        delete mPayload.path;
        break;
    case kTextDocument:
        delete mPayload.document;
        break;
    case kText:
        delete mPayload.text;
        break;
    default:
        break;
    }
    // Resetting to an empty value makes a second release harmless.
    std::memset(&mPayload, 0, sizeof(mPayload));
    mType = kNone;
}

// Overwrites the payload without freeing it, so it must be called on an empty value. A new heap
// type needs its own case here and in release; the default copies the raw pointer, and two values
// would then own one object.
void PropertyValue::assignFrom(const PropertyValue& other)
{
    switch (other.mType) {
    case kPath:
        mPayload.path = new PLPathData(*other.mPayload.path);
        break;
    case kTextDocument:
        mPayload.document = new TextDocument(*other.mPayload.document);
        break;
    case kText:
        mPayload.text = new std::string(*other.mPayload.text);
        break;
    case kMarker:
        break;
    default:
        mPayload = other.mPayload;
        break;
    }
    mType = other.mType;
}

std::shared_ptr<PropertyValue> PropertyValue::copy() const
{
    return std::make_shared<PropertyValue>(*this);
}

double PropertyValue::number() const
{
    return isNumberType(mType) ? mPayload.number : 0.0;
}

// Returns how many entries of out were filled and leaves the rest untouched; types without numbers
// give 0.
int PropertyValue::numbers(double out[4]) const
{
    if (isNumberType(mType)) {
        out[0] = mPayload.number;
        return 1;
    }
    const int count = mType == kColor ? 4 : mType == kSpatial3D || mType == k3D ? 3 : isVectorType(mType) ? 2 : 0;
    for (int i = 0; i < count; ++i) {
        out[i] = mPayload.v[i];
    }
    return count;
}

// A value with no numeric components, such as text, counts as finite.
bool PropertyValue::finite() const
{
    double values[4];
    const int count = numbers(values);
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

Vec2T<float> PropertyValue::vec2() const
{
    return isVectorType(mType) ? Vec2T<float>(mPayload.v[0], mPayload.v[1]) : Vec2T<float>();
}

Vec3T<float> PropertyValue::vec3() const
{
    if (mType == kSpatial3D || mType == k3D) {
        return Vec3T<float>(mPayload.v[0], mPayload.v[1], mPayload.v[2]);
    }
    // A two-component value is widened with z = 0.
    return isVectorType(mType) ? Vec3T<float>(mPayload.v[0], mPayload.v[1], 0.0f) : Vec3T<float>();
}

ColorT<float> PropertyValue::color() const
{
    return mType == kColor ? ColorT<float>(mPayload.v[0], mPayload.v[1], mPayload.v[2], mPayload.v[3])
                           : ColorT<float>();
}

// The pointer is borrowed: it dies with this value or at its next assignment.
const PLPathData* PropertyValue::path() const
{
    return mType == kPath ? mPayload.path : nullptr;
}

const TextDocument* PropertyValue::document() const
{
    return mType == kTextDocument ? mPayload.document : nullptr;
}

const std::string& PropertyValue::text() const
{
    // The static gives other types a string to refer to that outlives the call.
    static const std::string empty;
    return mType == kText ? *mPayload.text : empty;
}

PropertyValue PropertyValue::operator+(const PropertyValue& rhs) const
{
    // On a mismatch the left operand comes back unchanged.
    if (!sameFamily(mType, rhs.mType)) {
        JXLogError("PropertyValue: a value of type %d cannot be added to a value of type %d", rhs.mType, mType);
        return *this;
    }
    switch (mType) {
    case kPath:
    case kTextDocument:
    case kMarker:
        return *this;
    case kText:
        return PropertyValue(*mPayload.text + *rhs.mPayload.text);
    default:
        break;
    }
    // Starting from a copy keeps the left operand's type, so kSpatial2D plus k2D stays kSpatial2D.
    // Colour sums are not clamped: 0.8 + 0.5 gives 1.3.
    PropertyValue out(*this);
    if (isNumberType(mType)) {
        out.mPayload.number = mPayload.number + rhs.mPayload.number;
    } else {
        for (int i = 0; i < 4; ++i) {
            out.mPayload.v[i] = mPayload.v[i] + rhs.mPayload.v[i];
        }
    }
    return out;
}

std::shared_ptr<PropertyValue> PropertyValue::lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const
{
    // Stricter than operator+: the types must be identical, so kSpatial2D against k2D gives null.
    if (!other || other->mType != mType) {
        return nullptr;
    }
    const PropertyValue& o = *other;
    if (const int n = floatComponents(mType)) {
        // Colours do not overshoot: their t is clamped to 0..1.
        const float tt = mType == kColor ? (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)) : t;
        auto out = std::make_shared<PropertyValue>(*this);
        for (int i = 0; i < n; ++i) {
            out->mPayload.v[i] = mixFloat(mPayload.v[i], o.mPayload.v[i], tt);
        }
        return out;
    }
    switch (mType) {
    case kOneD: {
        const double a = mPayload.number;
        const double b = o.mPayload.number;
        const double dt = t;
        // t may lie outside 0..1, which extrapolates: from 10 to 20 at t = 1.5 gives -5 + 30 = 25.
        return std::make_shared<PropertyValue>(a == b ? a : (1.0 - dt) * a + dt * b, kOneD);
    }
    case kPath:
        return std::make_shared<PropertyValue>(PLPathData::Lerp(*mPayload.path, *o.mPayload.path, t));
    // Ids are numbers too, but a blend of 3 and 7 would name an unrelated item, so they switch
    // instead of mixing.
    case kLayerId:
    case kMaskId:
    case kTextDocument:
    case kText:
        // Steps: the left value until the end of the segment.
        return std::make_shared<PropertyValue>(t < 1.0f ? *this : o);
    default:
        return nullptr;
    }
}

void PropertyValue::toJson(JsonWriter& writer) const
{
    if (const int n = floatComponents(mType)) {
        writer.StartArray();
        for (int i = 0; i < n; ++i) {
            PropertyJson::writeDouble(writer, mPayload.v[i]);
        }
        writer.EndArray();
        return;
    }
    switch (mType) {
    case kOneD:
        PropertyJson::writeDouble(writer, mPayload.number);
        break;
    case kLayerId:
    case kMaskId:
        // Ids are written as integers, with a fraction cut off: 7.9 becomes 7.
        writer.Int64(PropertyJson::toInt64(mPayload.number));
        break;
    case kPath:
        mPayload.path->toJson(writer);
        break;
    case kTextDocument:
        mPayload.document->toJson(writer);
        break;
    case kText:
        writer.String(mPayload.text->c_str());
        break;
    // Empty values and markers have no content to write, so they become null.
    default:
        writer.Null();
        break;
    }
}

void PropertyValue::fromJson(const rapidjson::Value& json)
{
    // The current type decides what shape is expected. The array is read into a temporary first,
    // so one that is too short or holds a non-number leaves the old components in place; extra
    // elements are ignored.
    if (const int n = floatComponents(mType)) {
        double v[4];
        if (PropertyJson::readNumbers(json, static_cast<size_t>(n), v)) {
            for (int i = 0; i < n; ++i) {
                mPayload.v[i] = static_cast<float>(v[i]);
            }
        }
        return;
    }
    switch (mType) {
    case kOneD:
    case kLayerId:
    case kMaskId:
        // The result is not checked because a failed read keeps the old number.
        PropertyJson::readNumber(json, mPayload.number);
        break;
    case kPath:
        mPayload.path->fromJson(json);
        break;
    case kTextDocument:
        mPayload.document->fromJson(json);
        break;
    case kText:
        if (json.IsString()) {
            // Passing the length keeps any zero bytes inside the string.
            mPayload.text->assign(json.GetString(), json.GetStringLength());
        }
        break;
    default:
        break;
    }
}

} // namespace Core
} // namespace NQVideoEngine
