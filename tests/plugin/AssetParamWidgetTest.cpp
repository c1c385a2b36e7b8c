// The parameter column: which panels show for each asset kind and in which rows, the stored order and its
// default, moving panels by drag and drop, and the panels' signals passed on to the page.
#include <cstdint>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QDragMoveEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "ParamColumnTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AlignmentPanel.h"
#include "View/AssetEditor/AssetParamWidget.h"
#include "View/AssetEditor/AssetStylePanels.h"
#include "View/AssetEditor/AssetTransformPanel.h"
#include "View/AssetEditor/AssetUIKeyPanel.h"
#include "View/AssetEditor/DecorationFilePanel.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::EditableAssets;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Holds the panel names from the top row to the bottom one, in a single list for image and text
// columns alike.
const char* const kSequenceKey = "user/paramPanelSequence";

// The stored name of each row's panel; "-" for an empty row.
QStringList Rows(const AssetParamWidget& column)
{
    // Both style panels have the same stored name, so an image and a text column in the same order
    // give equal lists.
    QStringList rows;
    for (int row = 0; row < column.rowCount(); ++row) {
        AssetParamPanel* panel = column.panelAtRow(row);
        rows << (panel ? AssetParamWidget::panelTypeToString(panel->panelType()) : QStringLiteral("-"));
    }
    return rows;
}

// The order used when no usable one is stored. Tests copy it and change single entries, so its
// length of eight matters to them.
QStringList Default()
{
    return {"AlignmentPanel", "AssetStylePanel", "AssetBackgroundPanel", "AssetForegroundPanel", "AssetTransformPanel",
        "AssetEditBoxPanel", "AssetUIKeyPanel", "HistoryPanel"};
}

QStringList Stored()
{
    // With the empty default, an order that was never written and an empty one look the same.
    return GlobalSettingModel::StringListValue(kSequenceKey, QStringList());
}

std::unique_ptr<QMimeData> DragOf(int row)
{
    // The column's own encoder makes the data, so a test drop carries the same bytes as a drag
    // made with that function.
    return std::unique_ptr<QMimeData>(AssetParamWidget::PanelDragData(row));
}

// An image column tall enough for every row.
struct TallImageColumn {
    TallImageColumn()
        : column(assets.addImage(), nullptr)
    {
        // The height keeps all the rows inside the viewport, so each one has a rectangle that a
        // drop point can be taken from.
        column.resize(300, 4000);
        // Settles the row heights before any test measures them.
        column.resizeTable();
    }
    // Must stay declared before the column: members are built in this order, and the column is
    // constructed on an asset taken from here.
    EditableAssets assets;
    AssetImageParamWidget column;
};

// A point in the upper or lower half of a row, in viewport coordinates.
QPoint InRow(const AssetParamWidget& column, int row, bool lower)
{
    // The points lie 2 pixels inside the row's edges. For a row from 0 to 99 they are y = 2 for
    // the upper half and y = 97 for the lower one.
    const QRect rect = column.visualItemRect(column.item(row, 0));
    return QPoint(rect.left() + 10, lower ? rect.bottom() - 2 : rect.top() + 2);
}

} // namespace

TEST(AssetParamWidget, StoredNamesOfThePanelTypes)
{
    const struct {
        // A plain int, so that the table can also hold 42, which is no panel type and gets the
        // transform panel's name. Types 5 and 6 are the two style panels under one name, which
        // lets one stored order serve both asset kinds.
        int type;
        const char* name;
    } cases[] = {
        {0, "AssetTransformPanel"},
        {1, "AssetBackgroundPanel"},
        {2, "AssetForegroundPanel"},
        {3, "AssetEditBoxPanel"},
        {4, "AssetUIKeyPanel"},
        {5, "AssetStylePanel"},
        {6, "AssetStylePanel"},
        {7, "AlignmentPanel"},
        {8, "HistoryPanel"},
        {42, "AssetTransformPanel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetParamWidget::panelTypeToString(static_cast<AssetParamPanelType>(c.type)).toStdString(), c.name)
            << c.type;
    }
}

TEST(AssetParamWidget, EachAssetKindShowsItsPanelsInTheDefaultOrder)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetImageParamWidget image(assets.addImage(), nullptr);
        AssetTextParamWidget text(assets.addText(), nullptr);
        // No order is stored yet, so both columns use the default.
        EXPECT_EQ(Rows(image), Default());
        EXPECT_EQ(Rows(text), Default());
        // The shared style name resolves to the column's own style panel, whose type then tells
        // the two kinds apart.
        EXPECT_EQ(image.panelAtRow(1), image.stylePanel);
        EXPECT_EQ(image.stylePanel->panelType(), kAssetImageStylePanel);
        EXPECT_EQ(text.panelAtRow(1), text.stylePanel);
        EXPECT_EQ(text.stylePanel->panelType(), kAssetTextStylePanel);
        // The row, the panel's own index and the lookup by type must agree, because drops and
        // moves work with all three.
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(image.panelAtRow(row)->sequenceIndex(), row);
            EXPECT_EQ(image.paramPanel(image.panelAtRow(row)->panelType()), image.panelAtRow(row));
        }
        // A type that the column does not have gives null, so callers must check the result.
        EXPECT_EQ(image.paramPanel(kAssetTextStylePanel), nullptr);
        EXPECT_EQ(image.columnCount(), 1);
        EXPECT_FALSE(image.dropIndicator()->isVisible());
    });
}

TEST(AssetParamWidget, StoredOrderOfTheWrongLengthFallsBackWithoutBeingRewritten)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();
        // Reversed, so that a column which did use the bad list would not look like the default.
        QStringList reversed = Default();
        std::reverse(reversed.begin(), reversed.end());
        // Seven names are one short of the panels. Nine are the full reversed order plus a second
        // "HistoryPanel".
        for (int length : {7, 9}) {
            SCOPED_TRACE(length);
            QStringList stored = reversed.mid(0, 7);
            if (length == 9) {
                stored = reversed + QStringList{"HistoryPanel"};
            }
            // Stored before the column is made, because the column reads the order while it is
            // constructed.
            GlobalSettingModel::SetValue(kSequenceKey, stored);
            AssetImageParamWidget column(data, nullptr);
            EXPECT_EQ(Rows(column), Default());
            // Falling back leaves the user's stored list as it was.
            EXPECT_EQ(Stored(), stored);
        }
        // The same order with exactly eight names is taken, so it was the length that made the
        // lists above fail.
        GlobalSettingModel::SetValue(kSequenceKey, reversed);
        AssetImageParamWidget column(data, nullptr);
        EXPECT_EQ(Rows(column), reversed);
    });
}

TEST(AssetParamWidget, StoredOrderLackingAPanelLeavesItOutAndARowEmpty)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        QStringList stored = Default();
        // The list still has eight entries and passes the length check, but it names the alignment
        // panel twice and the history panel not at all. Row 0 gets the alignment panel, and row 7
        // stays empty because that panel is already placed.
        stored[7] = "AlignmentPanel";
        GlobalSettingModel::SetValue(kSequenceKey, stored);
        AssetTextParamWidget column(assets.addText(), nullptr);
        QStringList expected = Default();
        expected[7] = "-";
        EXPECT_EQ(Rows(column), expected);
        EXPECT_FALSE(column.historyPanel->isVisible());
        // An index of -1 marks a panel without a row. The panel object still exists, so the
        // pointer can be used.
        EXPECT_EQ(column.historyPanel->sequenceIndex(), -1);
    });
}

TEST(AssetParamWidget, DroppingAPanelMovesItToTheGapAndKeepsThePanels)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The upper half of row r means the gap r, the lower half the gap r + 1. A panel dragged
        // from row d stays put for the gaps d and d + 1, so row 3 does not move for gap 3 or 4.
        const struct {
            const char* name;
            int dragged;
            int row;
            bool lower;
            bool moved;
            // A panel moved down lands one row above its gap number, since its old row closes up.
            // Row 1 dropped at gap 5 ends in row 4, and row 0 at gap 8 ends in row 7.
            QStringList rows;
        } cases[] = {
            {"into the gap above itself", 3, 3, false, false, Default()},
            {"into the gap below itself", 3, 4, false, false, Default()},
            {"the lower half of the row above", 3, 2, true, false, Default()},
            {"up to the top", 7, 0, false, true,
                {"HistoryPanel", "AlignmentPanel", "AssetStylePanel", "AssetBackgroundPanel", "AssetForegroundPanel",
                    "AssetTransformPanel", "AssetEditBoxPanel", "AssetUIKeyPanel"}},
            {"down on the lower half of the last row", 0, 7, true, true,
                {"AssetStylePanel", "AssetBackgroundPanel", "AssetForegroundPanel", "AssetTransformPanel",
                    "AssetEditBoxPanel", "AssetUIKeyPanel", "HistoryPanel", "AlignmentPanel"}},
            {"down into the middle", 1, 5, false, true,
                {"AlignmentPanel", "AssetBackgroundPanel", "AssetForegroundPanel", "AssetTransformPanel",
                    "AssetStylePanel", "AssetEditBoxPanel", "AssetUIKeyPanel", "HistoryPanel"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Drops the order stored by the case before. It must happen before the column is
            // built; an empty list has the wrong length, so the default applies.
            GlobalSettingModel::SetValue(kSequenceKey, QStringList());
            TallImageColumn tall;
            AssetImageParamWidget& column = tall.column;
            // Kept to show that a move rearranges the existing panels and does not build new ones.
            AlignmentPanel* alignment = column.alignmentPanel;
            AssetParamPanel* transform = column.transformPanel;
            auto drag = DragOf(c.dragged);
            EXPECT_EQ(column.dropPanel(InRow(column, c.row, c.lower), drag.get()), c.moved);
            EXPECT_EQ(Rows(column), c.rows);
            // A drop that moves nothing must not write the setting either.
            EXPECT_EQ(Stored(), c.moved ? c.rows : QStringList());
            EXPECT_EQ(column.alignmentPanel, alignment) << "the same panels, so the page's connections hold";
            EXPECT_EQ(column.transformPanel, transform);
            // The indices have to be renumbered after a move, because the next drag sends them as
            // its row.
            for (int row = 0; row < 8; ++row) {
                EXPECT_EQ(column.panelAtRow(row)->sequenceIndex(), row);
            }
        }
    });
}

TEST(AssetParamWidget, BelowTheLastRowOnlyTheLeftStripDropsAtTheBottom)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TallImageColumn tall;
        AssetImageParamWidget& column = tall.column;
        const QRect last = column.visualItemRect(column.item(7, 0));
        // Checks that there is free space under the last row; without it the points below would
        // lie outside the viewport.
        ASSERT_LT(last.bottom() + 20, column.viewport()->height());
        const QPoint below(100, last.bottom() + 10);
        int index = 0;
        QRect indicator;
        // Under the rows x = 100 is accepted, while 111 and -1 are refused, so the strip has a
        // limit on both sides.
        EXPECT_FALSE(column.getDropIndexAtPosition(QPoint(111, below.y()), &index, &indicator));
        EXPECT_FALSE(column.getDropIndexAtPosition(QPoint(-1, below.y()), &index, &indicator));
        ASSERT_TRUE(column.getDropIndexAtPosition(below, &index, &indicator));
        // Index 8 is the gap after row 7, one more than the last valid row.
        EXPECT_EQ(index, 8);
        // QRect::bottom is the last pixel inside the row, so the indicator starts on the first one
        // below it.
        EXPECT_EQ(indicator.top(), last.bottom() + 1);
        EXPECT_EQ(indicator.height(), 2);
        auto drag = DragOf(2);
        // Row 2 of the default order is the background panel, and dropping it at gap 8 makes it
        // the last row.
        EXPECT_TRUE(column.dropPanel(below, drag.get()));
        EXPECT_EQ(Rows(column).back(), "AssetBackgroundPanel");
    });
}

TEST(AssetParamWidget, DropsOfOtherDataOrOtherSourcesAreRefused)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TallImageColumn tall;
        AssetImageParamWidget& column = tall.column;
        const QPoint top = InRow(column, 0, false);

        QMimeData text;
        // The text would make a valid row number; it is refused because it is not in the panel
        // format.
        text.setText("7");
        // Qt delivers the drag events of a scroll area to its viewport, so the test sends them
        // there.
        QDragMoveEvent move(top, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column.viewport(), &move);
        EXPECT_FALSE(column.dropIndicator()->isVisible());

        // Panel data from outside the column (no drag of this column is running).
        auto foreign = DragOf(7);
        QDragMoveEvent foreignMove(top, Qt::MoveAction, foreign.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column.viewport(), &foreignMove);
        EXPECT_FALSE(column.dropIndicator()->isVisible());
        // Calling dropPanel directly with such data does move the panel, as in the tests above.
        // The check on the source therefore belongs to the event handling, and this drop has to go
        // that way.
        QDropEvent drop(top, Qt::MoveAction, foreign.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(column.viewport(), &drop);
        EXPECT_EQ(Rows(column), Default());

        // These go straight to dropPanel to test the checks on the data alone. Exactly four bytes
        // are taken, and the row must be from 0 to 7; four bytes of 0xff read as -1.
        const struct {
            const char* name;
            // The length is passed for the three-byte case, because a QByteArray made from the
            // literal alone would end at the first zero byte.
            QByteArray bytes;
        } payloads[] = {
            {"three bytes", QByteArray("\x07\x00\x00", 3)},
            {"eight bytes", QByteArray(8, '\0')},
            {"a row past the last",
                [] {
                    QByteArray bytes(4, '\0');
                    // The first invalid row. It is valid as a gap to drop into, but no panel can
                    // be dragged from it.
                    const int32_t row = 8;
                    std::memcpy(bytes.data(), &row, 4);
                    return bytes;
                }()},
            {"a negative row", QByteArray(4, '\xff')},
        };
        for (const auto& p : payloads) {
            SCOPED_TRACE(p.name);
            QMimeData data;
            data.setData("jx/dragpanel", p.bytes);
            EXPECT_FALSE(column.dropPanel(top, &data));
            EXPECT_EQ(Rows(column), Default());
        }
        // None of the refused drops may have stored an order.
        EXPECT_EQ(Stored(), QStringList());
    });
}

TEST(AssetParamWidget, DragDataIsTheRowAsFourNativeBytes)
{
    std::unique_ptr<QMimeData> data(AssetParamWidget::PanelDragData(5));
    const QByteArray bytes = data->data("jx/dragpanel");
    ASSERT_EQ(bytes.size(), 4);
    // The row is copied out with memcpy, which needs no alignment of the buffer and keeps the
    // machine's own byte order, just as it was written.
    int32_t row = 0;
    std::memcpy(&row, bytes.constData(), 4);
    EXPECT_EQ(row, 5);
}

TEST(AssetParamWidget, MovingInAnImageColumnReordersTheNextTextColumn)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        {
            // The inner block destroys the image column before the text column is made, so the new
            // order cannot come from a living column.
            AssetImageParamWidget image(assets.addImage(), nullptr);
            // The alignment panel goes from row 0 to row 1, and the style panel takes its place at
            // the top.
            image.handleMoveDownPanel(kAlignmentPanel);
            image.updateParamWidget();
            EXPECT_EQ(Rows(image).mid(0, 2), (QStringList{"AssetStylePanel", "AlignmentPanel"}));
        }
        AssetTextParamWidget text(assets.addText(), nullptr);
        EXPECT_EQ(Rows(text).mid(0, 2), (QStringList{"AssetStylePanel", "AlignmentPanel"}));
        // The image column's style panel was moved, yet here the text column's own one stands in
        // that row, because the two share a stored name.
        EXPECT_EQ(text.panelAtRow(0), text.stylePanel);
    });
}

TEST(AssetParamWidget, PanelSignalsReachThePage)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetImageParamWidget column(assets.addImage(), nullptr);
        QSignalSpy layer(&column, &AssetParamWidget::paramRequreUpdateLayer);
        QSignalSpy canvas(&column, &AssetParamWidget::paramRequreUpdateCanvas);
        QSignalSpy uiKey(&column, &AssetParamWidget::notifyParamWidgetChangeUIKey);
        // The three numbers are how often each page signal must fire. Foreground and background
        // changes ask for the canvas only, but a decoration's transform asks for the layer
        // although it comes from the foreground panel. Alignment and history changes are not
        // passed on at all.
        const struct {
            const char* name;
            std::function<void()> emitIt;
            int layer;
            int canvas;
            int uiKey;
        } cases[] = {
            {"transform", [&] { column.transformPanel->notifyParamChanged(); }, 1, 0, 0},
            {"clickable area", [&] { column.editBoxPanel->notifyParamChanged(); }, 1, 0, 0},
            {"UI key data", [&] { column.uiKeyPanel->notifyParamChanged(); }, 1, 0, 0},
            {"style", [&] { column.stylePanel->notifyParamChanged(); }, 1, 0, 0},
            {"foreground", [&] { column.foregroundPanel->notifyParamChanged(); }, 0, 1, 0},
            {"background", [&] { column.backgroundPanel->notifyParamChanged(); }, 0, 1, 0},
            {"decoration transform", [&] { emit column.foregroundPanel->decorationTransformUpdated(); }, 1, 0, 0},
            {"alignment", [&] { column.alignmentPanel->notifyParamChanged(); }, 0, 0, 0},
            {"history", [&] { column.historyPanel->notifyParamChanged(); }, 0, 0, 0},
            {"UI key changed", [&] { column.uiKeyPanel->clearUIKey(); }, 0, 0, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The spies add up over the cases, so each one starts from zero.
            layer.clear();
            canvas.clear();
            uiKey.clear();
            // Clearing the UI key reports the changed key only and asks for no layer update.
            c.emitIt();
            EXPECT_EQ(layer.count(), c.layer);
            EXPECT_EQ(canvas.count(), c.canvas);
            EXPECT_EQ(uiKey.count(), c.uiKey);
        }
    });
}

TEST(AssetParamWidget, FoldingAPanelResizesItsRow)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetImageParamWidget column(assets.addImage(), nullptr);
        column.resize(300, 4000);
        column.show();
        column.resizeTable();
        // The row is looked up through the panel, so the test does not depend on the default
        // order.
        const int row = column.alignmentPanel->sequenceIndex();
        const int open = column.rowHeight(row);
        // No call to resizeTable follows the click; the column has to react to the fold by itself.
        column.alignmentPanel->header()->click();
        EXPECT_LT(column.rowHeight(row), open);
        column.alignmentPanel->header()->click();
        // Unfolding must give back exactly the old height, so nothing may be lost when the panel
        // folds.
        EXPECT_EQ(column.rowHeight(row), open);
    });
}

TEST(AssetParamWidget, UIKeyRefreshReloadsTheRecentKeysAndTheField)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage("old");
        AssetImageParamWidget column(data, nullptr);
        EXPECT_EQ(column.uiKeyPanel->keyField()->text(), "old");
        // The key and the recent list are both changed without going through the panel, so the
        // refresh below has to read them anew from the model and the settings.
        data->getAssetModel()->setUIKey("new");
        GlobalSettingModel::SetValue("user/recentUIKeys", QStringList{"new"});
        column.handleUpdateUIKeyPanel();
        EXPECT_EQ(column.uiKeyPanel->keyField()->text(), "new");
        EXPECT_EQ(column.uiKeyPanel->recentKeys(), QStringList{"new"});
    });
}
