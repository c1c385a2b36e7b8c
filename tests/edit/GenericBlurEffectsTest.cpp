/*
 * Checks three generic effect kinds, Gaussian blur, fast blur and 3x3 convolution, at two levels:
 * the attribute table an edit sees, and the engine effect behind internalEffect() that does the
 * drawing. The two can hold different numbers, since the table keeps a value as given while the
 * engine receives a converted one, so the helpers read the engine's side by casting it to its
 * concrete class. The first tests cover defaults, conversion, keyframes, JSON and copying without
 * drawing. The last three draw a two-colour picture and judge its pixels. BlurEdit supplies the
 * composite and media track that the tests share in shape, each test building its own.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQGenericConvolution3x3Effect.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQGenericFastBlurEffect.h"
#include "edit/NQGenericGaussianBlurEffect.h"
#include "effects/blur/FastBlur.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/image/Convolution3x3.h"
#include "properties/KeyframeStream.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;
using NQVideoEngine::Core::Convolution3x3;
using NQVideoEngine::Core::FastBlur;
using NQVideoEngine::Core::GaussianBlurEffect;
using NQVideoEngine::Core::KeyframeStream;
using NQVideoEngine::Core::PropertyValue;
using NQVideoEngine::Core::TimeUnit;

namespace {

// A 64x64 composite with one media track whose picture is red in rows 0 to 31 and blue from row 32
// down, so there is one horizontal edge in the middle. comp and track are plain pointers obtained
// through edit, so they are used while the BlurEdit lives. The tests check track for null before
// going on.
struct BlurEdit {
    BlurEdit()
    {
        comp = edit.composite(64, 64);
        track = addMedia(comp, splitImage(64, 64));
    }
    MediaEdit edit;
    NQCompositeImpl* comp = nullptr;
    NQMediaTrackImpl* track = nullptr;
};

const TimeUnit kFrame(0.0, 30.0);

// Runs a frame before reading, because the scale is rounded when the frame is prepared and not
// when the attribute is set. The -1 returned for a wrong engine class matches none of the scales
// the tests expect (0, 3 and 13), so the caller's comparison fails too.
float gaussianScale(NQGenericEffectImpl& effect)
{
    auto* engine = dynamic_cast<GaussianBlurEffect*>(effect.internalEffect());
    EXPECT_NE(engine, nullptr);
    if (engine == nullptr) {
        return -1.0f;
    }
    engine->prepareForFrame(kFrame);
    return engine->blurScale();
}

// The loaded values are refreshed by prepareForFrame, so call this again after changing an
// attribute instead of reading through an earlier pointer. The pointer still belongs to the
// effect, and it is null when the engine has another class.
FastBlur* fastEngine(NQGenericEffectImpl& effect)
{
    auto* engine = dynamic_cast<FastBlur*>(effect.internalEffect());
    EXPECT_NE(engine, nullptr);
    if (engine != nullptr) {
        engine->prepareForFrame(kFrame);
    }
    return engine;
}

// The convolution engine's streams: "Step", then "M00" to "M22" row by row.
std::vector<double> convolutionStreams(NQGenericEffectImpl& effect)
{
    auto* engine = dynamic_cast<Convolution3x3*>(effect.internalEffect());
    EXPECT_NE(engine, nullptr);
    std::vector<double> values;
    if (engine == nullptr) {
        return values;
    }
    for (const auto& stream : engine->declaredStreams()) {
        // No expected value is -99, so a stream that fails to load shows up in the comparison
        // instead of passing as 0.
        double value = -99.0;
        KeyframeStream::LoadValueForTime(stream, 0, &value, false);
        values.push_back(value);
    }
    return values;
}

std::string effectJson(NQGenericEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQGenericEffectImpl::Writer writer(buffer);
    effect.toJson(writer);
    // The text is copied into the returned string, so it outlives the local buffer.
    return buffer.GetString();
}

std::unique_ptr<NQGenericEffectImpl> make(NQJXGenericEffectType type, NQRenderTrackImpl* track)
{
    // Goes through the kind table instead of naming a class, so one loop can build every kind
    // under test. An unregistered type is reported here and gives a null pointer.
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(type);
    EXPECT_NE(kind, nullptr) << type;
    return std::unique_ptr<NQGenericEffectImpl>(kind != nullptr ? kind->create(track) : nullptr);
}

// A value of the same kind as v that differs from it.
NQJXVariant changed(const NQJXVariant& v, int salt)
{
    // The type is kept because the effects convert by type. For a bool the salt makes no
    // difference; for numbers, salts 1 and 2 give two distinct values: the int 2 becomes 5 or 8,
    // the float 8 becomes 9.5 or 11. The quarter steps for doubles are exact in a float too (1.0
    // becomes 1.25), so they survive a JSON trip that returns doubles as floats.
    if (v.isBool()) {
        return NQJXVariant(!v.getBool());
    }
    if (v.type() == NQJXVariant::TypeDouble) {
        return NQJXVariant(v.getDouble() + 0.25 * salt);
    }
    if (v.type() == NQJXVariant::TypeFloat) {
        return NQJXVariant(v.getFloat() + 1.5f * static_cast<float>(salt));
    }
    return NQJXVariant(static_cast<int>(v.getInt()) + 3 * salt);
}

} // namespace

TEST_F(GLTest, GenericBlurKindsListTheirDefaultsAndSetThemOnTheEngine)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    const struct {
        NQJXGenericEffectType type;
        // Must be listed in the order in which getAttributes() iterates, because the loop below
        // walks both lists in step.
        std::vector<std::pair<std::string, NQJXVariant>> defaults;
    } cases[] = {
        {NQJXGenericEffectGaussianBlur, {{"radius", NQJXVariant(0.0f)}}},
        {NQJXGenericEffectFastBlur, {{"radius", NQJXVariant(8.0f)}, {"strength", NQJXVariant(2)}}},
        {NQJXGenericEffectConvolution3x3,
            {{"m00", NQJXVariant(0.0)}, {"m01", NQJXVariant(0.0)}, {"m02", NQJXVariant(0.0)}, {"m10", NQJXVariant(0.0)},
                {"m11", NQJXVariant(1.0)}, {"m12", NQJXVariant(0.0)}, {"m20", NQJXVariant(0.0)},
                {"m21", NQJXVariant(0.0)}, {"m22", NQJXVariant(0.0)}, {"step", NQJXVariant(1)}}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NQGenericEffectImpl> effect = make(c.type, edit.track);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->genericEffectType(), c.type);
        const auto& attributes = effect->getAttributes();
        // Has to stop the test on a mismatch: the iterator below is advanced once per expected
        // entry with no check against the end.
        ASSERT_EQ(attributes.size(), c.defaults.size()) << c.type;
        auto it = attributes.begin();
        for (const auto& d : c.defaults) {
            EXPECT_EQ(it->first, d.first);
            // The type is compared apart from the value, so that a default stored as a double
            // where a float is expected is caught.
            EXPECT_EQ(it->second.type(), d.second.type()) << d.first;
            EXPECT_EQ(it->second, d.second) << d.first;
            ++it;
        }
    }

    auto gaussian = make(NQJXGenericEffectGaussianBlur, edit.track);
    EXPECT_FLOAT_EQ(gaussianScale(*gaussian), 0.0f);
    auto fast = make(NQJXGenericEffectFastBlur, edit.track);
    FastBlur* engine = fastEngine(*fast);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->loadedStrength(), 2);
    EXPECT_EQ(engine->loadedAmount(), 8);
    auto convolution = make(NQJXGenericEffectConvolution3x3, edit.track);
    // Index 0 is the step of 1, and index 5 is m11 (1 + 3 * 1 + 1), the centre weight of the
    // identity kernel.
    EXPECT_EQ(convolutionStreams(*convolution), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(GLTest, GenericBlurKindsConvertWhatTheyPassAndStoreWhatTheyAreGiven)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    NQGaussianBlurEffect gaussian(edit.track);
    // The engine rounds its blur scale on each frame.
    EXPECT_TRUE(gaussian.setAttribute("radius", NQJXVariant(12.5f)));
    // 12.5 becomes 13 in the engine, while the table read below still gives 12.5.
    EXPECT_FLOAT_EQ(gaussianScale(gaussian), 13.0f);
    NQJXVariant radius;
    ASSERT_TRUE(gaussian.attribute("radius", radius));
    EXPECT_FLOAT_EQ(radius.getFloat(), 12.5f);
    EXPECT_TRUE(gaussian.setAttribute("radius", NQJXVariant(3)));
    EXPECT_FLOAT_EQ(gaussianScale(gaussian), 3.0f);
    // Names are case sensitive. A refused name leaves the engine's scale at 3 and adds no entry to
    // the table.
    EXPECT_FALSE(gaussian.setAttribute("Radius", NQJXVariant(7.0f)));
    EXPECT_FLOAT_EQ(gaussianScale(gaussian), 3.0f);
    EXPECT_EQ(gaussian.getAttributes().size(), 1u);

    // Fast blur: strength is truncated and held at 1 or more; amount drops its fraction.
    const struct {
        const char* name;
        NQJXVariant value;
        // Both engine values are expected in each row, so a row that sets one attribute also shows
        // the other staying at its default, strength 2 or amount 8.
        int strength;
        int amount;
    } fastCases[] = {
        {"strength", NQJXVariant(3.9f), 3, 8},
        {"strength", NQJXVariant(true), 1, 8},
        {"strength", NQJXVariant(0), 1, 8},
        {"strength", NQJXVariant(-4), 1, 8},
        {"strength", NQJXVariant(12.0), 12, 8},
        {"radius", NQJXVariant(0.4f), 2, 0},
        {"radius", NQJXVariant(5.7f), 2, 5},
        {"radius", NQJXVariant(4), 2, 4},
    };
    for (const auto& c : fastCases) {
        // A new effect for each row keeps an earlier row's value from leaking into the next.
        NQFastBlurEffect fast(edit.track);
        EXPECT_TRUE(fast.setAttribute(c.name, c.value));
        NQJXVariant stored;
        ASSERT_TRUE(fast.attribute(c.name, stored));
        // The table must not take over the engine's conversion: 3.9 stays 3.9 here although the
        // engine runs with strength 3.
        EXPECT_EQ(stored, c.value) << c.name << " is stored as given";
        FastBlur* engine = fastEngine(fast);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->loadedStrength(), c.strength) << c.name << " " << c.value.toJsonString();
        EXPECT_EQ(engine->loadedAmount(), c.amount) << c.name << " " << c.value.toJsonString();
    }

    // Convolution: "mRC" is stream 1 + 3R + C; the step is at least 1.
    const struct {
        const char* name;
        NQJXVariant value;
        int stream;
        // Compared exactly. The m11 row therefore expects 0.1f and not 0.1, since the value passes
        // through a float on its way to the stream and comes back slightly different from the
        // double.
        double expected;
    } convolutionCases[] = {
        {"step", NQJXVariant(0), 0, 1.0},
        {"step", NQJXVariant(1), 0, 1.0},
        {"step", NQJXVariant(-3), 0, 1.0},
        {"step", NQJXVariant(3.7), 0, 3.0},
        {"m12", NQJXVariant(2.0), 6, 2.0},
        {"m00", NQJXVariant(3), 1, 3.0},
        {"m21", NQJXVariant(-0.5f), 8, -0.5},
        {"m11", NQJXVariant(0.1), 5, 0.1f},
    };
    for (const auto& c : convolutionCases) {
        NQConvolution3x3Effect convolution(edit.track);
        EXPECT_TRUE(convolution.setAttribute(c.name, c.value));
        // Starts from the default streams and replaces one slot, so a value written to the wrong
        // stream fails as well. For example m12 goes to 1 + 3 * 1 + 2 = 6 and m21 to 1 + 3 * 2 + 1
        // = 8.
        std::vector<double> expected{1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        expected[c.stream] = c.expected;
        EXPECT_EQ(convolutionStreams(convolution), expected) << c.name << " " << c.value.toJsonString();
    }
}

TEST_F(GLTest, GenericConvolutionSettingAnElementRemovesItsKeyframes)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    NQConvolution3x3Effect convolution(edit.track);
    auto* engine = dynamic_cast<Convolution3x3*>(convolution.internalEffect());
    ASSERT_NE(engine, nullptr);
    // Stream 6 is m12, the element set below.
    const auto& stream = engine->declaredStreams()[6];
    stream->addKeyframe(0, PropertyValue(0.0, PropertyValue::kOneD), NQVideoEngine::Core::kInterpolatorLinear);
    stream->addKeyframe(1000, PropertyValue(4.0, PropertyValue::kOneD), NQVideoEngine::Core::kInterpolatorLinear);
    ASSERT_TRUE(engine->hasAnimation());
    convolution.setAttribute("m12", NQJXVariant(2.0));
    EXPECT_FALSE(engine->hasAnimation());
    double value = 0.0;
    // Read at the second keyframe's time, where the animation would give 4. Getting 2 shows that
    // the constant replaced the keyframes and did not just change the value at time 0.
    KeyframeStream::LoadValueForTime(stream, 1000, &value, false);
    EXPECT_DOUBLE_EQ(value, 2.0);
}

TEST_F(GLTest, GenericFastBlurFromPartialJsonKeepsTheEnginesOwnStrength)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    rapidjson::Document json;
    // Holds a radius and no strength, which separates the two sets of defaults.
    json.Parse(R"({"gen":{"g_type":6,"attr":{"radius":{"type":2,"value":5}}}})");
    NQFastBlurEffect fast(edit.track, json);
    NQJXVariant strength;
    ASSERT_TRUE(fast.attribute("strength", strength));
    // The table fills the gap with the kind's default of 2, but that default is not passed on, so
    // the engine below still has its own initial strength of 1. A newly made effect differs: there
    // the 2 does reach the engine.
    EXPECT_EQ(strength.getInt(), 2);
    FastBlur* engine = fastEngine(fast);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->loadedStrength(), 1);
    EXPECT_EQ(engine->loadedAmount(), 5);
}

TEST_F(GLTest, GenericBlurKindsCopiesAreIndependentAndJsonRoundTrips)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    for (NQJXGenericEffectType type :
        {NQJXGenericEffectGaussianBlur, NQJXGenericEffectFastBlur, NQJXGenericEffectConvolution3x3}) {
        std::unique_ptr<NQGenericEffectImpl> effect = make(type, edit.track);
        ASSERT_NE(effect, nullptr);
        // Taken by value, because the attributes are changed twice below and both rounds start
        // from the defaults.
        const NQGenericEffectImpl::Attributes defaults = effect->getAttributes();
        for (const auto& a : defaults) {
            ASSERT_TRUE(effect->setAttribute(a.first, changed(a.second, 1))) << a.first;
        }
        const NQGenericEffectImpl::Attributes set = effect->getAttributes();

        std::unique_ptr<NQGenericEffectImpl> copy(NQGenericEffectImpl::findKind(type)->copy(edit.track, effect.get()));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->internalEffect(), effect->internalEffect());
        // Changes the original after copying. If the two shared a table, the copy's strength would
        // now read 8 instead of 5.
        for (const auto& a : defaults) {
            effect->setAttribute(a.first, changed(a.second, 2));
        }
        EXPECT_EQ(copy->getAttributes(), set) << "type " << type;

        // Written from the copy, so the round trip also covers what copying produced.
        const std::string text = effectJson(*copy);
        rapidjson::Document json;
        json.Parse(text.c_str());
        std::unique_ptr<NQGenericEffectImpl> loaded(NQGenericEffectImpl::findKind(type)->fromJson(edit.track, json));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->getAttributes().size(), set.size());
        for (const auto& a : set) {
            NQJXVariant back;
            ASSERT_TRUE(loaded->attribute(a.first, back));
            // Compared as numbers and not as variants, because the type tags may change in the
            // trip.
            EXPECT_DOUBLE_EQ(back.getDouble(), a.second.getDouble()) << a.first << " in " << text;
        }
        // Integers read back as int64 and doubles as floats; a second trip changes nothing more.
        const std::string again = effectJson(*loaded);
        rapidjson::Document json2;
        json2.Parse(again.c_str());
        std::unique_ptr<NQGenericEffectImpl> reloaded(NQGenericEffectImpl::findKind(type)->fromJson(edit.track, json2));
        // Compares the second text with the third and not with the first, whose type tags may
        // still differ.
        EXPECT_EQ(effectJson(*reloaded), again);
    }
    NQFastBlurEffect a(edit.track);
    NQFastBlurEffect b(edit.track, &a);
    b.setAttribute("radius", NQJXVariant(3.0f));
    EXPECT_EQ(fastEngine(a)->loadedAmount(), 8) << "changing the copy leaves the original's engine";
    EXPECT_EQ(fastEngine(b)->loadedAmount(), 3);
}

TEST_F(GLTest, GenericBlurSoftensAnEdgeOnAMediaTrack)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    // Counts the rows of column 32 in which red and blue both exceed 20. A pure red or blue row
    // does not count, so the result measures how far the edge has spread.
    const auto mixedRows = [&](const drawtest::Picture& p) {
        int mixed = 0;
        for (int y = 0; y < 64; ++y) {
            const int r = p.channel(32, y, 0);
            const int b = p.channel(32, y, 2);
            if (r > 20 && b > 20) {
                ++mixed;
            }
        }
        return mixed;
    };
    const int sharp = mixedRows(drawAt(edit.comp, {edit.track}, 1.0));
    // Leaves room for one blended row where the two colours meet.
    EXPECT_LE(sharp, 1) << "the edge starts sharp";
    for (NQJXGenericEffectType type : {NQJXGenericEffectGaussianBlur, NQJXGenericEffectFastBlur}) {
        NQJXGenericEffect* effect = edit.track->addGenericEffect(type, 10.0, -1);
        ASSERT_NE(effect, nullptr) << type;
        ASSERT_TRUE(effect->setAttribute("radius", NQJXVariant(6.0f)));
        const drawtest::Picture p = drawAt(edit.comp, {edit.track}, 1.0);
        EXPECT_GE(mixedRows(p), 4) << "type " << type << " mixes red and blue across the edge";
        // Rows 2 and 61 lie about 30 rows from the edge, well beyond a radius of 6, so they must
        // keep nearly their full colour.
        EXPECT_GT(p.channel(32, 2, 0), 200) << "far from the edge stays red";
        EXPECT_GT(p.channel(32, 61, 2), 200) << "far from the edge stays blue";
        // Without this the next kind would be drawn on top of the present one and its count would
        // prove nothing.
        edit.track->removeGenericEffect(effect->uuid());
    }
}

TEST_F(GLTest, GenericConvolutionWithItsDefaultsLeavesTheFrameUnchanged)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    NQJXGenericEffect* effect = edit.track->addGenericEffect(NQJXGenericEffectConvolution3x3, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    const drawtest::Picture p = drawAt(edit.comp, {edit.track}, 1.0);
    // Takes both outer rows, where the kernel reaches past the picture, and the two rows that meet
    // at the edge, where any mixing of neighbours would show first.
    for (int y : {0, 31, 32, 63}) {
        const bool top = y < 32;
        EXPECT_TRUE(pixelNear(p, 32, y, top ? 255 : 0, 0, top ? 0 : 255, 255, 3)) << "row " << y;
    }
}

TEST_F(GLTest, GenericConvolutionDrawsItsKernelThroughTheEngine)
{
    BlurEdit edit;
    ASSERT_NE(edit.track, nullptr);
    NQJXGenericEffect* effect = edit.track->addGenericEffect(NQJXGenericEffectConvolution3x3, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    // Halves the centre weight and leaves the other eight at 0, so each pixel depends on itself
    // alone: 255 * 0.5 gives about 128. Alpha is expected to stay at 255, so the kernel must not
    // scale it.
    ASSERT_TRUE(effect->setAttribute("m11", NQJXVariant(0.5)));
    const drawtest::Picture p = drawAt(edit.comp, {edit.track}, 1.0);
    EXPECT_TRUE(pixelNear(p, 32, 8, 128, 0, 0, 255, 3)) << "half the red of the top";
    EXPECT_TRUE(pixelNear(p, 32, 56, 0, 0, 128, 255, 3)) << "half the blue of the bottom";
}
