/*
 * Tests the timing, visibility, time mapping, copying and JSON handling that effects share through
 * NQBaseEffectImpl, and the local-to-source mapping of NQBaseEffectLayer. Each test builds an
 * Edit, which holds a manager, a composite and one 10 s solid track, and hangs PlainEffect objects
 * on that track. PlainEffect answers resource queries from two public fields, so a test can switch
 * its package on or off between two calls. JSON tests go through baseJson and load, so the text
 * written by one effect can be read into another. Expected times in the case tables are worked out
 * from the 10 s track length.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "core/TimeUnit.h"
#include "edit/NQBaseEffectImpl.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::TimeUnit;

namespace {

// An effect kind whose package is a stand-in: a resource duration when it has one.
class PlainEffect : public NQBaseEffectImpl {
public:
    explicit PlainEffect(NQRenderTrackImpl* track, NQJXEffectType type = NQJXEffectTypeFilter)
        : NQBaseEffectImpl(track, type)
    {
    }
    // Only the base part takes anything from the other effect. The two resource fields below get
    // their default values, so a copy starts with no package even if its source had one.
    PlainEffect(NQRenderTrackImpl* track, PlainEffect* other)
        : NQBaseEffectImpl(track, other)
    {
    }
    std::shared_ptr<NQPackage> package() override { return nullptr; }

    double resourceDuration = -1.0; // negative: no package
    bool resourceValid = true;

protected:
    bool packageResourceInfo(bool& valid, double& duration) override
    {
        // Returning false leaves both outputs untouched. A duration of 0.0 still counts as having
        // a package; only negative values mean none.
        if (resourceDuration < 0.0) {
            return false;
        }
        valid = resourceValid;
        duration = resourceDuration;
        return true;
    }
};

// The two pointers are borrowed: nothing here deletes them. Declare an Edit before the effects
// that use its track, so that the effects are destroyed first.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        comp = manager.internal()->createComposite(320, 240, 300, nullptr);
        // Starts at 0 and lasts 10 s. Changing this length breaks the raw start values for follow
        // type 2 and every expectation for follow type 3.
        track = addSolid(comp, 40, 20, 0.0, 10.0);
    }
    NQJXEditManager manager;
    NQCompositeImpl* comp = nullptr;
    SolidTrack* track = nullptr;
};

// The effect writes a "base" member rather than a whole document, so the object has to be opened
// before the call and closed after it.
std::string baseJson(NQBaseEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQBaseEffectImpl::Writer writer(buffer);
    writer.StartObject();
    effect.toJson(writer);
    writer.EndObject();
    return buffer.GetString();
}

void load(NQBaseEffectImpl& effect, const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // A fatal assertion returns from this helper only. The calling test carries on with an effect
    // that has loaded nothing.
    ASSERT_FALSE(document.HasParseError()) << text;
    effect.loadFromJson(document);
}

} // namespace

TEST_F(GLTest, EffectBaseNewEffectHasDefaultTimingAndIsNeverVisible)
{
    Edit edit;
    PlainEffect effect(edit.track);
    EXPECT_EQ(effect.type(), NQJXEffectTypeFilter);
    EXPECT_EQ(effect.track(), static_cast<NQJXRenderTrack*>(edit.track));
    EXPECT_DOUBLE_EQ(effect.startTime(), 0.0);
    EXPECT_DOUBLE_EQ(effect.duration(), 0.0);
    EXPECT_EQ(effect.followType(), NQJXEffectTimeFollowStart);
    EXPECT_EQ(effect.extendType(), NQJXEffectTimeExtendStretch);
    EXPECT_FLOAT_EQ(effect.speed(), 1.0f);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(effect.uuid().rfind("effect_", 0), 0u) << effect.uuid();
    EXPECT_NE(effect.uuid(), PlainEffect(edit.track).uuid());
    EXPECT_TRUE(effect.enabled);
    EXPECT_FALSE(effect.isValid()) << "no package";
    // With a duration of 0 the window is empty, so even its own start time, 0.0, is outside it.
    for (double t : {-1.0, 0.0, 0.5, 9.0}) {
        EXPECT_FALSE(effect.visibleAtTime(t)) << t;
    }
}

TEST_F(GLTest, EffectBaseVisibilityFollowsTheTrackByFollowType)
{
    Edit edit; // the track lasts 10 s
    // The raw values are the window on the track's time line. Type 1 uses the stored start as it
    // is. Type 2 measures from the track's end: start 1 and duration 3 give 10 - 1 - 3 = 6, and
    // start 8 with duration 5 gives -3, so only 0 to 2 overlaps the track. Type 3 covers 0 to 10
    // whatever is stored. The start is inclusive and the end exclusive, both with a small
    // tolerance: half a microsecond before 2.0 is already visible, and half a microsecond before
    // 5.0 is already over.
    const struct {
        int follow;
        double start;
        double duration;
        double rawStart;
        double rawDuration;
        double t;
        bool visible;
    } cases[] = {
        {1, 2, 3, 2, 3, 2.0, true},
        {1, 2, 3, 2, 3, 2.0 - 0.0000005, true},
        {1, 2, 3, 2, 3, 1.99, false},
        {1, 2, 3, 2, 3, 4.999, true},
        {1, 2, 3, 2, 3, 5.0 - 0.0000005, false},
        {1, 2, 3, 2, 3, 5.0, false},
        {1, -1, 3, -1, 3, 0.0, true},
        {1, -1, 3, -1, 3, 2.0, false},
        {2, 1, 3, 6, 3, 5.99, false},
        {2, 1, 3, 6, 3, 6.0, true},
        {2, 1, 3, 6, 3, 8.99, true},
        {2, 1, 3, 6, 3, 9.0, false},
        {2, 8, 5, -3, 5, 0.0, true},
        {2, 8, 5, -3, 5, 1.99, true},
        {2, 8, 5, -3, 5, 2.0, false},
        {3, 4, 1, 0, 10, 0.0, true},
        {3, 4, 1, 0, 10, 9.99, true},
        {3, 4, 1, 0, 10, 10.0, false},
        // Below 1 the setter holds the follow type at 1, as documents read it; 4 is kept and never visible.
        {0, 0, 5, 0, 5, 0.0, true},
        {0, 0, 5, 0, 5, 5.0, false},
        {4, 0, 5, 0, 0, 2.0, false},
        {-2, 0, 5, 0, 5, 2.0, true},
    };
    for (const auto& c : cases) {
        PlainEffect effect(edit.track);
        effect.setEffectFollowType(static_cast<NQJXEffectTimeFollowType>(c.follow));
        effect.setStartTime(c.start);
        effect.setDuration(c.duration);
        const std::string label
            = "follow " + std::to_string(c.follow) + " start " + std::to_string(c.start) + " t " + std::to_string(c.t);
        EXPECT_DOUBLE_EQ(effect.rawStartTime(), c.rawStart) << label;
        EXPECT_DOUBLE_EQ(effect.rawDuration(), c.rawDuration) << label;
        EXPECT_EQ(effect.visibleAtTime(c.t), c.visible) << label;
        // Type 3 reports the track's window through the public getters too. Type 4 goes the other
        // way: duration() still returns the stored 5 while the raw duration is 0.
        if (c.follow == 3) {
            EXPECT_DOUBLE_EQ(effect.startTime(), 0.0) << label;
            EXPECT_DOUBLE_EQ(effect.duration(), 10.0) << label;
        } else {
            EXPECT_DOUBLE_EQ(effect.startTime(), c.start) << label;
            EXPECT_DOUBLE_EQ(effect.duration(), c.duration) << label;
        }
    }
}

TEST_F(GLTest, EffectBaseWholeTrackFollowsTheTrackDurationAndKeepsStoredTiming)
{
    Edit edit;
    PlainEffect effect(edit.track);
    effect.setStartTime(1.5);
    effect.setDuration(2.5);
    effect.setEffectFollowType(NQJXEffectTimeFollowWhole);
    // The track is shortened after the follow type was set, so the effect has to work out its
    // duration when asked, not when the type is chosen.
    edit.track->setDuration(4.0);
    EXPECT_DOUBLE_EQ(effect.duration(), 4.0);
    EXPECT_TRUE(effect.visibleAtTime(3.9));
    EXPECT_FALSE(effect.visibleAtTime(4.0));
    // The stored 1.5 and 2.5 are what gets saved, not the 0 and 4 that apply while the whole track
    // is followed.
    const std::string json = baseJson(effect);
    EXPECT_NE(json.find("\"start\":1.5"), std::string::npos) << json;
    EXPECT_NE(json.find("\"dur\":2.5"), std::string::npos) << json;
}

TEST_F(GLTest, EffectLayerMapsLocalTimeIntoOneCycleByExtendType)
{
    Edit edit;
    // Type 1 wraps: 5.0 in a 2 s cycle gives 1.0, and -0.5 gives 1.5. Type 0 scales by speed
    // before wrapping: 1.5 * 2 = 3, which gives 1.0. Type 2 spreads one cycle over the window and
    // ignores speed: 3 / 4 * 2 = 1.5, or 5 / 10 * 2 = 1.0 when follow type 3 makes the window 10
    // s. Type 3 plays once and then holds at 1.99, just inside the cycle; 7 and -1 act the same
    // way. A zero cycle or zero window gives 0.
    const struct {
        int extend;
        float speed;
        int follow;
        double duration;
        double cycle;
        double local;
        double source;
    } cases[] = {
        {1, 1.0f, 1, 10, 2, 5.0, 1.0},
        {1, 1.0f, 1, 10, 2, -0.5, 1.5},
        {1, 1.0f, 1, 10, 2, 4.0000004, 0.0},
        {1, 1.0f, 1, 10, 2, 3.9999996, 0.0},
        {1, 1.0f, 1, 10, 0, 3.0, 0.0},
        {0, 0.0f, 1, 10, 2, 1.3, 0.0},
        {0, 2.0f, 1, 10, 2, 1.5, 1.0},
        {0, 0.5f, 1, 10, 2, 5.0, 0.5},
        {0, 2.0f, 1, 10, 0, 1.5, 0.0},
        {2, 1.0f, 1, 4, 2, 3.0, 1.5},
        {2, 3.0f, 3, 0, 2, 5.0, 1.0},
        {2, 1.0f, 4, 4, 2, 3.0, 0.0},
        {3, 1.0f, 1, 10, 2, 1.0, 1.0},
        {3, 1.0f, 1, 10, 2, 5.0, 1.99},
        {7, 1.0f, 1, 10, 2, 5.0, 1.99},
        {-1, 1.0f, 1, 10, 2, 1.0, 1.0},
        {-1, 1.0f, 1, 10, 2, 5.0, 1.99},
    };
    for (const auto& c : cases) {
        PlainEffect effect(edit.track);
        effect.setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(c.extend));
        effect.setEffectFollowType(static_cast<NQJXEffectTimeFollowType>(c.follow));
        effect.setSpeed(c.speed);
        effect.setDuration(c.duration);
        NQBaseEffectLayer layer(&effect, c.cycle, nullptr);
        const TimeUnit source = layer.localTimeToSourceTime(TimeUnit(c.local, 25.0));
        // The tight tolerance matters for the cases beside a cycle boundary: 4.0000004 and
        // 3.9999996 must both snap to 0, not to 0.0000004 or 1.9999996.
        EXPECT_NEAR(source.seconds(), c.source, 1e-9)
            << "extend " << c.extend << " speed " << c.speed << " cycle " << c.cycle << " local " << c.local;
        EXPECT_DOUBLE_EQ(source.fps(), 25.0);
    }
}

TEST_F(GLTest, EffectBaseCycleDurationSetsSpeedOnlyWithAPackage)
{
    Edit edit;
    PlainEffect effect(edit.track);
    effect.setDurationOfOneCycle(2.0);
    EXPECT_FLOAT_EQ(effect.speed(), 1.0f) << "no package: nothing changes";
    EXPECT_DOUBLE_EQ(effect.durationOfOneCycle(), 0.0);

    effect.resourceDuration = 4.0;
    effect.setDurationOfOneCycle(2.0);
    // Speed is the resource duration divided by the wanted cycle, 4 / 2 = 2, and reading the cycle
    // back divides the other way.
    EXPECT_FLOAT_EQ(effect.speed(), 2.0f);
    EXPECT_DOUBLE_EQ(effect.durationOfOneCycle(), 2.0);
    EXPECT_DOUBLE_EQ(effect.duration(), 0.0) << "the window is not changed";
    effect.setDurationOfOneCycle(0.0);
    EXPECT_FLOAT_EQ(effect.speed(), 2.0f) << "a zero cycle keeps the speed";
    effect.setSpeed(0.0f);
    // Zero speed reports a cycle of 0 instead of dividing by it.
    EXPECT_DOUBLE_EQ(effect.durationOfOneCycle(), 0.0);

    EXPECT_TRUE(effect.isValid());
    effect.resourceValid = false;
    EXPECT_FALSE(effect.isValid());
}

TEST_F(GLTest, EffectBaseCopyGetsANewIdTheSameTimingClearMarksAndTheExtraData)
{
    Edit edit;
    SolidTrack* other = addSolid(edit.comp, 40, 20, 0.0, 6.0);
    PlainEffect effect(edit.track, NQJXEffectTypeVideoEffect);
    effect.setStartTime(1.25);
    effect.setDuration(2.5);
    effect.setSpeed(1.5f);
    effect.setEffectFollowType(NQJXEffectTimeFollowEnd);
    effect.setEffectExtendType(NQJXEffectTimeExtendLoop);
    effect.setField("note", "kept");
    effect.enabled = false;
    // Both marks must be set on the source, or the checks that the copy has them clear would prove
    // nothing.
    ASSERT_TRUE(effect.followTypeExplicit());
    ASSERT_TRUE(effect.extendTypeExplicit());

    PlainEffect copy(other, &effect);
    EXPECT_NE(copy.uuid(), effect.uuid());
    EXPECT_EQ(copy.uuid().rfind("effect_", 0), 0u);
    EXPECT_EQ(copy.track(), static_cast<NQJXRenderTrack*>(other));
    EXPECT_EQ(copy.type(), NQJXEffectTypeVideoEffect);
    EXPECT_DOUBLE_EQ(copy.startTime(), 1.25);
    EXPECT_DOUBLE_EQ(copy.duration(), 2.5);
    EXPECT_FLOAT_EQ(copy.speed(), 1.5f);
    EXPECT_EQ(copy.followType(), NQJXEffectTimeFollowEnd);
    EXPECT_EQ(copy.extendType(), NQJXEffectTimeExtendLoop);
    EXPECT_FALSE(copy.followTypeExplicit());
    EXPECT_FALSE(copy.extendTypeExplicit());
    EXPECT_EQ(copy.getField("note"), "kept");
    // The source was disabled above, so the enabled flag is not carried over.
    EXPECT_TRUE(copy.enabled);
    // This gives 2.25 on the 6 s track; the source's own 10 s track would give 6.25.
    EXPECT_DOUBLE_EQ(copy.rawStartTime(), 6.0 - 1.25 - 2.5) << "the window follows the new track";
}

TEST_F(GLTest, EffectBaseExplicitMarksComeFromThePublicSettersOnly)
{
    Edit edit;
    PlainEffect effect(edit.track);
    // Passing false changes the value without marking it as an explicit choice; leaving the
    // argument out, as below, sets the mark.
    effect.setEffectFollowType(NQJXEffectTimeFollowEnd, false);
    effect.setEffectExtendType(NQJXEffectTimeExtendLoop, false);
    EXPECT_EQ(effect.followType(), NQJXEffectTimeFollowEnd);
    EXPECT_FALSE(effect.followTypeExplicit());
    EXPECT_FALSE(effect.extendTypeExplicit());
    effect.setEffectFollowType(NQJXEffectTimeFollowWhole);
    effect.setEffectExtendType(NQJXEffectTimeExtendOnce);
    EXPECT_TRUE(effect.followTypeExplicit());
    EXPECT_TRUE(effect.extendTypeExplicit());
    load(effect, R"({"base":{"fo_type":1,"ext_type":0}})");
    EXPECT_EQ(effect.followType(), NQJXEffectTimeFollowStart);
    EXPECT_TRUE(effect.followTypeExplicit()) << "loading leaves the marks";
    // The first letter is left out so that the search finds the word with either capitalisation.
    EXPECT_EQ(baseJson(effect).find("xplicit"), std::string::npos);
}

TEST_F(GLTest, EffectBaseJsonRoundTripsEveryField)
{
    Edit edit;
    PlainEffect effect(edit.track, NQJXEffectTypeVideoAnimation);
    effect.setStartTime(0.75);
    effect.setDuration(3.5);
    effect.setSpeed(0.5f);
    effect.setEffectFollowType(NQJXEffectTimeFollowEnd);
    effect.setEffectExtendType(NQJXEffectTimeExtendOnce);
    // Set in reverse order on purpose: the expected text lists "a" before "b".
    effect.setField("b", "2");
    effect.setField("a", "1");
    const std::string json = baseJson(effect);
    // Comparing the whole text also fixes the member order and names, so a new or moved member
    // fails here.
    EXPECT_EQ(json,
        "{\"base\":{\"uuid\":\"" + effect.uuid()
            + "\",\"type\":5,\"start\":0.75,\"dur\":3.5,\"fo_type\":2,\"ext_type\":3,\"speed\":0.5,"
              "\"extra_data\":{\"a\":\"1\",\"b\":\"2\"}}}");

    // Built with a different type and its own id, so the checks below show that loading replaces
    // both.
    PlainEffect loaded(edit.track);
    load(loaded, json);
    EXPECT_EQ(loaded.uuid(), effect.uuid());
    EXPECT_EQ(loaded.type(), NQJXEffectTypeVideoAnimation);
    EXPECT_DOUBLE_EQ(loaded.startTime(), 0.75);
    EXPECT_DOUBLE_EQ(loaded.duration(), 3.5);
    EXPECT_FLOAT_EQ(loaded.speed(), 0.5f);
    EXPECT_EQ(loaded.followType(), NQJXEffectTimeFollowEnd);
    EXPECT_EQ(loaded.extendType(), NQJXEffectTimeExtendOnce);
    EXPECT_EQ(loaded.fields(), effect.fields());
    EXPECT_EQ(baseJson(loaded), json);

    PlainEffect plain(edit.track);
    EXPECT_EQ(baseJson(plain).find("extra_data"), std::string::npos) << "no extra data, no member";
}

TEST_F(GLTest, EffectBaseJsonSkipsWrongMembersAndClampsFollowType)
{
    Edit edit;
    const struct {
        const char* json;
        int follow;
    } follows[] = {
        {R"({"base":{"fo_type":0}})", 1},
        {R"({"base":{"fo_type":-4}})", 1},
        {R"({"base":{"fo_type":3}})", 3},
        {R"({"base":{"fo_type":2.5}})", 2},
    };
    for (const auto& c : follows) {
        PlainEffect effect(edit.track);
        // Starting from type 2 shows that 0 and -4 really end up as 1 and are not simply skipped.
        effect.setEffectFollowType(NQJXEffectTimeFollowEnd);
        load(effect, c.json);
        EXPECT_EQ(effect.followType(), c.follow) << c.json;
    }

    // The base member is an array, absent or a string, or the root itself is not an object. Each
    // must leave the id, type and extra data as they were.
    for (const char* json : {R"({"base":[1,2]})", R"({"other":{}})", R"({"base":"x"})", "[]"}) {
        PlainEffect effect(edit.track);
        effect.setField("k", "v");
        const std::string uuid = effect.uuid();
        load(effect, json);
        EXPECT_EQ(effect.uuid(), uuid) << json;
        EXPECT_EQ(effect.fields().size(), 1u) << json;
        EXPECT_EQ(effect.type(), NQJXEffectTypeFilter) << json;
    }

    PlainEffect effect(edit.track);
    const std::string uuid = effect.uuid();
    effect.setField("keep", "old");
    // Each member is judged on its own: one of the wrong kind keeps the current value and does not
    // stop the rest from loading. Extra data is merged, with a key already present keeping its old
    // value, new strings added and the number dropped.
    load(effect,
        R"({"base":{"uuid":7,"type":"x","start":"1","dur":true,"ext_type":1.5,"speed":null,"more":1,)"
        R"("extra_data":{"keep":"new","add":"yes","num":3}}})");
    EXPECT_EQ(effect.uuid(), uuid);
    EXPECT_EQ(effect.type(), NQJXEffectTypeFilter);
    EXPECT_DOUBLE_EQ(effect.startTime(), 0.0);
    EXPECT_DOUBLE_EQ(effect.duration(), 0.0);
    EXPECT_EQ(effect.extendType(), NQJXEffectTimeExtendStretch);
    EXPECT_FLOAT_EQ(effect.speed(), 1.0f);
    EXPECT_EQ(effect.getField("keep"), "old");
    EXPECT_EQ(effect.getField("add"), "yes");
    EXPECT_EQ(effect.fields().count("num"), 0u);
}
