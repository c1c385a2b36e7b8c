/*
 * Turns a SIGUSR1 into a file of the texts on screen. The signal handler only puts a byte into a
 * pipe, because Qt may not be called from a handler; a socket notifier on the read end then wakes
 * the GUI thread, which walks the visible widgets and writes the file. sWriteEnd carries the pipe
 * to the handler and also marks the report as installed.
 */
#include "View/WidgetTextReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTabBar>
#include <QWidget>

namespace NQVideoEngine {
namespace Fennick {

namespace {

constexpr const char* kVariable = "ZUDEZODA_WIDGET_TEXTS";

// The signal handler's end of the pipe to the GUI thread.
int sWriteEnd = -1;

void OnRequest(int)
{
    // The interrupted code may be about to read errno, which a write to a full pipe changes.
    const int saved = errno;
    const char byte = 'r';
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(sWriteEnd, &byte, 1);
    errno = saved;
}

// The kind, the class of the widget that holds the text's widget (the window's for its title), the text.
QByteArray Line(const char* kind, const QWidget* holder, QString text)
{
    // Backslashes go first; the other way round, the one in a freshly written \n would be doubled.
    text.replace('\\', "\\\\").replace('\n', "\\n");
    return QByteArray(kind) + '\t' + holder->metaObject()->className() + '\t' + text.toUtf8() + '\n';
}

void AddTexts(const QWidget* widget, QByteArray& out)
{
    if (widget->isWindow()) {
        out += Line("window", widget, widget->windowTitle());
    }
    // The nearest holder of a class of its own, past the plain widgets that only lay others out.
    const QWidget* holder = widget->parentWidget();
    while (holder != nullptr && holder->metaObject() == &QWidget::staticMetaObject && holder->parentWidget()) {
        holder = holder->parentWidget();
    }
    if (holder == nullptr) {
        holder = widget;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        out += Line("label", holder, label->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        out += Line("button", holder, button->text());
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            out += Line("tab", holder, tabs->tabText(i));
        }
    }
    for (const QObject* child : widget->children()) {
        const auto* shown = qobject_cast<const QWidget*>(child);
        // Child windows are left out here because WriteReport() reaches them as top-level widgets.
        if (shown != nullptr && !shown->isWindow() && shown->isVisible()) {
            AddTexts(shown, out);
        }
    }
}

void WriteReport(const QString& file)
{
    QByteArray out;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            AddTexts(top, out);
        }
    }
    QSaveFile report(file);
    // Until commit() renames the temporary file, an earlier report stays as it was, also when a
    // step fails.
    if (!report.open(QIODevice::WriteOnly) || report.write(out) != out.size() || !report.commit()) {
        qWarning("the widget texts could not be written to %s", qUtf8Printable(file));
    }
}

} // namespace

void InstallWidgetTextReport()
{
    const char* named = std::getenv(kVariable);
    if (named == nullptr || *named == '\0' || sWriteEnd >= 0 || qApp == nullptr) {
        return;
    }
    int ends[2] = {-1, -1};
    // Non-blocking at both ends: the handler must not wait on a full pipe, nor the GUI thread on
    // an emptied one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("no pipe for the widget text report");
        return;
    }
    // Set before the handler is installed, so that the first signal finds a valid descriptor.
    sWriteEnd = ends[1];
    const QString file = QFile::decodeName(named);
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [readEnd = ends[0], file] {
        char bytes[64];
        // Emptying the pipe merges waiting requests: three signals before this runs give one
        // report.
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        WriteReport(file);
    });
    struct sigaction action = {};
    action.sa_handler = &OnRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
}

} // namespace Fennick
} // namespace NQVideoEngine
