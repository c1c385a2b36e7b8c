/*
 * Checks how a composite keeps its ordered list of groups and what depends on that list: hit
 * tests, lookups by layer id, resizing and clearing. Each test builds its own edit manager, takes
 * a new composite from it and adds solid tracks, which become findable by position or layer id
 * once they belong to a group. Groups run from bottom to top, so a later index lies in front. The
 * last test repeats lookups on the main thread while a second thread keeps adding and deleting
 * groups.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "edit/CompositeComp.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;

namespace {

struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    // Each call creates a separate composite, apart from the manager's own session composite. The
    // tests use the pointer while the Edit lives and don't delete it.
    NQCompositeImpl* composite() { return manager.internal()->createComposite(320, 240, 300, nullptr); }
    NQJXEditManager manager;
};

std::vector<std::string> groupIds(NQJXComposite* comp)
{
    std::vector<std::string> out;
    for (NQJXTrackGroup* group : comp->groups()) {
        out.push_back(group->uuid());
    }
    return out;
}

} // namespace

TEST_F(GLTest, CompositeGroupsAreInsertedMovedAndDeletedByIndexRules)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    const std::string a = comp->addGroupAtIndex(-1)->uuid();
    // With one group present, index 1 equals the count and appends, giving a, b; inserting at 0
    // then gives c, a, b.
    const std::string b = comp->addGroupAtIndex(1)->uuid();
    const std::string c = comp->addGroupAtIndex(0)->uuid();
    EXPECT_EQ(groupIds(comp), (std::vector<std::string>{c, a, b})) << "-1 and the count append, 0 is the bottom";
    EXPECT_EQ(comp->groupAtIndex(1)->uuid(), a);
    EXPECT_EQ(comp->groupAtIndex(3), nullptr);
    EXPECT_EQ(comp->groupAtIndex(-1), nullptr);
    EXPECT_EQ(comp->group(b)->uuid(), b);
    EXPECT_EQ(comp->group("none"), nullptr);

    // The rows run in sequence, each starting from the order the previous one left. The index
    // counts positions once the moved group is taken out: from b, c, a, moving b to 1 leaves c, a
    // and yields c, b, a. Out-of-range values are clamped, so -5 means the front and 1000 the end.
    const struct {
        std::string id;
        int index;
        std::vector<std::string> expected;
    } moves[] = {
        {b, 0, {b, c, a}},
        {a, -5, {a, b, c}},
        {a, 1000, {b, c, a}},
        {b, 1, {c, b, a}},
    };
    for (const auto& m : moves) {
        comp->moveGroupTo(m.id, m.index);
        EXPECT_EQ(groupIds(comp), m.expected) << m.index;
    }
    // An unknown id is ignored by both calls, so the three groups remain.
    comp->moveGroupTo("none", 0);
    comp->deleteGroup("none");
    EXPECT_EQ(groupIds(comp).size(), 3u);

    // The facade answers for the session composite.
    NQJXTrackGroup* top = edit.manager.addGroupAtIndex(-1);
    EXPECT_EQ(edit.manager.group(top->uuid()), top);
    // Only the one group added through the manager counts here; the three in comp belong to
    // another composite.
    EXPECT_EQ(edit.manager.internal()->groups().size(), 1u);
}

TEST_F(GLTest, CompositeDeletingAGroupKeepsItsTracksUngroupedAndUnfound)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    SolidTrack* track = addSolid(comp, 100, 100);
    NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
    group->addTrack(track, 0.0);
    comp->setCurrentTime(1.0);
    ASSERT_EQ(comp->hitTest(160, 120), track);
    ASSERT_EQ(comp->trackLayer(track->layerID()), track);
    auto* renderComp = dynamic_cast<CompositeComp*>(comp->renderComp());
    ASSERT_NE(renderComp, nullptr);
    EXPECT_EQ(renderComp->layer(track->layerID()), track);

    comp->deleteGroup(group->uuid());
    EXPECT_TRUE(comp->groups().empty());
    // Deleting the group clears the membership but leaves the track in the composite's table, so
    // it can still be found by track id and put in another group.
    EXPECT_EQ(comp->track(track->trackId()), track);
    EXPECT_TRUE(track->groupId().empty());
    EXPECT_EQ(comp->hitTest(160, 120), nullptr);
    EXPECT_EQ(comp->trackLayer(track->layerID()), nullptr);
    EXPECT_EQ(renderComp->layer(track->layerID()), nullptr);

    // The session's render root answers for the session's own tracks the same way.
    NQEditManagerInternal* session = edit.manager.internal();
    // The session object serves as a composite itself: it takes tracks and groups directly.
    SolidTrack* own = addSolid(session, 10, 10);
    NQJXTrackGroup* lane = session->addGroupAtIndex(-1);
    lane->addTrack(own, 0.0);
    EXPECT_EQ(session->render()->layer(own->layerID()), own);
    session->deleteGroup(lane->uuid());
    EXPECT_EQ(session->render()->layer(own->layerID()), nullptr);
}

TEST_F(GLTest, CompositeHitTestReturnsTheTopmostEnabledVisualTrackOfAnyGroup)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    NQJXTrackGroup* bottom = comp->addGroupAtIndex(-1);
    NQJXTrackGroup* top = comp->addGroupAtIndex(-1);
    SolidTrack* wide = addSolid(comp, 300, 200);
    SolidTrack* small = addSolid(comp, 20, 20);
    SolidTrack* later = addSolid(comp, 300, 200);
    auto* text = new SolidTrack(comp, 40, 40, ColorT<float>(1, 1, 1, 1), NQJXTrackTypeText);
    comp->registerTrack(text);
    bottom->addTrack(wide, 0.0);
    bottom->addTrack(text, 0.0);
    top->addTrack(small, 0.0);
    top->addTrack(later, 5.0);
    // Disabling a group doesn't hide its tracks from hit tests, whereas disabling a track does, as
    // the later step with small shows.
    top->setEnable(false);
    comp->setCurrentTime(1.0);

    EXPECT_EQ(comp->hitTest(160, 120), small) << "the top group wins even while disabled";
    // Results come topmost first: the top group's small, then text, which was added to the bottom
    // group after wide. The track named later is absent because it starts at 5 s and the time is 1
    // s.
    EXPECT_EQ(comp->hitTestEx(160, 120), (std::vector<NQJXTrack*>{small, text, wide}));
    EXPECT_EQ(comp->hitTest(20, 20), wide);
    EXPECT_EQ(comp->hitTest(1, 1), nullptr);
    EXPECT_EQ(comp->hitTest(160, 120, NQJXTrackTypeText), text);
    // The tracks from addSolid match the sticker filter, so only text drops out.
    EXPECT_EQ(comp->hitTestEx(160, 120, NQJXTrackTypeSticker), (std::vector<NQJXTrack*>{small, wide}));
    EXPECT_EQ(comp->hitTest(160, 120, NQJXTrackTypeAudio), nullptr);
    EXPECT_TRUE(comp->hitTestEx(160, 120, NQJXTrackTypeAudio).empty());

    small->setEnable(false);
    EXPECT_EQ(comp->hitTest(160, 120), text);
    comp->setCurrentTime(6.0);
    EXPECT_EQ(comp->hitTest(20, 20), later) << "the only track visible at 6 s";
}

TEST_F(GLTest, CompositeResizeAdaptsEveryVisualTrackAndClearDeletesTracksAndGroups)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    SolidTrack* track = addSolid(comp, 10, 10);
    comp->addGroupAtIndex(-1)->addTrack(track, 0.0);
    EXPECT_TRUE(comp->resetSize(320, 240, false));
    EXPECT_FLOAT_EQ(track->trackPosition().x, 160.0f);
    EXPECT_TRUE(comp->resetSize(640, 240, false));
    // Doubling the width from 320 to 640 doubles both the x position, 160 to 320, and the x scale.
    EXPECT_FLOAT_EQ(track->trackPosition().x, 320.0f);
    EXPECT_FLOAT_EQ(track->trackScale().x, 2.0f);

    comp->clear();
    EXPECT_TRUE(comp->tracks().empty());
    EXPECT_TRUE(comp->groups().empty());
    EXPECT_FALSE(comp->resetSize(320, 240, false)) << "no render comp after clear";
}

// Lookups by layer id and hit tests walk the groups while another thread deletes and adds groups.
TEST_F(GLTest, CompositeLookupsByIdSurviveGroupsDeletedOnAnotherThread)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite();
    comp->setCurrentTime(1.0);
    std::vector<SolidTrack*> tracks;
    for (int i = 0; i < 8; ++i) {
        tracks.push_back(addSolid(comp, 50, 50));
    }
    const std::string wanted = tracks.back()->layerID();
    std::atomic<bool> stop{false};
    // The editor only changes group membership. The tracks are made before it starts and are never
    // deleted, so the pointers stay valid on both threads.
    std::thread editor([&] {
        for (int round = 0; round < 300; ++round) {
            NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
            for (SolidTrack* track : tracks) {
                group->addTrack(track, 0.0);
            }
            comp->deleteGroup(group->uuid());
        }
        stop = true;
    });
    // Whatever the timing, a lookup gives the track of that id or nothing.
    const NQVideoEngine::Core::RenderLayer* wantedLayer = tracks.back();
    int wrong = 0;
    while (!stop) {
        const NQVideoEngine::Core::RenderLayer* layer = comp->trackLayer(wanted);
        if (layer != nullptr && layer != wantedLayer) {
            ++wrong;
        }
        // The result is dropped because it depends on timing; the call matters only for walking
        // the groups during the edits.
        comp->hitTest(160, 120);
    }
    editor.join();
    EXPECT_EQ(wrong, 0);
    // After the join the last round has deleted its group, so the lookup must now find nothing;
    // grouping the tracks again brings the layer back.
    EXPECT_EQ(comp->trackLayer(wanted), nullptr);
    NQJXTrackGroup* group = comp->addGroupAtIndex(-1);
    for (SolidTrack* track : tracks) {
        group->addTrack(track, 0.0);
    }
    EXPECT_EQ(comp->trackLayer(wanted), wantedLayer);
}
