// Host workspace panels: the callback table, flyout items, snap sizes and the Qt container.
#include <cstring>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "View/MacContainerView.h"
#include "View/MacQtWrapperWidget.h"
#include "View/PluginPanel.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::RunInChild;

namespace {

// Tests panels from both sides of the host boundary. The first test plays the host: it calls the
// function table that the panel's constructor fills and checks the values that come back.
// CountingPanel records the flyout command it receives and throws for one number, so that both
// delivery and the turning of an exception into an error code can be seen. The second test resizes
// a plain QWidget that stands for the host's container and reads the geometry of the panel's view
// and widget; it runs in a child process because it loads the plug-in.
class CountingPanel : public FlyoutPanel {
public:
    using FlyoutPanel::FlyoutPanel;
    void doFlyoutCommand(int command) override
    {
        last = command;
        // One command fails with a plain int, the kind of exception the callback has to turn into
        // its result.
        if (command == 99) {
            throw 21;
        }
    }
    int last = -1;
};

} // namespace

TEST(PluginPanel, CallbacksGiveSnapSizesAndFlyoutItemsForTheRoomOffered)
{
    AEGP_PanelFunctions1 functions{};
    CountingPanel panel(nullptr, nullptr, nullptr, &functions);
    // reinterpret_cast keeps the address as it is, so the pointer is converted to the FlyoutPanel
    // base first.
    auto refcon = reinterpret_cast<AEGP_PanelRefcon>(static_cast<FlyoutPanel*>(&panel));
    ASSERT_NE(functions.GetSnapSizes, nullptr);

    A_LPoint sizes[2] = {};
    A_long count = 0;
    EXPECT_EQ(functions.GetSnapSizes(refcon, sizes, &count), A_Err_NONE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sizes[0].x, 100);
    EXPECT_EQ(sizes[0].y, 100);
    EXPECT_EQ(sizes[1].x, 200);
    EXPECT_EQ(sizes[1].y, 400);

    for (A_long room : {0, 2, 3, 5}) {
        SCOPED_TRACE("room " + std::to_string(room));
        AEGP_FlyoutMenuItem items[5];
        std::memset(items, 0xab, sizeof(items));
        // n goes in as the room and comes back as the number of items that exist: with room 2,
        // items 0 and 1 are written and n is still 3.
        A_long n = room;
        EXPECT_EQ(functions.PopulateFlyout(refcon, items, &n), A_Err_NONE);
        EXPECT_EQ(n, 3);
        const A_long written = room < 3 ? room : 3;
        if (written > 0) {
            EXPECT_EQ(items[0].type, AEGP_FlyoutMenuMarkType_SEPARATOR);
        }
        if (written > 1) {
            EXPECT_EQ(items[1].cmdID, 123);
            EXPECT_STREQ(reinterpret_cast<const char*>(items[1].utf8NameZ), "Settings");
        }
        if (written > 2) {
            EXPECT_EQ(items[2].cmdID, 122);
            EXPECT_STREQ(reinterpret_cast<const char*>(items[2].utf8NameZ), "Check for update");
        }
        for (A_long i = written; i < 5; ++i) {
            EXPECT_EQ(items[i].indent, static_cast<A_long>(0xabababab)) << "item " << i << " was written";
        }
    }

    EXPECT_EQ(functions.DoFlyoutCommand(refcon, 123), A_Err_NONE);
    EXPECT_EQ(panel.last, 123);
    // The int thrown by the override must not leave the callback as an exception; it arrives as
    // the returned error.
    EXPECT_EQ(functions.DoFlyoutCommand(refcon, 99), 21);
}

// The container view follows the host container and keeps the Qt content at its top-left, filling it.
TEST(PluginPanel, ContentFollowsTheContainerSize)
{
    RunInChild([](const QString&) {
        HostStandIn::FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        QWidget container;
        container.resize(300, 200);
        container.show();
        AEGP_PanelFunctions1 functions{};
        auto* panel = new PluginPanel(host.pica(), nullptr, &container, &functions);
        ASSERT_NE(panel->view(), nullptr);
        EXPECT_EQ(panel->view()->parentWidget(), &container);
        EXPECT_EQ(panel->widget()->geometry(), QRect(0, 0, 300, 200));
        EXPECT_TRUE(panel->widget()->isVisible());
        EXPECT_TRUE(panel->widget()->styleSheet().startsWith("background-color: rgb(35, 35, 35)"));

        container.resize(640, 480);
        // Delivers what the resize may have queued before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(panel->view()->geometry(), QRect(0, 0, 640, 480));
        EXPECT_EQ(panel->widget()->geometry(), QRect(0, 0, 640, 480));
        // Deleted by hand, while the container still lives, so that a view left among its children
        // would be found.
        delete panel;
        EXPECT_TRUE(container.findChildren<MacContainerView*>().isEmpty());
    });
}
