// The editor-group tree: drop positions, moves into groups, group reordering and merging, hot spots,
// expansion across rebuilds and payloads that are refused.
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "Model/AssetEditorDataModel.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/AssetGroupTree.h"
#include "View/AssetTables.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::ExplorerWorld;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

using Groups = std::vector<std::vector<AssetModel*>>;

// The row of the tree showing asset (a group row when group is set).
AssetGroupTreeWidgetItem* Row(AssetGroupTreeWidget* tree, const AssetModel* asset, bool groupRow = false)
{
    // With groupRow set, the inner loop's condition is false from the start and just the group
    // rows are compared; without it, just their children are. The static casts rely on the tree
    // holding no other item class.
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        auto* top = static_cast<AssetGroupTreeWidgetItem*>(tree->topLevelItem(g));
        if (groupRow && top->asset() == asset)
            return top;
        for (int c = 0; !groupRow && c < top->childCount(); ++c) {
            auto* child = static_cast<AssetGroupTreeWidgetItem*>(top->child(c));
            if (child->asset() == asset)
                return child;
        }
    }
    // No row shows the asset; callers that use the result directly must know that it is listed.
    return nullptr;
}

// Where on a row the pointer is put. On an asset row the half decides whether a drop goes in at
// that asset's inner index or one above it; Whole is used for group rows, where the drop concerns
// the group.
enum class Spot { Lower, Upper, Whole };

// Gives the point in viewport coordinates. The halves are hit close to the row's edges, two pixels
// in, well away from the middle where one changes to the other.
QPoint At(AssetGroupTreeWidget* tree, QTreeWidgetItem* item, Spot spot)
{
    const QRect rect = tree->visualItemRect(item);
    if (spot == Spot::Lower)
        return QPoint(rect.center().x(), rect.bottom() - 2);
    if (spot == Spot::Upper)
        return QPoint(rect.center().x(), rect.top() + 2);
    return rect.center();
}

// Plays a drag's entry and drop on the target. Both events are handled before sendEvent() returns,
// so the mime data can live on the stack. The ASSERT needs a function returning void, and on
// failure it leaves this helper, not the calling test.
void Drop(QWidget* target, const QPoint& pos, const char* type, const QByteArray& payload)
{
    QMimeData data;
    data.setData(type, payload);
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Shows the group panel at a fixed size and fills it from the world's groups, so a test sets
// world.access.groups before creating one. The size and the show() give the rows real rectangles
// to aim at. The world must outlive the panel, which is given the address of its access.
struct Panel {
    explicit Panel(ExplorerWorld& world)
        : holder(nullptr, &world.access)
    {
        holder.resize(300, 600);
        holder.show();
        holder.reloadList(false);
    }
    AssetGroupTreeWidget* tree() { return holder.tree(); }
    AssetGroupHolderWidget holder;
};

} // namespace

TEST(AssetGroupTree, ListsGroupsWithTheirAssetsHighestInnerIndexFirst)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.image, world.text, world.video}, {world.solid}};
        for (AssetModel* member : {world.image, world.text, world.video, world.solid})
            member->setToEditable(true, false);
        Panel panel(world);
        ASSERT_EQ(panel.tree()->topLevelItemCount(), 2);
        auto* first = static_cast<AssetGroupTreeWidgetItem*>(panel.tree()->topLevelItem(0));
        // The group number comes first, then the counts by kind. The video is counted as an image,
        // so image, text and video give Image:2 and Text:1.
        EXPECT_EQ(first->textLabel()->text(), "1 Image:2 Text:1");
        ASSERT_EQ(first->childCount(), 3);
        const AssetModel* order[] = {world.video, world.text, world.image};
        for (int c = 0; c < 3; ++c) {
            auto* child = static_cast<AssetGroupTreeWidgetItem*>(first->child(c));
            EXPECT_EQ(child->asset(), order[c]);
            // Child row 0 has inner index 2 and row 2 has index 0, so the tree reads from the top
            // of the group down.
            EXPECT_EQ(child->groupInnerIndex(), 2 - c);
            EXPECT_EQ(child->textLabel()->text(), order[c]->getDisplayName());
        }
        // A group row has no place inside a group; -1 marks it here, as it marks a whole group in
        // the drag payloads.
        EXPECT_EQ(first->groupInnerIndex(), -1);
        EXPECT_FALSE(panel.tree()->header()->isHidden());
    });
}

TEST(AssetGroupTree, AssetRowsShowTheirIconAndAnAudioSwitchExceptForText)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.video, world.text}};
        for (AssetModel* member : {world.video, world.text})
            member->setToEditable(true, false);
        // A video keeps its edit data in the image model class, and the audio switch is read from
        // there.
        auto* clip = dynamic_cast<AssetEditorImageDataModel*>(world.video->getEditorData());
        ASSERT_NE(clip, nullptr);
        // The switch has to start on, or the false found after unchecking would prove nothing.
        ASSERT_TRUE(clip->audioEnabled);
        Panel panel(world);
        AssetGroupTreeWidgetItem* videoRow = Row(panel.tree(), world.video);
        AssetGroupTreeWidgetItem* textRow = Row(panel.tree(), world.text);
        ASSERT_NE(videoRow, nullptr);
        ASSERT_NE(textRow, nullptr);
        ASSERT_NE(videoRow->audioCheckBox(), nullptr);
        EXPECT_TRUE(videoRow->audioCheckBox()->isVisible());
        EXPECT_TRUE(videoRow->audioCheckBox()->isChecked());
        // setChecked() sends the toggled signal as a click would, so this goes through the row's
        // connection to the asset.
        videoRow->audioCheckBox()->setChecked(false);
        EXPECT_FALSE(clip->audioEnabled) << "unchecking clears the asset's audio switch";
        EXPECT_FALSE(textRow->audioCheckBox()->isVisible());
        // A layout normally gives a hidden widget's space away. Keeping it leaves the labels of
        // text rows in line with those of the video rows.
        EXPECT_TRUE(textRow->audioCheckBox()->sizePolicy().retainSizeWhenHidden());
        EXPECT_EQ(textRow->textLabel()->x(), videoRow->textLabel()->x()) << "the hidden switch keeps its place";
        // A rebuild reads the switch back from the asset.
        panel.holder.reloadList(false);
        // The row is looked up again, because an item pointer taken before the reload may no
        // longer be valid.
        EXPECT_FALSE(Row(panel.tree(), world.video)->audioCheckBox()->isChecked());
        // QIcon has no equality operator, so both icons are rendered at the same size and compared
        // as images.
        const QImage videoIcon = world.video->assetIcon().pixmap(32, 32).toImage();
        EXPECT_EQ(videoIcon, QIcon(":icons/video.png").pixmap(32, 32).toImage());
    });
}

TEST(AssetGroupTree, WithoutGroupsOnlyTheHeaderShows)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // Built without Panel, whose constructor loads the list at once; this test needs the state
        // before the first load.
        AssetGroupHolderWidget holder(nullptr, &world.access);
        holder.show();
        EXPECT_TRUE(holder.tree()->header()->isHidden());
        EXPECT_EQ(holder.tree()->visibleItemsHeight(), 0);
        holder.reloadList(false);
        EXPECT_FALSE(holder.tree()->header()->isHidden());
        EXPECT_EQ(holder.tree()->headerItem()->text(0), "Manage Editor Group");
        EXPECT_EQ(holder.tree()->topLevelItemCount(), 0);
        // With no rows the height is that of the header alone; before the load, with the header
        // hidden, it was 0.
        EXPECT_EQ(holder.tree()->visibleItemsHeight(), 26);
    });
}

TEST(AssetGroupTree, DropFromTheAssetTableLandsAtTheRowsHalfOrTheGroupsEnd)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // The solid is the target, at inner index 2 of image, video, solid. Its lower half gives
        // index 2, so the text goes in before it; its upper half gives 3, which is the end. The
        // group row gives -1, which also appends.
        const struct {
            const char* name;
            Spot spot;
            bool groupRow;
            int index;
            Groups after;
        } cases[] = {
            {"lower half of inner index 2", Spot::Lower, false, 2,
                {{world.image, world.video, world.text, world.solid}}},
            {"upper half of inner index 2", Spot::Upper, false, 3,
                {{world.image, world.video, world.solid, world.text}}},
            {"group row", Spot::Whole, true, -1, {{world.image, world.video, world.solid, world.text}}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Refilled for each case, because the drop of the one before has changed the groups.
            world.access.groups = {{world.image, world.video, world.solid}};
            Panel panel(world);
            QSignalSpy changed(&panel.holder, &AssetGroupHolderWidget::assetGroupChanged);
            QTreeWidgetItem* target = Row(panel.tree(), world.solid, c.groupRow);
            // The group row is taken by its position, whatever the lookup by asset returned.
            if (c.groupRow)
                target = panel.tree()->topLevelItem(0);
            const QPoint pos = At(panel.tree(), target, c.spot);

            int group = 0, index = 0;
            QRect indicator;
            ASSERT_TRUE(panel.tree()->getGroupAndIndexAtPosition(pos, group, index, indicator));
            EXPECT_EQ(group, 1);
            EXPECT_EQ(index, c.index);
            // The indicator in the tree's coordinates: the row box, or a 2-pixel line under or over the row.
            const QRect row = panel.tree()->visualItemRect(target).translated(0, panel.tree()->header()->height());
            // QRect::bottom() is the last row of pixels inside the box, so bottom() + 1 starts the
            // line just under the row. A row with top 26 and height 20 has bottom 45, and its
            // lower line covers y 46 and 47. The upper line lies inside the row.
            const QRect expected = c.spot == Spot::Whole ? row
                : c.spot == Spot::Lower                  ? QRect(row.left(), row.bottom() + 1, row.width(), 2)
                                                         : QRect(row.left(), row.top(), row.width(), 2);
            EXPECT_EQ(indicator, expected);

            Drop(panel.tree()->viewport(), pos, "jx/asset", world.text->getKey().toUtf8());
            EXPECT_EQ(world.access.pendingMoves(), 1) << "the move waits for the host's idle call";
            // The group is still as it was, three assets long, so the drop itself has changed
            // nothing.
            EXPECT_EQ(world.access.groups.size(), 1u);
            EXPECT_EQ(world.access.groups[0].size(), 3u);
            world.access.runPendingMoves();
            EXPECT_EQ(world.access.groups, c.after);
            // One move is announced once, although the tree is rebuilt as well.
            EXPECT_EQ(changed.size(), 1);
            EXPECT_EQ(panel.tree()->topLevelItem(0)->childCount(), 4) << "rebuilt once the move was done";
        }
    });
}

TEST(AssetGroupTree, SeveralKeysMoveTogetherAndUnknownKeysAreLeftOut)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.image}};
        Panel panel(world);
        // The keys are joined by "$$" with one more at the end, so splitting gives text, gone,
        // solid and an empty part. No asset has the key "gone"; it and the empty part are dropped,
        // and the other two join the group in the order given.
        const QByteArray keys = (world.text->getKey() + "$$gone$$" + world.solid->getKey() + "$$").toUtf8();
        Drop(panel.tree()->viewport(), At(panel.tree(), panel.tree()->topLevelItem(0), Spot::Whole), "jx/assets", keys);
        world.access.runPendingMoves();
        EXPECT_EQ(world.access.groups, (Groups {{world.image, world.text, world.solid}}));
    });
}

TEST(AssetGroupTree, GroupOntoGroupReordersAndOntoAnAssetRowMerges)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // Each scenario begins from these three groups: the image in 1, the video in 2, the solid
        // and the text in 3.
        const Groups start = {{world.image}, {world.video}, {world.solid, world.text}};

        world.access.groups = start;
        {
            Panel panel(world);
            QSignalSpy changed(&panel.holder, &AssetGroupHolderWidget::assetGroupChanged);
            // The payload (3, -1) stands for the whole of group 3. Dropped on the row of group 1
            // it takes that place, and the former groups 1 and 2 become 2 and 3.
            Drop(panel.tree()->viewport(), At(panel.tree(), panel.tree()->topLevelItem(0), Spot::Whole),
                "jx/editasset", EditAssetPayload(3, -1));
            EXPECT_EQ(world.access.pendingMoves(), 0) << "reordered at once";
            EXPECT_EQ(world.access.groups, (Groups {{world.solid, world.text}, {world.image}, {world.video}}));
            EXPECT_EQ(changed.size(), 1);
            // The row is looked up without running any pending move, so the tree was rebuilt
            // during the drop too.
            EXPECT_EQ(Row(panel.tree(), world.solid)->group(), 1);
        }

        // The panel of the block above is already destroyed, so no tree is showing the groups
        // while they are replaced.
        world.access.groups = start;
        {
            Panel panel(world);
            // The same payload on an asset row merges. The lower half of the image's row means
            // index 0, so the solid and the text go in before the image, in their own order.
            Drop(panel.tree()->viewport(), At(panel.tree(), Row(panel.tree(), world.image), Spot::Lower),
                "jx/editasset", EditAssetPayload(3, -1));
            world.access.runPendingMoves();
            EXPECT_EQ(world.access.groups, (Groups {{world.solid, world.text, world.image}, {world.video}}))
                << "group 3 merged into group 1 at inner index 0 and gone";
            EXPECT_EQ(panel.tree()->topLevelItemCount(), 2);
        }

        world.access.groups = start;
        {
            // One asset out of group 2, its last: the group goes.
            Panel panel(world);
            // The payload (2, 0) is the video, the one asset of group 2. It is appended to group
            // 1, the emptied group is removed, and the former group 3 becomes group 2.
            Drop(panel.tree()->viewport(), At(panel.tree(), panel.tree()->topLevelItem(0), Spot::Whole),
                "jx/editasset", EditAssetPayload(2, 0));
            world.access.runPendingMoves();
            EXPECT_EQ(world.access.groups, (Groups {{world.image, world.video}, {world.solid, world.text}}));
            EXPECT_EQ(panel.tree()->topLevelItemCount(), 2);
        }
    });
}

TEST(AssetGroupTree, DropsFromAnotherApplicationAreRefused)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // The events below come from no running drag, so their source is null. With no filter set
        // to accept them, they count as coming from outside.
        SetAssetDropSourceFilter(nullptr);
        const Groups start = {{world.image}, {world.video, world.solid}};
        world.access.groups = start;
        Panel panel(world);
        QMimeData data;
        // The payload is a valid one, the video at index 0 of group 2, so a refusal has to come
        // from the source.
        data.setData("jx/editasset", EditAssetPayload(2, 0));
        // Onto an asset row of the tree.
        const QPoint onAsset = At(panel.tree(), Row(panel.tree(), world.image), Spot::Lower);
        // Sent by hand, since Drop() requires the entry to be accepted.
        QDragEnterEvent enter(onAsset, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.tree()->viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        // The drop is sent after the refused entry too, so the drop handler is tested on its own.
        QDropEvent drop(onAsset, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.tree()->viewport(), &drop);
        // Onto the non-editable hot spot, which would move at once.
        panel.holder.nonEditableButton()->setChecked(true);
        // The button's geometry is in its parent's coordinates, which is what an event sent to the
        // holder uses.
        const QPoint over = panel.holder.nonEditableButton()->geometry().center();
        QDropEvent onHotSpot(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel.holder, &onHotSpot);
        // Two checks for two paths: a queued move would show up as pending, while an immediate one
        // would have altered the groups.
        EXPECT_EQ(world.access.pendingMoves(), 0);
        EXPECT_EQ(world.access.groups, start);
    });
}

TEST(AssetGroupTree, GroupPayloadOfAnyOtherLengthOrPastTheGroupsIsIgnored)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        const Groups start = {{world.image}, {world.video, world.solid}};
        world.access.groups = start;
        Panel panel(world);
        const QPoint onGroup = At(panel.tree(), panel.tree()->topLevelItem(0), Spot::Whole);
        const QPoint onAsset = At(panel.tree(), Row(panel.tree(), world.image), Spot::Lower);
        // A payload is two 32-bit integers, eight bytes. The first four cases have another length;
        // the twelve-byte one begins with a valid pair, so the length alone rules it out. The rest
        // have the right length but wrong numbers: there are two groups, and group 2 has inner
        // indices 0 and 1.
        const struct {
            const char* name;
            QByteArray payload;
            QPoint pos;
        } cases[] = {
            {"4 bytes", EditAssetPayload(2, -1).left(4), onGroup},
            {"7 bytes", EditAssetPayload(2, 0).left(7), onAsset},
            {"12 bytes", EditAssetPayload(2, 0) + QByteArray(4, '\0'), onAsset},
            {"empty", QByteArray(), onGroup},
            {"group that does not exist", EditAssetPayload(5, -1), onGroup},
            {"index past the group", EditAssetPayload(2, 2), onAsset},
            {"group 0", EditAssetPayload(0, 0), onAsset},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Drop() requires the entry to be accepted, so the type alone lets the drag in and the
            // payload is not judged until the drop.
            Drop(panel.tree()->viewport(), c.pos, "jx/editasset", c.payload);
            // The same payload is then sent to the holder itself, near the lower left corner of
            // its 300 x 600 area, so both drop handlers are covered.
            Drop(&panel.holder, QPoint(5, 590), "jx/editasset", c.payload);
            EXPECT_EQ(world.access.pendingMoves(), 0);
            EXPECT_EQ(world.access.groups, start);
        }
    });
}

TEST(AssetGroupTree, CollapsedGroupStaysCollapsedAfterARebuild)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.image}, {world.video, world.solid}};
        Panel panel(world);
        // Group 2 is collapsed while the drop goes to group 1, so the rebuild has to carry the
        // state of a group the move doesn't touch.
        panel.tree()->topLevelItem(1)->setExpanded(false);
        Drop(panel.tree()->viewport(), At(panel.tree(), panel.tree()->topLevelItem(0), Spot::Whole), "jx/asset",
            world.text->getKey().toUtf8());
        world.access.runPendingMoves();
        ASSERT_EQ(panel.tree()->topLevelItemCount(), 2);
        // Group 1, which took the text, was open before the move and must be open after it.
        EXPECT_TRUE(panel.tree()->topLevelItem(0)->isExpanded());
        EXPECT_FALSE(panel.tree()->topLevelItem(1)->isExpanded());

        // The third group is put straight into the lists, without a drop, so the tree doesn't know
        // of it until reloadList() runs. It has no earlier state to restore, unlike group 2, which
        // must stay collapsed.
        world.access.groups.push_back({world.text});
        panel.holder.reloadList(true);
        ASSERT_EQ(panel.tree()->topLevelItemCount(), 3);
        EXPECT_FALSE(panel.tree()->topLevelItem(1)->isExpanded());
        EXPECT_TRUE(panel.tree()->topLevelItem(2)->isExpanded()) << "a new group opens expanded";
    });
}

TEST(AssetGroupTree, HotSpotsMoveToANewGroupMakeNonEditableOrCancel)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        const Groups start = {{world.image, world.video}};
        // The video, at index 1 of group 1, is dragged in each case. The new group button queues a
        // move that puts it alone into group 2. The non-editable button takes it out of the groups
        // at once, with nothing pending. Cancel leaves both the queue and the groups as they were.
        const struct {
            const char* name;
            int button; // 0 new group, 1 non-editable, 2 cancel
            int pending;
            Groups after;
        } cases[] = {
            {"new group", 0, 1, {{world.image}, {world.video}}},
            {"non-editable", 1, 0, {{world.image}}},
            {"cancel", 2, 0, start},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            world.access.groups = start;
            Panel panel(world);
            QMimeData data;
            data.setData("jx/editasset", EditAssetPayload(1, 1));
            // The entry of the drag over the holder is what brings up the three buttons, so it has
            // to come before their geometry is used.
            QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&panel.holder, &enter);
            // The order must match the numbers in the cases' button field, which is an index into
            // this array.
            QPushButton* buttons[] = {panel.holder.newGroupButton(), panel.holder.nonEditableButton(),
                panel.holder.cancelButton()};
            for (QPushButton* button : buttons)
                EXPECT_TRUE(button->isVisible());
            const QPoint over = buttons[c.button]->geometry().center();
            // Moving over a button checks it, and the loop below makes sure that the other two are
            // unchecked at the same time.
            QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&panel.holder, &move);
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(buttons[b]->isChecked(), b == c.button);
            QDropEvent drop(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&panel.holder, &drop);
            // Read before the queue is run, because this number tells a queued move from an
            // immediate one.
            EXPECT_EQ(world.access.pendingMoves(), c.pending);
            world.access.runPendingMoves();
            EXPECT_EQ(world.access.groups, c.after);
            // The buttons disappear after the drop whichever of them was hit, cancel included.
            for (QPushButton* button : buttons)
                EXPECT_FALSE(button->isVisible());
        }
    });
}
