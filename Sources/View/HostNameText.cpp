#include "View/HostNameText.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

namespace NQVideoEngine {
namespace Fennick {

namespace {

constexpr uint kFirstStrongIsolate = 0x2068;
constexpr uint kPopDirectionalIsolate = 0x2069;
// The widest a composition's name is in its tab, in pixels.
constexpr int kLongestTabName = 320;

// The embeddings, overrides and isolates, and what ends them.
bool IsExplicitControl(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

bool IsRightToLeft(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
}

} // namespace

QString ShownHostName(const QString& name)
{
    const QVector<uint> codes = name.toUcs4();
    bool apart = false;
    for (uint code : codes) {
        const QChar::Direction direction = QChar::direction(code);
        apart = apart || IsExplicitControl(direction) || IsRightToLeft(direction);
    }
    if (!apart) {
        return name;
    }
    QVector<uint> shown;
    shown.reserve(codes.size() + 2);
    shown.push_back(kFirstStrongIsolate);
    for (uint code : codes) {
        if (!IsExplicitControl(QChar::direction(code))) {
            shown.push_back(code);
        }
    }
    shown.push_back(kPopDirectionalIsolate);
    return QString::fromUcs4(shown.constData(), shown.size());
}

void AddCompositionTab(QTabWidget* tabs, QWidget* page, const QString& name, bool main)
{
    const QString shown = ShownHostName(name);
    // A long name is shortened in its own tab, so that it leaves room for the others whole.
    const QString title = tabs->tabBar()->fontMetrics().elidedText(shown, Qt::ElideRight, kLongestTabName);
    const QString prefix = main ? "(" + QCoreApplication::translate("Language", "Main comp") + ")" : QString();
    tabs->setTabToolTip(tabs->addTab(page, prefix + title), shown);
}

void FitCompositionTabs(QTabWidget* tabs)
{
    // More tabs than fit scroll, each whole.
    tabs->setElideMode(Qt::ElideNone);
    tabs->setUsesScrollButtons(true);
}

} // namespace Fennick
} // namespace NQVideoEngine
