/*
 * Checks what a single track group does with its members: adding, ordering, splitting, arranging,
 * measuring duration, and saving to and loading from JSON. Tracks are first entered in a
 * composite, then joined to a group, which records its id in the track and sets the track's
 * display time. Most tests compare the member ids in list order with an expected list, since that
 * order is separate from the order in time. The last test turns to the composite's lookup of
 * groups by id, including two groups that share one.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "edit/NQTrackGroupImpl.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;

namespace {

// Stands in for an audio track: timing and group membership only.
class FakeAudioTrack : public NQJXTrack, public NQTrackGroupMember {
public:
    // The pre-increment makes the first id track_audio_1, and the shared counter keeps ids
    // distinct across all instances, which matters because tracks are looked up by id.
    FakeAudioTrack(NQCompositeImpl* composite, double in, double duration)
        : mComposite(composite)
        , mIn(in)
        , mDuration(duration)
        , mId("track_audio_" + std::to_string(++sCount))
    {
    }
    bool isValid() override { return true; }
    bool enabled() const override { return true; }
    void setEnable(bool) override { }
    bool loop() const override { return false; }
    void setLoop(bool) override { }
    void moveToTime(double time) override { mIn = time; }
    // Start and display time are one value here, as the offset is fixed at 0, so this and
    // moveToTime have the same effect.
    void setStartTime(double time) override { mIn = time; }
    void setOffsetTime(double) override { }
    void setDuration(double duration) override { mDuration = duration; }
    double trackStartTime() override { return mIn; }
    double trackDisplayTime() override { return mIn; }
    double trackOffsetTime() override { return 0.0; }
    double trackDuration() override { return mDuration; }
    double trackSourceDuration() override { return mDuration; }
    bool visibleAtTime(double) override { return false; }
    // This type is what lets a group tell the track from visual ones when it arranges tracks or
    // leaves audio out of a duration.
    NQJXTrackType trackType() const override { return NQJXTrackTypeAudio; }
    const std::string& trackId() const override { return mId; }
    const std::string& groupId() const override { return mGroup; }
    NQJXComposite* composite() const override { return mComposite; }
    // Membership is just the stored group id; an empty string means the track is in no group.
    void addToGroup(const std::string& id) override { mGroup = id; }
    void removeFromGroup() override { mGroup.clear(); }

private:
    static int sCount;
    NQCompositeImpl* mComposite;
    double mIn;
    double mDuration;
    std::string mId;
    std::string mGroup;
};
int FakeAudioTrack::sCount = 0;

struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    // Every call creates another composite in the same manager, which the test with a foreign
    // track relies on.
    NQCompositeImpl* composite() { return manager.internal()->createComposite(320, 240, 900, nullptr); }
    NQJXEditManager manager;
};

// Gives the ids in the group's own list order, which need not follow display times.
std::vector<std::string> ids(NQJXTrackGroup* group)
{
    std::vector<std::string> out;
    for (NQJXTrack* track : group->tracks()) {
        out.push_back(track->trackId());
    }
    return out;
}

} // namespace

TEST_F(GLTest, GroupRefusesATrackOfAnotherCompositeWithAWarning)
{
    Edit edit;
    NQCompositeImpl* first = edit.composite();
    NQCompositeImpl* second = edit.composite();
    SolidTrack* foreign = addSolid(second, 10, 10, 4.0, 2.0);
    NQJXTrackGroup* group = first->addGroupAtIndex(-1);
    // Starts as true so that the false checked below can only come from addTrack.
    bool added = true;
    const std::string log = nqtest::captureLog([&] { added = group->addTrack(foreign, 1.0); });
    EXPECT_FALSE(added);
    EXPECT_NE(log.find("This track is not found in the composition where this group is located"), std::string::npos)
        << log;
    EXPECT_TRUE(group->tracks().empty());
    EXPECT_TRUE(foreign->groupId().empty());
    // The track still starts at 4 s, so the refusal comes before any move to the requested 1 s.
    EXPECT_DOUBLE_EQ(foreign->trackDisplayTime(), 4.0);
    EXPECT_FALSE(group->addTrack(foreign->trackId(), 1.0)) << "unknown to this composite";
    // A bare nullptr selects the pointer overload, because a pointer conversion ranks above
    // building a std::string.
    EXPECT_FALSE(group->addTrack(nullptr, 1.0));
}

TEST_F(GLTest, GroupAddMovesAMemberInPlaceAndTakesATrackFromItsPreviousGroup)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    SolidTrack* a = addSolid(comp, 10, 10);
    SolidTrack* b = addSolid(comp, 10, 10);
    NQJXTrackGroup* first = comp->addGroupAtIndex(-1);
    NQJXTrackGroup* second = comp->addGroupAtIndex(-1);
    ASSERT_TRUE(first->addTrack(a->trackId(), 1.0));
    ASSERT_TRUE(first->addTrack(b, 2.0));
    EXPECT_EQ(a->groupId(), first->uuid());
    EXPECT_DOUBLE_EQ(b->trackDisplayTime(), 2.0);

    // Moving a to 7 s puts it after b in time, yet the list stays a, b: adding a member again
    // changes its time, not its place.
    ASSERT_TRUE(first->addTrack(a, 7.0));
    EXPECT_EQ(ids(first), (std::vector<std::string>{a->trackId(), b->trackId()})) << "a member keeps its place";
    EXPECT_DOUBLE_EQ(a->trackDisplayTime(), 7.0);

    // A track is in one group at a time, so joining the second group also removes it from the
    // first list and replaces its group id.
    ASSERT_TRUE(second->addTrack(a, 3.0));
    EXPECT_EQ(ids(first), std::vector<std::string>{b->trackId()});
    EXPECT_EQ(ids(second), std::vector<std::string>{a->trackId()});
    EXPECT_EQ(a->groupId(), second->uuid());
    EXPECT_EQ(first->track(a->trackId()), nullptr);

    EXPECT_TRUE(second->removeTrack(a->trackId()));
    // The second removal finds no such member and returns false.
    EXPECT_FALSE(second->removeTrack(a->trackId()));
    EXPECT_TRUE(a->groupId().empty());
    EXPECT_EQ(comp->track(a->trackId()), a) << "removal does not delete";
}

TEST_F(GLTest, GroupMovesAndFindsMembersByPosition)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        SolidTrack* t = addSolid(comp, 10, 10);
        group->addTrack(t, i);
        order.push_back(t->trackId());
    }
    const std::string a = order[0], b = order[1], c = order[2];
    // Each row starts from the order the previous one left, and the index applies after the track
    // is taken out: from b, c, a, moving a to 1 leaves b, c and gives b, a, c. Both -1 and an
    // index past the end put the track last, unlike moving a group in a composite, where a
    // negative index means the front.
    const struct {
        std::string id;
        int index;
        std::vector<std::string> expected;
    } cases[] = {
        {a, -1, {b, c, a}},
        {b, 2, {c, a, b}},
        {b, 0, {b, c, a}},
        {a, 1, {b, a, c}},
        {b, 99, {a, c, b}},
    };
    for (const auto& cs : cases) {
        ASSERT_TRUE(group->moveTrackTo(cs.id, cs.index));
        EXPECT_EQ(ids(group), cs.expected) << cs.index;
    }
    EXPECT_FALSE(group->moveTrackTo("track_none", 0));
    // a, c, b
    EXPECT_EQ(group->findPreviousTrack(a), nullptr);
    EXPECT_EQ(group->findNextTrack(b), nullptr);
    EXPECT_EQ(group->findNextTrack(a)->trackId(), c);
    EXPECT_EQ(group->findPreviousTrack(b)->trackId(), c);
    EXPECT_EQ(group->findNextTrack("track_none"), nullptr);
}

TEST_F(GLTest, GroupSplitPutsTheFirstPartBeforeTheTrackWithoutTransition)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
    SolidTrack* before = addSolid(comp, 10, 10);
    SolidTrack* track = addSolid(comp, 10, 10);
    group->addTrack(before, 0.0);
    group->addTrack(track, 10.0);
    track->setDuration(4.0);
    track->setTransitionDuration(1.0);
    track->addKeyframeData(NQJXKeyframeTypeRotation, 12000, NQJXVariant(30.0), NQJXProgressInterpolatorLinear);
    const size_t tableSize = comp->tracks().size();

    // The split time is measured from the start of the track and must lie strictly between 0 and
    // its duration of 4 s. Both limits are refused, as either would leave an empty part, and a
    // refused split changes neither the track table nor the track's times.
    for (double bad : {0.0, -1.0, 4.0, 5.0}) {
        EXPECT_EQ(group->splitTrack(track->trackId(), bad), nullptr) << bad;
    }
    EXPECT_EQ(group->splitTrack("track_none", 1.0), nullptr);
    EXPECT_EQ(comp->tracks().size(), tableSize);
    EXPECT_DOUBLE_EQ(track->trackDisplayTime(), 10.0);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 4.0);

    // Splitting the span 10 to 14 s at 1.5 makes the returned copy cover 10 to 11.5 s, while the
    // original keeps 11.5 to 14 s. The original's offset grows to 1.5 s, so its start time,
    // display time less offset, is still 10 s.
    NQJXTrack* copy = group->splitTrack(track->trackId(), 1.5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(comp->tracks().size(), tableSize + 1);
    EXPECT_EQ(comp->track(copy->trackId()), copy);
    // The copy goes directly in front of the original, so list order still matches time order.
    EXPECT_EQ(ids(group), (std::vector<std::string>{before->trackId(), copy->trackId(), track->trackId()}));
    EXPECT_EQ(copy->groupId(), group->uuid());
    EXPECT_NEAR(copy->trackDisplayTime(), 10.0, 1e-9);
    EXPECT_NEAR(copy->trackDuration(), 1.5, 1e-9);
    EXPECT_NEAR(track->trackDisplayTime(), 11.5, 1e-9);
    EXPECT_NEAR(track->trackDuration(), 2.5, 1e-9);
    EXPECT_NEAR(track->trackOffsetTime(), 1.5, 1e-9);
    EXPECT_NEAR(track->trackStartTime(), copy->trackStartTime(), 1e-9) << "the content stays in place";
    auto* visualCopy = dynamic_cast<NQJXRenderTrack*>(copy);
    ASSERT_NE(visualCopy, nullptr);
    // The transition stays with the original, which now holds the end of the material; on the copy
    // it would fall at the cut.
    EXPECT_FALSE(visualCopy->hasTransition());
    EXPECT_TRUE(track->hasTransition());
    // Keyframes are copied whole, not divided at the cut, so both parts hold the same entry.
    EXPECT_EQ(visualCopy->keyframes(NQJXKeyframeTypeRotation).count(12000), 1u);
    EXPECT_EQ(track->keyframes(NQJXKeyframeTypeRotation).count(12000), 1u);
}

TEST_F(GLTest, GroupArrangeLaysTracksBackToBackAndOverlapsThemByTheirTransitions)
{
    struct Case {
        const char* what;
        bool withTransitions;
        NQJXTransitionType type;
        double transition;
        std::vector<double> starts;
    };
    // The durations are 3, 2 and 5 s. Without overlap the starts are 0, 3 and 5. A 1 s transition
    // on the first track pulls the second to 3 - 1 = 2 and the third to 2 + 2 = 4. A 4 s
    // transition is cut to 2 s, the shorter of the two tracks it joins, so the starts become 0, 3
    // - 2 = 1 and 1 + 2 = 3.
    const Case cases[] = {
        {"no transitions", false, NQJXTransitionTypeOverlap, 1.0, {0, 3, 5}},
        {"1 s overlap", true, NQJXTransitionTypeOverlap, 1.0, {0, 2, 4}},
        {"overlap limited to the shorter track", true, NQJXTransitionTypeOverlap, 4.0, {0, 1, 3}},
        {"abutting arrangement", true, NQJXTransitionTypeAbut, 1.0, {0, 3, 5}},
    };
    for (const Case& c : cases) {
        Edit edit;
        // The transition type is an option of the manager, not an argument of arrangeTracks, so
        // each case needs it set before arranging.
        edit.manager.options()->setTransitionType(c.type);
        NQCompositeImpl* comp = edit.composite();
        NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
        // Added out of display order: arranging sorts first.
        SolidTrack* second = addSolid(comp, 10, 10);
        SolidTrack* first = addSolid(comp, 10, 10);
        SolidTrack* third = addSolid(comp, 10, 10);
        auto* audio = new FakeAudioTrack(comp, 25.0, 1.0);
        comp->registerTrack(audio);
        group->addTrack(second, 20.0);
        group->addTrack(first, 1.0);
        group->addTrack(audio, 25.0);
        group->addTrack(third, 30.0);
        first->setDuration(3.0);
        second->setDuration(2.0);
        third->setDuration(5.0);
        first->setTransitionDuration(c.transition);

        group->arrangeTracks(c.withTransitions);
        // Sorting covers audio too, by the display times before arranging: 1, 20, 25 and 30. The
        // audio track thus sits third in the list, but the visual track behind it follows directly
        // on the second one.
        EXPECT_EQ(ids(group),
            (std::vector<std::string>{first->trackId(), second->trackId(), audio->trackId(), third->trackId()}))
            << c.what;
        EXPECT_NEAR(first->trackDisplayTime(), c.starts[0], 1e-9) << c.what;
        EXPECT_NEAR(second->trackDisplayTime(), c.starts[1], 1e-9) << c.what;
        EXPECT_NEAR(third->trackDisplayTime(), c.starts[2], 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(audio->trackDisplayTime(), 25.0) << "audio keeps its time";
    }
}

TEST_F(GLTest, GroupDurationIsTheLatestEndWithOrWithoutAudio)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
    EXPECT_DOUBLE_EQ(group->duration(false), 0.0);
    SolidTrack* visual = addSolid(comp, 10, 10, 0.0, 2.0);
    group->addTrack(visual, 10.5);
    auto* audio = new FakeAudioTrack(comp, 0.0, 20.0);
    comp->registerTrack(audio);
    group->addTrack(audio, 0.0);
    // Passing true leaves audio out: the visual track ends at 10.5 + 2 = 12.5 s, while the audio
    // runs from 0 to 20 s.
    EXPECT_DOUBLE_EQ(group->duration(true), 12.5);
    EXPECT_DOUBLE_EQ(group->duration(false), 20.0);

    NQJXTrackGroup* other = comp->addGroupAtIndex(-1);
    other->addTrack(addSolid(comp, 10, 10, 0.0, 3.0), 14.0);
    // The composite takes the latest end over its groups: 14 + 3 = 17 s without audio, and 20 s
    // once the first group's audio counts.
    EXPECT_DOUBLE_EQ(comp->contentMaxTime(true), 17.0);
    EXPECT_DOUBLE_EQ(comp->contentMaxTime(false), 20.0);

    // A track placed before 0 never pulls the length below 0.
    NQJXTrackGroup* early = comp->addGroupAtIndex(-1);
    early->addTrack(addSolid(comp, 10, 10, 0.0, 1.0), -5.0);
    // The only member ends at -5 + 1 = -4 s, so the result is held at 0.
    EXPECT_DOUBLE_EQ(early->duration(false), 0.0);
}

TEST_F(GLTest, GroupJsonKeepsIdFlagsMembersAndFieldsAndSkipsUnknownTracks)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    SolidTrack* a = addSolid(comp, 10, 10, 1.0, 2.0);
    SolidTrack* b = addSolid(comp, 10, 10, 5.0, 2.0);
    auto* group = static_cast<NQTrackGroupImpl*>(comp->addGroupAtIndex(-1));
    group->addTrack(a, 1.0);
    group->addTrack(b, 5.0);
    group->setEnable(false);
    group->setField("lane", "main");

    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQTrackGroupImpl::Writer writer(buffer);
    group->toJson(writer);
    const std::string text = buffer.GetString();
    // The whole text is compared, so the order of the JSON members is fixed here as well as their
    // values.
    EXPECT_EQ(text,
        "{\"id\":\"" + group->uuid() + "\",\"enable\":false,\"au_enable\":true,\"tracks\":[\"" + a->trackId() + "\",\""
            + b->trackId() + "\"],\"extra_data\":{\"lane\":\"main\"}}");

    // Read back into a fresh group of the same composite; one id is unknown and its tracks come before "id".
    const std::string saved = group->uuid();
    // Deleting the group frees both tracks and gives up its id, so the loaded group can take over
    // the id without sharing it.
    comp->deleteGroup(saved);
    rapidjson::Document doc;
    // The list holds an id the composite doesn't know and a number in place of a string; both must
    // be skipped without losing the valid ids around them.
    const std::string input = "{\"tracks\":[\"" + b->trackId() + "\",\"track_missing\",7,\"" + a->trackId()
        + "\"],\"id\":\"" + saved + "\",\"enable\":false,\"au_enable\":\"no\",\"extra_data\":{\"lane\":\"main\"}}";
    ASSERT_FALSE(doc.Parse(input.c_str()).HasParseError());
    auto* loaded = static_cast<NQTrackGroupImpl*>(comp->addGroupAtIndex(-1));
    loaded->loadFromJson(doc);
    EXPECT_EQ(loaded->uuid(), saved);
    EXPECT_FALSE(loaded->enabled());
    EXPECT_TRUE(loaded->audioEnabled()) << "a member of another type is ignored";
    EXPECT_EQ(ids(loaded), (std::vector<std::string>{b->trackId(), a->trackId()}));
    // Although the tracks come before the id in the document, they must carry the loaded id, not
    // the one the group was created with.
    EXPECT_EQ(a->groupId(), saved);
    EXPECT_DOUBLE_EQ(a->trackDisplayTime(), 1.0) << "times do not change";
    EXPECT_DOUBLE_EQ(b->trackDisplayTime(), 5.0);
    EXPECT_EQ(loaded->getField("lane"), "main");
}

// Groups are found by id instead of by a search of every group (a track added to a group looked its previous group
// up that way: 40,000 groups loaded in 6.7 s, 100,000 in more than two minutes). The index follows groups made,
// renamed by a document, moved and deleted; of groups sharing an id the first made is the group of the id.
TEST_F(GLTest, GroupsAreFoundByIdThroughRenamesMovesAndDeletions)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    auto* first = static_cast<NQTrackGroupImpl*>(comp->addGroupAtIndex(-1));
    // Inserted at 0, the second group lies in front of the first in the list, so the order of
    // creation and the list order differ. The checks on a shared id depend on that.
    auto* second = static_cast<NQTrackGroupImpl*>(comp->addGroupAtIndex(0));
    EXPECT_EQ(comp->group(first->uuid()), first);
    EXPECT_EQ(comp->group(second->uuid()), second);
    EXPECT_EQ(comp->group("none"), nullptr);

    const std::string made = first->uuid();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse("{\"id\":\"lane\"}").HasParseError());
    // Loading replaces the id of a group already in the composite, so the index must drop the old
    // id as well as add the new one.
    first->loadFromJson(doc);
    EXPECT_EQ(comp->group("lane"), first);
    EXPECT_EQ(comp->group(made), nullptr) << "the id it was made with is gone";
    // The second takes the same id: the first made stays the group of the id, in front or behind.
    second->loadFromJson(doc);
    EXPECT_EQ(comp->group("lane"), first);
    // The list is second, first, and the id belongs to first, so the move leaves the order as it
    // was. Had the id led to second, the two would have changed places.
    comp->moveGroupTo("lane", 1);
    EXPECT_EQ(comp->groupAtIndex(1), first);
    EXPECT_EQ(comp->groupAtIndex(0), second);

    // A track moved between them leaves the group it was in.
    SolidTrack* track = addSolid(comp, 10, 10, 0.0, 2.0);
    auto* third = static_cast<NQTrackGroupImpl*>(comp->addGroupAtIndex(-1));
    first->addTrack(track, 0.0);
    // The track knows its previous group only by the id "lane", which two groups share at this
    // point. It must lead to first, or the track would stay listed there as well as in third.
    third->addTrack(track, 0.0);
    EXPECT_TRUE(ids(first).empty());
    EXPECT_EQ(ids(third), (std::vector<std::string>{track->trackId()}));
    third->addTrack(track, 1.0);
    EXPECT_EQ(ids(third).size(), 1u) << "added again, it only moves";
    EXPECT_DOUBLE_EQ(track->trackDisplayTime(), 1.0);

    // This deletes first, the owner of the id, and the lookup then passes to second instead of
    // going empty. Only the second deletion uses up the id, and third stays findable throughout.
    comp->deleteGroup("lane");
    EXPECT_EQ(comp->group("lane"), second) << "the next of the id";
    EXPECT_EQ(comp->groups().size(), 2u);
    comp->deleteGroup("lane");
    EXPECT_EQ(comp->group("lane"), nullptr);
    EXPECT_EQ(comp->group(third->uuid()), third);
}
