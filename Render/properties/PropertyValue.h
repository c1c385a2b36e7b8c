#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "properties/PropertyJson.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class PLPathData;
class TextDocument;

// The typed value of an animatable parameter: a type code and an inline or owned payload. Values are not changed
// once stored in a stream: edits store fresh values, and lerpValue always returns a new one.
class PropertyValue {
public:
    enum Type : int32_t {
        kNone = 0,
        kSpatial3D = 1,
        k3D = 2,
        kSpatial2D = 3,
        k2D = 4,
        kOneD = 5,
        kColor = 6,
        kArbitrary = 7,
        kMarker = 8,
        kLayerId = 9,
        kMaskId = 10,
        kPath = 11,
        kTextDocument = 12,
        kText = 60,
    };

    PropertyValue();
    explicit PropertyValue(bool on);
    // A number of type 5, 9 or 10 (0 gives an empty value; any other code is refused and gives type 5).
    PropertyValue(double value, int type = kOneD);
    PropertyValue(long value, int type);
    // Integer arguments without a cast (5 or (5, 9)) would otherwise be ambiguous.
    PropertyValue(int value, int type = kOneD);
    PropertyValue(const Vec2T<float>& v, bool spatial);
    PropertyValue(const Vec3T<float>& v, bool spatial);
    PropertyValue(const ColorT<float>& color);
    PropertyValue(const PLPathData& path);
    PropertyValue(const TextDocument& document);
    PropertyValue(const std::string& text);
    // A text value (without it a string literal would choose the bool constructor).
    PropertyValue(const char* text);
    PropertyValue(const PropertyValue& other);
    PropertyValue& operator=(const PropertyValue& other);
    virtual ~PropertyValue();

    virtual std::shared_ptr<PropertyValue> copy() const;
    // A new value between this (t = 0) and other (t = 1), or null when the types differ or cannot be blended.
    virtual std::shared_ptr<PropertyValue> lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const;
    // Fills the payload from JSON of the type's form; the type never changes and other input is ignored.
    virtual void fromJson(const rapidjson::Value& json);
    // Writes one JSON value; types without a JSON form (0, 7, 8) write null.
    virtual void toJson(JsonWriter& writer) const;

    // Component-wise sum for values of one type, or of the spatial and plain forms of one vector size, or of two
    // number types (the result keeps the left type); a path or document keeps the left value; texts concatenate.
    // Values of other type pairs are not added: the result is a copy of the left value and an error is logged.
    PropertyValue operator+(const PropertyValue& rhs) const;

    int type() const { return mType; }
    // Typed reads: a value of another form reads as zero (vectors of the other size convert, z = 0).
    double number() const;
    Vec2T<float> vec2() const;
    Vec3T<float> vec3() const;
    ColorT<float> color() const;
    const PLPathData* path() const;
    const TextDocument* document() const;
    const std::string& text() const;

    // The numbers of a number, vector or colour value in order into out and their count; 0 for other types.
    int numbers(double out[4]) const;
    // Whether every number the value holds is finite (arbitrary-data values check their data).
    virtual bool finite() const;

    static bool isNumberType(int type) { return type == kOneD || type == kLayerId || type == kMaskId; }
    static bool isVectorType(int type) { return type >= kSpatial3D && type <= k2D; }

protected:
    // Inline value of a type without owned payload (derived values of types 0 and 7).
    struct InlineType { };
    PropertyValue(InlineType, int type);

private:
    bool ownsPayload() const { return mType == kPath || mType == kTextDocument || mType == kText; }
    void release();
    void assignFrom(const PropertyValue& other);

    union Payload {
        double number;
        float v[4];
        PLPathData* path;
        TextDocument* document;
        std::string* text;
    } mPayload;
    int32_t mType;
};

} // namespace Core
} // namespace NQVideoEngine
