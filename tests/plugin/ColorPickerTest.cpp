// The screen colour picker on a real display of its own: placement beside the cursor, Return and Escape.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "View/ColorPicker.h"
#include "support/DisplayHold.h"
#include "support/UiTestKit.h"

using NQVideoEngine::Fennick::ColorPicker;
using PluginTest::RunInChild;

namespace {

// Checks a colour picker against real X11 pixels and pointer positions. One child process starts a
// private display, then an application on the xcb platform, and runs three stages in order:
// placement for a given cursor, a right click, and the two closing keys. The last stage puts a
// window of one known colour under the pointer, so a wrong pixel or a stray signal shows up in the
// list of received colours. The application connects to its display while it is being built, so
// the display has to be running first.
QApplication* MakeXcbApplication()
{
    // Qt reads this variable while the application object is built, so it is set before that; the
    // 1 replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::string reason;
    if (!nqtest::holdDisplay(&reason)) {
        std::fprintf(stderr, "no application: %s\n", reason.c_str());
        std::exit(1);
    }
    // QApplication keeps a reference to argc for its whole life, so a plain local would dangle
    // once this function returns.
    static int argc = 0;
    return new QApplication(argc, nullptr);
}

} // namespace

// The picker reads the screen and moves the pointer: on a display of its own, so that no other program's
// window or pointer shares what it reads.
TEST(ColorPicker, OpensBesideTheCursorReturnGivesItsColourEscapeAndRightClickGiveNothing)
{
    RunInChild([](const QString&) {
        PluginTest::PrivateDisplay display;
        ASSERT_TRUE(display.running()) << display.error();
        MakeXcbApplication();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A picker 165 wide, set 33 away from the cursor, needs 198 pixels, so at 100 from an edge
        // it flips to the other side on that axis alone. On a screen 1280 wide starting at 0,
        // right() is 1279, the cursor goes to 1180 and the expected x is 982.
        const struct {
            const char* name;
            QPoint cursor;
            QPoint expected;
        } cases[] = {
            {"middle", screen.center(), screen.center() + QPoint(33, 33)},
            {"100 px from the right", QPoint(screen.right() + 1 - 100, screen.center().y()),
                QPoint(screen.right() + 1 - 100 - 165 - 33, screen.center().y() + 33)},
            {"100 px from the bottom", QPoint(screen.center().x(), screen.bottom() + 1 - 100),
                QPoint(screen.center().x() + 33, screen.bottom() + 1 - 100 - 165 - 33)},
        };
        ColorPicker* picker = new ColorPicker();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The server moves the pointer before it answers the next request, which asks where it is.
            QCursor::setPos(c.cursor);
            picker->updatePosition();
            EXPECT_EQ(picker->pos(), c.expected);
        }
        // A right click gives nothing and leaves the picker open.
        QPointer<ColorPicker> guard = picker;
        int rightClickColours = 0;
        QObject::connect(picker, &ColorPicker::colorChanged, [&rightClickColours] { ++rightClickColours; });
        picker->show();
        ASSERT_TRUE(PluginTest::WaitExposed(picker));
        QTest::mouseClick(picker, Qt::RightButton);
        // A deletion requested with deleteLater waits for the event loop; flushing it here makes
        // the null check below meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(guard.isNull());
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(rightClickColours, 0);
        picker->close();

        QWidget solid(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        solid.setAutoFillBackground(true);
        QPalette palette = solid.palette();
        palette.setColor(QPalette::Window, QColor(200, 40, 90));
        solid.setPalette(palette);
        solid.setGeometry(100, 100, 300, 300);
        solid.show();
        ASSERT_TRUE(PluginTest::WaitExposed(&solid));
        // Until the server shows the window's colour on its screen.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([] {
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 250, 250, 1, 1).toImage();
            return !shot.isNull() && shot.pixelColor(0, 0).rgb() == QColor(200, 40, 90).rgb();
        }));
        // This point lies inside the solid window, which spans 100 to 399 on both axes; adding the
        // offset of 33 gives the 283 expected below.
        QCursor::setPos(250, 250);

        for (bool accept : {true, false}) {
            SCOPED_TRACE(accept ? "Return" : "Escape");
            QPointer<ColorPicker> next = new ColorPicker();
            std::vector<QColor> colours;
            QObject::connect(next.data(), &ColorPicker::colorChanged,
                [&colours](const QColor& colour) { colours.push_back(colour); });
            next->show();
            ASSERT_TRUE(PluginTest::WaitExposed(next.data()));
            EXPECT_EQ(next->pos(), QPoint(283, 283)) << "right of and below the cursor";
            QTest::keyClick(next.data(), accept ? Qt::Key_Return : Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(next.isNull()) << "the picker closes and deletes itself";
            if (accept) {
                ASSERT_EQ(colours.size(), 1u);
                EXPECT_EQ(colours[0].rgb(), QColor(200, 40, 90).rgb());
            } else {
                EXPECT_TRUE(colours.empty());
            }
        }
    });
}
