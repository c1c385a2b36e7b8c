// The image and text style panels, the alignment panel and the history panel: each edit is one entry of the
// undo history whose undo puts the panel and the edit data back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoView>

#include <gtest/gtest.h>

#include "ParamColumnTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AlignmentPanel.h"
#include "View/AssetEditor/AssetStylePanels.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::EditableAssets;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// These numbers go straight into AlignmentPanel::handleCurrentLayer as plain ints, so they must
// agree with what the panel expects. "None" is 1, not 0, and each test passes one kind at a time.
enum { kKindNone = 1, kKindAsset = 2, kKindForeground = 4, kKindBackground = 8 };

// With the anchor at (0, 0) and a scale of 1, the position is the top left corner of an unrotated
// decoration, and a rotation turns it about that corner.
void SetDecoration(DecorationImageModel& decoration, QSize size, QPointF position, double rotation = 0)
{
    decoration.loadFromColor(Qt::red, size, nullptr);
    decoration.setTransform(QPointF(0, 0), position, QPointF(1, 1), rotation);
}

// Gives the bounding box after the transform in whole pixels, so rotated decorations can be
// compared too. A 20x10 decoration at (300, 300) has left 300 and right 319; turned by 90 degrees,
// its box is 10 wide and 20 high.
QRect Placed(const DecorationImageModel& d)
{
    return DecorationImageModel::ComposeTransformMatrix(d.anchor(), d.position(), d.scale(), d.rotation())
        .mapRect(QRect(QPoint(0, 0), d.size()));
}

} // namespace

TEST(AssetImageStylePanel, ChoosingAMediaKindIsOneEntryWhoseUndoRestoresTheItem)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();
        AssetImageStylePanel panel(data, nullptr);
        panel.updateFromModel();
        ASSERT_EQ(panel.typeBox()->count(), 3);
        EXPECT_EQ(panel.typeBox()->itemText(1), "Only accept video");
        // The box index equals the stored imageCompat value: a new image asset holds 2, so the
        // third item is shown.
        EXPECT_EQ(panel.typeBox()->currentIndex(), 2);

        // setCurrentIndex emits the change signal just as a user's choice would, so this goes
        // through the panel's own recording path.
        panel.typeBox()->setCurrentIndex(1);
        EXPECT_EQ(data->imageCompat, 1);
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(data->imageCompat, 2);
        EXPECT_EQ(panel.typeBox()->currentIndex(), 2);
        // An undo moves only the stack's index and keeps the entry, so count() stays 1. Setting
        // the box back to 2 during the undo must not push another entry.
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1) << "the refresh is not recorded";
    });
}

TEST(AssetTextStylePanel, ShowsTheTextDataAndTheAdaptiveRowOnlyForBoxText)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        for (bool box : {false, true}) {
            SCOPED_TRACE(box ? "box text" : "point text");
            AssetEditorTextDataModel* data = assets.addText();
            data->textData()->text = "Hello";
            data->textData()->maxCharacters = 12;
            data->textData()->font = "Serif-Bold";
            data->textData()->boxText = box;
            data->textData()->adapt = false;
            // QRect built from two points includes both corners: 109 - 10 + 1 = 100 wide and 69 -
            // 20 + 1 = 50 high, hence the "100x50" label.
            data->editBox = QRect(QPoint(10, 20), QPoint(109, 69));
            AssetTextStylePanel panel(data, nullptr);
            panel.updateFromModel();
            EXPECT_EQ(panel.defaultContentField()->text(), "Hello");
            // The field only displays the content; the next test therefore changes it through
            // defaultContentChanged instead of typing.
            EXPECT_FALSE(panel.defaultContentField()->isEnabled());
            EXPECT_EQ(panel.maxCountField()->value(), 12);
            EXPECT_EQ(panel.fontNameLabel()->text(), "Serif-Bold");
            EXPECT_EQ(panel.editBoxSizeLabel()->text(), "100x50");
            // The panel itself is never shown, so isVisible() would be false in both cases.
            // isVisibleTo asks whether the row would appear if the panel did.
            EXPECT_EQ(panel.adaptiveBox()->isVisibleTo(&panel), box);
            EXPECT_EQ(panel.adaptiveLabel()->isVisibleTo(&panel), box);
            EXPECT_FALSE(panel.adaptiveBox()->isChecked());
            // Filling the widgets from the data must not count as an edit, even though setting
            // widget values can emit their change signals.
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0);
        }
    });
}

TEST(AssetTextStylePanel, CountAdaptAndContentEditsAreOneEntryEachAndUndoRestoresThem)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorTextDataModel* data = assets.addText();
        // The starting values differ from the ones set below, because a spin box or check box
        // emits no change signal when it is given the value it already has.
        data->textData()->maxCharacters = 10;
        data->textData()->boxText = true;
        data->textData()->adapt = false;
        data->textData()->text = "Hello";
        AssetTextStylePanel panel(data, nullptr);
        panel.updateFromModel();
        AssetHistoryManager* stack = AssetHistoryManager::Manager();

        panel.maxCountField()->setValue(11);
        EXPECT_EQ(data->textData()->maxCharacters, 11);
        EXPECT_EQ(stack->count(), 1);
        panel.adaptiveBox()->setChecked(true);
        EXPECT_TRUE(data->textData()->adapt);
        EXPECT_EQ(stack->count(), 2);
        // Called directly because the content field is disabled and takes no typing.
        panel.defaultContentChanged("Bye");
        EXPECT_EQ(data->textData()->text, "Bye");
        EXPECT_EQ(stack->count(), 3);

        // Undo runs in reverse order, so the content comes back first, then the adaptive flag,
        // then the count. The panel is checked after each step without calling updateFromModel
        // again, so the undo itself has to refresh it.
        stack->undo();
        EXPECT_EQ(data->textData()->text, "Hello");
        EXPECT_EQ(panel.defaultContentField()->text(), "Hello");
        stack->undo();
        EXPECT_FALSE(data->textData()->adapt);
        EXPECT_FALSE(panel.adaptiveBox()->isChecked());
        stack->undo();
        EXPECT_EQ(data->textData()->maxCharacters, 10);
        EXPECT_EQ(panel.maxCountField()->value(), 10);
        EXPECT_EQ(stack->count(), 3) << "refreshes from the undo are not recorded";
    });
}

TEST(AlignmentPanel, AssetAlignsToItsGroupEdgesAndCentres)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Buttons 1 to 3 set x and 4 to 6 set y, while the other coordinate stays at 50. The
        // numbers fit a 100x100 asset in a 720x1280 group: centred x is (720 - 100) / 2 = 310,
        // right is 720 - 100 = 620, centred y is (1280 - 100) / 2 = 590 and bottom is 1280 - 100 =
        // 1180.
        const struct {
            int button;
            QPointF position;
        } cases[] = {
            {1, {0, 50}},
            {2, {310, 50}},
            {3, {620, 50}},
            {4, {50, 0}},
            {5, {50, 590}},
            {6, {50, 1180}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            // A new asset for each case starts at (50, 50) again, which the expected unchanged
            // coordinate and the undo check rely on.
            EditableAssets assets;
            AssetEditorImageDataModel* data = assets.addImage();
            data->editRectFollowsTransform = false;
            data->editBox = QRect(1, 2, 3, 4);
            AlignmentPanel panel(data, nullptr);
            // The layer kind must be set before the click: the buttons start disabled, and click()
            // on a disabled button does nothing.
            panel.handleCurrentLayer(kKindAsset);
            panel.alignButton(c.button)->click();
            EXPECT_EQ(data->transform.position, c.position);
            EXPECT_EQ(data->editBox, QRect(1, 2, 3, 4)) << "the clickable area does not follow";
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(data->transform.position, QPointF(50, 50));
        }
    });
}

TEST(AlignmentPanel, FollowingClickableAreaMovesWithTheAssetInOneEntry)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();
        data->editRectFollowsTransform = true;
        // The area starts exactly on the asset, so the same shift of 570 in x takes both from 50
        // to 620.
        data->editBox = QRect(50, 50, 100, 100);
        AlignmentPanel panel(data, nullptr);
        panel.handleCurrentLayer(kKindAsset);
        panel.alignButton(3)->click();
        EXPECT_EQ(data->transform.position, QPointF(620, 50));
        EXPECT_EQ(data->editBox, QRect(620, 50, 100, 100));
        // Asset and area share one entry; with two, the single undo below would restore only one
        // of them.
        ASSERT_EQ(AssetHistoryManager::Manager()->count(), 1);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(data->transform.position, QPointF(50, 50));
        EXPECT_EQ(data->editBox, QRect(50, 50, 100, 100));
    });
}

TEST(AlignmentPanel, DecorationAlignsToTheAssetByItsBoundingBox)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Horizontal cases check left and right and expect an unchanged top; the "background top"
        // case checks only top and an unchanged left. For the right edge, 149 - 20 gives left 129,
        // and the 20 pixels then end at 148. For the rotated case the box is 10 wide, so it covers
        // 50 to 59 although the position is not its left edge.
        const struct {
            const char* name;
            int kind;
            int button;
            double rotation;
            int left;
            int right;
            int top;
        } cases[] = {
            // The asset spans x 50 to 149 and y 50 to 149 (QRect's right and bottom one pixel inside).
            {"foreground left", kKindForeground, 1, 0, 50, 69, 300},
            {"foreground right ends one pixel inside", kKindForeground, 3, 0, 129, 148, 300},
            {"background top", kKindBackground, 4, 0, 300, 319, 50},
            {"rotated foreground left by its box", kKindForeground, 1, 90, 50, 59, 300},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EditableAssets assets;
            AssetEditorImageDataModel* data = assets.addImage();
            DecorationImageModel& decoration = c.kind == kKindForeground ? data->foreground : data->background;
            SetDecoration(decoration, QSize(20, 10), QPointF(300, 300), c.rotation);
            const QRect before = Placed(decoration);
            AlignmentPanel panel(data, nullptr);
            panel.handleCurrentLayer(c.kind);
            // Choosing a decoration layer makes the asset the reference (mode 1) without touching
            // the align-to box.
            EXPECT_EQ(panel.referenceMode(), 1);
            panel.alignButton(c.button)->click();
            const QRect after = Placed(decoration);
            if (c.button == 4) {
                EXPECT_EQ(after.top(), c.top);
                EXPECT_EQ(after.left(), before.left());
            } else {
                EXPECT_EQ(after.left(), c.left);
                EXPECT_EQ(after.right(), c.right);
                EXPECT_EQ(after.top(), before.top());
            }
            // The asset is the reference here, so only the decoration may move.
            EXPECT_EQ(data->transform.position, QPointF(50, 50)) << "the asset stays";
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(Placed(c.kind == kKindForeground ? data->foreground : data->background), before);
        }
    });
}

TEST(AlignmentPanel, LayerKindDecidesButtonsAndReference)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();
        SetDecoration(data->foreground, QSize(20, 10), QPointF(300, 300));
        AlignmentPanel panel(data, nullptr);
        // Until a layer kind has been given, neither the reference box nor the buttons can be
        // used.
        EXPECT_FALSE(panel.alignToBox()->isEnabled());
        EXPECT_FALSE(panel.alignButton(1)->isEnabled());

        panel.handleCurrentLayer(kKindForeground);
        EXPECT_TRUE(panel.alignButton(6)->isEnabled());
        EXPECT_TRUE(panel.alignToBox()->isEnabled());
        EXPECT_EQ(panel.alignToBox()->currentIndex(), 1);
        EXPECT_EQ(panel.alignToBox()->currentText(), "Asset Layer");
        EXPECT_EQ(panel.referenceMode(), 1);

        // Index 0 selects the group as the reference. The decoration then ends at the group's last
        // column, 720 - 1 = 719, where the asset as reference would have given 148.
        panel.alignToBox()->setCurrentIndex(0);
        EXPECT_EQ(panel.referenceMode(), 0);
        panel.alignButton(3)->click();
        EXPECT_EQ(Placed(data->foreground).right(), 719) << "aligned to the group's right edge";

        panel.handleCurrentLayer(kKindAsset);
        EXPECT_FALSE(panel.alignToBox()->isEnabled());
        // A disabled box can still be changed from code. With the asset itself as reference, a
        // left alignment would leave x at 50, so the 0 expected below can only come from the
        // group's edge.
        panel.alignToBox()->setCurrentIndex(1);
        panel.alignButton(1)->click();
        EXPECT_EQ(data->transform.position.x(), 0) << "an asset aligns to its group whatever the box says";

        // Going back to no layer has to disable what the earlier kinds enabled.
        panel.handleCurrentLayer(kKindNone);
        for (int number = 1; number <= 6; ++number) {
            EXPECT_FALSE(panel.alignButton(number)->isEnabled()) << number;
        }
        EXPECT_FALSE(panel.alignToBox()->isEnabled());
    });
}

TEST(HistoryPanel, ListsTheEntriesAndClickingOneUndoesTheLaterOnes)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();
        // The panel is built before any entry exists, so its list has to grow as the edits are
        // recorded.
        HistoryPanel history(data, nullptr);
        AssetImageStylePanel style(data, nullptr);
        style.updateFromModel();
        // The asset starts at 2, so 0, 1 and 2 in this order are three real changes and give three
        // entries. Starting with 2 would emit no signal and record nothing.
        style.typeBox()->setCurrentIndex(0);
        style.typeBox()->setCurrentIndex(1);
        style.typeBox()->setCurrentIndex(2);
        QUndoView* view = history.view();
        EXPECT_EQ(view->stack(), AssetHistoryManager::Manager());
        EXPECT_EQ(view->height(), 122);
        ASSERT_EQ(view->model()->rowCount(), 4) << "the state before the first entry and three entries";

        // Row n stands for the state after n entries. Choosing row 1 undoes the third and second
        // entries and leaves the first, which had set 0.
        view->setCurrentIndex(view->model()->index(1, 0));
        EXPECT_EQ(AssetHistoryManager::Manager()->index(), 1);
        EXPECT_EQ(data->imageCompat, 0);
        // Row 0 is the state before all entries, so the first one is undone as well and the
        // original 2 returns.
        view->setCurrentIndex(view->model()->index(0, 0));
        EXPECT_EQ(AssetHistoryManager::Manager()->index(), 0);
        EXPECT_EQ(data->imageCompat, 2);
    });
}
