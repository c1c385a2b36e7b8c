/*
 * Stores a gradient as two sorted maps, colour stops and opacity stops, keyed by position scaled
 * to an integer. JSON positions become keys through positionKey, and toJson divides them back by
 * kKeyScale. Blending pairs the stops of two gradients by order, not by position, and moves both
 * key and payload of each pair. A global helper registers the factory under the match name.
 */
#include "properties/GradientProperty.h"

#include "core/corelog.h"
#include "properties/ArbPropertyManager.h"
#include "properties/PropertyJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace NQVideoEngine {
namespace Core {

GradientPropertyArbHelper GradientPropertyarbhelper;

GradientPropertyArbHelper::GradientPropertyArbHelper()
{
    ArbPropertyManager::RegArb({"ADBE Vector Grad Colors"}, &GradientProperty::creatObjFunc);
}

// The type is kNone, unlike the kArbitrary of the curve, wheel and range values, so a test for
// kArbitrary does not match a gradient.
GradientProperty::GradientProperty()
    : ArbProperty(kNone, GradientData())
{
}

GradientProperty::GradientProperty(const GradientData& data)
    : ArbProperty(kNone, data)
{
}

std::shared_ptr<PropertyValue> GradientProperty::creatObjFunc()
{
    return std::make_shared<GradientProperty>();
}

bool GradientProperty::positionKey(double position, uint32_t& key)
{
    // NaN needs its own test, because std::max(0.0, NaN) returns 0.0 and would turn it into a stop
    // at the start.
    if (std::isnan(position)) {
        return false;
    }
    // Positions outside 0..1 land on the nearest end: -0.2 gives key 0 and 1.5 gives kKeyScale.
    const double clamped = std::min(1.0, std::max(0.0, position));
    key = static_cast<uint32_t>(std::trunc(clamped * kKeyScale));
    return true;
}

void GradientProperty::fromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    GradientData& data = *value();
    auto groups = [](const rapidjson::Value& list, rapidjson::SizeType size, auto take) {
        // Only whole groups are read: ten numbers in "c" make two colour stops, and the last two
        // numbers are ignored.
        for (rapidjson::SizeType i = 0; i + size <= list.Size(); i += size) {
            double v[4];
            bool numbers = true;
            for (rapidjson::SizeType k = 0; k < size; ++k) {
                // Reading stops at the first element that is not a number. The rest of v is then
                // unset, which is why take runs only when numbers is still true.
                numbers = numbers && PropertyJson::readNumber(list[i + k], v[k]);
            }
            uint32_t key = 0;
            if (numbers && positionKey(v[0], key)) {
                take(key, v);
            }
        }
    };
    // Stops are added to those already held, and a stop whose position gives an existing key
    // replaces it. Colours get alpha 1 here, as opacity has its own list.
    if (const rapidjson::Value* c = PropertyJson::member(json, "c"); c && c->IsArray()) {
        groups(*c, 4, [&](uint32_t key, const double* v) {
            data.colorStops[key]
                = ColorT<float>(static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]), 1.0f);
        });
    }
    if (const rapidjson::Value* a = PropertyJson::member(json, "a"); a && a->IsArray()) {
        groups(*a, 2, [&](uint32_t key, const double* v) { data.alphaStops[key] = static_cast<float>(v[1]); });
    }
}

void GradientProperty::toJson(JsonWriter& writer) const
{
    const GradientData& data = *value();
    writer.StartObject();
    writer.Key("c");
    writer.StartArray();
    for (const auto& stop : data.colorStops) {
        PropertyJson::writeDouble(writer, static_cast<double>(stop.first) / kKeyScale);
        PropertyJson::writeDouble(writer, stop.second.r);
        PropertyJson::writeDouble(writer, stop.second.g);
        PropertyJson::writeDouble(writer, stop.second.b);
    }
    writer.EndArray();
    writer.Key("a");
    writer.StartArray();
    for (const auto& stop : data.alphaStops) {
        PropertyJson::writeDouble(writer, static_cast<double>(stop.first) / kKeyScale);
        PropertyJson::writeDouble(writer, stop.second);
    }
    writer.EndArray();
    writer.EndObject();
}

namespace {

// A blended key: computed in float from the keys as signed integers; negative results become 0 instead of
// wrapping around as unsigned numbers.
uint32_t blendKey(float value)
{
    // Written as a negation so that NaN also ends up as 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    // As a float the int32 maximum rounds up to 2147483648, so >= stops each value that the cast
    // below could not hold.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    }
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

float keyAsFloat(uint32_t key)
{
    return static_cast<float>(static_cast<int32_t>(key));
}

// Pairs the stops of two lists in order; the shorter list is padded with virtual stops at the end position
// that carry its last stop's payload.
template <class T, class Mix>
void pairStops(
    const std::map<uint32_t, T>& a, const std::map<uint32_t, T>& b, float t, Mix mix, std::map<uint32_t, T>& out)
{
    // The maps are copied into vectors to reach stops by index. If one list is longer, the other
    // must not be empty, since its back() supplies the padding; lerpValue sees to that.
    const std::vector<std::pair<uint32_t, T>> as(a.begin(), a.end());
    const std::vector<std::pair<uint32_t, T>> bs(b.begin(), b.end());
    const float end = static_cast<float>(GradientProperty::kKeyScale);
    const size_t n = std::max(as.size(), bs.size());
    for (size_t i = 0; i < n; ++i) {
        uint32_t key;
        if (i < as.size() && i < bs.size()) {
            const uint32_t ka = as[i].first;
            const uint32_t kb = bs[i].first;
            // Equal keys bypass float arithmetic, which could shift a large key. Otherwise stops
            // at 0.2 and 0.6 meet at 0.4 for t 0.5. If two pairs arrive at the same key, the later
            // one replaces the earlier, so the result can have fewer stops than n.
            key = ka == kb ? ka : blendKey(keyAsFloat(ka) * (1.0f - t) + keyAsFloat(kb) * t);
            out[key] = mix(as[i].second, bs[i].second);
        } else if (i < as.size()) {
            const uint32_t ka = as[i].first;
            // An unpaired stop of a slides towards the end as t grows: from 0.5 it reaches 0.75 at
            // t 0.5, while its payload blends into b's last one.
            key = ka == GradientProperty::kKeyScale ? ka : blendKey(keyAsFloat(ka) * (1.0f - t) + end * t);
            out[key] = mix(as[i].second, bs.back().second);
        } else {
            const uint32_t kb = bs[i].first;
            // The mirror case: a surplus stop of b starts at the end with a's last payload at t 0
            // and arrives at kb at t 1.
            key = kb == GradientProperty::kKeyScale ? kb : blendKey(keyAsFloat(kb) * t + end * (1.0f - t));
            out[key] = mix(as.back().second, bs[i].second);
        }
    }
}

} // namespace

std::shared_ptr<PropertyValue> GradientProperty::lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const
{
    const GradientData* b = dataOf(other);
    if (!b) {
        JXLogError("GradientProperty lerp failed because of wrong type");
        return std::make_shared<GradientProperty>();
    }
    const GradientData& a = *value();
    // Besides having nothing to blend, an empty list would break the padding in pairStops.
    if (a.colorStops.empty() || b->colorStops.empty()) {
        JXLogError("Empty gradient color");
        return std::make_shared<GradientProperty>();
    }
    // Only colours use the clamped tc. Keys and opacities follow the raw t, so an overshooting t
    // of 1.2 carries a stop from 0.2 past 0.6 to 0.68.
    const float tc = std::min(1.0f, std::max(0.0f, t));
    GradientData out;
    pairStops(
        a.colorStops, b->colorStops, t,
        [tc](const ColorT<float>& x, const ColorT<float>& y) {
            return ColorT<float>(x.r * (1.0f - tc) + y.r * tc, x.g * (1.0f - tc) + y.g * tc,
                x.b * (1.0f - tc) + y.b * tc, x.a * (1.0f - tc) + y.a * tc);
        },
        out.colorStops);
    // A side without opacity stops is opaque: it takes part as one opaque stop at the start.
    const std::map<uint32_t, float> opaque = {{0u, 1.0f}};
    // With no opacity stops on either side the step is skipped. If only b has them, say 0.5 at the
    // start and 0 at the end, t 0.5 gives 0.75 and 0.5, because the single opaque stop is also the
    // padding.
    if (!a.alphaStops.empty() || !b->alphaStops.empty()) {
        pairStops(
            a.alphaStops.empty() ? opaque : a.alphaStops, b->alphaStops.empty() ? opaque : b->alphaStops, t,
            [t](float x, float y) { return x == y ? x : x * (1.0f - t) + y * t; }, out.alphaStops);
    }
    return std::make_shared<GradientProperty>(out);
}

} // namespace Core
} // namespace NQVideoEngine
