#pragma once

#include "core/Vec2T.h"
#include "properties/ArbProperty.h"

#include <memory>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// One tone curve: control points in the unit square, y pointing down (y 1 is output 0).
struct ColorCurveSplineData {
    std::vector<Vec2T<double>> points;
};

// Five tone curves: master, red, green, blue and alpha; each defaults to the identity (0, 1) -> (1, 0).
struct ColorCurveArbData {
    static constexpr int kCurveCount = 5;
    ColorCurveSplineData curves[kCurveCount];

    ColorCurveArbData();
    // {"s": [{"p": [[x, y], ...]}, ... five entries]}
    void toJson(JsonWriter& writer) const;
    // Entries 0..4 of "s" that are objects with an array "p" replace their curve's points; point elements that
    // are not arrays of two numbers are skipped.
    void fromJson(const rapidjson::Value& json);
};

// A colour-curves value (value type 7). It holds between keyframes and never blends.
class ColorCurveProperty : public ArbProperty<ColorCurveProperty, ColorCurveArbData> {
public:
    using SplineData = ColorCurveSplineData;
    using ArbData = ColorCurveArbData;

    ColorCurveProperty();
    explicit ColorCurveProperty(const ArbData& data);
    ColorCurveProperty(const ColorCurveProperty& other) = default;
    ColorCurveProperty& operator=(const ColorCurveProperty& other) = default;
    ~ColorCurveProperty() override = default;

    // other itself when t >= 1, else a copy of this value.
    std::shared_ptr<PropertyValue> lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const override;
    void fromJson(const rapidjson::Value& json) override { value()->fromJson(json); }
    void toJson(JsonWriter& writer) const override { value()->toJson(writer); }

    bool finite() const override;

    static std::shared_ptr<PropertyValue> creatObjFunc();
};

class ColorCurvePropertyArbHelper {
public:
    ColorCurvePropertyArbHelper();
};
extern ColorCurvePropertyArbHelper ColorCurvePropertyarbhelper;

} // namespace Core
} // namespace NQVideoEngine
