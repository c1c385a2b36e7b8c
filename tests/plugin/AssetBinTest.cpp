// The asset bin: registration and numbering, editor groups and their moves, ordering and validation.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "StubLayerModel.h"
#include "View/AssetsBinAccess.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::StubLayer;

namespace {

// Drives an AssetsBin through its public calls and compares the groups, indexes, keys and names
// that result with hand-written ones. The fixture gives each test a fake host, a document, an idle
// queue and a cleared bin, and the tests read the groups back as lists of keys, so that one
// comparison covers both group order and member order. Groups are numbered from 1, with 0 for an
// asset in no group, while positions inside a group start at 0. Moving one asset acts at once;
// moving a list into a group waits in the queue until the test runs it.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

class AssetBinFixture : public ::testing::Test {
protected:
    // A failed load ends SetUp early, and gtest then skips the test body but still runs TearDown,
    // which therefore has to cope with a bin that was never given its host or document.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/asset_bin.json", &error)) << error.toStdString();
        bin.setHost(host.pica(), 1);
        bin.setDocument(&dom);
        bin.setIdleQueue(&queue);
        // UI names come from a static function whose numbering a clear restarts, so it is not tied
        // to this bin object. Clearing here lets a test count on "ui0" as the first name whatever
        // ran before it.
        bin.clear();
    }
    // The composition goes last: the document was handed its pointer, and the composition was
    // built on the bin and the document, which both still exist here. In tests that never call
    // useMain the pointer is null and the delete does nothing.
    void TearDown() override
    {
        bin.clear();
        dom.clear();
        delete main;
    }
    // Gives the document a main composition made from item 1 of the loaded project. Call it at
    // most once in a test, because a second call would overwrite the only pointer through which
    // TearDown deletes the first one.
    void useMain()
    {
        AEGP_CompH comp = nullptr;
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
        static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(1), &comp);
        host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
        main = new CompModel(&bin, &dom, host.pica(), 1, comp);
        dom.setMainComp(main);
    }
    // A file asset of the given key, sized 10 x 20, made editable when asked (not yet in a group).
    AssetModel* asset(const QString& key, const QString& file = "clip.mp4")
    {
        // The key also fills the next two name arguments. No size is set here and the asset starts
        // in no group, so a test that needs either must ask for it. The bin takes the new object,
        // and tests use the returned pointer without deleting it.
        return bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 0, key, key, key, file));
    }
    // Assets a, b, c, ... each made editable, so each is alone in its own group 1, 2, 3, ...
    std::vector<AssetModel*> groupsOfOne(int count)
    {
        std::vector<AssetModel*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(asset(QString(QChar('a' + i))));
            bin.setAssetToEditable(made.back(), true);
        }
        return made;
    }
    // The groups as lists of keys.
    std::vector<std::vector<QString>> groups()
    {
        std::vector<std::vector<QString>> out;
        for (const auto& group : bin.assetGroups()) {
            // The list is added before its members are read, so an empty group would show up as an
            // empty list and fail the comparison instead of going unseen.
            out.emplace_back();
            for (AssetModel* member : group.first) {
                out.back().push_back(member->getKey());
            }
        }
        return out;
    }
    // Every member knows its group and position, is editable, and is in one group only; the others are in none.
    void expectConsistent()
    {
        // Filled by the first loop and read by both: there it catches an asset listed twice, and
        // below it tells which assets must report group 0.
        std::map<AssetModel*, int> seen;
        for (int g = 1; g <= bin.getNumOfGroups(); ++g) {
            // A group disappears when its last member leaves, so a group without members means
            // that a removal forgot to close the gap.
            EXPECT_GT(bin.getNumOfAsstesInGroup(g), 0) << "group " << g << " is empty";
            for (int i = 0; i < bin.getNumOfAsstesInGroup(g); ++i) {
                AssetModel* member = bin.getAssetFromGroup(g, i);
                EXPECT_EQ(static_cast<int>(member->getGroup()), g) << member->getKey().toStdString();
                EXPECT_EQ(member->getInnerGroupIndex(), i) << member->getKey().toStdString();
                EXPECT_TRUE(member->isAssetEditable()) << member->getKey().toStdString();
                // Checked before the asset is recorded, so a second listing fails even when both
                // are in the same group.
                EXPECT_EQ(seen.count(member), 0u) << member->getKey().toStdString() << " is in two groups";
                seen[member] = g;
            }
        }
        for (AssetModel* any : bin.assets(false)) {
            if (!seen.count(any)) {
                EXPECT_EQ(any->getGroup(), 0u) << any->getKey().toStdString();
            }
        }
    }
    // Loops until the queue is empty, so the tests do not depend on how much work one updateQueue
    // call does. A task that kept queuing itself again would keep this from returning.
    void runQueue()
    {
        while (queue.hasTask()) {
            queue.updateQueue();
        }
    }

    FakeHost host;
    DOM dom {kDOMTypeJX2};
    CompModel* main = nullptr;
    IdleQueue queue;
    // Declared last and so destroyed first, while the queue, the document and the host it was
    // given still exist. Keep it below them.
    AssetsBin bin;
};

using PluginAssetBin = AssetBinFixture;

using Keys = std::vector<std::vector<QString>>;

TEST_F(PluginAssetBin, RegistrationNumbersKeysAndNamesFromOneCounterAndSharesAnItemsAsset)
{
    StubLayer first(&bin, &dom, 11, "first"), second(&bin, &dom, 12, "second");
    AssetModel* clip = bin.addAVFileAsset(&dom, host.itemHandle(2), 2, &first, 30);
    ASSERT_NE(clip, nullptr);
    // Key and name draw on the same counter: the key takes 0 and the name 1, which is why the
    // solid's key further down is "ak2". The index is counted separately and goes 0, 1.
    EXPECT_EQ(clip->getKey(), "ak0");
    EXPECT_EQ(clip->getName(), "a1.mp4");
    EXPECT_EQ(clip->getIndex(), 0u);
    EXPECT_EQ(bin.addAVFileAsset(&dom, host.itemHandle(2), 2, &second, 30), clip);
    EXPECT_EQ(bin.addAVFileAsset(&dom, host.itemHandle(2), 2, &first, 30), clip);
    ASSERT_EQ(clip->getLayerModel().size(), 2u) << "two layers, each listed once";
    EXPECT_EQ(clip->getLayerModel()[1], &second);

    AssetModel* solid = bin.addSolidColorAsset(&dom, host.itemHandle(6), 6, &first);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->getKey(), "ak2");
    EXPECT_EQ(solid->getName(), "#ff0000");
    EXPECT_EQ(solid->getIndex(), 1u);

    EXPECT_EQ(bin.addAVFileAsset(&dom, host.itemHandle(3), 3, &first, 30), nullptr) << "two files are a sequence";
    AssetModel* frames = bin.addImageSequenceAsset(&dom, host.itemHandle(3), 3, &first, 30);
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isImageSequence());
    EXPECT_EQ(bin.addAVFileAsset(&dom, host.itemHandle(4), 4, &first, 30), nullptr);
    EXPECT_EQ(bin.addImageSequenceAsset(&dom, host.itemHandle(4), 4, &first, 30), nullptr);
    // Clip, solid and frames. The calls that returned null for items 3 and 4 must not have left a
    // half-registered asset behind.
    EXPECT_EQ(bin.numAssets(), 3);

    bin.clear();
    AssetModel* again = bin.addAVFileAsset(&dom, host.itemHandle(2), 2, &first, 30);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getKey(), "ak0") << "clear restarts the numbering";
}

TEST_F(PluginAssetBin, UINamesAreReusedOnlyWhenAskedAndOnlyForNamedSources)
{
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("logo", true), "ui0");
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("logo", true), "ui0");
    // Asking without reuse takes the next number and also becomes the remembered name for this
    // source, so the next call with reuse gives "ui1" and not "ui0".
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("logo", false), "ui1");
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("logo", true), "ui1") << "the later name replaced the earlier";
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("", true), "ui2");
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("", true), "ui3");
    bin.clear();
    // Shows that clear resets two things. With the remembered name kept the answer would be "ui1",
    // and with only the counter kept it would be "ui4".
    EXPECT_EQ(AssetsBin::GetUniqueUIAssetName("logo", true), "ui0");
}

TEST_F(PluginAssetBin, RemovingTheOnlyAssetOfAGroupRenumbersTheLaterGroups)
{
    std::vector<AssetModel*> a = groupsOfOne(3);
    EXPECT_TRUE(bin.removeAsset(a[0], false));
    EXPECT_EQ(groups(), (Keys {{"b"}, {"c"}}));
    EXPECT_EQ(a[1]->getGroup(), 1u);
    EXPECT_EQ(a[2]->getGroup(), 2u);
    EXPECT_EQ(bin.getAsset("a"), a[0]) << "without destroy the asset stays in the bin";
    // The asset is still in the bin but in no group, and expectConsistent demands that such an
    // asset reports group 0, so its number is set before the check.
    bin.setAssetGroup(a[0], 0);
    expectConsistent();
}

TEST_F(PluginAssetBin, RemovingWithDestroyClosesTheIndexGapAndAnUnknownAssetIsRefused)
{
    std::vector<AssetModel*> a = {asset("a"), asset("b"), asset("c")};
    bin.setAssetToEditable(a[1], true);
    bin.setAssetToEditable(a[2], true);
    // Groups 1 {b} and 2 {c} become the single group {b, c}. Removing b then has to close two gaps
    // at once: c falls from index 2 to 1 in the bin and from position 1 to 0 in its group.
    bin.moveAssetToGroup(a[2], 1);
    EXPECT_TRUE(bin.removeAsset(a[1], true));
    EXPECT_EQ(bin.getAsset("b"), nullptr);
    EXPECT_EQ(a[2]->getIndex(), 1u);
    EXPECT_EQ(a[0]->getIndex(), 0u);
    EXPECT_EQ(groups(), (Keys {{"c"}}));
    expectConsistent();

    // Never inserted into the bin. A removal that matched by key alone would take out a[0], which
    // the last check of this test rules out.
    AssetModel stranger(&bin, AssetModel::kTypeFile, 0, "a", "a", "a", "x.mp4");
    EXPECT_FALSE(bin.removeAsset(&stranger, true)) << "same key, other asset";
    EXPECT_FALSE(bin.removeAsset(nullptr, true));
    EXPECT_EQ(bin.getAsset("a"), a[0]);
}

TEST_F(PluginAssetBin, MovingAnAssetAloneInAnEarlierGroupShiftsTheTarget)
{
    // The target number is read as it stood before the move. With {a}, {b}, {c} and target 2,
    // taking a out makes b's group number 1, and a must still land beside b; using 2 after the
    // renumbering would put it beside c.
    const struct {
        int group;
        Keys expected;
    } cases[] = {
        {3, {{"b"}, {"c", "a"}}},   // the group that was 3 is now 2
        {2, {{"b", "a"}, {"c"}}},
        {9, {{"b"}, {"c"}, {"a"}}}, // past the last: a new last group
        {0, {{"b"}, {"c"}}},        // out of every group, not editable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // Each case starts from an empty bin, so the keys and group numbers in the table hold for
        // every row.
        bin.clear();
        std::vector<AssetModel*> a = groupsOfOne(3);
        bin.moveAssetToGroup(a[0], c.group);
        EXPECT_EQ(groups(), c.expected);
        EXPECT_EQ(a[0]->isAssetEditable(), c.group != 0);
        expectConsistent();
    }
}

// Negative is not the same as 0: 0 takes the asset out of its group, while a negative number is
// ignored. The three calls cover a move without a position, a move with one, and setting the group
// directly. The move of a whole list differs, as there -1 opens a new group.
TEST_F(PluginAssetBin, ANegativeGroupLeavesTheAssetWhereItIs)
{
    std::vector<AssetModel*> a = groupsOfOne(2);
    bin.moveAssetToGroup(a[0], -1);
    bin.moveAssetToGroup(a[1], -2, 0);
    bin.setAssetGroup(a[1], -1);
    EXPECT_EQ(groups(), (Keys {{"a"}, {"b"}}));
    expectConsistent();
}

TEST_F(PluginAssetBin, MovingToAPositionInsideTheSameGroup)
{
    // The position counts places before the asset is taken out. For 0 to 2, a must end up before
    // c; once a is out, c stands at 1, so a goes in at 1 and gives b, a, c, d. It follows that 3
    // puts a before d, not last; last takes a negative position or one past the end.
    const struct {
        int from, to;
        std::vector<QString> expected;
    } cases[] = {
        {0, 2, {"b", "a", "c", "d"}}, // before the asset at 2
        {0, 3, {"b", "c", "a", "d"}},
        {3, 0, {"d", "a", "b", "c"}},
        {1, -1, {"a", "c", "d", "b"}}, // negative: last
        {1, 9, {"a", "c", "d", "b"}},  // past the end: last
        {2, 2, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        bin.clear();
        std::vector<AssetModel*> a = groupsOfOne(4);
        // Each move empties the asset's own group and renumbers those after it. Group 1 stays the
        // right target throughout because nothing before it disappears.
        for (int i = 1; i < 4; ++i) {
            bin.moveAssetToGroup(a[i], 1);
        }
        ASSERT_EQ(groups(), (Keys {{"a", "b", "c", "d"}}));
        bin.moveAssetToGroup(a[c.from], 1, c.to);
        EXPECT_EQ(groups(), Keys {c.expected});
        expectConsistent();
    }
}

TEST_F(PluginAssetBin, MovingToAPositionInAnotherGroup)
{
    // Group 1 is {a, b} and c comes from a group of its own, so no place shifts and the position
    // is used as given. Position 2 equals the member count and means last, just as -1 does. Group
    // 2 vanishes once c has left it.
    const struct {
        int index;
        std::vector<QString> expected;
    } cases[] = {
        {0, {"c", "a", "b"}},
        {1, {"a", "c", "b"}},
        {2, {"a", "b", "c"}},
        {-1, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        bin.clear();
        std::vector<AssetModel*> a = groupsOfOne(3);
        bin.moveAssetToGroup(a[1], 1);
        bin.moveAssetToGroup(a[2], 1, c.index);
        EXPECT_EQ(groups(), Keys {c.expected});
        expectConsistent();
    }
}

TEST_F(PluginAssetBin, MovingSeveralAssetsRunsFromTheIdleQueueInListOrderOrReversed)
{
    // The moved assets stay together as a block. With position 0 and no reversal the result is a,
    // b, c, x, whereas putting each asset at 0 in turn would give c, b, a, x. With group 5 the
    // first asset opens group 2 and the others must follow it there, not open a group each.
    const struct {
        int group, index;
        bool reverse;
        Keys expected;
    } cases[] = {
        {1, -1, true, {{"x", "c", "b", "a"}}},
        {1, -1, false, {{"x", "a", "b", "c"}}},
        {1, 0, true, {{"c", "b", "a", "x"}}},
        {1, 0, false, {{"a", "b", "c", "x"}}},
        {5, -1, false, {{"x"}, {"a", "b", "c"}}}, // out of range: one new last group
        {-1, -1, true, {{"x"}, {"c", "b", "a"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group * 100 + c.index * 10 + c.reverse);
        bin.clear();
        AssetModel* x = asset("x");
        bin.setAssetToEditable(x, true);
        // The null entry must be skipped without disturbing the order of the others or stopping
        // the move.
        std::vector<AssetModel*> list = {asset("a"), nullptr, asset("b"), asset("c")};
        int done = 0;
        bin.moveAssetsToGroup(list, c.group, c.index, c.reverse, [&done] { ++done; });
        EXPECT_EQ(groups(), (Keys {{"x"}})) << "nothing moves before the idle call";
        EXPECT_EQ(done, 0);
        runQueue();
        EXPECT_EQ(groups(), c.expected);
        // The callback runs once for the whole list, not once for each asset.
        EXPECT_EQ(done, 1);
        expectConsistent();
    }
}

TEST_F(PluginAssetBin, APendingMoveSkipsAssetsThatLeftTheBinAndABinThatIsGone)
{
    AssetModel* a = asset("a");
    AssetModel* b = asset("b");
    int done = 0;
    bin.moveAssetsToGroup({a, b}, 1, -1, false, [&done] { ++done; });
    // b is destroyed while the queued move still lists it. The task has to notice that before it
    // uses the pointer, move a alone and still report that it is done.
    EXPECT_TRUE(bin.removeAsset(b, true));
    runQueue();
    EXPECT_EQ(groups(), (Keys {{"a"}}));
    EXPECT_EQ(done, 1);

    bin.moveAssetsToGroup({a}, 1, -1, true, [&done] { ++done; });
    bin.clear();
    // The queued move was for the earlier asset. A task that looked its assets up by key alone
    // would find this one and make it editable.
    AssetModel* again = asset("a");
    runQueue();
    EXPECT_EQ(bin.getNumOfGroups(), 0) << "the asset of the same key after a clear is another asset";
    EXPECT_FALSE(again->isAssetEditable());
    expectConsistent();

    // A second bin on the same queue, so that the bin can be destroyed while its task is still
    // waiting in a queue that lives on.
    auto gone = std::make_unique<AssetsBin>();
    gone->setDocument(&dom);
    gone->setIdleQueue(&queue);
    AssetModel* c = gone->insertAsset(new AssetModel(gone.get(), AssetModel::kTypeFile, 0, "c", "c", "c", "c.mp4"));
    bool called = false;
    gone->moveAssetsToGroup({c}, 1, -1, false, [&called] { called = true; });
    gone.reset();
    runQueue();
    // With the bin gone the task drops the callback as well, so a caller cannot count on it being
    // called.
    EXPECT_FALSE(called);
}

TEST_F(PluginAssetBin, MovingSeveralAssetsToNoGroupHappensAtOnce)
{
    std::vector<AssetModel*> a = groupsOfOne(3);
    AssetModel* plain = asset("p");
    int done = 0;
    // The list mixes grouped assets, a null and an asset that has no group. When a leaves, c's
    // group changes from 3 to 2, so c must be found by its current number.
    bin.moveAssetsToGroup({a[0], nullptr, a[2], plain}, 0, 0, false, [&done] { ++done; });
    EXPECT_FALSE(queue.hasTask());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(groups(), (Keys {{"b"}}));
    EXPECT_FALSE(a[0]->isAssetEditable());
    EXPECT_FALSE(plain->isAssetEditable());
    expectConsistent();
}

TEST_F(PluginAssetBin, MovingAGroupToAnIndexRenumbersEveryGroup)
{
    // Every row starts from {a, d}, {b}, {c}. The second number is where the group ends up, so 1
    // to 3 puts it last, unlike positions inside a group, which mean "before". A number outside 1
    // to 3 on either side changes nothing.
    const struct {
        int from, to;
        Keys expected;
    } cases[] = {
        {1, 3, {{"b"}, {"c"}, {"a", "d"}}},
        {3, 1, {{"c"}, {"a", "d"}, {"b"}}},
        {2, 2, {{"a", "d"}, {"b"}, {"c"}}},
        {0, 2, {{"a", "d"}, {"b"}, {"c"}}},
        {1, 4, {{"a", "d"}, {"b"}, {"c"}}},
        {-1, 2, {{"a", "d"}, {"b"}, {"c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        bin.clear();
        std::vector<AssetModel*> a = groupsOfOne(4);
        bin.moveAssetToGroup(a[3], 1);
        bin.setGroupExtraData(1, "first");
        bin.moveGroupToIndex(c.from, c.to);
        EXPECT_EQ(groups(), c.expected);
        for (int g = 1; g <= bin.getNumOfGroups(); ++g) {
            // Compares two yes-or-no answers, so it fails both when the settings stay behind on
            // the old number and when they are copied to another group.
            EXPECT_EQ(bin.getGroupExtraData(g) == "first", bin.getAssetFromGroup(g, 0) == a[0])
                << "the settings move with the group";
        }
        expectConsistent();
    }
}

TEST_F(PluginAssetBin, ANewGroupTakesTheMainCompositionsSizeOrTheAssetsWithOptionBit1)
{
    AssetModel* a = asset("a");
    a->setSize(10, 20);
    bin.setAssetToEditable(a, true);
    EXPECT_EQ(bin.getGroupSize(1), QSize(0, 0)) << "no main composition";
    useMain();
    // The size is chosen when a group is created, so the group has to go and be made again before
    // the main composition can show in it.
    bin.setAssetToEditable(a, false);
    EXPECT_EQ(bin.getNumOfGroups(), 0);
    bin.setAssetToEditable(a, true);
    EXPECT_EQ(bin.getGroupSize(1), QSize(720, 1280));
    EXPECT_FALSE(bin.getGroupHiden(1));
    EXPECT_EQ(bin.getGroupExtraData(1), "");
    dom.setExportOptions(2 | 1);
    // Group 7 does not exist, so a gets a new group with a newly chosen size. Its old group
    // empties and vanishes, which makes the new one group 1 again.
    bin.moveAssetToGroup(a, 7);
    EXPECT_EQ(bin.getGroupSize(1), QSize(10, 20));
    bin.setAssetToEditable(a, true);
    EXPECT_EQ(bin.getNumOfGroups(), 1) << "an editable asset stays in its group";
    expectConsistent();
}

TEST_F(PluginAssetBin, OutOfRangeGroupNumbersGiveNothingAndChangeNothing)
{
    groupsOfOne(1);
    // With one group, these are the numbers on either side of the valid range and a negative one.
    // The getters run after the setters to show that nothing was stored.
    for (int g : {-1, 0, 2}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(bin.getGroupAssetsForIndex(g), nullptr);
        EXPECT_EQ(bin.getNumOfAsstesInGroup(g), 0);
        EXPECT_EQ(bin.getAssetFromGroup(g, 0), nullptr);
        bin.setGroupSize(g, QSize(5, 5));
        bin.setGroupExtraData(g, "x");
        bin.setGroupHiden(g, true);
        EXPECT_EQ(bin.getGroupSize(g), QSize(0, 0));
        EXPECT_EQ(bin.getGroupExtraData(g), "");
        EXPECT_FALSE(bin.getGroupHiden(g));
    }
    EXPECT_EQ(bin.getAssetFromGroup(1, -1), nullptr);
    EXPECT_EQ(bin.getAssetFromGroup(1, 1), nullptr);
    EXPECT_EQ(bin.getGroupAssetsForAsset(nullptr), nullptr);
    EXPECT_EQ(bin.getNewGroupIndex(), 2);
    // The same setter with a valid number, which shows that the false answers above come from the
    // range check.
    bin.setGroupHiden(1, true);
    EXPECT_TRUE(bin.getGroupHiden(1));
}

TEST_F(PluginAssetBin, UIKeyLookupSkipsTheEmptyKey)
{
    AssetModel* a = asset("a");
    asset("b");
    AssetModel* c = asset("c");
    a->setUIKey("K");
    c->setUIKey("K");
    std::vector<AssetModel*> found;
    bin.getAssetWithUIKey("", found);
    EXPECT_TRUE(found.empty());
    bin.getAssetWithUIKey("K", found);
    EXPECT_EQ(found, (std::vector<AssetModel*> {a, c}));
}

TEST_F(PluginAssetBin, ReorderByInPointGivesTheLatestTheFirstIndex)
{
    std::vector<std::unique_ptr<StubLayer>> layers;
    std::vector<AssetModel*> a = {asset("a"), asset("b"), asset("c")};
    // The latest start takes index 0: b at 3.0 gets 0, c at 2.0 gets 1 and a at 1.0 gets 2. The
    // list from assets(true) runs from the highest index down, hence a, c, b.
    const double inPoints[] = {1.0, 3.0, 2.0};
    for (int i = 0; i < 3; ++i) {
        layers.emplace_back(new StubLayer(&bin, &dom, i + 1, "l"));
        layers.back()->finalIn = inPoints[i];
        a[i]->pushRelatedLayer(layers.back().get());
    }
    bin.reorderAllAssetsByInpoint();
    EXPECT_EQ(a[0]->getIndex(), 2u);
    EXPECT_EQ(a[1]->getIndex(), 0u);
    EXPECT_EQ(a[2]->getIndex(), 1u);
    EXPECT_EQ(bin.assets(true), (std::vector<AssetModel*> {a[0], a[2], a[1]}));
}

TEST_F(PluginAssetBin, ReorderByGroupListsEditableAssetsByGroupThenTheOthersInReverseKeyOrder)
{
    AssetModel* p = asset("p");
    std::vector<AssetModel*> a = groupsOfOne(3);
    AssetModel* q = asset("q");
    bin.moveAssetToGroup(a[2], 1, 0); // group 1: c, a; group 2: b
    bin.reorderAllAssetsByGroupID();
    EXPECT_EQ(bin.assets(true), (std::vector<AssetModel*> {a[2], a[0], a[1], q, p}));
}

TEST_F(PluginAssetBin, ValidationReportsTheFirstFailingAssetOnly)
{
    asset("a", "fine.png");
    AssetModel* b = asset("b", "strange.xyz");
    asset("c", "clip.wmv");
    std::vector<std::pair<AssetValidateResult, AssetModel*>> reports;
    // b and c would both fail, but the walk stops at b. Once b is removed, the next call gets as
    // far as c and reports a different reason.
    EXPECT_FALSE(bin.validateAssets([&](AssetValidateResult r, AssetModel* m) { reports.emplace_back(r, m); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, kAssetFileUnknownFormat);
    EXPECT_EQ(reports[0].second, b);
    bin.removeAsset(b, true);
    reports.clear();
    EXPECT_FALSE(bin.validateAssets([&](AssetValidateResult r, AssetModel* m) { reports.emplace_back(r, m); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, kAssetFileUnsupportedVideo);
    bin.removeAsset(bin.getAsset("c"), true);
    EXPECT_TRUE(bin.validateAssets([&](AssetValidateResult, AssetModel*) { ADD_FAILURE(); }));
}

TEST_F(PluginAssetBin, ClearForgetsGroupsMusicAndTimeRanges)
{
    groupsOfOne(2);
    bin.setAudioFile("music.mp3");
    bin.setTimeRanges({NQVideoEngine::Core::TemplateAssetTimeRange()});
    bin.clear();
    EXPECT_EQ(bin.getNumOfGroups(), 0);
    EXPECT_EQ(bin.numAssets(), 0);
    EXPECT_TRUE(bin.audioFile().isEmpty());
    EXPECT_TRUE(bin.timeRanges().empty());
}

} // namespace

TEST_F(PluginAssetBin, ExplorerAccessListsGroupsAndMovesThroughTheBin)
{
    const std::vector<AssetModel*> made = groupsOfOne(3);
    AssetModel* loose = asset("loose");
    AssetsBinAccess access(&bin);
    const std::vector<AssetModel*> sorted = access.sortedAssets();
    ASSERT_EQ(sorted.size(), 4u);
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GT(sorted[i - 1]->getIndex(), sorted[i]->getIndex());
    EXPECT_EQ(access.asset("b"), made[1]);
    EXPECT_EQ(access.asset("nope"), nullptr);
    EXPECT_EQ(access.numGroups(), 3);
    EXPECT_EQ(access.groupOf(made[2]), 3);
    EXPECT_EQ(access.groupOf(loose), 0);
    EXPECT_EQ(access.groupAssets(2), std::vector<AssetModel*> {made[1]});
    EXPECT_TRUE(access.groupAssets(0).empty());
    EXPECT_TRUE(access.groupAssets(4).empty());

    int done = 0;
    // c leaves group 3, which vanishes, and joins group 1 after a, followed by loose. The result
    // is read from the bin itself, so the move did not just change a copy held by the access
    // object.
    access.moveAssetsToGroup({made[2], loose}, 1, -1, false, [&done] { ++done; });
    EXPECT_EQ(done, 0) << "moves into a group wait for the idle call";
    runQueue();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(groups(), (Keys {{"a", "c", "loose"}, {"b"}}));
    access.moveGroupToIndex(2, 1);
    EXPECT_EQ(groups(), (Keys {{"b"}, {"a", "c", "loose"}}));
    EXPECT_EQ(access.groupOf(loose), 2);
    access.moveAssetsToGroup({made[0]}, 0, -1, false, [&done] { ++done; });
    EXPECT_EQ(done, 2) << "leaving the groups happens at once";
    EXPECT_EQ(access.groupOf(made[0]), 0);
    expectConsistent();
}
