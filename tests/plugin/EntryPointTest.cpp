// The entry point, the host hooks and the start of the Qt application, over the in-memory host.
#include <new>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "PluginTestSupport.h"
#include "View/MainDialog.h"
#include "runtime/RenderSettings.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::Fennick;
using PluginTest::RunInChild;

// RunInChild gives the test a process of its own, since the Fennick singleton and the QApplication
// exist once per process and would otherwise carry over into the next test.
TEST(PluginEntryPoint, ReturnsGlobalDataAndRegistersMenuThenHooksInOrder)
{
    RunInChild([](const QString&) {
        FakeHost host;
        AEGP_GlobalRefcon refcon = nullptr;
        ASSERT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
        // Called with a null host, shared() serves here as a plain lookup of the existing
        // instance; after a refused start the same call yields null.
        EXPECT_EQ(reinterpret_cast<Fennick*>(refcon), Fennick::shared(nullptr, 0));
        // Rules out that the comparison above held because both sides were null.
        ASSERT_NE(refcon, nullptr);
        EXPECT_EQ(Fennick::PluginId(), 7);
        EXPECT_EQ(Fennick::Pica(), host.pica());

        // The command ID 1 has to come back in the insert call and in the command hook. The 7 of
        // the insert call is the menu, not the plug-in ID; in the three hook registrations it is
        // the plug-in ID passed above.
        EXPECT_TRUE(host.callsInOrder({"AEGP_GetUniqueCommand",
            "AEGP_InsertMenuCommand(1, \"DO Vezuderu\", 7, -2) -> 0", "AEGP_RegisterCommandHook(7, 1, 1) -> 0",
            "AEGP_RegisterUpdateMenuHook(7) -> 0", "AEGP_RegisterIdleHook(7) -> 0"}));
        // Counted by the shared start of the names: the three hooks listed above and no further
        // one.
        EXPECT_EQ(host.countCalls("AEGP_Register"), 3);
        // The application exists before the menu item is inserted.
        EXPECT_TRUE(host.callsInOrder({"AEGP_GetPluginPaths(7, 3)", "AEGP_GetUniqueCommand"}));
        // The cast fails for a bare QCoreApplication, which could not carry widgets.
        ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
        EXPECT_EQ(QCoreApplication::organizationName(), "MorvaneTech");
        EXPECT_EQ(QCoreApplication::applicationName(), "DO Vezuderu");
        ASSERT_EQ(host.menuCommands().size(), 1u);
        EXPECT_EQ(host.menuCommands()[0].menu, AEGP_Menu_WINDOW);
        // Every suite acquired during the start was released but the App suite, which the style holds for
        // the plug-in's life; every memory handle was freed.
        EXPECT_EQ(host.acquiredSuites(), 1);
        EXPECT_EQ(host.liveMemHandles(), 0);
    });
}

TEST(PluginEntryPoint, CommandHookShowsWindowOnlyForItsOwnUnhandledCommand)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        // The host hands out the ID, so it is read back from the inserted menu item rather than
        // assumed.
        const AEGP_Command own = host.menuCommands().at(0).id;
        const AEGP_GlobalRefcon refcon = host.globalRefcon();

        struct Case {
            AEGP_Command command;
            A_Boolean alreadyHandled;
        };
        // One case per reason to decline: a command of someone else, and the own command after
        // another handler took it.
        for (const Case& c : {Case{own + 1, false}, Case{own, true}}) {
            // 77 is neither true nor false, so a hook that writes either value to the flag is
            // noticed, not just one that sets it.
            A_Boolean handled = 77;
            EXPECT_EQ(Fennick::CommandHook(refcon, nullptr, c.command, AEGP_HP_BeforeAE, c.alreadyHandled, &handled),
                A_Err_NONE);
            EXPECT_EQ(handled, 77) << "command " << c.command << " already handled " << int(c.alreadyHandled);
            EXPECT_EQ(Fennick::MainDialog(), nullptr);
        }

        // The window is created by the first accepted command; up to here MainDialog() was null.
        A_Boolean handled = false;
        EXPECT_EQ(host.runCommand(own, false, &handled), A_Err_NONE);
        EXPECT_TRUE(handled);
        NQVideoEngine::Fennick::MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // Centred on the available geometry of the default screen, halves truncated toward zero.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // For example, an 800 x 601 window on a 1920 x 1040 area starting at (0, 40) lands at
        // (560, 259): 1120 / 2 = 560, and 439 / 2 = 219 plus 40.
        const QPoint centred = available.topLeft()
            + QPoint((available.width() - window->width()) / 2, (available.height() - window->height()) / 2);
        EXPECT_EQ(window->pos(), centred);

        // Puts the window off centre, so that the next command has something to correct. The same
        // window object must be reused.
        window->move(5, 6);
        handled = false;
        EXPECT_EQ(host.runCommand(own, false, &handled), A_Err_NONE);
        EXPECT_TRUE(handled);
        EXPECT_EQ(Fennick::MainDialog(), window);
        EXPECT_EQ(window->pos(), centred) << "centred again while not minimised";

        // The same off-centre position, now minimised: this time the command has to keep it.
        window->move(5, 6);
        window->setWindowState(Qt::WindowMinimized);
        EXPECT_EQ(host.runCommand(own, false, &handled), A_Err_NONE);
        EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(window->pos(), QPoint(5, 6)) << "a minimised window is restored, not moved";
    });
}

// Every font folder is given to the engine; the first that holds "PingFang.ttc" sets the default font.
TEST(PluginEntryPoint, FirstFontFolderWithPingFangSetsTheDefaultFont)
{
    RunInChild([](const QString& temp) {
        const QString font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
        // The test indexes folders 1 and 2, so fewer than three would read past the end of the
        // list.
        ASSERT_GE(folders.size(), 3) << folders.join(", ").toStdString();
        for (const QString& folder : folders) {
            // Guards the machine's real font folders: the copies below must land under the child's
            // temporary directory.
            ASSERT_TRUE(folder.startsWith(temp)) << folder.toStdString();
        }
        // None in the first folder, one in the second and in the third.
        QDir().mkpath(folders[1]);
        // Both files must be in place before loadPlugin(), because the folders are searched during
        // the start.
        QDir().mkpath(folders[2]);
        ASSERT_TRUE(QFile::copy(font, folders[1] + "/PingFang.ttc"));
        ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folders[2] + "/PingFang.ttc"));
        HostStandIn::FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        // A search in which the last match wins would give folders[2] here, and one that looks at
        // the first folder alone would find nothing.
        EXPECT_EQ(
            NQVideoEngine::Core::RenderSettings::GetDefaultFontFile(), (folders[1] + "/PingFang.ttc").toStdString());
    });
}

TEST(PluginEntryPoint, MenuUpdateEnablesAndCheckMarksOnlyWhenPanelShownAndFrontmost)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        const AEGP_Command own = host.menuCommands().at(0).id;
        struct Case {
            bool shown, frontmost, checked;
        };
        // The item stays enabled in all three cases; the check mark needs both flags, so either
        // one alone must leave it off.
        for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
            host.setPanelShown(c.shown, c.frontmost);
            EXPECT_EQ(host.updateMenus(), A_Err_NONE);
            EXPECT_TRUE(host.menuCommand(own)->enabled);
            EXPECT_EQ(host.menuCommand(own)->checked, c.checked) << c.shown << c.frontmost;
        }
        // A host error inside the hook reaches the host as that code, a refused suite as 13.
        host.failCall("AEGP_IsShown", 21);
        EXPECT_EQ(host.updateMenus(), 21);
        // This lifts refused suites as well as failed calls, so it has to come before the refusal
        // below, not after it.
        host.clearFailures();
        host.refuseSuite(kAEGPWorkspacePanelSuite);
        EXPECT_EQ(host.updateMenus(), A_Err_MISSING_SUITE);
    });
}

TEST(PluginEntryPoint, IdleHookRunsOneTaskPerCallAndReturnsThrownCodes)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        std::vector<int> ran;
        Fennick::IdleQueue()->async([&] { ran.push_back(1); });
        // The second task queues a third while it runs. That one must wait for the next idle call,
        // so three calls give 1, then 2, then 3.
        Fennick::IdleQueue()->async([&] {
            ran.push_back(2);
            Fennick::IdleQueue()->async([&] { ran.push_back(3); });
        });

        EXPECT_EQ(host.pumpIdle(1), std::vector<A_Err>{A_Err_NONE});
        EXPECT_EQ(ran, (std::vector<int>{1}));
        EXPECT_EQ(host.lastMaxSleep(), 10);
        host.pumpIdle(1);
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        host.pumpIdle(1);
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
        // A fourth call finds the queue empty, which is not an error.
        EXPECT_EQ(host.pumpIdle(1), std::vector<A_Err>{A_Err_NONE});

        Fennick::IdleQueue()->async([] { throw 13; });
        Fennick::IdleQueue()->async([] { throw std::bad_alloc(); });
        Fennick::IdleQueue()->async([&] { ran.push_back(4); });
        // One code per call: the thrown int 13 is returned as it is, bad_alloc becomes 4
        // (A_Err_ALLOC), and the third task succeeds. A task that throws must leave the queue, or
        // it would block those behind it.
        EXPECT_EQ(host.pumpIdle(3), (std::vector<A_Err>{13, 4, A_Err_NONE}));
        EXPECT_EQ(ran.back(), 4);
        EXPECT_FALSE(Fennick::IdleQueue()->hasTask());

        // With nothing queued, the request for an idle call still has to reach the host.
        Fennick::ExecuteIdleQueue();
        EXPECT_EQ(host.idleRequests(), 1);
    });
}

TEST(PluginEntryPoint, RefusedCommandSuiteGivesNoGlobalDataAndRetriedStartKeepsOneApplication)
{
    RunInChild([](const QString&) {
        FakeHost host;
        host.refuseSuite(kAEGPCommandSuite);
        QCoreApplication* application = nullptr;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A non-null marker that is never dereferenced: it shows a start that stores null as
            // well as one that stores a pointer.
            AEGP_GlobalRefcon refcon = reinterpret_cast<AEGP_GlobalRefcon>(0x1);
            EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 3, &refcon), A_Err_MISSING_SUITE);
            EXPECT_EQ(refcon, reinterpret_cast<AEGP_GlobalRefcon>(0x1)) << "no global reference is stored";
            EXPECT_EQ(Fennick::shared(nullptr, 0), nullptr);
            // The accessors neither construct the singleton nor a second application.
            EXPECT_EQ(Fennick::Pica(), nullptr);
            EXPECT_EQ(Fennick::IdleQueue(), nullptr);
            ASSERT_NE(QCoreApplication::instance(), nullptr);
            // The first failed attempt leaves an application behind; the later attempts and the
            // final start are compared with it.
            if (!application) {
                application = QCoreApplication::instance();
            }
            EXPECT_EQ(QCoreApplication::instance(), application);
        }
        // Backs up the pointer comparison, since a deleted application could be replaced by one at
        // the same address.
        EXPECT_EQ(host.countCalls("AEGP_GetPluginPaths"), 1) << "the application is started once";
        EXPECT_EQ(host.countCalls("AEGP_Register"), 0);

        // The same host in the same process now grants the suite, so this start has to succeed on
        // top of what the failed ones left.
        host.clearFailures();
        AEGP_GlobalRefcon refcon = nullptr;
        EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 3, &refcon), A_Err_NONE);
        EXPECT_NE(refcon, nullptr);
        EXPECT_EQ(QCoreApplication::instance(), application);
        // The failed starts registered no hook, so this one registration belongs to the successful
        // start.
        EXPECT_EQ(host.countCalls("AEGP_RegisterIdleHook"), 1);
        // Only the installed style's App suite is held: the styles of the failed starts were replaced.
        EXPECT_EQ(host.acquiredSuites(), 1);
    });
}

TEST(PluginEntryPoint, RefusedUtilitySuiteFailsStartBeforeAnyApplication)
{
    RunInChild([](const QString&) {
        FakeHost host;
        // Here the suite is missing earlier than in the test above: the start ends before a
        // QApplication exists and before a menu command is requested.
        host.refuseSuite(kAEGPUtilitySuite, 13);
        AEGP_GlobalRefcon refcon = nullptr;
        EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 3, &refcon), A_Err_MISSING_SUITE);
        EXPECT_EQ(refcon, nullptr);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(host.countCalls("AEGP_GetUniqueCommand"), 0);
    });
}
