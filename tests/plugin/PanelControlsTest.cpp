// Parameter boxes, fold buttons, the drag-reporting header button and the hover cursor of clickable lists.
#include <QApplication>
#include <QFrame>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/ClickableListWidget.h"
#include "View/ParamPanel.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// A uniform fill lets a single pixel identify the image, so the tests can tell pixmaps apart by
// colour alone.
QPixmap Solid(const QColor& colour)
{
    QPixmap pixmap(4, 4);
    pixmap.fill(colour);
    return pixmap;
}

// Samples the top-left pixel of the image the button currently displays. A missing pixmap gives 0,
// which is fully transparent and so can't equal the opaque red, green or blue the tests compare
// with.
QRgb Shown(const SwitchButton& button)
{
    const QPixmap pixmap = button.getImageHandle()->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? 0 : pixmap.toImage().pixel(0, 0);
}

} // namespace

TEST(PanelControls, ParamPanelHasDisabledEmptyHeaderUntilTitled)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ParamPanel panel("ignored", nullptr);
        QPushButton* header = panel.getLabelButton();
        // The assertion leaves the lambda on a null header, because the lines below dereference
        // it.
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->objectName(), "ParamPanelLabelButton");
        EXPECT_TRUE(header->text().isEmpty());
        EXPECT_FALSE(header->isEnabled());
        panel.setTitle("X");
        EXPECT_EQ(header->text(), "X");
        // This is a literal substring match, so even a spacing change in the style sheet text
        // makes it fail.
        EXPECT_TRUE(panel.styleSheet().contains("#ParamPanelLabelButton{color:#f2f2f2; text-align:left;"));
        EXPECT_EQ(panel.getPanel()->objectName(), "ParamPanel");
        EXPECT_EQ(panel.getPanelLayout(), nullptr);
        auto* layout = new QVBoxLayout();
        panel.setPanelLayout(layout);
        EXPECT_EQ(panel.getPanelLayout(), layout);
    });
}

TEST(PanelControls, SwitchButtonClicksFoldAndNewImagesWaitForTheNextChange)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SwitchButton button;
        const QPixmap closed = Solid(Qt::red);
        const QPixmap open = Solid(Qt::green);
        button.setCloseImage(closed);
        button.setOpenImage(open);
        // The state is set after both images because handing over an image doesn't by itself
        // refresh what is displayed.
        button.setState(false);
        EXPECT_EQ(Shown(button), QColor(Qt::red).rgb());

        // The owner's handler sees the new state already.
        bool stateSeen = false;
        QObject::connect(&button, &QPushButton::clicked, [&] { stateSeen = button.state(); });
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_TRUE(button.state());
        EXPECT_TRUE(stateSeen);
        EXPECT_EQ(Shown(button), QColor(Qt::green).rgb());

        // Replaced while the button is open, so green stays visible. Closing shows red, and only
        // the next opening picks up blue.
        button.setOpenImage(Solid(Qt::blue));
        EXPECT_EQ(Shown(button), QColor(Qt::green).rgb());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_FALSE(button.state());
        EXPECT_EQ(Shown(button), QColor(Qt::red).rgb());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(Shown(button), QColor(Qt::blue).rgb());
    });
}

TEST(PanelControls, DragButtonEmitsOnlyBeyondTheStartDragDistance)
{
    RunInChild([](const QString&) {
        QApplication* app = MakeApplication();
        // Fixes the application-wide threshold, so the distances below don't depend on the
        // platform's default.
        app->setStartDragDistance(10);
        DragPanelButton button;
        button.resize(100, 40);
        button.panelIndex = 3;
        button.panelName = "Transform";
        QSignalSpy drags(&button, &DragPanelButton::dragPanelButton);
        // Left is passed as the held button, which makes this a drag rather than a hover.
        // sendEvent delivers synchronously, so the spy can be read straight after each call.
        auto move = [&](QPoint to) {
            QMouseEvent event(QEvent::MouseMove, to, button.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&button, &event);
        };
        // Every distance below is measured from (10, 10) as horizontal plus vertical offset: (15,
        // 15) gives 5 + 5 = 10, and (17, 15) gives 7 + 5 = 12. A straight-line measure would put
        // the latter at about 8.6, under the threshold.
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        move(QPoint(12, 12));
        EXPECT_EQ(drags.count(), 0) << "distance 4";
        move(QPoint(15, 15));
        EXPECT_EQ(drags.count(), 0) << "distance 10 is not larger";
        move(QPoint(17, 15));
        ASSERT_EQ(drags.count(), 1) << "distance 12";
        EXPECT_EQ(drags.at(0).at(0).toInt(), 3);
        EXPECT_EQ(drags.at(0).at(1).toString(), "Transform");
        move(QPoint(30, 15));
        EXPECT_EQ(drags.count(), 2) << "every move beyond the distance emits";

        // A right press does not move the press point.
        QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
        // From (10, 10) this is distance 4 and stays silent. Measured from the right press at (60,
        // 10) it would be 48 + 2 = 50 and would emit a third signal.
        move(QPoint(12, 12));
        EXPECT_EQ(drags.count(), 2);
    });
}

TEST(PanelControls, ClickableListSetsHandCursorPerRowAndArrowOnceOnLeaving)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ClickableListWidget list;
        list.resize(200, 300);
        list.addItems({"one", "two"});
        // Moves without a button reach a widget that tracks the mouse, as the entry lists do.
        list.setAttribute(Qt::WA_MouseTracking, true);
        list.show();
        QApplication::processEvents();
        // Item rectangles are in viewport coordinates, the same system the events below use. They
        // are read after the list is shown and pending events have run, so the rows are laid out.
        const QRect first = list.visualItemRect(list.item(0));
        const QRect second = list.visualItemRect(list.item(1));
        // Sent to the viewport, since that is the child widget that receives mouse input in a Qt
        // item view.
        auto moveEvent = [&](QPoint to) {
            QMouseEvent event(QEvent::MouseMove, to, list.viewport()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &event);
        };
        EXPECT_EQ(list.hoveredRow(), -1);
        moveEvent(first.center());
        EXPECT_EQ(list.hoveredRow(), 0);
        EXPECT_EQ(list.cursor().shape(), Qt::PointingHandCursor);

        // The same row again leaves the cursor alone.
        list.setCursor(Qt::CrossCursor);
        // The cross cursor acts as a marker: it survives only if the list doesn't set a cursor
        // during this move.
        moveEvent(first.center() + QPoint(3, 1));
        EXPECT_EQ(list.cursor().shape(), Qt::CrossCursor);
        moveEvent(second.center());
        EXPECT_EQ(list.hoveredRow(), 1);
        EXPECT_EQ(list.cursor().shape(), Qt::PointingHandCursor);

        // Still inside the 200 by 300 list but below its two rows, so the pointer leaves the rows
        // without leaving the widget.
        moveEvent(QPoint(50, 280));
        EXPECT_EQ(list.hoveredRow(), -1);
        EXPECT_EQ(list.cursor().shape(), Qt::ArrowCursor);
        list.setCursor(Qt::CrossCursor);
        // The hovered row is -1 before and after this move, so the marker cursor must remain.
        moveEvent(QPoint(60, 285));
        EXPECT_EQ(list.cursor().shape(), Qt::CrossCursor) << "the arrow is set once on leaving";
    });
}
