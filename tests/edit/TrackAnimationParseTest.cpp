/*
 * Hands JSON sample lists to NQTrackAnimationEffectImpl::ParseJX1Transform and compares the
 * resulting keyframes with expected ones. The tests go through parse(), which builds a fresh null
 * layer, runs the parser on its transform manager while capturing the log, and copies the seven
 * streams into a Parsed value through keysOf(). What remains to compare is plain maps from
 * milliseconds to components, so no state passes from one input to the next. A table covers the
 * shapes a sample can take; separate tests cover interpolation, colliding times, frame number
 * limits and unusable frame rates.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <climits>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "edit/NQTrackAnimationEffectImpl.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "support/LogCapture.h"
#include "tree/RenderNullLayer.h"
#include "tree/TransformManager.h"

using namespace NQEdit;
using namespace NQVideoEngine::Core;

namespace {

using Keys = std::map<long long, std::vector<float>>;

// Every keyframe of a stream as time -> components (one for 1-D values).
Keys keysOf(const std::shared_ptr<KeyframeStream>& stream)
{
    Keys keys;
    for (const auto& entry : stream->keyframes()) {
        const PropertyValue& v = *entry.second->value();
        if (v.type() == PropertyValue::kOneD) {
            keys[entry.first] = {static_cast<float>(v.number())};
        } else {
            const Vec3T<float> c = v.vec3();
            keys[entry.first] = {c.x, c.y, c.z};
        }
    }
    return keys;
}

// Plain copy of one parse result. "interpolators" has one entry per keyframe over the seven
// streams, so its size is also the total number of keys.
struct Parsed {
    bool ok = false;
    std::string log;
    Keys position, anchor, scale, opacity, rx, ry, rz;
    std::vector<int> interpolators;
};

Parsed parse(const std::string& json, double fps, bool interpolate = true)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    // The layer lives only for this call and tm refers into it, which is why the streams are
    // copied into p before returning.
    RenderNullLayer layer(nullptr);
    TransformManager& tm = *layer.transformManager();
    Parsed p;
    p.log
        = nqtest::captureLog([&] { p.ok = NQTrackAnimationEffectImpl::ParseJX1Transform(doc, fps, interpolate, tm); });
    p.position = keysOf(tm.positionStream());
    p.anchor = keysOf(tm.anchorStream());
    p.scale = keysOf(tm.scaleStream());
    p.opacity = keysOf(tm.opacityStream());
    p.rx = keysOf(tm.rotationXStream());
    p.ry = keysOf(tm.rotationYStream());
    p.rz = keysOf(tm.rotationZStream());
    // Goes stream by stream, not by time: the entries of the position keys come first, those of
    // the z rotation last.
    for (const auto& stream : {tm.positionStream(), tm.anchorStream(), tm.scaleStream(), tm.opacityStream(),
             tm.rotationXStream(), tm.rotationYStream(), tm.rotationZStream()}) {
        for (const auto& entry : stream->keyframes()) {
            p.interpolators.push_back(static_cast<int>(entry.second->interpolatorType()));
        }
    }
    return p;
}

} // namespace

TEST(TrackAnimationParse, SampleMembersBecomeKeyframesOfTheirStreams)
{
    struct Case {
        const char* name;
        const char* transform;
        Keys position, anchor, scale, opacity, rx, ry, rz;
    };
    // A sample's time is (index + its place in the list) / fps, so index 10 at 25 fps gives 10 /
    // 25 s = 400 ms, then 440 ms. Factors become percent: t 0.5 is stored as 50. A third component
    // that is left out defaults to 0 for positions and to 100 for scales. Arrays with fewer than
    // two numbers use defaults throughout: p [9] gives 0, 0, 0 and s [2] gives 100, 100, 100.
    const std::vector<Case> cases = {
        {"index 10 at 25 fps starts at 400 ms", R"({"index": 10, "value": [{"t": 1}, {"t": 0.5}]})", {}, {}, {},
            {{400, {100}}, {440, {50}}}, {}, {}, {}},
        {"no index starts at 0", R"({"value": [{"t": 1}]})", {}, {}, {}, {{0, {100}}}, {}, {}, {}},
        {"an index that is not an integer counts as 0", R"({"index": 2.5, "value": [{"t": 1}]})", {}, {}, {},
            {{0, {100}}}, {}, {}, {}},
        {"empty samples are skipped but keep their frame", R"({"value": [{}, {}, {"t": 0.25}]})", {}, {}, {},
            {{80, {25}}}, {}, {}, {}},
        {"positions and anchors", R"({"value": [{"p": [1, 2], "a": [4, 5, 6, 7]}, {"p": [9], "a": []}]})",
            {{0, {1, 2, 0}}, {40, {0, 0, 0}}}, {{0, {4, 5, 6}}, {40, {0, 0, 0}}}, {}, {}, {}, {}, {}},
        {"scale factors in percent", R"({"value": [{"s": [0.5, 0.5]}, {"s": [2]}, {"s": [1, 2, 3]}]})", {}, {},
            {{0, {50, 50, 100}}, {40, {100, 100, 100}}, {80, {100, 200, 300}}}, {}, {}, {}, {}},
        {"a number turns about z only", R"({"value": [{"r": 90}]})", {}, {}, {}, {}, {}, {}, {{0, {90}}}},
        {"two angles give zero on all three", R"({"value": [{"r": [10, 20]}]})", {}, {}, {}, {}, {{0, {0}}}, {{0, {0}}},
            {{0, {0}}}},
        {"three angles", R"({"value": [{"r": [10, 20, 30, 40]}]})", {}, {}, {}, {}, {{0, {10}}}, {{0, {20}}},
            {{0, {30}}}},
        {"members of the wrong type and unknown keys are ignored",
            R"({"value": [{"p": 3, "a": {"x": 1}, "s": "big", "t": [1], "r": "up", "q": 5, "p2": [1, 2]}]})", {}, {},
            {}, {}, {}, {}, {}},
        {"an array with a non-number is ignored", R"({"value": [{"p": [1, "2"], "t": 1}]})", {}, {}, {}, {{0, {100}}},
            {}, {}, {}},
        {"no value list", R"({"index": 3})", {}, {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.transform, 25.0);
        // Ignored members and even a missing value list still count as success; they only lead to
        // fewer keys or none.
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.position, c.position);
        EXPECT_EQ(p.anchor, c.anchor);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.opacity, c.opacity);
        EXPECT_EQ(p.rx, c.rx);
        EXPECT_EQ(p.ry, c.ry);
        EXPECT_EQ(p.rz, c.rz);
    }
}

TEST(TrackAnimationParse, InterpolatorFlagMakesKeyframesLinearOrHolding)
{
    // The first sample gives six keys (position, scale, opacity and three angles) and the second
    // one more for opacity, hence the seven interpolators below.
    const char* transform = R"({"value": [{"p": [1, 2], "s": [1, 1], "t": 1, "r": [1, 2, 3]}, {"t": 0}]})";
    const Parsed linear = parse(transform, 30.0, true);
    const Parsed hold = parse(transform, 30.0, false);
    ASSERT_EQ(linear.interpolators.size(), 7u);
    EXPECT_EQ(linear.interpolators, std::vector<int>(7, kInterpolatorLinear));
    EXPECT_EQ(hold.interpolators, std::vector<int>(7, kInterpolatorHold));
}

// Streams are keyed by whole milliseconds, and frame 1 at 3000 fps is at 0.33 ms.
TEST(TrackAnimationParse, SamplesAtTheSameTimeReplaceEachOther)
{
    // At 3000 fps frames 0 and 1 both fall on 0 ms: the later sample's value stays.
    const Parsed p = parse(R"({"value": [{"t": 1}, {"t": 0.5}]})", 3000.0);
    EXPECT_EQ(p.opacity, (Keys{{0, {50}}}));
}

TEST(TrackAnimationParse, FrameNumbersBeyondThirtyTwoBitsEndTheListWithAnError)
{
    // The first sample sits exactly on the largest 32-bit frame number and is still keyed. The
    // second would be frame 2147483648, so parsing stops there, and the key already made stays.
    const std::string transform
        = R"({"index": )" + std::to_string(INT_MAX) + R"(, "value": [{"t": 1}, {"t": 0.5}, {"t": 0.25}]})";
    const Parsed p = parse(transform, 25.0);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.log.find("out of range"), std::string::npos) << p.log;
    // Frame 2147483647 at 25 fps is 85899345.88 s.
    EXPECT_EQ(p.opacity, (Keys{{85899345880LL, {100}}}));

    // The smallest 32-bit number is a valid index too, although its time is negative.
    const std::string low = R"({"index": )" + std::to_string(INT_MIN) + R"(, "value": [{"t": 1}]})";
    const Parsed q = parse(low, 25.0);
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.opacity.size(), 1u);

    // One past either limit, and the largest unsigned 64-bit number. Unlike 2.5, which counts as
    // 0, an integer that does not fit is an error and nothing is keyed.
    for (const char* index : {"2147483648", "-2147483649", "18446744073709551615"}) {
        SCOPED_TRACE(index);
        const Parsed r = parse(std::string(R"({"index": )") + index + R"(, "value": [{"t": 1}]})", 25.0);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.opacity.empty());
        EXPECT_NE(r.log.find("out of range"), std::string::npos) << r.log;
    }
}

TEST(TrackAnimationParse, ARateThatGivesNoTimeKeysNothing)
{
    // NaN compares false with everything, so a plain "not positive" test would let it pass, and an
    // infinite rate would put every frame at 0.
    for (double fps : {0.0, -25.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(fps);
        const Parsed p = parse(R"({"value": [{"t": 1, "p": [1, 2]}]})", fps);
        EXPECT_FALSE(p.ok);
        EXPECT_TRUE(p.opacity.empty());
        EXPECT_TRUE(p.position.empty());
        EXPECT_NE(p.log.find("frame rate"), std::string::npos) << p.log;
    }
}
