// The editor-group table: row order, previews and badges, the drop index under the pointer, and drags that
// move an asset inside its group from the idle queue.
#include <cstring>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <gtest/gtest.h>

#include "AssetGroupTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using namespace AssetCanvasTest;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Three solids a, b, c (inner indices 0, 1, 2) in group 1 and one in group 2, shown in a 120 x 600 table.
struct TableFixture {
    // The table gets its bin and edit data source before updateTable(1), which builds the rows
    // from them. It is also sized and shown, so that item rectangles and viewport positions are
    // meaningful.
    TableFixture()
    {
        a = groups.solid("a", "#ff0000", 200, 100, 1);
        b = groups.solid("b", "#00ff00", 50, 100, 1);
        c = groups.solid("c", "#0000ff", 100, 100, 1);
        // Belongs to group 2 and so has no row here; it serves as the asset the shown table must
        // not know.
        other = groups.solid("d", "#ffffff", 10, 10, 2);
        table.setAssetsBin(&groups.bin);
        table.setEditDataSource(groups.source());
        table.resize(120, 600);
        table.show();
        table.updateTable(1);
    }
    // A viewport point 10 pixels in from the row's left edge and dy below its middle. A positive
    // dy smaller than half the row height falls in the lower half, a negative one in the upper.
    QPoint rowPoint(int row, int dy) const
    {
        const QRect r = table.visualItemRect(table.item(row, 0));
        return QPoint(r.left() + 10, r.top() + r.height() / 2 + dy);
    }
    // Declared before the table, so it is destroyed after it: the table holds a pointer to the bin
    // inside.
    GroupBin groups;
    AssetModel* a = nullptr;
    AssetModel* b = nullptr;
    AssetModel* c = nullptr;
    AssetModel* other = nullptr;
    AssetGroupTable table;
};

// Lists the keys by inner index, from 0 upwards, which is the reverse of the table's rows. The
// group must exist, because the returned pointer is dereferenced.
std::vector<QString> GroupKeys(AssetsBin& bin, int group)
{
    std::vector<QString> keys;
    for (AssetModel* asset : *bin.getGroupAssetsForIndex(group))
        keys.push_back(asset->getKey());
    return keys;
}

} // namespace

TEST(AssetGroupTable, RowsShowTheGroupFromItsLastAssetAndClearingKeepsTheRowCount)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        ASSERT_EQ(f.table.rowCount(), 3);
        EXPECT_EQ(f.table.columnWidth(0), AssetGroupTableItem::kItemWidth);
        // A row shows inner index count - 1 - row: with three assets, row 0 holds index 2, which
        // is c, and row 2 holds index 0, which is a.
        const AssetModel* expected[] = {f.c, f.b, f.a};
        for (int row = 0; row < 3; ++row) {
            auto* item = dynamic_cast<AssetGroupTableItem*>(f.table.item(row, 0));
            ASSERT_NE(item, nullptr) << row;
            EXPECT_EQ(item->asset(), expected[row]) << row;
            EXPECT_EQ(f.table.assetForRow(row), expected[row]) << row;
            EXPECT_EQ(item->text(), expected[row]->getName()) << row;
            EXPECT_EQ(f.table.rowHeight(row), AssetGroupTableItem::kItemHeight) << row;
        }
        EXPECT_EQ(f.table.assetForRow(0)->getInnerGroupIndex(), 2);

        // Clearing sets the group back to 0 and drops the items but keeps the three empty rows.
        // Showing a group that doesn't exist, as below, does bring the row count to 0.
        f.table.clearTable();
        EXPECT_EQ(f.table.currentGroup(), 0);
        EXPECT_EQ(f.table.rowCount(), 3);
        EXPECT_EQ(f.table.item(0, 0), nullptr);

        f.table.updateTable(7);
        EXPECT_EQ(f.table.rowCount(), 0);
    });
}

TEST(AssetGroupTable, PreviewsFitTheCellKeepingTheAssetsShape)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        AssetGroupTableItemDelegate* delegate = f.table.itemDelegateOfTable();
        struct Case {
            AssetModel* asset;
            QSize size;
        };
        // The sizes agree with a fit into 100 x 105. Asset a, 200 x 100, is limited by width and
        // halved to 100 x 50; b, 50 x 100, is limited by height, and a factor of 1.05 gives 52.5,
        // cut to 52, by 105; c already has the full width.
        for (const Case& c : {Case{f.a, QSize(100, 50)}, Case{f.b, QSize(52, 105)}, Case{f.c, QSize(100, 100)}}) {
            const QImage* preview = delegate->preview(c.asset);
            ASSERT_NE(preview, nullptr) << c.asset->getKey().toStdString();
            EXPECT_EQ(preview->size(), c.size) << c.asset->getKey().toStdString();
        }
        // Asset d is in group 2, so the table showing group 1 has no preview for it.
        EXPECT_EQ(delegate->preview(f.other), nullptr);
    });
}

TEST(AssetGroupTable, CellPaintsItsCentredPreviewDecorationBadgesAndLockMark)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        // Gives asset a a background decoration and leaves its foreground unset, so one painted
        // cell shows a badge in both states.
        f.a->getEditorData()->background.loadFromColor(Qt::yellow, QSize(10, 10), nullptr);
        f.a->getEditorData()->backgroundLocked = true;
        QImage cell(100, 140, QImage::Format_ARGB32);
        auto paintRow = [&](int row) {
            // Wiped before each paint, so pixels of the previous row can't satisfy a later check.
            cell.fill(Qt::transparent);
            QPainter painter(&cell);
            QStyleOptionViewItem option;
            // The cell sits at the image's origin, so the pixel positions below are relative to
            // the cell.
            option.rect = QRect(0, 0, 100, 140);
            option.font = f.table.font();
            f.table.itemDelegateOfTable()->paint(&painter, option, f.table.model()->index(row, 0));
        };
        // Asset a (200 x 100) is in the bottom row: a red 100 x 50 preview from y 5 + 27 to 5 + 76.
        paintRow(2);
        // The preview covers y 32 to 81. Rows 33 and 80 lie just inside it, 30 and 83 just
        // outside, which pins both its height and its centring.
        EXPECT_EQ(cell.pixel(60, 33), qRgb(255, 0, 0));
        EXPECT_EQ(cell.pixel(60, 80), qRgb(255, 0, 0));
        EXPECT_NE(cell.pixel(60, 30), qRgb(255, 0, 0));
        EXPECT_NE(cell.pixel(60, 83), qRgb(255, 0, 0));
        // Badges at (5, 5) and (30, 5): the background one with a decoration, the foreground one without.
        const QRgb withBackground = cell.pixel(9, 9);
        // Both badge colours are kept as samples to compare with later paints, so the test doesn't
        // depend on how the badges are drawn.
        const QRgb withoutForeground = cell.pixel(34, 9);
        // The name strip.
        EXPECT_EQ(cell.pixel(2, 106), qRgb(60, 60, 60));
        // The lock mark in the badge's lower right, past the badge itself.
        const QRgb lockedCorner = cell.pixel(27, 27);
        // Changing just the lock and painting the same row again ties the corner pixel to the lock
        // mark, while the badge pixel must stay as it was.
        f.a->getEditorData()->backgroundLocked = false;
        paintRow(2);
        EXPECT_NE(cell.pixel(27, 27), lockedCorner);
        EXPECT_EQ(cell.pixel(9, 9), withBackground);

        // Asset c has neither decoration.
        paintRow(0);
        // With no background on c, its first badge must differ from a's; the foreground badge is
        // unset in both cells and must match.
        EXPECT_NE(cell.pixel(9, 9), withBackground);
        EXPECT_EQ(cell.pixel(34, 9), withoutForeground);
    });
}

TEST(AssetGroupTable, DropIndexUnderThePointer)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        const QRect top = f.table.visualItemRect(f.table.item(0, 0));
        const QRect last = f.table.lastVisibleItemsRect();
        ASSERT_FALSE(last.isNull());
        struct Case {
            const char* name;
            QPoint pos;
            bool found;
            int index;
        };
        // The index is the inner index at which a dropped asset would be inserted. The top row
        // shows index 2, so its lower half gives 2 and its upper half 3, while the space below the
        // rows gives 0. The last two points differ by one pixel in x, on either side of the limit.
        const Case cases[] = {
            {"upper half of the top row", QPoint(10, top.top() + 10), true, 3},
            {"lower half of the top row", QPoint(10, top.bottom() - 10), true, 2},
            {"below the rows at the left", QPoint(110, last.bottom() + 40), true, 0},
            {"below the rows, right of 110", QPoint(111, last.bottom() + 40), false, -1},
        };
        for (const Case& c : cases) {
            // Starts at a value no case expects, so a call that left it unset would show; a miss
            // has to set it to -1.
            int index = 99;
            QRect indicator;
            EXPECT_EQ(f.table.getDropIndexAtPosition(c.pos, index, indicator), c.found) << c.name;
            EXPECT_EQ(index, c.index) << c.name;
            if (c.found) {
                EXPECT_EQ(indicator.height(), 2) << c.name;
            }
        }
        // clearContents() deletes the items but keeps the rows, so there is no visible item left
        // to give a rectangle.
        f.table.clearContents();
        EXPECT_TRUE(f.table.lastVisibleItemsRect().isNull());
    });
}

// The drag data the table writes: the group, then the inner index, as machine-order 32-bit integers.
QMimeData* DragData(const QByteArray& payload)
{
    // Created without an owner; the tests put the result straight into a unique_ptr.
    auto* mime = new QMimeData();
    mime->setData("jx/editasset", payload);
    return mime;
}

// Builds the eight bytes a drag of one asset carries. The QByteArray copies them, so the local
// array may go out of scope.
QByteArray Payload(qint32 group, qint32 index)
{
    const qint32 values[2] = {group, index};
    return QByteArray(reinterpret_cast<const char*>(values), 8);
}

TEST(AssetGroupTable, DroppingTheTopRowBelowTheBottomRowMovesItFromTheIdleQueue)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        QSignalSpy moved(&f.table, &AssetGroupTable::assetGroupIndexChanged);
        // Inner index 2 of group 1 is c, the top row. The lower half of the bottom row means
        // insertion at index 0, so a, b, c becomes c, a, b.
        std::unique_ptr<QMimeData> mime(DragData(Payload(1, 2)));
        EXPECT_TRUE(f.table.dropAssetData(mime.get(), f.rowPoint(2, 30), true));
        // Nothing moves before the host's idle call.
        EXPECT_EQ(GroupKeys(f.groups.bin, 1), (std::vector<QString>{"a", "b", "c"}));
        EXPECT_EQ(moved.count(), 0);
        // The queued move runs here, and the signal is sent with it, not at the drop.
        f.groups.runQueue();
        EXPECT_EQ(GroupKeys(f.groups.bin, 1), (std::vector<QString>{"c", "a", "b"}));
        EXPECT_EQ(moved.count(), 1);
    });
}

TEST(AssetGroupTable, DropsThatAreNotTheTablesOwnMoveNothing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TableFixture f;
        struct Case {
            const char* name;
            QByteArray payload;
            bool fromThisTable;
            QPoint pos;
        };
        const QRect last = f.table.lastVisibleItemsRect();
        // Each case takes the drop accepted in the test above, payload (1, 2) on the bottom row
        // from this table, and spoils its source, payload or position. The groups are 1 and 2 and
        // group 1 has indices 0 to 2, so 3 is the first value past either limit.
        const Case cases[] = {
            {"from another widget", Payload(1, 2), false, f.rowPoint(2, 30)},
            {"four bytes", Payload(1, 2).left(4), true, f.rowPoint(2, 30)},
            {"twelve bytes", Payload(1, 2) + QByteArray(4, '\0'), true, f.rowPoint(2, 30)},
            {"group 0", Payload(0, 0), true, f.rowPoint(2, 30)},
            {"group past the last", Payload(3, 0), true, f.rowPoint(2, 30)},
            {"negative index", Payload(1, -1), true, f.rowPoint(2, 30)},
            {"index past the group", Payload(1, 3), true, f.rowPoint(2, 30)},
            {"no row under the pointer", Payload(1, 2), true, QPoint(111, last.bottom() + 40)},
        };
        for (const Case& c : cases) {
            std::unique_ptr<QMimeData> mime(DragData(c.payload));
            EXPECT_FALSE(f.table.dropAssetData(mime.get(), c.pos, c.fromThisTable)) << c.name;
        }
        // Moves run from the idle queue, so an empty queue shows that no move is still to come.
        EXPECT_FALSE(f.groups.queue.hasTask());
        EXPECT_EQ(GroupKeys(f.groups.bin, 1), (std::vector<QString>{"a", "b", "c"}));

        // A drag entering from outside the table (no drag of its own is running) is refused.
        std::unique_ptr<QMimeData> mime(DragData(Payload(1, 2)));
        QDragEnterEvent enter(f.rowPoint(1, 0), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.table.viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        // Sent although the entry was refused, to check that the drop handler by itself queues
        // nothing.
        QDropEvent drop(f.rowPoint(2, 30), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.table.viewport(), &drop);
        EXPECT_FALSE(f.groups.queue.hasTask());
        // Asset c still heads the table, so the widget's own drop handling hasn't altered the
        // cells either.
        EXPECT_EQ(dynamic_cast<AssetGroupTableItem*>(f.table.item(0, 0))->asset(), f.c);
    });
}
