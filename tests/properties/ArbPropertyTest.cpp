/*
 * Checks the property values that hold structured data instead of plain numbers: gradients, colour
 * wheels, colour curves and channel ranges. They are made by match name through a registry, filled
 * from JSON, blended with lerpValue and finally used as keyframe values in a stream. Results are
 * mostly compared as JSON text, which covers reading and writing together. The kinds differ in how
 * they treat partial input, a blend partner of another kind and progress outside 0 to 1, and the
 * cases pin those differences down.
 */
#include "PropertyTestUtil.h"

#include "properties/ArbPropertyManager.h"
#include "properties/ChannelRangeProperty.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/GradientProperty.h"
#include "properties/KeyframeStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::jsonValue;
using nqtest::parse;

namespace {

// Starts from a new gradient without stops, so the result holds just what the JSON gave. That
// matters because fromJson adds to the stops already held.
std::shared_ptr<GradientProperty> gradient(const char* json)
{
    auto g = std::make_shared<GradientProperty>();
    g->fromJson(parse(json));
    return g;
}

} // namespace

TEST(ArbPropertyTest, RegistryMakesFreshDefaultsByMatchName)
{
    struct Case {
        const char* name;
        int type;
        const char* json;
    };
    const char* curve = R"({"s":[{"p":[[0.0,1.0],[1.0,0.0]]},{"p":[[0.0,1.0],[1.0,0.0]]},{"p":[[0.0,1.0],[1.0,0.0]]},)"
                        R"({"p":[[0.0,1.0],[1.0,0.0]]},{"p":[[0.0,1.0],[1.0,0.0]]}]})";
    // Each channel starts 1.0 after the one before, and its fade-out is the next one's fade-in:
    // red falls from 0.25 to 0.75 while yellow rises over the same span. The scale wraps by 6 past
    // 3, so cyan's "o" is 3.25 - 6 = -2.75.
    const char* ranges
        = R"({"r":{"s":-0.75,"i":-0.25,"o":0.25,"e":0.75},"y":{"s":0.25,"i":0.75,"o":1.25,"e":1.75},)"
          R"("g":{"s":1.25,"i":1.75,"o":2.25,"e":2.75},"c":{"s":2.25,"i":2.75,"o":-2.75,"e":-2.25},)"
          R"("b":{"s":-2.75,"i":-2.25,"o":-1.75,"e":-1.25},"m":{"s":-1.75,"i":-1.25,"o":-0.75,"e":-0.25}})";
    const Case cases[] = {
        {"ADBE Vector Grad Colors", 0, R"({"c":[],"a":[]})"},
        {"JX_Color_Wheel-0001", 7, "[0.0,0.0,0.0,0.0,0.0,0.0]"},
        {"JX_Color_Studio-0106", 7, "[0.0,0.0,0.0,0.0,0.0,0.0]"},
        {"JX_Color_Curve-0003", 7, curve},
        {"JX_Color_Studio-0014", 7, curve},
        {"JX_Hue_Saturation_New-0002", 7, ranges},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ArbPropertyManager::Support(c.name));
        const auto a = ArbPropertyManager::Get(c.name);
        const auto b = ArbPropertyManager::Get(c.name);
        ASSERT_TRUE(a);
        EXPECT_NE(a, b) << "every call makes a new value";
        EXPECT_EQ(a->type(), c.type);
        EXPECT_EQ(jsonValue(*a), c.json);
        EXPECT_EQ(jsonValue(*a->copy()), c.json);
        // type() is 7 for wheel, curve and range alike, so it cannot tell them apart. The typeid
        // comparison shows that copy() keeps the concrete class.
        EXPECT_EQ(typeid(*a->copy()), typeid(*a));
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<GradientProperty>(ArbPropertyManager::Get("ADBE Vector Grad Colors")));
    // Match names are case-sensitive.
    EXPECT_FALSE(ArbPropertyManager::Support("adbe vector grad colors"));
    EXPECT_EQ(ArbPropertyManager::Get("JX_Unknown"), nullptr);

    ArbPropertyManager::RegArb({"JX_Test-A", "JX_Test-B"}, &ColorWheelProperty::creatObjFunc);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorWheelProperty>(ArbPropertyManager::Get("JX_Test-B")));
    // Registering a name again replaces its factory: "JX_Test-B" made wheels before and makes
    // channel ranges from here on.
    ArbPropertyManager::RegArb({"JX_Test-B"}, &ChannelRangeProperty::creatObjFunc);
    EXPECT_TRUE(std::dynamic_pointer_cast<ChannelRangeProperty>(ArbPropertyManager::Get("JX_Test-B")));
    // An empty name list must be accepted without effect.
    ArbPropertyManager::RegArb({}, &ColorWheelProperty::creatObjFunc);
}

TEST(ArbPropertyTest, GradientJson)
{
    // Stops are flat number lists: four per colour stop (position, red, green, blue) and two per
    // opacity stop (position, opacity).
    const auto g = gradient(R"({"c":[0,1,0,0, 1,0,0,1],"a":[0,1, 1,0.5]})");
    const GradientProperty::GradientData& d = *g->value();
    ASSERT_EQ(d.colorStops.size(), 2u);
    EXPECT_EQ(d.colorStops.at(0), ColorT<float>(1, 0, 0, 1));
    // Positions become integer keys in ten-thousandths, so 1 is key 10000. The colour's fourth
    // component is not in the JSON and is set to 1.
    EXPECT_EQ(d.colorStops.at(10000), ColorT<float>(0, 0, 1, 1));
    EXPECT_EQ(d.alphaStops.at(10000), 0.5f);
    EXPECT_EQ(jsonValue(*g), R"({"c":[0.0,1.0,0.0,0.0,1.0,0.0,0.0,1.0],"a":[0.0,1.0,1.0,0.5]})");

    struct Case {
        const char* json;
        const char* written;
    };
    // Covers input that is only partly usable. 0.33335 lands on key 3333 and is written as 0.3333;
    // the three numbers left after it are not a whole stop and are dropped. In the second case
    // -0.5 and -1e300 both clamp to key 0, where the later stop wins. A stop containing a string
    // or null is skipped while its neighbours stay, and a member or root of the wrong kind gives
    // no stops.
    const Case cases[] = {
        {R"({"c":[0.33335,1,1,1, 0.5,1,1]})", R"({"c":[0.3333,1.0,1.0,1.0],"a":[]})"},
        // Positions out of range are clamped before they become unsigned keys.
        {R"({"c":[-0.5,1,0,0, 1e300,0,1,0, -1e300,0,0,1],"a":[2,0.25]})",
            R"({"c":[0.0,0.0,0.0,1.0,1.0,0.0,1.0,0.0],"a":[1.0,0.25]})"},
        {R"({"c":[0.5,"1",0,0, 0.25,1,1,1],"a":{"x":1}})", R"({"c":[0.25,1.0,1.0,1.0],"a":[]})"},
        {R"({"c":"none","a":[0.5,null,0.75,1]})", R"({"c":[],"a":[0.75,1.0]})"},
        {R"([0,1,0,0])", R"({"c":[],"a":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(jsonValue(*gradient(c.json)), c.written);
    }
    // Reading adds to the stops already held.
    auto more = gradient(R"({"c":[0,1,1,1]})");
    // Key 0 exists already and is overwritten with black; key 10000 is new. Nothing is cleared
    // first.
    more->fromJson(parse(R"({"c":[0,0,0,0, 1,1,1,1]})"));
    EXPECT_EQ(jsonValue(*more), R"({"c":[0.0,0.0,0.0,0.0,1.0,1.0,1.0,1.0],"a":[]})");

    uint32_t key = 7;
    // NaN has no position to clamp to, so it is refused and the key keeps its 7. The tiny negative
    // number below is clamped to 0 and counts as a success.
    EXPECT_FALSE(GradientProperty::positionKey(std::nan(""), key));
    EXPECT_EQ(key, 7u);
    EXPECT_TRUE(GradientProperty::positionKey(-1e-9, key));
    EXPECT_EQ(key, 0u);
}

TEST(ArbPropertyTest, GradientLerp)
{
    const auto a = gradient(R"({"c":[0,1,0,0, 1,0,0,1],"a":[0,1, 1,1]})");
    // One colour stop more than A, to show the pairing: stops are matched by order, not by
    // position.
    const auto b = gradient(R"({"c":[0,0,1,0, 0.5,0,1,0, 1,0,1,0],"a":[0,0.5, 1,0.5]})");
    auto mid = std::dynamic_pointer_cast<GradientProperty>(a->lerpValue(b, 0.5f));
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->type(), 0);
    const auto& stops = mid->value()->colorStops;
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops.count(0), 1u);
    // The second stops pair up at 1 and 0.5, so halfway they meet at (10000 + 5000) / 2 = 7500.
    EXPECT_EQ(stops.count(7500), 1u);
    EXPECT_EQ(stops.at(10000), ColorT<float>(0, 0.5f, 0.5f, 1)) << "B's third stop pairs with A's last";
    EXPECT_EQ(mid->value()->alphaStops.at(0), 0.75f);

    // Past 1: colours as at 1, positions move on.
    auto over = std::dynamic_pointer_cast<GradientProperty>(
        gradient(R"({"c":[0.2,1,0,0, 1,0,0,1]})")->lerpValue(gradient(R"({"c":[0.4,0,1,0, 1,0,1,0]})"), 1.5f));
    ASSERT_TRUE(over);
    // 0.2 + (0.4 - 0.2) * 1.5 = 0.5, key 5000. The colour is B's pure green, not a value beyond
    // it.
    EXPECT_EQ(over->value()->colorStops.begin()->first, 5000u);
    EXPECT_EQ(over->value()->colorStops.begin()->second, ColorT<float>(0, 1, 0, 1));
    // Far below 0 a key would turn negative: it stops at 0 instead of wrapping around.
    auto under = std::dynamic_pointer_cast<GradientProperty>(
        gradient(R"({"c":[0.1,1,0,0, 1,0,0,1]})")->lerpValue(gradient(R"({"c":[0.9,0,1,0, 1,0,1,0]})"), -5.0f));
    ASSERT_TRUE(under);
    // 0.1 + (0.9 - 0.1) * -5 = -3.9, which has no unsigned key.
    EXPECT_EQ(under->value()->colorStops.begin()->first, 0u);

    // One side without opacity stops counts as opaque.
    auto half = std::dynamic_pointer_cast<GradientProperty>(a->lerpValue(gradient(R"({"c":[0,0,0,0]})"), 0.5f));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->value()->alphaStops.at(0), 1.0f);

    // Wrong kind or no colour stops: an empty gradient (and an error line).
    const std::shared_ptr<PropertyValue> others[] = {nullptr, std::make_shared<PropertyValue>(1.0), gradient("{}")};
    for (const auto& other : others) {
        auto out = std::dynamic_pointer_cast<GradientProperty>(a->lerpValue(other, 0.5f));
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->value()->colorStops.empty());
    }
}

TEST(ArbPropertyTest, ColorWheel)
{
    ColorWheelProperty a;
    a.fromJson(parse("[0.1, 0.5, 0, 1, 3.0]"));
    // Values are stored as float and written as double, which is why 0.1 shows its float rounding.
    // The missing sixth number leaves the default 0.
    EXPECT_EQ(jsonValue(a), "[0.10000000149011612,0.5,0.0,1.0,3.0,0.0]");
    ColorWheelProperty b;
    b.fromJson(parse("[6.0, 1, 2.0, 1, 3.0, 2]"));
    const auto mid = std::dynamic_pointer_cast<ColorWheelProperty>(a.lerpValue(b.copy(), 0.5f));
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->type(), 7);
    const float* v = mid->value()->values;
    // From 0.1 to 6.0 is 5.9, more than half a turn, so 6.0 is taken as 6.0 - 2π, about -0.283.
    // The middle is then about -0.092, and it is not brought back into 0 to 2π.
    EXPECT_FLOAT_EQ(v[0], 0.1f * 0.5f + (6.0f - 6.2831855f) * 0.5f) << "the short way round";
    EXPECT_FLOAT_EQ(v[1], 0.75f);
    // A plain blend of 0 and 2 would give 1. The last value goes from 0 to 2 as well but does give
    // 1, so the rule for zero does not apply to it.
    EXPECT_EQ(v[2], 2.0f) << "a zero angle takes the other";
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_EQ(v[4], 3.0f);
    EXPECT_FLOAT_EQ(v[5], 1.0f);

    ColorWheelProperty kept;
    kept.fromJson(parse("[1, \"x\", 3, 4, 5, 6, 7, 8]"));
    // The string leaves its slot at 0 without shifting the later numbers, and those after the
    // sixth are ignored.
    EXPECT_EQ(jsonValue(kept), "[1.0,0.0,3.0,4.0,5.0,6.0]");
    kept.fromJson(parse("[]"));
    kept.fromJson(parse("{\"a\":1}"));
    // An empty array or an object changes nothing; the earlier values stay.
    EXPECT_EQ(jsonValue(kept), "[1.0,0.0,3.0,4.0,5.0,6.0]");

    const auto wrong
        = std::dynamic_pointer_cast<ColorWheelProperty>(kept.lerpValue(std::make_shared<GradientProperty>(), 0.5f));
    ASSERT_TRUE(wrong);
    // The result is a default wheel, not a copy of the values held by "kept". Channel ranges
    // behave differently in the same situation.
    EXPECT_EQ(jsonValue(*wrong), "[0.0,0.0,0.0,0.0,0.0,0.0]");
}

TEST(ArbPropertyTest, CurvesHoldAndChannelRangesBlend)
{
    ColorCurveProperty curve;
    // Broken points are dropped one by one: the first curve keeps [0,0] and loses the point with a
    // string and the one with a single number. An empty "p" does clear its curve, whereas the
    // entry 5 leaves the two default points. In [1,1,9] the third number is ignored.
    curve.fromJson(parse(R"({"s":[{"p":[[0,0],[0.5,"x"],[1]]},5,{"p":[]},{"p":[[0.25,0.75],[1,1,9]]}]})"));
    const auto& curves = curve.value()->curves;
    EXPECT_EQ(curves[0].points.size(), 1u);
    EXPECT_EQ(curves[1].points.size(), 2u) << "an entry that is not an object keeps its curve";
    EXPECT_TRUE(curves[2].points.empty());
    ASSERT_EQ(curves[3].points.size(), 2u);
    EXPECT_EQ(curves[3].points[1], Vec2T<double>(1, 1));
    ColorCurveProperty back;
    back.fromJson(parse(jsonValue(curve)));
    EXPECT_EQ(jsonValue(back), jsonValue(curve));

    const auto other = std::make_shared<ColorCurveProperty>();
    // Curves do not blend. At 1 the very same object as "other" comes back, since shared pointers
    // compare by address; at 0.999 the result still has this curve's values.
    EXPECT_EQ(curve.lerpValue(other, 1.0f), other);
    const auto held = curve.lerpValue(other, 0.999f);
    EXPECT_NE(held, other);
    EXPECT_EQ(jsonValue(*held), jsonValue(curve));

    ChannelRangeProperty range;
    // Partial input again: "i" is not a number and "y" is not an object, so both keep their
    // defaults. "m" is the last channel, index 5.
    range.fromJson(parse(R"({"r":{"s":-1,"i":"x"},"y":3,"m":{"e":0.5}})"));
    EXPECT_EQ(range.value()->ranges[0].start, -1.0f);
    EXPECT_EQ(range.value()->ranges[0].in, -0.25f);
    EXPECT_EQ(range.value()->ranges[5].end, 0.5f);
    EXPECT_EQ(range.value()->ranges[1].start, 0.25f);
    const auto plain = std::make_shared<ChannelRangeProperty>();
    EXPECT_EQ(range.lerpValue(plain, 1.0f), plain);
    const auto mid = std::dynamic_pointer_cast<ChannelRangeProperty>(range.lerpValue(plain, 0.5f));
    ASSERT_TRUE(mid);
    // Halfway between -1 and the default -0.75. These numbers are exact in binary, so plain
    // equality is enough.
    EXPECT_EQ(mid->value()->ranges[0].start, -0.875f);
    EXPECT_EQ(mid->value()->ranges[0].end, 0.75f);
    const auto unlike = range.lerpValue(std::make_shared<PropertyValue>(1.0), 0.5f);
    ASSERT_TRUE(unlike);
    EXPECT_EQ(jsonValue(*unlike), jsonValue(range)) << "another kind: a copy of this value";
}

TEST(ArbPropertyTest, ArbitraryValuesInKeyframeStreams)
{
    KeyframeStream s("ADBE Vector Grad Colors", "Colors", 0);
    // Keyframe times are in milliseconds, while the JSON below has seconds: 1000 is written as
    // 1.0.
    s.addKeyframe(0, *gradient(R"({"c":[0,1,0,0, 1,1,0,0]})"), kInterpolatorLinear);
    s.addKeyframe(1000, *gradient(R"({"c":[0,0,0,1, 1,0,0,1]})"), kInterpolatorLinear);
    const auto mid = std::dynamic_pointer_cast<GradientProperty>(s.progress(500));
    ASSERT_TRUE(mid) << "keyframes keep the derived kind";
    EXPECT_EQ(mid->value()->colorStops.at(0), ColorT<float>(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(nqtest::jsonStream(s),
        R"({"m":"ADBE Vector Grad Colors","d":"Colors","g":0,"f":1,"t":0,"k":[{"t":0.0,"v":{"c":[0.0,1.0,0.0,)"
        R"(0.0,1.0,1.0,0.0,0.0],"a":[]},"i":1},{"t":1.0,"v":{"c":[0.0,0.0,0.0,1.0,1.0,0.0,0.0,1.0],"a":[]},)"
        R"("i":1}]})");
    // Shifting keyframes leaves values that cannot be added as they are.
    s.setKeyframesDifference(PropertyValue(1.0));
    // The offset is a plain number, which cannot be added to a gradient. The keyframe must keep
    // its gradient and not turn into a number.
    EXPECT_TRUE(std::dynamic_pointer_cast<GradientProperty>(s.keyframes().at(0)->value()));

    KeyframeStream copy(s);
    EXPECT_TRUE(std::dynamic_pointer_cast<GradientProperty>(copy.keyframes().at(1000)->value()));
    // The copied stream has value objects of its own, so changing a value in one stream does not
    // reach the other.
    EXPECT_NE(copy.keyframes().at(1000)->value(), s.keyframes().at(1000)->value());
}
