/*
 * Lets widget code run in a test with nobody at the screen. Most of it depends on the Qt event
 * loop: message boxes are answered from a timer, and the waiting functions deliver events until a
 * condition holds, so a QApplication must exist before they are used. A private display has to be
 * set up before that application, which reads DISPLAY when it is constructed. Settings and URL
 * handlers are state shared by the process, so the objects that change them undo this in their
 * destructors and should live no longer than one test.
 */
#include "UiTestKit.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include "FakeHost.h"
#include "Model/GlobalSettingModel.h"
#include "support/DisplayHold.h"

extern char** environ;

namespace PluginTest {

// Ends the process with status 1 when no display can be held, so callers never get a null pointer.
QApplication* MakeApplication()
{
    std::string reason;
    if (!nqtest::holdDisplay(&reason, false)) {
        std::fprintf(stderr, "no application: %s\n", reason.c_str());
        std::exit(1);
    }
    // The application keeps a reference to the count.
    static int argc = 0;
    return new QApplication(argc, nullptr);
}

MessageBoxCatcher::MessageBoxCatcher(QMessageBox::StandardButton answer)
    : mAnswer(answer)
{
    // The timer also fires inside the nested event loop of a modal box. That is how a test blocked
    // in exec() gets its answer.
    mTimer.setInterval(5);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
    mTimer.start();
}

MessageBoxCatcher::~MessageBoxCatcher()
{
    mTimer.stop();
}

void MessageBoxCatcher::poll()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->property("caught").toBool()) {
            continue;
        }
        // Marked before the click, because the click can run handlers that spin the event loop and
        // enter poll() again. Without the mark, a box still visible then would be recorded twice.
        box->setProperty("caught", true);
        Box record{box->windowTitle(), box->text(), box->icon(), {}, box->textFormat()};
        for (QAbstractButton* button : box->buttons()) {
            record.buttons << button->text();
        }
        // Stored before the button is pressed, since pressing it may end the box's life.
        mBoxes.push_back(record);
        QAbstractButton* press = box->button(mAnswer);
        if (!press) {
            press = box->escapeButton();
        }
        if (press) {
            press->click();
        } else {
            // Reached when the box has neither the requested button nor an escape button; left
            // open, it would block the test.
            box->done(QMessageBox::Cancel);
        }
    }
}

void PumpIdle(HostStandIn::FakeHost& host, int n)
{
    for (int i = 0; i < n; ++i) {
        // The first pass delivers what was posted before the idle call, the second what the call
        // itself posted.
        QCoreApplication::processEvents();
        host.pumpIdle(1);
        QCoreApplication::processEvents();
    }
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && (timeoutMs == kUntilDone || clock.elapsed() < timeoutMs)) {
        // The 20 ms are an upper bound, not a sleep: processEvents returns once nothing is
        // pending, so this loop polls busily.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The condition is evaluated once more, so it counts even if it came true in the last slice.
    // It must therefore be repeatable.
    return done();
}

bool WaitExposed(QWidget* widget)
{
    // windowHandle() is null until the native window exists, hence the check before isExposed().
    return ProcessEventsUntil([widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); });
}

bool WaitActive(QWidget* widget)
{
    return ProcessEventsUntil([widget] { return widget->isActiveWindow(); });
}

PrivateDisplay::PrivateDisplay()
{
    int numbers[2] = {-1, -1};
    if (::pipe(numbers) != 0) {
        mError = "no pipe for the display number";
        return;
    }
    // The server inherits the write end of the pipe and is told its descriptor number as text.
    const std::string fd = std::to_string(numbers[1]);
    const char* const argv[]
        = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The parent's write end is closed next. While it stayed open, the read below would never see
    // end of file if the server died without writing.
    posix_spawn_file_actions_destroy(&actions);
    ::close(numbers[1]);
    if (spawned != 0) {
        ::close(numbers[0]);
        mError = "Xvfb could not be started";
        return;
    }
    mServer = server;
    // The server writes its display number once it takes connections, or ends.
    std::string number;
    char c = 0;
    // Reads up to the newline: "99\n" gives "99", and DISPLAY becomes ":99".
    while (::read(numbers[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(numbers[0]);
    if (number.empty()) {
        mError = "Xvfb gave no display number";
        ::kill(mServer, SIGTERM);
        ::waitpid(mServer, nullptr, 0);
        // Zero makes running() false and keeps the destructor from signalling a process already
        // reaped.
        mServer = 0;
        return;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

PrivateDisplay::~PrivateDisplay()
{
    if (mServer > 0) {
        ::kill(mServer, SIGTERM);
        ::waitpid(mServer, nullptr, 0);
    }
}

SettingsSandbox::~SettingsSandbox()
{
    QSettings* settings = NQVideoEngine::Fennick::GlobalSettingModel::Settings();
    for (const auto& entry : mPrevious) {
        // An invalid QVariant stands for a key that was absent before, so it is removed, not
        // stored empty.
        if (entry.second.isValid()) {
            settings->setValue(entry.first, entry.second);
        } else {
            settings->remove(entry.first);
        }
    }
    settings->sync();
}

void SettingsSandbox::set(const QString& key, const QVariant& value)
{
    QSettings* settings = NQVideoEngine::Fennick::GlobalSettingModel::Settings();
    // Only the first set() of a key saves its old value. With 1 stored, set(key, 2) and then
    // set(key, 3) must still restore 1, not 2.
    if (mPrevious.find(key) == mPrevious.end()) {
        mPrevious[key] = settings->contains(key) ? settings->value(key) : QVariant();
    }
    settings->setValue(key, value);
    settings->sync();
}

UrlCatcher::UrlCatcher()
{
    // Qt finds the slot by its name, so this string must match the slot open().
    QDesktopServices::setUrlHandler("https", this, "open");
    QDesktopServices::setUrlHandler("http", this, "open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
}

void UrlCatcher::open(const QUrl& url)
{
    mUrls.push_back(url);
}

} // namespace PluginTest
