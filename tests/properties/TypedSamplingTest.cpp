/*
 * Samples keyframe streams into typed variables and checks conversion, change detection, JSON and
 * the check on sampled values. LoadValueForTime takes the stream, a time in milliseconds and a
 * pointer to the caller's variable, compares the sampled value with the one held there and returns
 * whether it counts as changed. A stream with a sample check delivers its fallback in place of a
 * value it refuses and logs a warning, which the tests see by capturing the log. Streams also live
 * in named groups and collectors, which find them by name, poll them for changes and recreate them
 * for copies.
 */
#include "PropertyTestUtil.h"

#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedStreamCollector.h"
#include "properties/PLPathData.h"
#include "properties/StreamTable.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::jsonStream;
using nqtest::parse;

namespace {

// Without keyframes a stream samples its default value, so the tests can pass time 0. The stream
// takes its type from the value.
std::shared_ptr<KeyframeStream> constant(const PropertyValue& v)
{
    auto s = std::make_shared<KeyframeStream>("s", "", v.type());
    s->setDefaultValue(v);
    return s;
}

} // namespace

TEST(TypedSamplingTest, NumbersTable)
{
    // One layout serves the four tables below, so numbers are held as double and cast to the type
    // under test. The bool table has no use for the flag and its loop does not pass it.
    struct Case {
        const char* what;
        double value;
        double old;
        bool flag; // oneBased or percent
        double stored;
        bool changed;
    };
    // With the flag set the number is truncated and then reduced by one: 3.9 becomes 3 and is
    // stored as 2, which equals the old value. The smallest int has no predecessor, so it stays
    // where it is instead of overflowing, and -2147483647 lands on it exactly.
    const Case ints[] = {
        {"one-based", 3.0, 0, true, 2, true},
        {"truncated before subtracting", 3.9, 2, true, 2, false},
        {"negative truncates toward zero", -2.7, 0, false, -2, true},
        {"huge saturates", 1e300, 0, false, std::numeric_limits<int>::max(), true},
        {"hugely negative menu saturates", -1e300, 0, true, std::numeric_limits<int>::min(), true},
        {"menu at the lower limit stays there", -2147483648.0, 0, true, std::numeric_limits<int>::min(), true},
        {"menu one above the lower limit", -2147483647.0, 0, true, std::numeric_limits<int>::min(), true},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.what);
        int v = static_cast<int>(c.old);
        EXPECT_EQ(KeyframeStream::LoadValueForTime(constant(PropertyValue(c.value)), 0, &v, c.flag), c.changed);
        EXPECT_EQ(v, c.stored);
    }
    // Percent divides by 100, so 50 is stored as 0.5. NaN differs even from itself and is reported
    // as changed although the variable already held NaN.
    const Case floats[] = {
        {"percent", 50, 0, true, 0.5, true},
        {"same value", 50, 0.5, true, 0.5, false},
        {"2e-6 apart", 0.500002, 0.5, false, 0.500002, true},
        {"1e-7 apart", 0.5000001, 0.5, false, 0.5000001, false},
        {"NaN", std::nan(""), std::nan(""), false, std::nan(""), true},
    };
    for (const Case& c : floats) {
        SCOPED_TRACE(c.what);
        float v = static_cast<float>(c.old);
        EXPECT_EQ(KeyframeStream::LoadValueForTime(constant(PropertyValue(c.value)), 0, &v, c.flag), c.changed);
        // NaN would fail the equality check below and needs a test of its own.
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_FLOAT_EQ(v, static_cast<float>(c.stored));
        }
    }
    // 0.2500005 is 5e-7 away from 0.25 and counts as unchanged, but it is stored all the same. The
    // result thus says whether the change matters, not whether the variable was written.
    const Case doubles[] = {
        {"percent", 25, 0, true, 0.25, true},
        {"within 1e-6", 0.2500005, 0.25, false, 0.2500005, false},
        {"beyond 1e-6", 0.250002, 0.25, false, 0.250002, true},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.what);
        double v = c.old;
        EXPECT_EQ(KeyframeStream::LoadValueForTime(constant(PropertyValue(c.value)), 0, &v, c.flag), c.changed);
        EXPECT_DOUBLE_EQ(v, c.stored);
    }
    // Nothing but zero is false: 0.25 is not truncated first, and NaN is true because it compares
    // unequal to zero.
    const Case bools[] = {
        {"zero", 0.0, 1, false, 0, true},
        {"a quarter", 0.25, 0, false, 1, true},
        {"NaN is true", std::nan(""), 1, false, 1, false},
    };
    for (const Case& c : bools) {
        SCOPED_TRACE(c.what);
        bool v = c.old != 0;
        EXPECT_EQ(KeyframeStream::LoadValueForTime(constant(PropertyValue(c.value)), 0, &v), c.changed);
        EXPECT_EQ(v, c.stored != 0);
    }
}

TEST(TypedSamplingTest, VectorsColoursTextsAndPaths)
{
    Vec2T<float> v2(1, 2);
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(constant(PropertyValue(Vec2T<float>(1, 2), true)), 0, &v2));
    // A difference of about 1e-5 in one component is enough for a change.
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(Vec2T<float>(1, 2.00001f), true)), 0, &v2));
    EXPECT_EQ(v2.y, 2.00001f);
    Vec3T<float> v3(1, 2, 3);
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(Vec3T<float>(1, 2, 4), false)), 0, &v3));
    EXPECT_EQ(v3.z, 4);

    // Three channels differ here and the result is still false, because the old and the new colour
    // each have a negative channel.
    ColorT<float> c(-1, -1, -1, -1);
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(constant(PropertyValue(ColorT<float>(-1, 0.5f, 0.5f, 1))), 0, &c))
        << "both colours have a negative channel";
    EXPECT_EQ(c, ColorT<float>(-1, 0.5f, 0.5f, 1)) << "the new colour is stored all the same";
    c = ColorT<float>(0, 0, 0, 1);
    // The alpha differs by about 2e-6, which counts as a change when no channel is negative.
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(ColorT<float>(0, 0, 0, 1.000002f))), 0, &c));

    std::string text = "same";
    const char* data = text.data();
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(constant(PropertyValue("same")), 0, &text));
    EXPECT_EQ(text.data(), data) << "an equal text is left untouched";
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue("other")), 0, &text));
    EXPECT_EQ(text, "other");

    PLPathData path;
    path.points.push_back({{1, 1}, {0, 0}, {0, 0}});
    path.commands = {0};
    PLPathData held = path;
    // Equality ignores the commands, so they can serve as a marker: 1 stays while the paths are
    // equal, and 0 arrives once closed differs and the path is copied.
    held.commands = {1};
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(constant(PropertyValue(path)), 0, &held));
    EXPECT_EQ(held.commands[0], 1) << "equal paths (commands aside) are not copied";
    path.closed = true;
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(path)), 0, &held));
    EXPECT_TRUE(held.closed);
    EXPECT_EQ(held.commands[0], 0);
}

TEST(TypedSamplingTest, KeyframeStreamJsonExample)
{
    // "t" has two meanings: on the stream it is the value type, inside a keyframe the time in
    // seconds. "e" and "s" hold the in and out values of easing and spatial tangents, and the
    // linear keyframe leaves both out.
    const char* example = R"({"m":"ADBE Position","d":"Position","g":0,"f":1,"t":3,"k":[{"t":0.0,"v":[0.0,0.0],)"
                          R"("i":32,"e":[0.0,0.0,0.5,0.0],"s":[0.0,0.0,0.0,10.0,0.0,0.0]},{"t":0.5,"v":[100.0,0.0],)"
                          R"("i":1}]})";
    KeyframeStream s("ADBE Position", "Position", PropertyValue::kSpatial2D);
    // The spatial tangents have three components even for a two-dimensional value, hence the six
    // numbers in "s".
    s.addKeyframeForSpatial(0, PropertyValue(Vec2T<float>(0, 0), true), Vec2T<float>(0, 0), Vec2T<float>(0.5f, 0),
        Vec3T<float>(0, 0, 0), Vec3T<float>(10, 0, 0));
    // Times are passed in milliseconds and written in seconds, so 500 appears as 0.5.
    s.addKeyframe(500, PropertyValue(Vec2T<float>(100, 0), true), kInterpolatorLinear);
    EXPECT_EQ(jsonStream(s), example);

    const auto back = std::dynamic_pointer_cast<KeyframeStream>(nqtest::readStreamTree(parse(example)));
    ASSERT_TRUE(back);
    EXPECT_EQ(jsonStream(*back), example);
    EXPECT_EQ(back->keyframeSize(), 2u);
    // Covers the first keyframe, two times between, the last millisecond before the second
    // keyframe, that keyframe itself and a time past the end.
    for (long long ms : {0, 125, 250, 499, 500, 900}) {
        EXPECT_EQ(back->progress(ms)->vec2(), s.progress(ms)->vec2()) << ms;
    }

    KeyframeStream one("m", "", PropertyValue::kOneD);
    one.addKeyframe(1500, PropertyValue(2.0), kInterpolatorLinear);
    EXPECT_EQ(jsonStream(one), R"({"m":"m","d":"","g":0,"f":1,"t":5,"k":[{"t":1.5,"v":2.0,"i":1}]})");
}

TEST(TypedSamplingTest, StreamTreeJsonExample)
{
    // A stream without keyframes writes its default value as "v" in place of the list "k".
    const char* example = R"({"m":"JX_Add_Background_Pass","d":"","g":1,"f":1,"gs":[{"m":"JX_Background-0001",)"
                          R"("d":"Blur Amount","g":0,"f":1,"t":5,"v":2.0},{"m":"JX_Background-0002","d":"Color",)"
                          R"("g":0,"f":1,"t":6,"v":[1.0,1.0,1.0,1.0]}]})";
    NamedStreamCollector pass("JX_Add_Background_Pass", "");
    // Added in the reverse of the expected order: the root group sorts by match name, so 0001 is
    // written first.
    pass.rootStream()->addKeyframeStream("JX_Background-0002", "Color", 6)->setDefaultValue(ColorT<float>(1, 1, 1, 1));
    pass.rootStream()->addKeyframeStream("JX_Background-0001", "Blur Amount", 5)->setDefaultValue(PropertyValue(2.0));
    EXPECT_EQ(jsonStream(*pass.rootStream()), example);

    const auto back = std::dynamic_pointer_cast<NamedGroupStream>(nqtest::readStreamTree(parse(example)));
    ASSERT_TRUE(back);
    EXPECT_EQ(jsonStream(*back), example);
    ASSERT_EQ(back->streamSize(), 2u);
    const auto blur = back->getKeyframeStreamByMatchName("JX_Background-0001");
    ASSERT_TRUE(blur);
    // Reading the tree must also set the parent pointers, not just fill the list.
    EXPECT_EQ(blur->parent(), back.get());
    EXPECT_EQ(blur->valueType(), 5);
    EXPECT_EQ(blur->progress(0)->number(), 2.0);
    // This lookup goes by the display name, the one above by the match name.
    EXPECT_EQ(back->getKeyframeStreamByName("Color")->progress(0)->color(), ColorT<float>(1, 1, 1, 1));
}

TEST(TypedSamplingTest, CollectorSeesDefaultValueEditsAndCopiesRecreateStreams)
{
    NamedStreamCollector owner("JX_Pass", "");
    auto blur = owner.rootStream()->addKeyframeStream("JX_Blur", "Blur", 5);
    auto colour = owner.rootStream()->addKeyframeStream("JX_Color", "Color", 6);
    blur->setDefaultValue(PropertyValue(1.0));
    // The streams just added start marked, so the owner has to be unmarked before an edit can be
    // told apart.
    owner.handleChanged();
    EXPECT_FALSE(owner.stateChanged());
    // The edit is made on the stream alone. The owner finds it by asking, and its handleChanged
    // reaches down to unmark the stream again.
    blur->setDefaultValue(PropertyValue(3.0));
    EXPECT_TRUE(owner.stateChanged());
    owner.handleChanged();
    EXPECT_FALSE(blur->stateChanged());

    // Copying a collector leaves the new root empty. Its owner adds the streams one by one with
    // addKeyframeStreamByCopy, which brings names, types and values along.
    NamedStreamCollector copy(owner);
    EXPECT_EQ(copy.rootStream()->streamSize(), 0u);
    auto blurCopy = copy.rootStream()->addKeyframeStreamByCopy(blur);
    auto colourCopy = copy.rootStream()->addKeyframeStreamByCopy(colour);
    EXPECT_EQ(copy.rootStream()->streamSize(), 2u);
    EXPECT_EQ(jsonStream(*copy.rootStream()), jsonStream(*owner.rootStream()));
    // The copied stream has a value of its own: 9 stays out of the original, which keeps 3, and
    // marks just the collector that holds the copy.
    blurCopy->setDefaultValue(PropertyValue(9.0));
    EXPECT_EQ(blur->defaultValue()->number(), 3.0);
    EXPECT_FALSE(owner.stateChanged());
    EXPECT_TRUE(copy.stateChanged());
}

namespace {

// The number of warning lines standard output got while fn ran.
template <class Fn> int warnings(Fn fn)
{
    const std::string log = nqtest::captureLog(fn);
    int lines = 0;
    // Counts the marks, not line breaks. Going on one character past the last hit keeps the loop
    // from finding the same mark again.
    for (size_t at = log.find("[WARN]"); at != std::string::npos; at = log.find("[WARN]", at + 1)) {
        ++lines;
    }
    return lines;
}

} // namespace

TEST(TypedSamplingTest, ACheckedStreamSamplesItsDefaultInPlaceOfANumberItCannotDrawLoggedOnceARun)
{
    auto stream = constant(PropertyValue(3.0));
    // The fallback is 5 and the range runs from 0 to 10 with both ends allowed, as the steps with
    // 10 and 0 show.
    stream->setSampleCheck(PropertyValue(5.0), 0, 10);
    const double nan = std::nan("");
    // Values set one after the other: what the float member holds and how many lines each sampling logged.
    const struct {
        double value;
        float sampled;
        int logged;
    } steps[] = {
        {3, 3, 0},
        {nan, 5, 1},
        {HUGE_VAL, 5, 0},
        {12, 5, 0},
        {10, 10, 0},
        {-1, 5, 1},
        {-1, 5, 0},
        {1e39, 5, 0},
        {0, 0, 0},
        {1e39, 5, 1},
    };
    // A run of refused values logs once, at its start. NaN logs, infinity and 12 follow in
    // silence, and the accepted 10 ends the run. The first -1 logs again, the next two values do
    // not, and after the accepted 0 the last 1e39 logs once more.
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        stream->setDefaultValue(PropertyValue(s.value));
        // -7 is no expected result, so a sampling that stores nothing would show.
        float got = -7;
        EXPECT_EQ(warnings([&] { KeyframeStream::LoadValueForTime(stream, 0, &got, false); }), s.logged);
        EXPECT_EQ(got, s.sampled);
        const double own = stream->defaultValue()->number();
        // NaN is unequal to itself, so two NaNs have to be matched separately.
        EXPECT_TRUE(own == s.value || (std::isnan(own) && std::isnan(s.value))) << "the stream keeps its own value";
    }
    // Blended between keyframes: the value at each time is checked.
    stream->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    // The line rises from 0 to 20 in 1000 ms, which gives 5 at 250, 8 at 400 and 15 at 750. The 8
    // cannot be mistaken for the fallback 5, and 15 exceeds the upper limit although both range
    // and fallback stay as set above.
    stream->addKeyframe(1000, PropertyValue(20.0), kInterpolatorLinear);
    double got = 0;
    KeyframeStream::LoadValueForTime(stream, 250, &got, false);
    EXPECT_NEAR(got, 5.0, 1e-5);
    KeyframeStream::LoadValueForTime(stream, 400, &got, false);
    EXPECT_NEAR(got, 8.0, 1e-5);
    KeyframeStream::LoadValueForTime(stream, 750, &got, false);
    EXPECT_EQ(got, 5.0) << "15 lies outside";
    int menu = 0;
    // The fallback goes through the same conversion as a sampled value: 5 less one is 4.
    KeyframeStream::LoadValueForTime(stream, 750, &menu, true);
    EXPECT_EQ(menu, 4) << "the default, one-based";
}

TEST(TypedSamplingTest, EveryKindOfValueIsCheckedAndCopiesKeepTheCheck)
{
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    ColorWheelProperty::ColorWheelData wheels;
    wheels.values[3] = 0.5f;
    // Differs from the finite wheels in one entry, which is enough for the whole value to be
    // refused.
    ColorWheelProperty::ColorWheelData badWheels = wheels;
    badWheels.values[4] = inf;
    const struct {
        const char* what;
        // Held by pointer to the base class, since storing a ColorWheelProperty as a plain
        // PropertyValue would cut off its own data.
        std::shared_ptr<PropertyValue> fallback;
        std::shared_ptr<PropertyValue> value;
        bool kept;
    } cases[] = {
        {"a vector with one component not a number", std::make_shared<PropertyValue>(Vec2T<float>(1, 2), true),
            std::make_shared<PropertyValue>(Vec2T<float>(3, nan), true), false},
        {"a finite vector", std::make_shared<PropertyValue>(Vec2T<float>(1, 2), true),
            std::make_shared<PropertyValue>(Vec2T<float>(3, -4e30f), true), true},
        {"a 3-D point at infinity", std::make_shared<PropertyValue>(Vec3T<float>(1, 2, 3), false),
            std::make_shared<PropertyValue>(Vec3T<float>(0, 0, -inf), false), false},
        {"a colour with an infinite alpha", std::make_shared<PropertyValue>(ColorT<float>(0, 1, 0, 1)),
            std::make_shared<PropertyValue>(ColorT<float>(1, 1, 1, inf)), false},
        {"a layer index not a number", std::make_shared<PropertyValue>(2.0, PropertyValue::kLayerId),
            std::make_shared<PropertyValue>(static_cast<double>(nan), PropertyValue::kLayerId), false},
        {"colour wheels holding infinity", std::make_shared<ColorWheelProperty>(wheels),
            std::make_shared<ColorWheelProperty>(badWheels), false},
        {"finite colour wheels", std::make_shared<ColorWheelProperty>(), std::make_shared<ColorWheelProperty>(wheels),
            true},
        {"a text", std::make_shared<PropertyValue>("default"), std::make_shared<PropertyValue>("text"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = std::make_shared<KeyframeStream>("JX_Test-0001", "Test", c.value->type());
        // No range is given, so the check asks only for finite numbers: -4e30 passes, and a text
        // has nothing to refuse.
        stream->setSampleCheck(*c.fallback);
        stream->setDefaultValue(*c.value);
        // Copied after the check is set and before any sampling, so the copy has the check but has
        // logged nothing; it must log its own warning.
        const auto copy = std::make_shared<KeyframeStream>(*stream);
        for (const auto& s : {stream, copy}) {
            // Declared outside the lambda so that it outlives the reference whose address is kept
            // in sampled.
            std::shared_ptr<PropertyValue> made;
            const PropertyValue* sampled = nullptr;
            const int logged = warnings([&] { sampled = &s->checkedValueAt(0, made); });
            // Comparing written JSON lets one line serve the different kinds of value, colour
            // wheels included.
            EXPECT_EQ(nqtest::jsonValue(*sampled), nqtest::jsonValue(c.kept ? *c.value : *c.fallback));
            EXPECT_EQ(logged, c.kept ? 0 : 1);
        }
        // Without a check every value is sampled as it is.
        KeyframeStream plain("JX_Test-0002", "Plain", c.value->type());
        // Gets the same value but no check, so even a value refused above comes through unchanged.
        plain.setDefaultValue(*c.value);
        std::shared_ptr<PropertyValue> made;
        EXPECT_EQ(nqtest::jsonValue(plain.checkedValueAt(0, made)), nqtest::jsonValue(*c.value));
    }
}

TEST(TypedSamplingTest, DeclaredStreamsCheckAgainstTheirDeclaredDefaultAndRange)
{
    NamedGroupStream group("JX_Test", "");
    // 60 is the declared default. Default and limits are in the units of the stream, before
    // percent is divided by 100.
    StreamDeclaration percent("JX_Test-0001", "Amount", PropertyValue::kOneD, 60);
    percent.low = 0;
    percent.high = 10000;
    // Declares neither default nor range, so the fallback is zero and only finite numbers are
    // asked for.
    const StreamDeclaration point("JX_Test-0002", "Point", PropertyValue::kSpatial2D);
    const auto amount = percent.create(group);
    const auto where = point.create(group);
    amount->setDefaultValue(PropertyValue(20000.0));
    where->setDefaultValue(PropertyValue(Vec2T<float>(std::nanf(""), 1), true));
    float value = 0;
    // 20000 exceeds the upper limit of 10000, so the default 60 is sampled and comes out as 0.6.
    std::string log = nqtest::captureLog([&] { KeyframeStream::LoadValueForTime(amount, 0, &value, true); });
    EXPECT_FLOAT_EQ(value, 0.6f);
    // The message names the stream by match name and display name and gives the refused value with
    // the limits, so the source can be found from the log.
    EXPECT_NE(
        log.find("JX_Test-0001 (\"Amount\"): 20000 lies outside 0 to 10000; its default is used"), std::string::npos)
        << log;
    // Starts away from zero, so the check shows that the fallback was really written.
    Vec2T<float> at(5, 5);
    log = nqtest::captureLog([&] { KeyframeStream::LoadValueForTime(where, 0, &at); });
    EXPECT_EQ(at, Vec2T<float>(0, 0)) << "a stream declared without a default starts at zero";
    EXPECT_NE(log.find("JX_Test-0002 (\"Point\"): nan is not a finite number"), std::string::npos) << log;
    // A copy made through the declaration checks alike.
    NamedGroupStream other("JX_Test", "");
    // The copy takes over the refused 20000 along with the declared check. It logs a warning of
    // its own although the stream it was made from has already logged one.
    const auto copied = percent.copy(other, amount);
    log = nqtest::captureLog([&] { KeyframeStream::LoadValueForTime(copied, 0, &value, true); });
    EXPECT_FLOAT_EQ(value, 0.6f);
    EXPECT_NE(log.find("lies outside"), std::string::npos) << log;
}
