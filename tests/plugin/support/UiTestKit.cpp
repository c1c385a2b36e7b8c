#include "UiTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSettings>

#include "FakeHost.h"
#include "Model/GlobalSettingModel.h"

namespace PluginTest {

QApplication* MakeApplication()
{
    // The application keeps a reference to the count.
    static int argc = 0;
    return new QApplication(argc, nullptr);
}

MessageBoxCatcher::MessageBoxCatcher(QMessageBox::StandardButton answer)
    : mAnswer(answer)
{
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
        box->setProperty("caught", true);
        Box record{box->windowTitle(), box->text(), box->icon(), {}, box->textFormat()};
        for (QAbstractButton* button : box->buttons()) {
            record.buttons << button->text();
        }
        mBoxes.push_back(record);
        QAbstractButton* press = box->button(mAnswer);
        if (!press) {
            press = box->escapeButton();
        }
        if (press) {
            press->click();
        } else {
            box->done(QMessageBox::Cancel);
        }
    }
}

void PumpIdle(HostStandIn::FakeHost& host, int n)
{
    for (int i = 0; i < n; ++i) {
        QCoreApplication::processEvents();
        host.pumpIdle(1);
        QCoreApplication::processEvents();
    }
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

SettingsSandbox::~SettingsSandbox()
{
    QSettings* settings = NQVideoEngine::Fennick::GlobalSettingModel::Settings();
    for (const auto& entry : mPrevious) {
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
    if (mPrevious.find(key) == mPrevious.end()) {
        mPrevious[key] = settings->contains(key) ? settings->value(key) : QVariant();
    }
    settings->setValue(key, value);
    settings->sync();
}

UrlCatcher::UrlCatcher()
{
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
