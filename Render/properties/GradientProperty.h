#pragma once

#include "core/ColorT.h"
#include "properties/ArbProperty.h"

#include <cstdint>
#include <map>
#include <memory>

namespace NQVideoEngine {
namespace Core {

// Colour and opacity stops of a shape gradient, keyed by position x 10000 (0.5 is key 5000).
struct GradientPropertyData {
    std::map<uint32_t, ColorT<float>> colorStops;
    std::map<uint32_t, float> alphaStops;
};

// A gradient value (value type 0). JSON: {"c": [p, r, g, b, ...], "a": [p, o, ...]}.
class GradientProperty : public ArbProperty<GradientProperty, GradientPropertyData> {
public:
    using GradientData = GradientPropertyData;
    static constexpr uint32_t kKeyScale = 10000;

    GradientProperty();
    explicit GradientProperty(const GradientData& data);
    GradientProperty(const GradientProperty& other) = default;
    GradientProperty& operator=(const GradientProperty& other) = default;
    ~GradientProperty() override = default;

    std::shared_ptr<PropertyValue> lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const override;
    // Adds the stops of "c" and "a" to those held; positions are clamped to 0..1 and NaN positions skipped.
    void fromJson(const rapidjson::Value& json) override;
    void toJson(JsonWriter& writer) const override;

    // The key of a stop position, or false for a position that is not a number.
    static bool positionKey(double position, uint32_t& key);
    static std::shared_ptr<PropertyValue> creatObjFunc();
};

class GradientPropertyArbHelper {
public:
    GradientPropertyArbHelper();
};
extern GradientPropertyArbHelper GradientPropertyarbhelper;

} // namespace Core
} // namespace NQVideoEngine
