// The idle queue, the semaphore, scoped suite access, the effect-API suite helpers, host scripts and the
// image cache names.
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Helper/IdleQueue.h"
#include "Helper/ScriptHelper.h"
#include "Helper/Semaphore.h"
#include "Helper/SuiteScoper.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

// Each task adds its own number to ran, so the vector shows both the order of the tasks and how
// many have run after each update.
TEST(PluginIdleQueue, RunsOneTaskPerUpdateInPostingOrder)
{
    IdleQueue queue;
    std::vector<int> ran;
    // An update of an empty queue must do nothing.
    queue.updateQueue();
    queue.async([&] { ran.push_back(1); });
    queue.async([&] {
        ran.push_back(2);
        // The inner task refers to the test's own ran, not to a copy in the outer task, so it
        // stays valid after the outer task is gone.
        queue.async([&] { ran.push_back(3); });
    });
    EXPECT_TRUE(queue.hasTask());
    queue.updateQueue();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    queue.updateQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "a task posted by a task waits for the next update";
    queue.updateQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(queue.hasTask());

    // The 9s mark tasks that must not run: ran still has its three entries after the next update.
    queue.async([&] { ran.push_back(9); });
    queue.async([&] { ran.push_back(9); });
    queue.clearAsyncQueue();
    EXPECT_FALSE(queue.hasTask());
    queue.updateQueue();
    EXPECT_EQ(ran.size(), 3u);

    // A throwing task is gone from the queue when the exception leaves it.
    queue.async([] { throw 13; });
    EXPECT_THROW(queue.updateQueue(), int);
    EXPECT_FALSE(queue.hasTask());
}

TEST(PluginSemaphore, SignalZeroThreeAndAll)
{
    using namespace std::chrono_literals;
    Semaphore semaphore(0);
    // Counted before wait() is called, so started says that a thread is about to wait, not that it
    // is already blocked.
    std::atomic<int> started{0};
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    auto waiter = [&] {
        ++started;
        semaphore.wait();
        ++passed;
    };
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back(waiter);
    }
    while (started < 3) {
        std::this_thread::sleep_for(1ms);
    }
    semaphore.signal(0);
    // Gives a thread let through by mistake the time to raise passed before the check.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passed, 0) << "signal(0) lets nobody through";
    // A signal lost here shows as a join that does not return, not as a failed expectation.
    semaphore.signal(3);
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(passed, 3);
    // The joined threads must leave the vector before the next round fills it, as joining one a
    // second time throws.
    threads.clear();

    started = 0;
    passed = 0;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(waiter);
    }
    while (started < 4) {
        std::this_thread::sleep_for(1ms);
    }
    // A thread may have raised started without yet being inside wait(). Since signalAll leaves no
    // count for latecomers, the pause lets all four block first; one that came late would hang its
    // join.
    std::this_thread::sleep_for(50ms);
    semaphore.signalAll();
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(passed, 4);

    // signalAll leaves no count behind for later waiters: one signal lets exactly one through.
    threads.clear();
    passed = 0;
    threads.emplace_back([&] {
        semaphore.wait();
        ++passed;
    });
    threads.emplace_back([&] {
        semaphore.wait();
        ++passed;
    });
    // Nothing waits for the two threads to start, so this signal may come before either wait() and
    // must then be kept for the first of them.
    semaphore.signal();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passed, 1);
    // Frees the thread still blocked; without it one of the joins below would not return.
    semaphore.signal();
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(passed, 2);
}

TEST(PluginSuiteScoper, AcquiresForTheScopeAndThrows13WithoutReleaseForUnknownSuite)
{
    FakeHost host;
    {
        SuiteScoper<AEGP_CommandSuite1> command(host.pica(), kAEGPCommandSuite, 1);
        EXPECT_NE(command.get(), nullptr);
        EXPECT_EQ(host.acquiredSuites(), 1);
    }
    EXPECT_EQ(host.acquiredSuites(), 0);
    // The text holds the result as well, so this asks for one release that returned 0.
    EXPECT_EQ(host.countCalls("ReleaseSuite(\"AEGP Command Suite\", 1) -> 0"), 1);

    // Empties the call log, or the release of the command suite above would count in the check
    // that nothing is released.
    host.clearCalls();
    try {
        SuiteScoper<AEGP_CommandSuite1> unknown(host.pica(), "AEGP Nonexistent Suite", 1);
        ADD_FAILURE() << "no throw";
    } catch (int err) {
        EXPECT_EQ(err, 13);
    }
    EXPECT_EQ(host.countCalls("ReleaseSuite"), 0);

    // A scope of two suites whose second is refused releases the first.
    host.refuseSuite(kAEGPMemorySuite);
    // The throw from the second constructor unwinds the block: utility is complete, so its
    // destructor releases its suite, while memory was never built and has nothing to release.
    try {
        SuiteScoper<AEGP_UtilitySuite11> utility(host.pica(), kAEGPUtilitySuite, 11);
        SuiteScoper<AEGP_MemorySuite1> memory(host.pica(), kAEGPMemorySuite, 1);
        ADD_FAILURE() << "no throw";
    } catch (int err) {
        EXPECT_EQ(err, 13);
    }
    EXPECT_EQ(host.acquiredSuites(), 0);
    EXPECT_THROW((SuiteScoper<AEGP_CommandSuite1>(nullptr, kAEGPCommandSuite, 1)), int);
}

namespace {

// Stands in for the host's formatting callback, through which the suite helpers build their
// messages. It writes without a length limit, so the buffer must have room for the whole text.
int HostSprintf(A_char* buffer, const A_char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

} // namespace

TEST(PluginSuiteScoper, EffectFormReportsFailureInTheOutputRecord)
{
    FakeHost host;
    PF_UtilCallbacks utils{{&HostSprintf}};
    PF_InData in{&utils, host.pica()};
    PF_OutData out{};
    void* suite = nullptr;
    EXPECT_EQ(AcquireSuite(&in, &out, kAEGPCommandSuite, 1, nullptr, &suite), 0);
    EXPECT_NE(suite, nullptr);
    EXPECT_EQ(ReleaseSuite(&in, &out, kAEGPCommandSuite, 1, nullptr), 0);
    EXPECT_EQ(out.out_flags, 0);

    // This form returns an error code where the scoped one throws. With no text from the caller,
    // the message is made from the suite's name and version, here "AEFX Missing" and 3.
    EXPECT_EQ(AcquireSuite(&in, &out, "AEFX Missing", 3, nullptr, &suite), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(out.return_msg, "Not able to acquire AEFX Suite-AEFX Missing-3");
    EXPECT_TRUE(out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_EQ(AcquireSuite(&in, &out, "AEFX Missing", 3, "custom text", &suite), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(out.return_msg, "custom text");

    // Without the host's basic suite even a release fails. The fresh output record keeps the
    // messages of the earlier calls out of this check.
    PF_InData noBasic{&utils, nullptr};
    PF_OutData out2{};
    EXPECT_EQ(ReleaseSuite(&noBasic, &out2, kAEGPCommandSuite, 1, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(out2.return_msg, "Not able to release AEFX Suite.");
}

TEST(PluginScriptHelper, ReturnsTheResultTextAndFreesBothHandles)
{
    // The script engine needs an application object, which inside the host the plug-in has made.
    PluginTest::RunInChild([](const QString&) {
        // The application keeps a reference to argc, so argc must outlive it.
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        FakeHost host;
        host.setHostVersion("24.1x3");
        // The brackets make 1 + 2 a sum before it is joined to the text; without them the result
        // would end in 12 instead of 3.
        EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(host.pica(), "app.version + '/' + (1 + 2)"), "24.1x3/3");
        EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(host.pica(), "nosuchname.x"), "") << "a failed script";
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);

        std::string seen;
        // From here on the handler supplies the result, so the script text can be anything.
        host.setScriptHandler([&](const std::string& script, std::string* result) {
            seen = script;
            *result = "from handler";
            return true;
        });
        EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(host.pica(), "x"), "from handler");
        EXPECT_EQ(seen, "x");
        // Both handles are unlocked before either is freed, so their text has to be read before
        // that.
        EXPECT_TRUE(
            host.callsInOrder({"AcquireSuite(\"AEGP Utility Suite\", 11)", "AcquireSuite(\"AEGP Memory Suite\", 1)",
                "AEGP_ExecuteScript(0)", "AEGP_LockMemHandle", "AEGP_LockMemHandle", "AEGP_UnlockMemHandle",
                "AEGP_UnlockMemHandle", "AEGP_FreeMemHandle", "AEGP_FreeMemHandle"}));
    });
}

TEST(PluginCacheUtils, SameUrlSameNameInThePrivateUserFolder)
{
    PluginTest::RunInChild([](const QString&) {
        const QString a = CacheUtils::cacheImagePath("https://example.com/a.png");
        EXPECT_EQ(a, CacheUtils::cacheImagePath("https://example.com/a.png"));
        const QString b = CacheUtils::cacheImagePath("https://example.com/b.png");
        EXPECT_NE(a, b);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/JX_Zudezoda";
        // The name is fixed to the letter because images already cached are found by it: another
        // naming scheme would miss them.
        EXPECT_EQ(a, folder + "/" + "8c11d92f07c76baf29e49afd2301deb2");
        EXPECT_EQ(QFileInfo(b).fileName().size(), 32);
        // The mask covers owner, user, group and other, so equality also proves that group and
        // other have no rights. Qt reports the current user's rights separately, and they match
        // the owner's here.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser | QFileDevice::ExeUser);
    });
}

TEST(PluginCacheUtils, LoosenedFolderIsMadePrivateAgain)
{
    PluginTest::RunInChild([](const QString&) {
        const QString folder = CacheUtils::cacheFolder();
        ASSERT_FALSE(folder.isEmpty());
        // Opens the folder to others for reading and entering, as if its rights had been changed
        // after it was made.
        ASSERT_TRUE(QFile::setPermissions(folder,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        // This second call is what takes the rights away again; the path it returns must not
        // change.
        EXPECT_EQ(CacheUtils::cacheFolder(), folder);
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    });
}
