// Helpers of the plug-in's widget tests: message boxes answered and recorded, the host's idle calls,
// settings put back and the system browser replaced by a recorder.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

namespace HostStandIn {
class FakeHost;
}

class QApplication;

namespace PluginTest {

// The widget tests' application (offscreen in a child process); lives until the process ends.
QApplication* MakeApplication();

// Records every message box that opens while it lives and closes it with the button it is told to press
// (the box's escape button when that is not offered).
class MessageBoxCatcher {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
    };
    explicit MessageBoxCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageBoxCatcher();

    void setAnswer(QMessageBox::StandardButton answer) { mAnswer = answer; }
    const std::vector<Box>& boxes() const { return mBoxes; }
    void clear() { mBoxes.clear(); }

private:
    void poll();

    QMessageBox::StandardButton mAnswer;
    std::vector<Box> mBoxes;
    QTimer mTimer;
};

// Runs the host's idle hook n times, delivering posted Qt events around each call.
void PumpIdle(HostStandIn::FakeHost& host, int n);
// Delivers Qt events until done() or the time is up (never, for kUntilDone: the test runner's time limit
// ends a wait that is never done); done() at the end.
constexpr int kUntilDone = -1;
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// An X display of the process's own: an Xvfb server started on a free display number, which DISPLAY names
// while it runs, so that no other program's windows or pointer share its screen. Ended with the object.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    // False, with the reason in error(), when no server could be started.
    bool running() const { return mServer > 0; }
    const std::string& error() const { return mError; }

private:
    int mServer = 0;
    std::string mError;
};

// Sets settings keys for one test and puts back what they held (or removes them) at the end.
class SettingsSandbox {
public:
    SettingsSandbox() = default;
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    void set(const QString& key, const QVariant& value);

private:
    std::map<QString, QVariant> mPrevious;
};

// Takes the place of the system browser for http and https addresses and records what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    const std::vector<QUrl>& urls() const { return mUrls; }

public slots:
    void open(const QUrl& url);

private:
    std::vector<QUrl> mUrls;
};

} // namespace PluginTest
