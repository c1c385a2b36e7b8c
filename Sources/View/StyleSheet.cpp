#include "View/StyleSheet.h"

#include <QApplication>
#include <QStyleFactory>

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Used when the host does not report its background colour.
const QColor kDefaultBgColor(35, 35, 35);

// Label 0 is "none"; the colours are our own.
const QColor kLabelColors[17] = {QColor(0x8c, 0x8c, 0x8c), QColor(0xb5, 0x38, 0x38), QColor(0xe4, 0xd8, 0x4c),
    QColor(0xa9, 0xcb, 0xc7), QColor(0xe5, 0xbc, 0xc9), QColor(0xa9, 0xa9, 0xca), QColor(0xe7, 0xc1, 0x9e),
    QColor(0xb3, 0xc7, 0xb3), QColor(0x67, 0x7d, 0xe0), QColor(0x4a, 0xa4, 0x4c), QColor(0x8e, 0x2c, 0x9a),
    QColor(0xe8, 0x92, 0x0d), QColor(0x7f, 0x45, 0x2a), QColor(0xf4, 0x6d, 0xd6), QColor(0x3d, 0xa2, 0xa5),
    QColor(0xa8, 0x96, 0x77), QColor(0x1e, 0x40, 0x1e)};

} // namespace

QColor StyleSheet::labelColor(int label)
{
    return kLabelColors[label < 0 ? 0 : (label > 16 ? 16 : label)];
}

QColor StyleSheet::nextLabelColor()
{
    static int next = 0;
    const QColor colour = kLabelColors[next];
    next = (next + 1) % 17;
    return colour;
}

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
