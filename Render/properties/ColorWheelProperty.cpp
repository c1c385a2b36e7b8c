/*
 * Stores angle and amount pairs for three colour wheels in one flat array, angles at even indices
 * and amounts at odd ones. The factory registered by the global helper creates zeroed values, and
 * fromJson fills them by position. Blending treats the two kinds of number differently: angles
 * take the short way round, amounts go straight.
 */
#include "properties/ColorWheelProperty.h"

#include "core/corelog.h"
#include "properties/ArbPropertyManager.h"
#include "properties/PropertyJson.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace NQVideoEngine {
namespace Core {

ColorWheelPropertyArbHelper ColorWheelPropertyarbhelper;

ColorWheelPropertyArbHelper::ColorWheelPropertyArbHelper()
{
    ArbPropertyManager::RegArb({"JX_Color_Wheel-0001", "JX_Color_Studio-0106"}, &ColorWheelProperty::creatObjFunc);
}

ColorWheelProperty::ColorWheelProperty()
    : ArbProperty(kArbitrary, ColorWheelData())
{
}

ColorWheelProperty::ColorWheelProperty(const ColorWheelData& data)
    : ArbProperty(kArbitrary, data)
{
}

std::shared_ptr<PropertyValue> ColorWheelProperty::creatObjFunc()
{
    return std::make_shared<ColorWheelProperty>();
}

bool ColorWheelProperty::finite() const
{
    return std::all_of(
        std::begin(value()->values), std::end(value()->values), [](float v) { return std::isfinite(v); });
}

std::shared_ptr<PropertyValue> ColorWheelProperty::lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const
{
    // The type check comes first here, so a value of another kind gives a zeroed wheel at any t, t
    // >= 1 included.
    const ColorWheelData* b = dataOf(other);
    if (!b) {
        JXLogError("ColorWheelProperty lerp failed because of wrong type");
        return std::make_shared<ColorWheelProperty>();
    }
    const float* x = value()->values;
    const float* y = b->values;
    auto mix = [t](float p, float q) { return p == q ? p : p * (1.0f - t) + q * t; };
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    ColorWheelData out;
    for (int i = 0; i < 6; i += 2) {
        const float a = x[i];
        const float c = y[i];
        // An angle within 1e-6 of zero counts as unset and takes the other side's angle at once,
        // without blending. With 0 and 2 the result is 2 even at t 0.
        if (std::fabs(a) <= 1e-6f) {
            out.values[i] = c;
        } else if (std::fabs(c) <= 1e-6f) {
            out.values[i] = a;
        } else if (std::fabs(a - c) > kPi) {
            // The larger angle is lowered by one turn before blending. For a = 3 and c = -3 the
            // gap is 6, so a becomes -3.283 and t 0.5 gives about -3.142, where a plain blend
            // would give 0.
            out.values[i] = mix(c < a ? a - kTwoPi : a, a < c ? c - kTwoPi : c);
        } else {
            out.values[i] = mix(a, c);
        }
        out.values[i + 1] = mix(x[i + 1], y[i + 1]);
    }
    return std::make_shared<ColorWheelProperty>(out);
}

void ColorWheelProperty::fromJson(const rapidjson::Value& json)
{
    if (!json.IsArray() || json.Empty()) {
        return;
    }
    float* values = value()->values;
    const rapidjson::SizeType n = std::min<rapidjson::SizeType>(json.Size(), 6);
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        double v = 0;
        // A skipped element still uses up its slot: [1, "x", 2] sets indices 0 and 2 and leaves 1
        // as it was.
        if (PropertyJson::readNumber(json[i], v)) {
            values[i] = static_cast<float>(v);
        }
    }
}

void ColorWheelProperty::toJson(JsonWriter& writer) const
{
    writer.StartArray();
    for (float v : value()->values) {
        PropertyJson::writeDouble(writer, v);
    }
    writer.EndArray();
}

} // namespace Core
} // namespace NQVideoEngine
