/*
 * Stores five tone curves as one value that is read from and written to JSON and holds its shape
 * between keyframes. A global helper registers the factory for two match names, so both parameters
 * get the same kind of value. Created values start as identity curves, and fromJson replaces the
 * points of the curves it finds.
 */
#include "properties/ColorCurveProperty.h"

#include "properties/ArbPropertyManager.h"
#include "properties/PropertyJson.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

// The constructor of this global does the registering during static initialisation.
ColorCurvePropertyArbHelper ColorCurvePropertyarbhelper;

ColorCurvePropertyArbHelper::ColorCurvePropertyArbHelper()
{
    ArbPropertyManager::RegArb({"JX_Color_Curve-0003", "JX_Color_Studio-0014"}, &ColorCurveProperty::creatObjFunc);
}

ColorCurveArbData::ColorCurveArbData()
{
    for (ColorCurveSplineData& curve : curves) {
        curve.points = {{0.0, 1.0}, {1.0, 0.0}};
    }
}

void ColorCurveArbData::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("s");
    writer.StartArray();
    for (const ColorCurveSplineData& curve : curves) {
        writer.StartObject();
        writer.Key("p");
        writer.StartArray();
        for (const Vec2T<double>& p : curve.points) {
            writer.StartArray();
            PropertyJson::writeDouble(writer, p.x);
            PropertyJson::writeDouble(writer, p.y);
            writer.EndArray();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

void ColorCurveArbData::fromJson(const rapidjson::Value& json)
{
    const rapidjson::Value* s = PropertyJson::member(json, "s");
    // Without an array under "s" nothing has been touched yet, so all curves keep their points.
    if (!s || !s->IsArray()) {
        return;
    }
    // Entries past the fifth are ignored, and curves without an entry keep what they had.
    for (rapidjson::SizeType i = 0; i < s->Size() && i < kCurveCount; ++i) {
        const rapidjson::Value* p = PropertyJson::member((*s)[i], "p");
        if (!p || !p->IsArray()) {
            continue;
        }
        std::vector<Vec2T<double>>& points = curves[i].points;
        // Points are cleared only once "p" is known to be an array, so a malformed entry leaves
        // its curve alone. An empty array does leave the curve with no points.
        points.clear();
        for (const rapidjson::Value& entry : p->GetArray()) {
            double xy[2];
            // A bad point is dropped without ending the curve: [[0, 1], ["x", 2], [1, 0]] gives
            // two points.
            if (PropertyJson::readNumbers(entry, 2, xy)) {
                points.emplace_back(xy[0], xy[1]);
            }
        }
    }
}

ColorCurveProperty::ColorCurveProperty()
    : ArbProperty(kArbitrary, ArbData())
{
}

ColorCurveProperty::ColorCurveProperty(const ArbData& data)
    : ArbProperty(kArbitrary, data)
{
}

std::shared_ptr<PropertyValue> ColorCurveProperty::creatObjFunc()
{
    return std::make_shared<ColorCurveProperty>();
}

bool ColorCurveProperty::finite() const
{
    // A curve without points passes, since there is no number to reject.
    for (const SplineData& curve : value()->curves) {
        for (const Vec2T<double>& point : curve.points) {
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<PropertyValue> ColorCurveProperty::lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const
{
    // The switch is a hard step: t 0.99 still gives a copy of this value, and t 1 gives the other
    // object itself, whatever its kind.
    return t >= 1.0f ? other : copy();
}

} // namespace Core
} // namespace NQVideoEngine
