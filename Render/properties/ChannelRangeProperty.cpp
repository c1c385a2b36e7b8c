/*
 * Stores six hue ranges as one animatable value, with JSON input and output and blending between
 * keyframes. A global helper registers the factory under the parameter's match name; a value made
 * that way starts with the default ranges, and fromJson then overwrites the numbers it finds.
 * lerpValue builds a new value and changes neither input.
 */
#include "properties/ChannelRangeProperty.h"

#include "properties/ArbPropertyManager.h"
#include "properties/PropertyJson.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

// Constructing this global performs the registration, so the name is known once static
// initialisation of this unit has run.
ChannelRangePropertyArbHelper ChannelRangePropertyarbhelper;

ChannelRangePropertyArbHelper::ChannelRangePropertyArbHelper()
{
    ArbPropertyManager::RegArb({"JX_Hue_Saturation_New-0002"}, &ChannelRangeProperty::creatObjFunc);
}

void ChannelRangeRangeData::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    const std::pair<const char*, float> fields[] = {{"s", start}, {"i", in}, {"o", out}, {"e", end}};
    for (const auto& f : fields) {
        writer.Key(f.first);
        PropertyJson::writeDouble(writer, f.second);
    }
    writer.EndObject();
}

// Members that are missing or not numbers keep their current value, so partial JSON edits a range
// instead of resetting it.
void ChannelRangeRangeData::fromJson(const rapidjson::Value& json)
{
    const std::pair<const char*, float*> fields[] = {{"s", &start}, {"i", &in}, {"o", &out}, {"e", &end}};
    for (const auto& f : fields) {
        double v = 0;
        if (const rapidjson::Value* m = PropertyJson::member(json, f.first); m && PropertyJson::readNumber(*m, v)) {
            *f.second = static_cast<float>(v);
        }
    }
}

void ChannelRangeRangeData::mix(const ChannelRangeRangeData* a, const ChannelRangeRangeData* b, float t)
{
    // Equal ends return p itself, which spares an unchanged number any rounding. The blend is
    // plain linear with no wrap at the half turn: 0.25 and 0.75 at t 0.5 give 0.5.
    auto blend = [t](float p, float q) { return p == q ? p : p * (1.0f - t) + q * t; };
    start = blend(a->start, b->start);
    in = blend(a->in, b->in);
    out = blend(a->out, b->out);
    end = blend(a->end, b->end);
}

const char* const ChannelRangeArbData::kKeys[kRangeCount] = {"r", "y", "g", "c", "b", "m"};

ChannelRangeArbData::ChannelRangeArbData()
{
    // Neighbours overlap: the out and end of each range equal the start and in of the next, and
    // the last meets the first. Reds end with 0.25 and 0.75, where yellows begin.
    ranges[0] = {-0.75f, -0.25f, 0.25f, 0.75f};
    ranges[1] = {0.25f, 0.75f, 1.25f, 1.75f};
    ranges[2] = {1.25f, 1.75f, 2.25f, 2.75f};
    // Cyans straddle the half turn, so the numbers jump from 2.75 to -2.75, which is 3.25 less a
    // full turn of 6. Code reading a range cannot assume start < end.
    ranges[3] = {2.25f, 2.75f, -2.75f, -2.25f};
    ranges[4] = {-2.75f, -2.25f, -1.75f, -1.25f};
    ranges[5] = {-1.75f, -1.25f, -0.75f, -0.25f};
}

void ChannelRangeArbData::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    for (int i = 0; i < kRangeCount; ++i) {
        writer.Key(kKeys[i]);
        ranges[i].toJson(writer);
    }
    writer.EndObject();
}

void ChannelRangeArbData::fromJson(const rapidjson::Value& json)
{
    for (int i = 0; i < kRangeCount; ++i) {
        if (const rapidjson::Value* range = PropertyJson::member(json, kKeys[i]); range && range->IsObject()) {
            ranges[i].fromJson(*range);
        }
    }
}

ChannelRangeProperty::ChannelRangeProperty()
    : ArbProperty(kArbitrary, ArbData())
{
}

ChannelRangeProperty::ChannelRangeProperty(const ArbData& data)
    : ArbProperty(kArbitrary, data)
{
}

std::shared_ptr<PropertyValue> ChannelRangeProperty::creatObjFunc()
{
    return std::make_shared<ChannelRangeProperty>();
}

bool ChannelRangeProperty::finite() const
{
    for (const ChannelRangeData& range : value()->ranges) {
        for (float v : {range.start, range.in, range.out, range.end}) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<PropertyValue> ChannelRangeProperty::lerpValue(
    const std::shared_ptr<PropertyValue>& other, float t) const
{
    // This test comes before the type check, so at t >= 1 the caller gets the very object passed
    // in, shared and not copied, even if it is null or of another kind.
    if (t >= 1.0f) {
        return other;
    }
    const ArbData* b = dataOf(other);
    if (!b) {
        return copy();
    }
    ArbData out;
    for (int i = 0; i < ArbData::kRangeCount; ++i) {
        out.ranges[i].mix(&value()->ranges[i], &b->ranges[i], t);
    }
    return std::make_shared<ChannelRangeProperty>(out);
}

} // namespace Core
} // namespace NQVideoEngine
