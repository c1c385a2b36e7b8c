#include "PropertyTestUtil.h"

#include "properties/KeyframeStream.h"
#include "properties/NamedStreamCollector.h"
#include "properties/PLPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace NQVideoEngine::Core;
using nqtest::jsonStream;
using nqtest::parse;

namespace {

std::shared_ptr<KeyframeStream> constant(const PropertyValue& v)
{
    auto s = std::make_shared<KeyframeStream>("s", "", v.type());
    s->setDefaultValue(v);
    return s;
}

} // namespace

TEST(TypedSamplingTest, NumbersTable)
{
    struct Case {
        const char* what;
        double value;
        double old;
        bool flag; // oneBased or percent
        double stored;
        bool changed;
    };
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
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_FLOAT_EQ(v, static_cast<float>(c.stored));
        }
    }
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
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(Vec2T<float>(1, 2.00001f), true)), 0, &v2));
    EXPECT_EQ(v2.y, 2.00001f);
    Vec3T<float> v3(1, 2, 3);
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(constant(PropertyValue(Vec3T<float>(1, 2, 4), false)), 0, &v3));
    EXPECT_EQ(v3.z, 4);

    ColorT<float> c(-1, -1, -1, -1);
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(constant(PropertyValue(ColorT<float>(-1, 0.5f, 0.5f, 1))), 0, &c))
        << "both colours have a negative channel";
    EXPECT_EQ(c, ColorT<float>(-1, 0.5f, 0.5f, 1)) << "the new colour is stored all the same";
    c = ColorT<float>(0, 0, 0, 1);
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
    const char* example = R"({"m":"ADBE Position","d":"Position","g":0,"f":1,"t":3,"k":[{"t":0.0,"v":[0.0,0.0],)"
                          R"("i":32,"e":[0.0,0.0,0.5,0.0],"s":[0.0,0.0,0.0,10.0,0.0,0.0]},{"t":0.5,"v":[100.0,0.0],)"
                          R"("i":1}]})";
    KeyframeStream s("ADBE Position", "Position", PropertyValue::kSpatial2D);
    s.addKeyframeForSpatial(0, PropertyValue(Vec2T<float>(0, 0), true), Vec2T<float>(0, 0), Vec2T<float>(0.5f, 0),
        Vec3T<float>(0, 0, 0), Vec3T<float>(10, 0, 0));
    s.addKeyframe(500, PropertyValue(Vec2T<float>(100, 0), true), kInterpolatorLinear);
    EXPECT_EQ(jsonStream(s), example);

    const auto back = std::dynamic_pointer_cast<KeyframeStream>(nqtest::readStreamTree(parse(example)));
    ASSERT_TRUE(back);
    EXPECT_EQ(jsonStream(*back), example);
    EXPECT_EQ(back->keyframeSize(), 2u);
    for (long long ms : {0, 125, 250, 499, 500, 900}) {
        EXPECT_EQ(back->progress(ms)->vec2(), s.progress(ms)->vec2()) << ms;
    }

    KeyframeStream one("m", "", PropertyValue::kOneD);
    one.addKeyframe(1500, PropertyValue(2.0), kInterpolatorLinear);
    EXPECT_EQ(jsonStream(one), R"({"m":"m","d":"","g":0,"f":1,"t":5,"k":[{"t":1.5,"v":2.0,"i":1}]})");
}

TEST(TypedSamplingTest, StreamTreeJsonExample)
{
    const char* example = R"({"m":"JX_Add_Background_Pass","d":"","g":1,"f":1,"gs":[{"m":"JX_Background-0001",)"
                          R"("d":"Blur Amount","g":0,"f":1,"t":5,"v":2.0},{"m":"JX_Background-0002","d":"Color",)"
                          R"("g":0,"f":1,"t":6,"v":[1.0,1.0,1.0,1.0]}]})";
    NamedStreamCollector pass("JX_Add_Background_Pass", "");
    pass.rootStream()->addKeyframeStream("JX_Background-0002", "Color", 6)->setDefaultValue(ColorT<float>(1, 1, 1, 1));
    pass.rootStream()->addKeyframeStream("JX_Background-0001", "Blur Amount", 5)->setDefaultValue(PropertyValue(2.0));
    EXPECT_EQ(jsonStream(*pass.rootStream()), example);

    const auto back = std::dynamic_pointer_cast<NamedGroupStream>(nqtest::readStreamTree(parse(example)));
    ASSERT_TRUE(back);
    EXPECT_EQ(jsonStream(*back), example);
    ASSERT_EQ(back->streamSize(), 2u);
    const auto blur = back->getKeyframeStreamByMatchName("JX_Background-0001");
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->parent(), back.get());
    EXPECT_EQ(blur->valueType(), 5);
    EXPECT_EQ(blur->progress(0)->number(), 2.0);
    EXPECT_EQ(back->getKeyframeStreamByName("Color")->progress(0)->color(), ColorT<float>(1, 1, 1, 1));
}

TEST(TypedSamplingTest, CollectorSeesDefaultValueEditsAndCopiesRecreateStreams)
{
    NamedStreamCollector owner("JX_Pass", "");
    auto blur = owner.rootStream()->addKeyframeStream("JX_Blur", "Blur", 5);
    auto colour = owner.rootStream()->addKeyframeStream("JX_Color", "Color", 6);
    blur->setDefaultValue(PropertyValue(1.0));
    owner.handleChanged();
    EXPECT_FALSE(owner.stateChanged());
    blur->setDefaultValue(PropertyValue(3.0));
    EXPECT_TRUE(owner.stateChanged());
    owner.handleChanged();
    EXPECT_FALSE(blur->stateChanged());

    NamedStreamCollector copy(owner);
    EXPECT_EQ(copy.rootStream()->streamSize(), 0u);
    auto blurCopy = copy.rootStream()->addKeyframeStreamByCopy(blur);
    auto colourCopy = copy.rootStream()->addKeyframeStreamByCopy(colour);
    EXPECT_EQ(copy.rootStream()->streamSize(), 2u);
    EXPECT_EQ(jsonStream(*copy.rootStream()), jsonStream(*owner.rootStream()));
    blurCopy->setDefaultValue(PropertyValue(9.0));
    EXPECT_EQ(blur->defaultValue()->number(), 3.0);
    EXPECT_FALSE(owner.stateChanged());
    EXPECT_TRUE(copy.stateChanged());
}
