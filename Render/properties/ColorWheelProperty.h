#pragma once

#include "properties/ArbProperty.h"

#include <memory>

namespace NQVideoEngine {
namespace Core {

// Three colour wheels: angle (radians) and amount of the first, second and third wheel, in this order.
struct ColorWheelPropertyData {
    float values[6] = {0, 0, 0, 0, 0, 0};
};

// A colour-wheel value (value type 7). JSON: [angle1, amount1, angle2, amount2, angle3, amount3].
class ColorWheelProperty : public ArbProperty<ColorWheelProperty, ColorWheelPropertyData> {
public:
    using ColorWheelData = ColorWheelPropertyData;

    ColorWheelProperty();
    explicit ColorWheelProperty(const ColorWheelData& data);
    ColorWheelProperty(const ColorWheelProperty& other) = default;
    ColorWheelProperty& operator=(const ColorWheelProperty& other) = default;
    ~ColorWheelProperty() override = default;

    // Angles blend the short way round (not brought back into a range); a zero angle takes the other one.
    std::shared_ptr<PropertyValue> lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const override;
    // The first numbers of a non-empty array replace the values in order; elements that are not numbers keep
    // their value.
    void fromJson(const rapidjson::Value& json) override;
    void toJson(JsonWriter& writer) const override;

    bool finite() const override;

    static std::shared_ptr<PropertyValue> creatObjFunc();
};

class ColorWheelPropertyArbHelper {
public:
    ColorWheelPropertyArbHelper();
};
extern ColorWheelPropertyArbHelper ColorWheelPropertyarbhelper;

} // namespace Core
} // namespace NQVideoEngine
