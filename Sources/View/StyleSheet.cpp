#include "View/StyleSheet.h"

#include <QApplication>
#include <QStyleFactory>

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Used when the host does not report its background colour.
const QColor kDefaultBgColor(35, 35, 35);

} // namespace

StyleSheet::StyleSheet(SPBasicSuite* pica)
    : QProxyStyle(QStyleFactory::create("Fusion"))
    , mBgColor(kDefaultBgColor)
{
    try {
        SuiteScoper<PF_AppSuite4> app(pica, kPFAppSuite, kPFAppSuiteVersion4);
        PF_App_Color color{};
        if (app->PF_AppGetBgColor && app->PF_AppGetBgColor(&color) == A_Err_NONE) {
            mBgColor = QColor::fromRgbF(color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0, 1.0);
        }
    } catch (int) {
        // No theme colours from this host: the default stays.
    }
}

void StyleSheet::updateStyleSheet()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    const QString templateText = QStringLiteral("QWidget { background-color: %1; color: rgb(220, 220, 220); }");
    app->setStyleSheet(templateText.arg(mBgColor.name()));
}

QColor StyleSheet::bgColor() const
{
    return mBgColor;
}

} // namespace Fennick
} // namespace NQVideoEngine
