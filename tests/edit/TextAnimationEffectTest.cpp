/*
 * Checks how a text animation effect takes a resource, builds its own animator group from it, and
 * applies its timing to that group and to an optional linear wipe. Each test opens an edit session
 * with a text track, writes package folders through the helpers and hands them to the effect as
 * resources. Setting a resource makes a pending group that prepare() takes over, while speed,
 * start, duration and extend type decide how fast the group runs and whether it loops. The last
 * test sends an effect through JSON, where the package travels as a link id of the session's
 * resource table, and through the copying constructor.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextAnimationEffectImpl.h"
#include "edit/NQTextAnimationPackage.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextAnimator.h"

using namespace NQEdit;
using edittest::packageFolder;
using nqtest::GLTest;

namespace {

// Handed to packageFolder so that the folder reads as a text animation; the same folder opened as
// a bubble is an invalid resource.
constexpr int kTextAnimationModule = 8;

// One animator fading the characters in, authored for a font size of 72.
const std::string kTextAnim
    = "\"text_anim\": {\"m\": \"ADBE Text Properties\", \"g\": 1, \"gs\": ["
      "{\"m\": \"ADBE Text Document\", \"g\": 0, \"t\": 12, \"v\": {\"c\": \"Hi\", \"s\": 72}},"
      "{\"m\": \"ADBE Text Animators\", \"g\": 2, \"gs\": [{\"m\": \"ADBE Text Animator\", \"g\": 1, \"i\": 0, "
      "\"gs\": [{\"m\": \"ADBE Text Animator Properties\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Text Opacity\", "
      "\"g\": 0, \"t\": 5, \"k\": [{\"t\": 0, \"i\": 1, \"v\": 0}, {\"t\": 1, \"i\": 1, \"v\": 100}]}]}]}]}]}";

// A wipe whose Percent runs linearly from 0 at 0 s to 100 at the package's end (2 s).
const std::string kRampWipe
    = "\"l_wipe\": {\"m\": \"ADBE Linear Wipe\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Linear Wipe-0001\", \"g\": 0, "
      "\"t\": 5, \"k\": [{\"t\": 0, \"i\": 1, \"v\": 0}, {\"t\": 2, \"i\": 1, \"v\": 100}]}]}";

// Owns the edit session behind a test. Declare it before the effects that use its track: locals
// are destroyed in reverse order, so the session then outlives them.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQEditManagerInternal* session() { return manager.internal(); }
    // Makes a new track on each call, so a test that needs one track for several effects has to
    // keep the pointer. The cast yields null if the session returns another track type.
    NQTextTrackImpl* text() { return dynamic_cast<NQTextTrackImpl*>(session()->createTextTrack(10.0)); }
    NQJXEditManager manager;
};

// A text animation resource of the 2 s package folder with extra top-level members.
NQJXResource animation(const std::string& name, const std::string& extra = kTextAnim)
{
    // The extra text goes into the configuration as top-level JSON members, so it must be a
    // comma-separated member list without outer braces. An empty string gives a package without
    // animators.
    return NQJXResource(NQJXResourceTypeTextAnimation, packageFolder(name, 1024, kTextAnimationModule, extra));
}

// Serializes the effect to text. The string is built from pointer and size, which copies the bytes
// out before the local buffer is destroyed.
std::string write(NQTextAnimationEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQBaseEffectImpl::Writer writer(buffer);
    effect.toJson(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

TEST_F(GLTest, TextAnimationEffectRefusalsReportAndKeepThePackage)
{
    Edit edit;
    NQTextAnimationEffectImpl effect(edit.text());
    EXPECT_EQ(effect.type(), NQJXEffectTypeTextAnimation);
    EXPECT_FALSE(effect.isValid());
    EXPECT_FALSE(effect.resource().isValid());

    const NQJXResource good = animation("good");
    const NQJXResource bubble(NQJXResourceTypeTextBubble, edittest::bubbleFolder("bubble"));
    // A text animation folder asked for as a bubble: invalid, whatever its type.
    const NQJXResource invalid(NQJXResourceTypeTextBubble, packageFolder("wrong", 1024, kTextAnimationModule));
    // The folder has to be intact while the resource is made, because the resource must pass its
    // own validity check. Emptying jx.json afterwards moves the failure to the point where
    // setResource reads the preset.
    const std::string spoiledFolder = packageFolder("spoiled", 1024, kTextAnimationModule);
    const NQJXResource spoiled(NQJXResourceTypeTextAnimation, spoiledFolder);
    ASSERT_TRUE(good.isValid());
    ASSERT_TRUE(bubble.isValid());
    ASSERT_FALSE(invalid.isValid());
    ASSERT_TRUE(spoiled.isValid());
    ASSERT_TRUE(edittest::writeText(spoiledFolder + "/jx.json", ""));

    // A value that setResource has to overwrite: finding 0 afterwards proves that success is
    // reported through the pointer too.
    NQJX_ERROR_CODE error = NQJX_ERROR_CODE(-5);
    ASSERT_TRUE(effect.setResource(good, &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(effect.isValid());
    // Kept to show that the refusals below leave the very same group in place, not an equal one
    // rebuilt from the package.
    const auto group = effect.getCurrentGroup();

    // The rows hold references. The empty NQJXResource() is a temporary bound in brace
    // initialization, so it lives as long as the array. The second row is both invalid and of the
    // wrong type and expects -201, which fixes the order of the checks: validity first, type
    // second.
    const struct {
        const char* label;
        const NQJXResource& resource;
        NQJX_ERROR_CODE code;
        const char* logged;
    } cases[] = {
        {"a bubble", bubble, NQJX_INVALID_RESOURCE_TYPE, "Error Code: -202:INVALID_RESOURCE_TYPE"},
        {"invalid of another type", invalid, NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
        {"empty", NQJXResource(), NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
        {"preset that does not read", spoiled, NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
    };
    for (const auto& c : cases) {
        // Both outputs start at their success values, so a refusal that forgot to set either one
        // would fail the row.
        error = NQJX_ERROR_CODE(0);
        bool result = true;
        const std::string log = nqtest::captureLog([&] { result = effect.setResource(c.resource, &error); });
        EXPECT_FALSE(result) << c.label;
        EXPECT_EQ(error, c.code) << c.label;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.label << log;
        EXPECT_EQ(effect.resource().resourcePath(), good.resourcePath()) << c.label;
        EXPECT_EQ(effect.getCurrentGroup(), group) << c.label;
    }
}

// Follows one effect through two packages. prepare() answers true once for each newly set package,
// when it takes the pending group, and false when nothing is pending.
TEST_F(GLTest, TextAnimationEffectGroupIsItsOwnAndPendingUntilPrepared)
{
    Edit edit;
    NQTextAnimationEffectImpl effect(edit.text());
    EXPECT_FALSE(effect.prepare()) << "nothing to take without a package";
    ASSERT_TRUE(effect.setResource(animation("first")));
    const auto first = effect.getCurrentGroup();
    ASSERT_NE(first, nullptr);
    auto package = std::dynamic_pointer_cast<NQTextAnimationPackage>(effect.package());
    ASSERT_NE(package, nullptr);
    // The addresses must differ while the animator counts agree: the effect works on a duplicate
    // and the package keeps the template.
    EXPECT_NE(first.get(), package->animation().get()) << "a copy of the package's group";
    EXPECT_EQ(first->animationSize(), package->animation()->animationSize());

    EXPECT_TRUE(effect.prepare());
    EXPECT_FALSE(effect.prepare());
    EXPECT_EQ(effect.getCurrentGroup(), first);

    // The first group is still held by the test, so its address cannot be reused and the
    // comparison below is meaningful.
    ASSERT_TRUE(effect.setResource(animation("second")));
    const auto second = effect.getCurrentGroup();
    EXPECT_NE(second, first) << "the pending group answers at once";
    EXPECT_TRUE(effect.prepare());
    EXPECT_EQ(effect.getCurrentGroup(), second);

    // Timing set into the shared package's group would leak into every other effect of that package.
    effect.setStartTime(3.0);
    // The group was fetched before the start time was set, so this also shows that setters reach a
    // group already handed out.
    EXPECT_DOUBLE_EQ(second->startTime(), 3.0);
    EXPECT_DOUBLE_EQ(package->animation()->startTime(), 0.0);
}

// Covers the speed and loop flag the group gets for each extend type. Types 0 and 1 loop, at the
// effect's speed or at 1. Type 2 fits the package into the effect: 2 s over 4 s gives 2 / 4 = 0.5,
// and 2 s over 1 s gives 2. Type 3 plays once at speed 1. With duration 0 that division has no
// usable result, so the speed stays as it was.
TEST_F(GLTest, TextAnimationEffectTimesItsGroupByExtendType)
{
    const struct {
        const char* label;
        int extend;
        double start, duration;
        float speed;
        bool loop;
        float groupSpeed;
    } cases[] = {
        {"loop at the effect's speed", 0, 0.5, 3.0, 2.0f, true, 2.0f},
        {"loop at speed 1", 1, 0.5, 3.0, 2.0f, true, 1.0f},
        {"stretched: 2 s package over 4 s", 2, 1.0, 4.0, 2.0f, false, 0.5f},
        {"stretched: 2 s package over 1 s", 2, 1.0, 1.0, 1.0f, false, 2.0f},
        {"once at speed 1", 3, 1.0, 4.0, 2.0f, false, 1.0f},
        {"stretched over nothing keeps its speed", 2, 1.0, 0.0, 1.0f, false, 1.0f},
    };
    for (const auto& c : cases) {
        Edit edit;
        NQTextAnimationEffectImpl effect(edit.text());
        ASSERT_TRUE(effect.setResource(animation("anim"))) << c.label;
        effect.setSpeed(c.speed);
        effect.setStartTime(c.start);
        effect.setDuration(c.duration);
        // Set after speed, start and duration, so the group read next must reflect all four values
        // together.
        effect.setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(c.extend));
        const auto group = effect.getCurrentGroup();
        ASSERT_NE(group, nullptr) << c.label;
        EXPECT_DOUBLE_EQ(group->startTime(), c.start) << c.label;
        EXPECT_DOUBLE_EQ(group->displayDuration(), c.duration) << c.label;
        EXPECT_EQ(group->loop(), c.loop) << c.label;
        EXPECT_FLOAT_EQ(group->speed(), c.groupSpeed) << c.label;
        EXPECT_TRUE(std::isfinite(group->speed())) << c.label;
    }
}

// Traces time through the ramp, which rises 50 percent per second. Stretched: at 4.0 with start
// 1.0 is 3 s in, times 0.5 is 1.5 s, so 75. Looped at speed 2: 1.25 s becomes 2.5 s, wraps at 2 s
// to 0.5 s, so 25.
TEST_F(GLTest, TextAnimationEffectSamplesTheWipeByExtendType)
{
    const struct {
        const char* label;
        int extend;
        double start, duration;
        float speed;
        double at;
        float percent;
    } cases[] = {
        {"stretched: 3 s into 4 s is 1.5 s of 2", 2, 1.0, 4.0, 1.0f, 4.0, 75.0f},
        {"looped: 5 s in is 1 s of 2", 1, 0.5, 8.0, 1.0f, 5.5, 50.0f},
        {"looped at speed 2: 1.25 s in is 0.5 s", 0, 0.0, 8.0, 2.0f, 1.25, 25.0f},
        {"once: 0.5 s in", 3, 1.0, 4.0, 1.0f, 1.5, 25.0f},
        {"stretched over nothing samples the start", 2, 1.0, 0.0, 1.0f, 1.0, 0.0f},
    };
    for (const auto& c : cases) {
        Edit edit;
        NQTextAnimationEffectImpl effect(edit.text());
        ASSERT_TRUE(effect.setResource(animation("wipe", kTextAnim + ", " + kRampWipe))) << c.label;
        ASSERT_TRUE(effect.hasLinearWipe()) << c.label;
        effect.setSpeed(c.speed);
        effect.setStartTime(c.start);
        effect.setDuration(c.duration);
        effect.setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(c.extend));
        std::string log = nqtest::captureLog([&] { effect.prepareLinearEffect(c.at); });
        // A tolerance of 0.05 percent is 1 ms on this ramp, which leaves room for time rounding
        // but not for a wrong extend rule.
        EXPECT_NEAR(effect.wipePercent(), c.percent, 0.05f) << c.label;
        EXPECT_EQ(log.find("NaN"), std::string::npos) << c.label << log;
    }

    Edit edit;
    NQTextAnimationEffectImpl plain(edit.text());
    ASSERT_TRUE(plain.setResource(animation("plain")));
    EXPECT_FALSE(plain.hasLinearWipe());
    // Without a wipe the call must be harmless and the percentage stay 0, so callers need not ask
    // hasLinearWipe() first.
    plain.prepareLinearEffect(1.0);
    EXPECT_EQ(plain.wipePercent(), 0.0f);
}

TEST_F(GLTest, TextAnimationEffectJsonAndCopy)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    NQTextAnimationEffectImpl empty(track);
    rapidjson::Document written;
    // Parse copies strings into the document, so the temporary text may go away after this
    // statement.
    written.Parse(write(empty).c_str());
    ASSERT_TRUE(written.IsObject());
    // An effect without a package still writes both members, with "t_anim" as an empty object and
    // "base" first.
    ASSERT_EQ(written.MemberCount(), 2u);
    EXPECT_STREQ(written.MemberBegin()->name.GetString(), "base");
    EXPECT_TRUE(written["base"].IsObject());
    ASSERT_TRUE(written["t_anim"].IsObject());
    EXPECT_EQ(written["t_anim"].MemberCount(), 0u);

    // The package asks for extend type 2; the stored explicit type 3 wins on reading.
    const NQJXResource resource = animation("anim", kTextAnim + ", \"textanim\": {\"time_extend\": 2}");
    NQTextAnimationEffectImpl effect(track);
    ASSERT_TRUE(effect.setResource(resource));
    EXPECT_EQ(effect.extendType(), 2) << "the package's setting";
    // The explicit flag separates a type taken from the package from one set by a caller.
    EXPECT_FALSE(effect.extendTypeExplicit());
    effect.setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(3));
    effect.setStartTime(0.5);
    effect.setDuration(1.5);
    const std::string text = write(effect);

    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_TRUE(document.IsObject()) << text;
    const std::string link = document["t_anim"]["pack"].GetString();
    // Writing the effect must also have registered its resource, since the link in the text is
    // resolved through this table on loading.
    ASSERT_NE(edit.session()->getResource(link), nullptr);
    NQTextAnimationEffectImpl loaded(track, document);
    EXPECT_TRUE(loaded.isValid());
    EXPECT_EQ(loaded.uuid(), effect.uuid());
    EXPECT_EQ(loaded.resource().resourcePath(), resource.resourcePath());
    EXPECT_EQ(loaded.extendType(), 3);
    EXPECT_DOUBLE_EQ(loaded.startTime(), 0.5);
    EXPECT_DOUBLE_EQ(loaded.duration(), 1.5);
    // Writing the loaded effect again has to give identical text, which also covers members not
    // compared one by one above.
    EXPECT_EQ(write(loaded), text);

    rapidjson::Document unknown;
    unknown.Parse("{\"base\": {\"uuid\": \"u\"}, \"t_anim\": {\"pack\": \"no-such-link\"}}");
    NQTextAnimationEffectImpl unlinked(track, unknown);
    // A link the session does not know leaves the effect without a package; construction itself
    // still succeeds.
    EXPECT_FALSE(unlinked.isValid());

    NQTextAnimationEffectImpl copy(track, &effect);
    // A copy is a separate effect: it gets a new uuid and its own group but keeps resource and
    // timing. Loading from JSON, in contrast, keeps the uuid.
    EXPECT_NE(copy.uuid(), effect.uuid());
    EXPECT_EQ(copy.resource().resourcePath(), resource.resourcePath());
    EXPECT_DOUBLE_EQ(copy.startTime(), 0.5);
    EXPECT_DOUBLE_EQ(copy.duration(), 1.5);
    EXPECT_NE(copy.getCurrentGroup(), effect.getCurrentGroup());
}
