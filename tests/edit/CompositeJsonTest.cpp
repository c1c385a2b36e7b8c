/*
 * Checks how composites are written to JSON and read back, including length and rate conversion,
 * clashes of names and ids, and tracks that are refused or discarded. The helpers turn a composite
 * into text and list its groups and members, so two composites can be compared by wording, order
 * and ids. Reading goes either into an existing session through loadFromJson or into a new
 * NQCompositeImpl built on one, and bad input is judged by the resulting state together with the
 * captured log. Track readers sit in a registry outside the sessions, so a test that swaps one
 * puts the previous reader back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/NQTrackGroupImpl.h"
#include "edit/TrackJsonTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace trackjsontest;
using nqtest::GLTest;

namespace {

// The composite object as the editing document writes it: compact, at most six decimals.
std::string compositeText(NQCompositeImpl* comp)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQCompositeImpl::JsonWriter writer(buffer);
    writer.SetMaxDecimalPlaces(6);
    // The qualified call runs the composite's own toJson even when comp is a session, so sessions
    // and sub-composites are compared in the same form.
    comp->NQCompositeImpl::toJson(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Keeps the order of groups(), which is the stacking order from bottom to top, so comparing two
// lists also catches groups that changed places.
std::vector<std::string> groupIds(NQJXComposite* comp)
{
    std::vector<std::string> ids;
    for (NQJXTrackGroup* group : comp->groups()) {
        ids.push_back(group->uuid());
    }
    return ids;
}

// Keeps the order of tracks(), so a comparison fails on a changed order as well as on a missing
// member.
std::vector<std::string> memberIds(NQJXTrackGroup* group)
{
    std::vector<std::string> ids;
    for (NQJXTrack* track : group->tracks()) {
        ids.push_back(track->trackId());
    }
    return ids;
}

// Two groups (the upper one disabled) over three tracks with keyframes and fields, one track left ungrouped.
void fill(NQCompositeImpl* comp)
{
    comp->setField("title", "main");
    // Index -1 appends: lower becomes groups()[0] and upper groups()[1]. The round-trip test
    // depends on this when it looks for the disabled group at index 1.
    NQJXTrackGroup* lower = comp->addGroupAtIndex(-1);
    NQJXTrackGroup* upper = comp->addGroupAtIndex(-1);
    upper->setEnable(false);
    upper->setField("lane", "titles");
    JsonTrack* a = addJsonTrack(comp, 40, 20, 0.0, 2.0);
    JsonTrack* b = addJsonTrack(comp, 10, 10, 2.0, 3.5);
    JsonTrack* c = addJsonTrack(comp, 16, 8, 1.0, 4.0);
    // This track joins no group, so it can only come back through the composite's track list; it
    // is the fourth track the round-trip test counts.
    addJsonTrack(comp, 8, 8, 0.5, 1.0);
    a->setTrackPosition(12.5f, 7.25f);
    a->setField("who", "a");
    b->setTrackHorizontalFlip(true);
    // An ASSERT macro needs a function returning void and leaves only that function, so a failure
    // here is recorded while the calling test carries on.
    ASSERT_TRUE(b->addKeyframeData(
        NQJXKeyframeTypeScale, 2000, NQJXVariant(NQJXVec2{1.0f, 1.0f}), NQJXProgressInterpolatorLinear));
    // The second scale keyframe uses the overload with two vectors, while the others name a
    // ready-made interpolator, so both ways of giving an interpolation pass through the JSON.
    ASSERT_TRUE(b->addKeyframeData(
        NQJXKeyframeTypeScale, 3000, NQJXVariant(NQJXVec2{2.0f, 0.3f}), NQJXVec2{0.1f, 0.2f}, NQJXVec2{0.3f, 0.4f}));
    ASSERT_TRUE(c->addKeyframeData(NQJXKeyframeTypeOpacity, 1500, NQJXVariant(0.7f), NQJXProgressInterpolatorHold));
    lower->addTrack(a, a->trackDisplayTime());
    lower->addTrack(b, b->trackDisplayTime());
    upper->addTrack(c, c->trackDisplayTime());
}

} // namespace

TEST_F(GLTest, CompositeJsonReadIntoANewSessionWritesTheSameText)
{
    ScopedJsonKind kind;
    NQJXEditManager first(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* a = first.internal();
    // 12 s at 30 fps gives the 360 frames expected of the second session below.
    a->setDuration(12.0);
    fill(a);
    NQCompositeImpl* sub = a->createComposite(200, 100, 90, nullptr);
    fill(sub);
    const std::string text = compositeText(a);
    const std::string subText = compositeText(sub);
    ASSERT_FALSE(parse(text).HasParseError()) << text;

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* b = second.internal();
    // Only the session's own composite is in this text. The sub-composite is written separately
    // and read separately further down.
    b->NQCompositeImpl::loadFromJson(parse(text));
    // Writing the copy again and comparing the texts covers every member that is written; the
    // checks after it look at the state directly, which would also show a value lost in both
    // texts.
    EXPECT_EQ(compositeText(b), text);
    EXPECT_EQ(b->frames(), 360);
    EXPECT_EQ(b->getField("title"), "main");
    EXPECT_EQ(groupIds(b), groupIds(a));
    ASSERT_EQ(b->groups().size(), 2u);
    EXPECT_FALSE(b->groups()[1]->enabled());
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(memberIds(b->groups()[g]), memberIds(a->groups()[g])) << "group " << g;
    }
    ASSERT_EQ(b->tracks().size(), 4u);
    // Goes through the tracks by id rather than by group, so the ungrouped one is compared too:
    // its groupId() must match the source's just like the others.
    for (const auto& entry : a->tracks()) {
        NQJXTrack* copy = b->track(entry.first);
        ASSERT_NE(copy, nullptr) << entry.first;
        EXPECT_EQ(copy->groupId(), entry.second->groupId());
    }

    // Read into the second session because the first still holds a composite of this name, and a
    // name in use is refused. The copy is declared after the manager, so it is destroyed before
    // it.
    std::unique_ptr<NQCompositeImpl> subCopy(new NQCompositeImpl(b, parse(subText)));
    EXPECT_EQ(subCopy->uuid(), sub->uuid());
    EXPECT_EQ(subCopy->width(), 200);
    EXPECT_EQ(subCopy->frames(), 90);
    EXPECT_EQ(compositeText(subCopy.get()), subText);
}

TEST_F(GLTest, CompositeJsonMembersOrderAndNumberForms)
{
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    // The fractional rate 29.97 is stored rounded, which the text check for 30.0 and the read-back
    // rate of 30 both rely on.
    NQCompositeImpl comp(session, 64, 48, 29.97, 300);
    for (int k = 0; k < 5; ++k) {
        // The start time has more than six decimals on purpose: cutting gives 1.234567, where
        // rounding would give 1.234568. Five tracks give the id order something to show.
        addJsonTrack(&comp, 4, 4, 1.23456789, 2.0);
    }
    rapidjson::Document json = parse(compositeText(&comp));
    // Without fields there is no extra_data member at all; once setField has run, it appears
    // between fps and tracks.
    EXPECT_EQ(memberNames(json),
        (std::vector<std::string>{"name", "follow", "width", "height", "dur_f", "fps", "tracks", "groups"}));
    comp.setField("k", "v");
    const std::string text = compositeText(&comp);
    json = parse(text);
    EXPECT_EQ(memberNames(json),
        (std::vector<std::string>{
            "name", "follow", "width", "height", "dur_f", "fps", "extra_data", "tracks", "groups"}));
    // Searched in the text because a parsed number would compare equal to 30 whether it was
    // written as 30 or 30.0.
    EXPECT_NE(text.find("\"fps\":30.0,"), std::string::npos) << "the rounded rate as a double: " << text;
    EXPECT_EQ(json["dur_f"].GetInt64(), comp.frames());
    EXPECT_NE(text.find("\"t_sta\":1.234567,"), std::string::npos) << "cut, not rounded, after six decimals";
    EXPECT_EQ(text.find("1.2345678"), std::string::npos);
    std::vector<std::string> ids;
    for (const rapidjson::Value& track : json["tracks"].GetArray()) {
        ids.emplace_back(track["base"]["id"].GetString());
    }
    // The count is checked first, since an empty list would pass the sorting check below.
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "tracks in id order";

    // Created only now: the tracks above were made and written without it, and the reading below
    // is the first in this test.
    ScopedJsonKind kind;
    // The JSON carries comp's name and is read into the same session, where a name held by another
    // composite is refused, so comp is cleared first although it still exists.
    comp.clear();
    NQCompositeImpl back(session, json);
    EXPECT_EQ(back.fps(), 30);
    EXPECT_EQ(back.frames(), json["dur_f"].GetInt64());
    EXPECT_EQ(back.tracks().size(), 5u);
}

TEST_F(GLTest, CompositeJsonLengthIsRecountedAtTheReadingRate)
{
    // The JSON counts its length in frames at its own rate, and a reader with another rate keeps
    // the seconds. For the first row, 300 frames at 30 fps are 10 s, which makes 600 at 60 fps;
    // the row with 100.0 frames at 25 fps is 4 s, so 120 at 30 fps. A sub-composite with follow
    // false keeps its own 90 frames at 15 fps. Rows with an unusable rate or size expect zeros
    // throughout, while a bad length alone only sets the frames to 0.
    const struct {
        const char* name;
        int sessionFps;
        const char* json;
        // True reads into the session's own composite, which keeps its 320x240 size whatever the
        // JSON says; false builds a sub-composite from the JSON.
        bool intoSession;
        int width, height, fps;
        long long frames;
        // Part of the expected log text; null means the log is not checked, not that it must be
        // empty.
        const char* log;
    } cases[] = {
        {"the session takes the length in seconds", 60,
            R"({"name":"x","width":640,"height":480,"follow":true,"dur_f":300,"fps":30})", true, 320, 240, 60, 600,
            nullptr},
        {"a following sub-composite takes the session's size and rate", 25,
            R"({"follow":true,"width":640,"height":480,"dur_f":300,"fps":30})", false, 320, 240, 25, 250, nullptr},
        {"an own sub-composite keeps its size, rate and frames", 30,
            R"({"follow":false,"width":200,"height":100,"dur_f":90,"fps":15})", false, 200, 100, 15, 90, nullptr},
        {"a sub-composite with a rate of 0 is refused", 30, R"({"width":200,"height":100,"dur_f":60,"fps":0})", false,
            0, 0, 0, 0, "the composite is refused"},
        {"a sub-composite with a negative rate is refused", 30, R"({"width":200,"height":100,"dur_f":60,"fps":-25})",
            false, 0, 0, 0, 0, "the composite is refused"},
        {"a sub-composite of a rate its frames cannot be counted in is refused", 30,
            R"({"width":200,"height":100,"dur_f":60,"fps":1e13})", false, 0, 0, 0, 0, "the composite is refused"},
        {"the session's own composite with a rate of 0 takes the session's", 30,
            R"({"width":320,"height":240,"dur_f":60,"fps":0})", true, 320, 240, 30, 60,
            "the session's rate 30 is used"},
        {"a negative length is 0", 30, R"({"width":200,"height":100,"dur_f":-5,"fps":30})", false, 200, 100, 30, 0,
            "negative"},
        {"a width that is not an integer leaves no usable size", 30,
            R"({"width":1080.5,"height":100,"dur_f":60,"fps":30})", false, 0, 0, 0, 0, "is not usable"},
        {"not an object", 30, R"([{"width":200}])", false, 0, 0, 0, 0, "is not a JSON object"},
        {"whole numbers written as doubles are read", 30,
            R"({"follow":false,"width":64.0,"height":48.0,"dur_f":90.0,"fps":30})", false, 64, 48, 30, 90, nullptr},
        {"the session reads a length written as a double", 30, R"({"dur_f":100.0,"fps":25})", true, 320, 240, 30, 120,
            nullptr},
        {"a length beyond what setDuration takes is 0", 30,
            R"({"width":200,"height":100,"dur_f":1000000000000000,"fps":30})", false, 200, 100, 30, 0, "is refused"},
        {"a length beyond 64 bits is 0", 30, R"({"width":200,"height":100,"dur_f":1e308,"fps":30})", false, 200, 100,
            30, 0, "\"dur_f\" is a whole number out of range"},
        {"a length of 2^63 frames written as a double is 0", 30,
            R"({"width":200,"height":100,"dur_f":9223372036854775808.0,"fps":30})", false, 200, 100, 30, 0,
            "\"dur_f\" is a whole number out of range"},
        {"a length of 2^63 frames is 0", 30, R"({"width":200,"height":100,"dur_f":9223372036854775808,"fps":30})",
            false, 200, 100, 30, 0, "\"dur_f\" is a whole number out of range"},
    };
    for (const auto& c : cases) {
        // A new manager for each row, so no name, size or length from one case reaches the next.
        NQJXEditManager manager(NQJXOptions(320, 240, c.sessionFps), false, 0, -1);
        NQEditManagerInternal* session = manager.internal();
        // Declared outside the lambda so that the composite outlives the log capture and can be
        // examined afterwards.
        std::unique_ptr<NQCompositeImpl> sub;
        const std::string log = nqtest::captureLog([&] {
            if (c.intoSession) {
                session->NQCompositeImpl::loadFromJson(parse(c.json));
            } else {
                sub.reset(new NQCompositeImpl(session, parse(c.json)));
            }
        });
        NQCompositeImpl* comp = c.intoSession ? session : sub.get();
        EXPECT_EQ(comp->width(), c.width) << c.name;
        EXPECT_EQ(comp->height(), c.height) << c.name;
        EXPECT_EQ(comp->fps(), c.fps) << c.name;
        EXPECT_EQ(comp->frames(), c.frames) << c.name;
        if (c.log != nullptr) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
        }
        // The first row carries the name "x", which must not replace the session's fixed one.
        if (c.intoSession) {
            EXPECT_EQ(session->uuid(), "nq_edit_manager_2021") << "the session keeps its name";
        }
    }
}

TEST_F(GLTest, CompositeJsonNamesAreGeneratedAndNeverShared)
{
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    const char* unnamed = R"({"width":20,"height":10,"dur_f":30,"fps":30})";
    NQCompositeImpl one(session, parse(unnamed));
    // The same text is read twice while the first composite is alive, so the two generated names
    // have to differ within one session.
    NQCompositeImpl two(session, parse(unnamed));
    EXPECT_FALSE(one.uuid().empty());
    EXPECT_NE(one.uuid(), two.uuid());

    const std::string named = R"({"name":")" + one.uuid() + R"(","width":20,"height":10,"dur_f":30,"fps":30})";
    std::string log;
    {
        std::unique_ptr<NQCompositeImpl> again;
        log = nqtest::captureLog([&] { again.reset(new NQCompositeImpl(session, parse(named))); });
        // A refused name does not stop the construction: the object exists but has no render
        // composition.
        EXPECT_EQ(again->renderComp(), nullptr);
    }
    EXPECT_NE(log.find("already in use"), std::string::npos) << log;
    // Checked after the block has destroyed the refused composite, so this also shows that its
    // destruction leaves the first one's composition registered under the shared name.
    EXPECT_EQ(session->render()->comp(one.uuid()), one.renderComp()) << "the first keeps its composition";
}

TEST_F(GLTest, CompositeJsonSkipsTracksThatCannotBeMadeWithALogLine)
{
    ScopedJsonKind kind;
    // Setting an empty reader makes this type unreadable for the test, and the call returns the
    // previous reader, which is put back at the end.
    const NQTrackJsonFactory::Reader smart = NQTrackJsonFactory::setReader(NQJXTrackTypeSmart, {});
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    const char* json
        = R"({"name":"c","width":20,"height":10,"dur_f":30,"fps":30,"tracks":[5,{},{"type":"1"},)"
          R"({"type":7},{"type":6,"solid":[4,4]},{"type":1,"base":{"id":"empty"}},)"
          R"({"type":1,"base":{"id":"good"},"solid":[4,4]},{"type":1,"base":{"id":"good"},"solid":[8,8]}],)"
          R"("groups":[{"id":"g","tracks":["good","missing",3]},7]})";
    std::unique_ptr<NQCompositeImpl> comp;
    const std::string log = nqtest::captureLog([&] { comp.reset(new NQCompositeImpl(session, parse(json))); });
    // Of the eight entries only the first "good" one is kept. The others fail on being no object,
    // lacking an integer type, having no reader, being invalid once read, or repeating an id.
    ASSERT_EQ(comp->tracks().size(), 1u);
    NQJXTrack* good = comp->track("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(dynamic_cast<JsonTrack*>(good)->trackWidth(), 4) << "the first track of an id stays";
    // The second entry of "groups" is the number 7, yet it still yields a group, so the count is
    // two.
    ASSERT_EQ(comp->groups().size(), 2u);
    EXPECT_EQ(comp->groups()[0]->uuid(), "g");
    // The unknown id "missing" and the number 3 are left out without costing the group its valid
    // member.
    EXPECT_EQ(memberIds(comp->groups()[0]), (std::vector<std::string>{"good"}));
    for (const char* line :
        {"not a JSON object", "no integer \"type\"", "no track kind reads type 7", "no track kind reads type 6",
            "empty of type 1 is not valid", "id good is already in use", "Error Code: -1:"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // The discarded tracks are deleted in this draw while their composite still exists; the
    // opposite order has its own test below.
    session->draw();
    NQTrackJsonFactory::setReader(NQJXTrackTypeSmart, smart);
}

TEST_F(GLTest, CompositeJsonWithoutARenderRootReadsOnlyTheFields)
{
    std::unique_ptr<NQCompositeImpl> comp;
    const std::string log = nqtest::captureLog([&] {
        // With a null session there is no render root to make a composition in, so the tracks and
        // groups in the JSON are ignored, but the fields under extra_data are still read.
        comp.reset(new NQCompositeImpl(nullptr,
            parse(R"({"name":"n","width":20,"height":10,"dur_f":30,"fps":30,"extra_data":{"k":"v"},)"
                  R"("tracks":[{"type":1,"solid":[4,4]}],"groups":[{}]})")));
    });
    EXPECT_NE(log.find("NQEditManger renderer not created"), std::string::npos) << log;
    EXPECT_EQ(comp->getField("k"), "v");
    EXPECT_EQ(comp->renderComp(), nullptr);
    EXPECT_TRUE(comp->tracks().empty());
    EXPECT_TRUE(comp->groups().empty());
}

TEST_F(GLTest, CompositeJsonKeepsATrackThatItsKindRegisteredItself)
{
    const NQTrackJsonFactory::Reader previous = NQTrackJsonFactory::setReader(
        NQJXTrackTypeAdjustment, [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
            // This reader registers the track before returning it, so the loader receives a track
            // whose id is already taken by that same track and must not treat it as a duplicate.
            auto* track = new JsonTrack(composite, object);
            composite->registerTrack(track);
            return track;
        });
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    session->NQCompositeImpl::loadFromJson(
        parse(R"({"dur_f":30,"fps":30,"tracks":[{"type":5,"base":{"id":"self"},"solid":[4,4]}]})"));
    // Drawn before the checks because discarded tracks are deleted at a draw: had the loader
    // discarded this one, it would be gone from the lookup below.
    session->draw();
    NQJXTrack* track = session->track("self");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->trackType(), NQJXTrackTypeAdjustment);
    EXPECT_EQ(session->tracks().size(), 1u);
    NQTrackJsonFactory::setReader(NQJXTrackTypeAdjustment, previous);
}

TEST_F(GLTest, CompositeJsonTrackTextsReportWhyNoTrackWasMade)
{
    ScopedJsonKind kind;
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    // The first two rows fail as text, being broken JSON or an array instead of an object. The
    // next three are objects from which no valid track can be made, and the last succeeds with
    // code 0.
    const struct {
        const char* json;
        NQJX_ERROR_CODE code;
    } cases[] = {
        {"{\"type\":1,", NQJX_INVALID_JSON},
        {"[{\"type\":1}]", NQJX_INVALID_JSON},
        {"{\"type\":7}", NQJX_ERROR},
        {"{\"type\":\"0\"}", NQJX_ERROR},
        {"{\"type\":1}", NQJX_ERROR},
        {"{\"type\":1,\"base\":{\"id\":\"made\"},\"solid\":[2,2]}", static_cast<NQJX_ERROR_CODE>(0)},
    };
    for (const auto& c : cases) {
        // Starts at 1 so that the successful row, which expects 0, proves that createTrack writes
        // the code on success too.
        NQJX_ERROR_CODE error = static_cast<NQJX_ERROR_CODE>(1);
        NQJXTrack* track = NQTrackJsonFactory::createTrack(session, std::string(c.json), &error);
        EXPECT_EQ(error, c.code) << c.json;
        EXPECT_EQ(track != nullptr, c.code == 0) << c.json;
    }
    // Only the last row leaves a track behind, which also shows that createTrack registers what it
    // makes with the session.
    EXPECT_EQ(session->tracks().size(), 1u);
    EXPECT_NE(session->track("made"), nullptr);
}

// 2,000 tracks of one id were each built with their media before the second and every later one was refused (a
// peak of 2.14 GB): a track whose id is taken is refused before its kind reads it, whether the id stands in its
// "base" (visual tracks, the last one there) or in the track itself (audio tracks).
TEST_F(GLTest, CompositeJsonRefusesATakenTrackIdBeforeTheTrackIsRead)
{
    // In the visual row "base" holds two ids and the last one counts, so the clash is on "dup" and
    // not on "other". The audio row has its id in the track itself.
    struct Case {
        const char* name;
        int type;
        std::string track;
    } cases[] = {
        {"visual", NQJXTrackTypeSticker, R"({"type":TYPE,"base":{"id":"other","id":"dup"},"solid":[4,4]})"},
        {"audio", NQJXTrackTypeAudio, R"({"type":TYPE,"id":"dup","base":{"id":"dup"},"solid":[4,4]})"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string type = std::to_string(c.type);
        // The search is case-sensitive, so it passes over the "type" key and replaces the
        // four-letter placeholder with the number.
        c.track.replace(c.track.find("TYPE"), 4, type);
        int reads = 0;
        // The reader captures the local counter by reference, so it must be replaced again before
        // this pass of the loop ends.
        const NQTrackJsonFactory::Reader previous = NQTrackJsonFactory::setReader(
            c.type, [&reads](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
                ++reads;
                return new JsonTrack(composite, object);
            });
        NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
        std::string tracks;
        for (int i = 0; i < 2000; ++i) {
            tracks += (i > 0 ? "," : "") + c.track;
        }
        std::unique_ptr<NQCompositeImpl> comp;
        const std::string log = nqtest::captureLog([&] {
            comp.reset(new NQCompositeImpl(manager.internal(),
                parse(R"({"name":"c","width":20,"height":10,"dur_f":30,"fps":30,"tracks":[)" + tracks + "]}")));
        });
        // The first of the 2,000 tracks is read and the other 1,999 are refused without reaching
        // the reader. The track count alone would not show this, as it would be 1 even if each had
        // been built first.
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(comp->tracks().size(), 1u);
        EXPECT_NE(comp->track("dup"), nullptr);
        EXPECT_NE(log.find("track json: the track id dup is already in use"), std::string::npos);
        // The composite goes first and the draw follows, so whatever is still waiting for deletion
        // is handled before the reader is put back.
        comp.reset();
        manager.internal()->draw();
        NQTrackJsonFactory::setReader(c.type, previous);
    }
}

// A track read but not kept is deleted at the next draw; a composite deleted before that draw took the track's
// composite with it, and the draw deleted the track through it (a crash). The composite deletes its discarded tracks
// itself, and the draw then has none of them left to delete.
TEST_F(GLTest, CompositeJsonTracksNotKeptGoWithACompositeDeletedBeforeTheNextDraw)
{
    ScopedJsonKind kind;
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    const char* json = R"({"name":"c","width":20,"height":10,"dur_f":30,"fps":30,"tracks":[)"
                       R"({"type":1,"base":{"id":"empty"}},{"type":1,"base":{"id":"good"},"solid":[4,4]}]})";
    std::unique_ptr<NQCompositeImpl> comp;
    const std::string log = nqtest::captureLog([&] { comp.reset(new NQCompositeImpl(session, parse(json))); });
    // The "empty" track was read and then found invalid, so it is the discarded one; only "good"
    // is registered.
    ASSERT_EQ(comp->tracks().size(), 1u);
    EXPECT_NE(log.find("empty of type 1 is not valid"), std::string::npos) << log;
    // Deleting before drawing is the point here: the discarded track must already be gone when the
    // draw comes to its deletions.
    comp.reset();
    session->draw();
    // A composite that stays: its discarded track goes at the draw.
    NQCompositeImpl kept(session, parse(json));
    session->draw();
    // The draw may delete only the discarded track; the registered one has to remain.
    EXPECT_EQ(kept.tracks().size(), 1u);
}
