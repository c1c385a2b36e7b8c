// Single reads of host streams, and sampling of streams over a layer's time span.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommonUtils.h"
#include "FakeHost.h"
#include "Helper/StreamHelper.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::Vec2T;
using NQVideoEngine::Core::Vec3T;
using NQVideoEngine::Core::Vec4T;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Holds three suites and one effect reference for the length of a test and keeps a list of the
// streams its helpers open. TearDown gives all of them back and then expects the host's counters
// to be zero, so a reference leaked by the code under test fails the test too.
class SamplingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/sampling.json", &error)) << error.toStdString();
        layer = host.layerHandle(1, 1);
        ASSERT_NE(layer, nullptr);
        // One variable receives each suite in turn, so it must be cast and stored before the next
        // acquire overwrites it. The version number passed has to match the struct in the cast, 5
        // with AEGP_DynamicStreamSuite5 for example.
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        dynamic = static_cast<const AEGP_DynamicStreamSuite5*>(suite);
        host.pica()->AcquireSuite(kAEGPStreamSuite, 9, &suite);
        streams = static_cast<const AEGP_StreamSuite9*>(suite);
        host.pica()->AcquireSuite(kAEGPEffectSuite, 4, &suite);
        effects = static_cast<const AEGP_EffectSuite4*>(suite);
        effects->AEGP_GetLayerEffectByIndex(1, layer, 0, &effect);
        ASSERT_NE(effect, nullptr);
    }

    void TearDown() override
    {
        // Streams and effect are disposed through the suites, so this must come before the suites
        // are released. The counters are read last, when nothing should be left.
        for (AEGP_StreamRefH stream : mOpened) {
            streams->AEGP_DisposeStream(stream);
        }
        if (effect) {
            effects->AEGP_DisposeEffect(effect);
        }
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        host.pica()->ReleaseSuite(kAEGPStreamSuite, 9);
        host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }

    // A transform stream of layer 1 by match name.
    AEGP_StreamRefH transform(const char* matchName)
    {
        AEGP_StreamRefH root = nullptr;
        AEGP_StreamRefH group = nullptr;
        AEGP_StreamRefH stream = nullptr;
        dynamic->AEGP_GetNewStreamRefForLayer(1, layer, &root);
        dynamic->AEGP_GetNewStreamRefByMatchname(1, root, "ADBE Transform Group", &group);
        dynamic->AEGP_GetNewStreamRefByMatchname(1, group, matchName, &stream);
        // The root and the group are needed only to reach the stream. Disposing them here leaves
        // one live reference per call, which tests that count open streams rely on.
        streams->AEGP_DisposeStream(group);
        streams->AEGP_DisposeStream(root);
        EXPECT_NE(stream, nullptr) << matchName;
        // The fixture owns the returned reference and disposes it in TearDown, so a caller must
        // not dispose it.
        mOpened.push_back(stream);
        return stream;
    }

    // Parameter n of the test effect on layer 1.
    AEGP_StreamRefH param(int n)
    {
        AEGP_StreamRefH stream = nullptr;
        streams->AEGP_GetNewEffectStreamByIndex(1, effect, n, &stream);
        EXPECT_NE(stream, nullptr) << n;
        // Each call opens a new reference, even for a parameter already open, and the fixture
        // disposes it.
        mOpened.push_back(stream);
        return stream;
    }

    // The A_Time fields are the host's own values, and the doubles are seconds worked out from
    // them. The two can differ: layer 3 keeps in point 3 and duration -2, while start is 1 and
    // length is 2.
    struct Window {
        A_Time inPoint, duration, compDuration;
        double start, length, comp, frame;
    };

    Window window(int layerId)
    {
        Window w{};
        CommonUtils::GenerationLayerTime(host.pica(), 1, host.layerHandle(1, layerId), w.inPoint, w.duration,
            w.compDuration, w.start, w.length, w.comp, w.frame);
        return w;
    }

    // GoogleTest builds a new fixture object for each test, so edits to the project and injected
    // failures do not carry over into the next test.
    FakeHost host;
    AEGP_LayerH layer = nullptr;
    AEGP_EffectRefH effect = nullptr;
    const AEGP_DynamicStreamSuite5* dynamic = nullptr;
    const AEGP_StreamSuite9* streams = nullptr;
    const AEGP_EffectSuite4* effects = nullptr;

private:
    std::vector<AEGP_StreamRefH> mOpened;
};

using PluginStreamHelper = SamplingFixture;
using PluginStreamSampling = SamplingFixture;

} // namespace

TEST_F(PluginStreamHelper, ReadsNamesAndValuesOfEveryOutputType)
{
    SPBasicSuite* pica = host.pica();
    EXPECT_EQ(StreamHelper::GetStreamDisplayName(pica, 1, param(14)), QString::fromUtf8("Farbe \xc3\xbc"));
    EXPECT_EQ(StreamHelper::GetStreamMatchName(pica, 1, param(14)), "Test Params-0014");
    EXPECT_EQ(StreamHelper::GetStreamMatchName(pica, 1, transform("ADBE Opacity")), "ADBE Opacity");

    A_Time zero = {0, 1};
    A_Time at125 = {1250000, FakeHost::kTimeScale};
    float opacity = -1;
    // The keys at 0.5 s and 2.0 s run from 0 to 100, so the read at 1.25 s lies halfway: 0.75 /
    // 1.5 * 100 = 50.
    EXPECT_TRUE(StreamHelper::ReadStreamValue(pica, 1, transform("ADBE Opacity"), &at125, 1, &opacity));
    EXPECT_FLOAT_EQ(opacity, 50.0f);

    struct IntCase {
        int param;
        int expected;
    };
    for (const IntCase& c : {IntCase{11, 2}, IntCase{12, -2}}) {
        int value = 0;
        StreamHelper::ReadStreamValue(pica, 1, param(c.param), &zero, 1, &value);
        EXPECT_EQ(value, c.expected) << "parameter " << c.param;
    }
    struct BoolCase {
        int param;
        bool expected;
    };
    for (const BoolCase& c : {BoolCase{9, true}, BoolCase{10, false}, BoolCase{3, false}}) {
        // Starting from the opposite of the expected value makes a read that writes nothing fail.
        bool value = !c.expected;
        StreamHelper::ReadStreamValue(pica, 1, param(c.param), &zero, 1, &value);
        EXPECT_EQ(value, c.expected) << "parameter " << c.param;
    }

    Vec2T<float> position;
    StreamHelper::ReadStreamValue(pica, 1, transform("ADBE Position"), &zero, 1, &position);
    EXPECT_EQ(position, Vec2T<float>(10, 20));
    Vec3T<float> anchor;
    StreamHelper::ReadStreamValue(pica, 1, transform("ADBE Anchor Point"), &zero, 1, &anchor);
    EXPECT_FLOAT_EQ(anchor.x, 1.5f);
    EXPECT_FLOAT_EQ(anchor.y, -2.5f);
    EXPECT_FLOAT_EQ(anchor.z, 3.25f);

    // The host keeps a colour alpha first; the reader gives red, green, blue, alpha and does not clamp.
    ColorT<float> tint;
    // The host holds this colour as (0.5, 1, 0, 0.25), alpha first. The colour overload moves
    // alpha to the end, while the four-component read of the same parameter further down keeps the
    // order, so its x is alpha and its w is blue.
    StreamHelper::ReadStreamValue(pica, 1, param(13), &zero, 1, &tint);
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
    EXPECT_FLOAT_EQ(tint.g, 0.0f);
    EXPECT_FLOAT_EQ(tint.b, 0.25f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    ColorT<float> bright;
    A_Time at1 = {1000000, FakeHost::kTimeScale};
    StreamHelper::ReadStreamValue(pica, 1, param(7), &at1, 1, &bright);
    // Values outside 0 to 1 come through a single read unchanged. Clamping belongs to
    // CollectColorFunc, which samples this same parameter as 1 and 0.
    EXPECT_FLOAT_EQ(bright.r, 1.2f);
    EXPECT_FLOAT_EQ(bright.g, -0.1f);
    Vec4T<float> raw;
    StreamHelper::ReadStreamValue(pica, 1, param(13), &zero, 1, &raw);
    EXPECT_FLOAT_EQ(raw.x, 0.5f) << "the four doubles in the host's order";
    EXPECT_FLOAT_EQ(raw.w, 0.25f);

    // Reads after the expression.
    float expression = 0;
    A_Time at2 = {2000000, FakeHost::kTimeScale};
    StreamHelper::ReadStreamValue(pica, 1, param(2), &at2, 1, &expression);
    EXPECT_FLOAT_EQ(expression, 20.0f);

    EXPECT_EQ(host.liveStreamValues(), 0) << "every value read is released";
    EXPECT_EQ(host.liveMemHandles(), 0) << "the name handles are freed";
}

TEST_F(PluginStreamHelper, AnimationRuleDiffersForLayerStreamsAndEffectParameters)
{
    struct Case {
        int param;
        bool streamHasKey;
        bool effectParamHasKey;
        const char* what;
    };
    // The two checks part only at a single keyframe: a stream with one key counts as not animated,
    // an effect parameter with one key as animated. An enabled expression is enough for both, even
    // without keys.
    const Case cases[] = {
        {1, false, true, "one keyframe"},
        {2, true, true, "no keyframes, expression enabled"},
        {3, false, false, "no keyframes, expression disabled"},
        {4, false, false, "the host reports no keyframe data"},
        {5, true, true, "two keyframes"},
        {9, false, false, "static"},
    };
    for (const Case& c : cases) {
        // The stream check takes a reference that the fixture opened, while the parameter check
        // takes the effect and an index and has to dispose what it opens. Six cases therefore
        // leave six live streams.
        EXPECT_EQ(StreamHelper::DoesStreamHasKey(host.pica(), 1, param(c.param)), c.streamHasKey) << c.what;
        EXPECT_EQ(StreamHelper::DoesEffectParamHasKey(host.pica(), 1, layer, effect, c.param), c.effectParamHasKey)
            << c.what;
    }
    EXPECT_FALSE(StreamHelper::DoesEffectParamHasKey(host.pica(), 1, layer, effect, 99))
        << "a parameter the host gives no stream for";
    EXPECT_EQ(host.liveStreamRefs(), 6) << "only the fixture's own streams are open: the checks dispose theirs";
}

TEST_F(PluginStreamHelper, NullStreamsAndMissingSuites)
{
    // SetUp has already acquired suites, so the call log is emptied before counting.
    host.clearCalls();
    EXPECT_TRUE(StreamHelper::GetStreamMatchName(host.pica(), 1, nullptr).isEmpty());
    EXPECT_TRUE(StreamHelper::GetStreamDisplayName(host.pica(), 1, nullptr).isEmpty());
    EXPECT_EQ(host.countCalls("AcquireSuite"), 0) << "no suite is acquired for a null stream";

    // A value the host cannot produce reads as zero.
    host.failCall("AEGP_GetNewStreamValue", A_Err_GENERIC);
    A_Time zero = {0, 1};
    // The start value 5 shows that the failed read writes 0 instead of leaving the variable alone.
    // The call still returns true, so the result does not report the failure.
    float value = 5;
    EXPECT_TRUE(StreamHelper::ReadStreamValue(host.pica(), 1, param(11), &zero, 1, &value));
    EXPECT_EQ(value, 0.0f);
    host.clearFailures();

    // A name the host does not give is empty, and the memory suite is not needed.
    host.failCall("AEGP_GetStreamName", A_Err_GENERIC);
    host.clearCalls();
    EXPECT_TRUE(StreamHelper::GetStreamDisplayName(host.pica(), 1, param(11)).isEmpty());
    EXPECT_EQ(host.countCalls("AcquireSuite(\"AEGP Memory Suite\""), 0);
    host.clearFailures();

    host.refuseSuite(kAEGPKeyframeSuite);
    try {
        // The stream is opened and recorded by the fixture before the check throws, so TearDown
        // can still dispose it. The next line is reached only if nothing was thrown.
        StreamHelper::DoesStreamHasKey(host.pica(), 1, param(5));
        ADD_FAILURE() << "a missing suite throws";
    } catch (int err) {
        EXPECT_EQ(err, A_Err_MISSING_SUITE);
    }
    host.clearFailures();
}

TEST_F(PluginStreamSampling, LayerWindowsAreClippedToTheComposition)
{
    struct Case {
        int layerId;
        double start, length;
        const char* what;
    };
    // A window is the layer's span cut to 0 to 10 s. Layer 3 runs backwards from 3 s for 2 s, so
    // it starts at 1; layer 4 loses the second before 0. For layer 6 the end is cut to 10 but the
    // start stays at 12, which leaves 10 - 12 = -2: a length below zero means nothing remains, and
    // it is not raised to 0.
    const Case cases[] = {
        {1, 1.0, 2.0, "from 1 s for 2 s"},
        {2, 1.16, 1.0, "from 1.16 s"},
        {3, 1.0, 2.0, "reversed: duration -2 s at in point 3 s"},
        {4, 0.0, 2.0, "from -1 s for 3 s"},
        {7, 9.0, 1.0, "cut at the composition's end"},
        {6, 12.0, -2.0, "entirely after the end"},
    };
    for (const Case& c : cases) {
        const Window w = window(c.layerId);
        EXPECT_NEAR(w.start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(w.length, c.length, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(w.comp, 10.0) << c.what;
        EXPECT_DOUBLE_EQ(w.frame, 0.04) << c.what;
    }
    const Window reversed = window(3);
    EXPECT_EQ(FakeHost::Seconds(reversed.inPoint), 3.0);
    EXPECT_EQ(FakeHost::Seconds(reversed.duration), -2.0) << "the host's duration is kept as given";
    EXPECT_EQ(host.acquiredSuites(), 3) << "only the fixture's own suites are held";
}

TEST_F(PluginStreamSampling, WorkedExampleAt25FramesPerSecond)
{
    struct Case {
        int layerId;
        AEGP_StreamRefH stream;
        // Expected return value: true when a range of frames is sampled, false when one sample
        // stands for the whole layer.
        bool ranged;
        unsigned int first;
        size_t count;
        const char* what;
    };
    // A range takes one extra frame on each side, but never starts below 0. Layer 1 covers 1 to 3
    // s, frames 25 to 75, so 24 to 76 are sampled, 53 in all. Keys narrow the range: opacity ends
    // at its key at 2 s, frame 50, plus one. The scale keys start after the layer has ended, so
    // only the first key's frame 100 and its neighbours remain. A single key gives one sample at
    // frame 25, without the extra frame.
    const Case cases[] = {
        {1, param(2), true, 24, 53, "every-frame mode: frames 24 to 76"},
        {1, param(6), true, 24, 53, "an enabled expression samples the layer's span, not the keys'"},
        {1, transform("ADBE Opacity"), true, 24, 28, "keys at 0.5 and 2.0 s: frames 24 to 51"},
        {1, transform("ADBE Scale"), true, 99, 3, "keys at 4 and 6 s: frames 99 to 101"},
        {1, transform("ADBE Rotate Z"), false, 25, 1, "a single key"},
        {1, param(17), true, 24, 53, "an unknown negative key count samples every frame"},
        {2, param(2), true, 28, 28, "from 1.16 s: F(1.16) is 29"},
        {3, param(2), true, 24, 53, "a reversed layer"},
        {4, param(2), true, 0, 52, "from -1 s: from 0 s for 2 s, first frame 0"},
        {5, param(2), true, 0, 52, "from 0 s: first frame 0, not -1"},
        {6, param(2), true, 299, 0, "nothing remains of a layer after the end"},
    };
    for (const Case& c : cases) {
        // Streams come from layer 1 even in rows for other layers. Only the window changes, which
        // isolates its effect on the frame range.
        const Window w = window(c.layerId);
        // The output starts with a wrong frame and three stray values, so a collector that appends
        // or leaves old content behind fails the exact checks.
        std::pair<unsigned int, std::vector<float>> out{77, {1, 2, 3}};
        EXPECT_EQ(CommonUtils::CollectFloatFunc(
                      host.pica(), 1, c.stream, w.compDuration, w.start, w.length, w.comp, w.frame, out),
            c.ranged)
            << c.what;
        EXPECT_EQ(out.first, c.first) << c.what;
        EXPECT_EQ(out.second.size(), c.count) << c.what;
    }

    // The samples are the values at the frames' times, after the expression.
    const Window w = window(1);
    std::pair<unsigned int, std::vector<double>> opacity;
    CommonUtils::CollectDoubleFunc(
        host.pica(), 1, transform("ADBE Opacity"), w.compDuration, w.start, w.length, w.comp, w.frame, opacity);
    ASSERT_EQ(opacity.second.size(), 28u);
    // The first sample is frame 24 at 0.96 s, inside the ramp that starts at 0.5 s: 0.46 / 1.5 *
    // 100 is about 30.67. The last is frame 51 at 2.04 s, past the final key, so it holds 100.
    EXPECT_NEAR(opacity.second.front(), (0.96 - 0.5) / 1.5 * 100, 1e-4);
    EXPECT_NEAR(opacity.second.back(), 100, 1e-9);
    std::pair<unsigned int, std::vector<int>> expression;
    CommonUtils::CollectIntFunc(
        host.pica(), 1, param(2), w.compDuration, w.start, w.length, w.comp, w.frame, expression);
    ASSERT_EQ(expression.second.size(), 53u);
    // Index 1 is frame 25 because the samples start at frame 24. An index has to be added to the
    // first frame to get the composition's frame.
    EXPECT_EQ(expression.second[1], 10) << "frame 25 at 1 s";
    std::pair<unsigned int, std::vector<Vec2T<float>>> scale;
    CommonUtils::CollectVec2Func(
        host.pica(), 1, transform("ADBE Scale"), w.compDuration, w.start, w.length, w.comp, w.frame, scale);
    ASSERT_EQ(scale.second.size(), 3u);
    // The first sample is frame 99 at 3.96 s, just before the key at 4 s, so it shows the value
    // held ahead of the first key.
    EXPECT_EQ(scale.second[0], Vec2T<float>(100, 100));
    std::pair<unsigned int, std::vector<Vec3T<float>>> anchor;
    EXPECT_FALSE(CommonUtils::CollectVe3Func(
        host.pica(), 1, transform("ADBE Anchor Point"), w.compDuration, w.start, w.length, w.comp, w.frame, anchor));
    ASSERT_EQ(anchor.second.size(), 1u);
    EXPECT_FLOAT_EQ(anchor.second[0].z, 3.25f);

    EXPECT_EQ(host.liveStreamValues(), 0);
    EXPECT_EQ(host.acquiredSuites(), 3);
}

TEST_F(PluginStreamSampling, FrameNumberingAbsorbsDivisionError)
{
    // In doubles 1.16 / 0.04 comes out slightly below 29, so plain truncation would give frame 28
    // and shift every range that starts there. The assertion proves that this input really has the
    // error FrameOf must absorb.
    ASSERT_LT(1.16 / 0.04, 29.0) << "the division alone falls short of frame 29";
    EXPECT_EQ(CommonUtils::FrameOf(1.16, 0.04), 29);
    EXPECT_EQ(CommonUtils::FrameOf(1.0, 0.04), 25);
    EXPECT_EQ(CommonUtils::FrameOf(0.0, 0.04), 0);
}

TEST_F(PluginStreamSampling, ColoursAreClampedAndIntegersTruncated)
{
    const Window w = window(1);
    std::pair<unsigned int, std::vector<ColorT<float>>> colour;
    EXPECT_TRUE(CommonUtils::CollectColorFunc(
        host.pica(), 1, param(7), w.compDuration, w.start, w.length, w.comp, w.frame, colour));
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE(colour.second.empty());
    for (const ColorT<float>& c : colour.second) {
        EXPECT_EQ(c.r, 1.0f) << "1.2 is sampled as 1";
        EXPECT_EQ(c.g, 0.0f) << "-0.1 is sampled as 0";
        EXPECT_FLOAT_EQ(c.b, 0.5f);
        EXPECT_EQ(c.a, 1.0f);
    }

    struct IntCase {
        int param;
        int expected;
    };
    for (const IntCase& c : {IntCase{15, 2}, IntCase{16, -2}}) {
        std::pair<unsigned int, std::vector<int>> out;
        EXPECT_FALSE(CommonUtils::CollectIntFunc(
            host.pica(), 1, param(c.param), w.compDuration, w.start, w.length, w.comp, w.frame, out));
        ASSERT_EQ(out.second.size(), 1u);
        EXPECT_EQ(out.second[0], c.expected);
        // An unanimated parameter is recorded at the layer's own start, 1 s / 0.04 = frame 25, and
        // not at the widened frame 24 used for ranges.
        EXPECT_EQ(out.first, 25u);
    }
}

TEST_F(PluginStreamSampling, PopupKeysOnOneFrameGiveOnePair)
{
    const Window w = window(1);
    // The stray pair has to be gone afterwards, as the whole vector is compared.
    std::vector<std::pair<unsigned int, int>> pairs{{1, 1}};
    EXPECT_TRUE(CommonUtils::CollectTypeFunc(
        host.pica(), 1, param(8), w.compDuration, w.start, w.length, w.comp, w.frame, pairs));
    // Keys at 0.50 and 0.52 s fall on frames 12.5 and 13, both rounded to 13; the second wins. The layer's
    // window is not applied: the key at 0.5 s lies before the layer.
    const std::vector<std::pair<unsigned int, int>> expected = {{13, 3}, {26, 4}};
    EXPECT_EQ(pairs, expected);

    std::vector<std::pair<unsigned int, int>> single;
    EXPECT_FALSE(CommonUtils::CollectTypeFunc(
        host.pica(), 1, param(11), w.compDuration, w.start, w.length, w.comp, w.frame, single));
    // Without animation there is one pair, at the layer's start frame 25.
    EXPECT_EQ(single, (std::vector<std::pair<unsigned int, int>>{{25, 2}}));

    std::vector<std::pair<unsigned int, int>> every;
    EXPECT_TRUE(CommonUtils::CollectTypeFunc(
        host.pica(), 1, param(2), w.compDuration, w.start, w.length, w.comp, w.frame, every));
    ASSERT_EQ(every.size(), 53u);
    // With an expression there is a pair for each sampled frame, and the values are truncated.
    // They fit ten times the time in seconds: 9.6 at frame 24 gives 9, and 30.4 at frame 76 gives
    // 30.
    EXPECT_EQ(every.front(), (std::pair<unsigned int, int>{24, 9}));
    EXPECT_EQ(every.back(), (std::pair<unsigned int, int>{76, 30}));
}

// Keys before composition time 0 all fall on frame 0: one pair there, with the value of the last of them.
TEST_F(PluginStreamSampling, PopupKeysBeforeTimeZeroGiveOnePairAtFrameZero)
{
    HostStandIn::StreamNode* node = nullptr;
    for (HostStandIn::StreamNode& group : host.project().items[0].comp.layers[0].streams.children) {
        if (group.matchName == "ADBE Effect Parade") {
            // Child index 7 is the parameter that param(8) opens below, so the two numberings
            // differ by one. The pointer leads into the host's project and stays valid because
            // only the key list behind it is replaced.
            node = &group.children[0].children[7];
        }
    }
    ASSERT_NE(node, nullptr);
    std::vector<HostStandIn::Keyframe> keys(3);
    const double times[] = {-0.2, -0.1, 0.5};
    const double values[] = {5, 6, 7};
    for (size_t i = 0; i < keys.size(); ++i) {
        // Copying an existing key keeps its other fields as the fixture has them, so only time and
        // value differ. The old list is still being read here, which is why the new one is built
        // apart and assigned after the loop.
        keys[i] = node->keys[0];
        keys[i].time = times[i];
        keys[i].value = {values[i]};
    }
    node->keys = keys;
    const Window w = window(1);
    std::vector<std::pair<unsigned int, int>> pairs;
    EXPECT_TRUE(CommonUtils::CollectTypeFunc(
        host.pica(), 1, param(8), w.compDuration, w.start, w.length, w.comp, w.frame, pairs));
    // The times -0.2 and -0.1 s are frames -5 and -2.5, which have no unsigned number and both
    // land on 0, where the later value 6 wins. The key at 0.5 s is frame 12.5 and rounds to 13.
    EXPECT_EQ(pairs, (std::vector<std::pair<unsigned int, int>>{{0, 6}, {13, 7}}));
}

// Host numbers that no JSON number or integer holds are held at the ends of the range; NaN is 0.
TEST(PluginHostNumbers, ValuesPastTheRangeAreHeldAtItsEndsAndNaNIsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    const float floatMax = std::numeric_limits<float>::max();
    // Each target type has its own limit. 3e9 is too large for int but fits float, and 1e300 is
    // too large for float but fits double. The range has to be checked before the conversion,
    // because casting a double outside int's range is undefined in C++.
    const struct {
        double host;
        int asInt;
        float asFloat;
        double asDouble;
    } cases[] = {
        {2.7, 2, 2.7f, 2.7},
        {-2.7, -2, -2.7f, -2.7},
        {3e9, intMax, 3e9f, 3e9},
        {-3e9, intMin, -3e9f, -3e9},
        {1e300, intMax, floatMax, 1e300},
        {-1e300, intMin, -floatMax, -1e300},
        {inf, intMax, floatMax, std::numeric_limits<double>::max()},
        {-inf, intMin, -floatMax, -std::numeric_limits<double>::max()},
        {nan, 0, 0.0f, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        AEGP_StreamVal2 value = {};
        value.one_d = c.host;
        // No row expects 1, so a conversion that writes nothing is noticed, even in the NaN row,
        // where the result is 0.
        int i = 1;
        float f = 1;
        double d = 1;
        StreamHelper::FromStreamValue(value, &i);
        StreamHelper::FromStreamValue(value, &f);
        StreamHelper::FromStreamValue(value, &d);
        EXPECT_EQ(i, c.asInt);
        EXPECT_EQ(f, c.asFloat);
        EXPECT_EQ(d, c.asDouble);
        // The members of the stream value share storage, so this replaces the number used above
        // and has to follow the scalar checks. The limits must hold for each component of a vector
        // as well.
        value.three_d = {c.host, c.host, c.host};
        Vec3T<float> v;
        StreamHelper::FromStreamValue(value, &v);
        EXPECT_EQ(v.x, c.asFloat);
        EXPECT_EQ(v.z, c.asFloat);
    }
}
