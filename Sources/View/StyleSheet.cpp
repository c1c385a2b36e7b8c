/*
 * Colours the interface after the host: Fusion draws the widgets, while the background, most
 * palette roles and the label colours come from the host's App suite. The 17 label colours are
 * read once, when the style is made; the other host colours are asked for at each call. The newest
 * style registers itself in sCurrent, through which the static label functions reach it; with none
 * registered they use a table of their own. Qt fills its palette through polish, but the style
 * sheet takes effect only through updateStyleSheet.
 */
#include "View/StyleSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStyleFactory>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Label colours when no style reads them from the host; label 0 is "none".
const QColor kFallbackLabelColors[17] = {QColor(0x8c, 0x8c, 0x8c), QColor(0xb5, 0x38, 0x38),
    QColor(0xe4, 0xd8, 0x4c), QColor(0xa9, 0xcb, 0xc7), QColor(0xe5, 0xbc, 0xc9), QColor(0xa9, 0xa9, 0xca),
    QColor(0xe7, 0xc1, 0x9e), QColor(0xb3, 0xc7, 0xb3), QColor(0x67, 0x7d, 0xe0), QColor(0x4a, 0xa4, 0x4c),
    QColor(0x8e, 0x2c, 0x9a), QColor(0xe8, 0x92, 0x0d), QColor(0x7f, 0x45, 0x2a), QColor(0xf4, 0x6d, 0xd6),
    QColor(0x3d, 0xa2, 0xa5), QColor(0xa8, 0x96, 0x77), QColor(0x1e, 0x40, 0x1e)};

constexpr int kLabelCount = 17;
// Label i is the host's colour type 57 + i, so the labels take types 57 .. 73.
constexpr short kFirstLabelType = 57;
// Brings a host channel into 0 .. 1: a full 16-bit 65535 gives 0.9999986. A slightly larger factor
// such as 1.526e-5 would pass 1, which is outside the range of QColor::fromRgbF.
constexpr double kChannelScale = 1.5259e-5;

StyleSheet* sCurrent = nullptr;
// Counts apart from mNextLabel, so the rotation without a style does not carry on that of a style.
int sFallbackNext = 0;

QColor FromHost(const PF_App_Color& color)
{
    return QColor::fromRgbF(color.red * kChannelScale, color.green * kChannelScale, color.blue * kChannelScale, 1.0);
}

QColor Scaled(const QColor& color, double factor)
{
    return QColor::fromRgbF(color.redF() * factor, color.greenF() * factor, color.blueF() * factor, 1.0);
}

QColor Grey(double level)
{
    return QColor::fromRgbF(level, level, level, 1.0);
}

// %1 is the background colour of both the pane and the selected tab, so that the tab runs into its
// page; one arg() call fills both places.
const char kStyleSheetTemplate[] = "QTabWidget::pane {border:0.5px solid rgb(30, 30, 30);top:-1px;background: %1;}"
                                   "QTabBar::tab {background:rgb(31, 31, 31);border:0.5px solid rgb(30, 30, 30);"
                                   "padding:4px 6px 4px 6px;}"
                                   "QTabBar::tab:selected {background:%1;margin-bottom:-1px;}"
                                   "QHeaderView::section {background:rgb(51, 51, 51);border:0.5px solid rgb(30, 30, 30);}"
                                   "QComboBox {background:rgb(51, 51, 51);border:0.5px solid rgb(30, 30, 30);padding:2px;}"
                                   "QComboBox::drop-down {border:none;}"
                                   "QComboBox::down-arrow {image:url(':icons/down_arrow.png');width:12px;height:12px;"
                                   "border:none;}"
                                   "QSplitter::handle:horizontal {width:4px;}"
                                   "QSplitter::handle:vertical {height:4px;}"
                                   "QSplitter::handle {background-color:rgb(15, 15, 15);}"
                                   "QPushButton {padding:5px 10px 5px 10px;background:rgb(51, 51, 51);"
                                   "border:0.5px solid rgb(30, 30, 30);}"
                                   "QPushButton:pressed {background:rgb(15, 15, 15);border:none;}"
                                   "QPushButton:hover {background:rgb(31, 31, 31);border:none;}";

} // namespace

StyleSheet::StyleSheet(SPBasicSuite* basic)
    : QProxyStyle(QStyleFactory::create("Fusion"))
    , mApp(new SuiteScoper<PF_AppSuite4>(basic, kPFAppSuite, kPFAppSuiteVersion4))
{
    PF_App_Color color{};
    for (int i = 0; i < kLabelCount; ++i) {
        // A failed query repeats the previous colour: the record is zeroed once only.
        if (mApp->get()->PF_AppGetColor) {
            mApp->get()->PF_AppGetColor(static_cast<PF_App_ColorType>(kFirstLabelType + i), &color);
        }
        mLabelColors.push_back(FromHost(color));
    }
    // Set last: labelColor indexes mLabelColors without a size check and needs all 17 entries. A
    // constructor that throws earlier leaves sCurrent as it was.
    sCurrent = this;
}

StyleSheet::~StyleSheet()
{
    // A newer style may have taken over sCurrent, and it must stay registered when an older one
    // goes.
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

void StyleSheet::polish(QWidget* widget)
{
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
        // Makes Qt repaint the widget when the mouse enters or leaves it, which the button's hover
        // rule needs to show.
        widget->setAttribute(Qt::WA_Hover, true);
    }
}

void StyleSheet::unpolish(QWidget* widget)
{
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
        widget->setAttribute(Qt::WA_Hover, false);
    }
}

// Roles missing from the table keep what the palette came with. For the disabled state
// lighter(150) raises the brightness by half and darker(200) halves it: text at 0.95 grey becomes
// 0.475.
void StyleSheet::polish(QPalette& palette)
{
    const QColor text = normalTextColor();
    const QColor windowText = getColor(2);
    const QColor highlight = getColor(5);
    const struct {
        QPalette::ColorRole role;
        QColor all;
        QColor disabled;
    } roles[] = {
        {QPalette::Window, bgColor(), bgColor().lighter(150)},
        {QPalette::Button, hintColor(), hintColor().lighter(150)},
        {QPalette::ButtonText, text, text.darker(200)},
        {QPalette::WindowText, windowText, windowText.darker(200)},
        {QPalette::Text, text, text.darker(200)},
        {QPalette::Mid, darkColor(), darkColor().lighter(150)},
        {QPalette::Base, hintColor(), hintColor().lighter(150)},
        {QPalette::Highlight, highlight, highlight.lighter(150)},
    };
    for (const auto& entry : roles) {
        // QPalette::All writes the disabled group too, so this has to come before the loop for
        // Disabled, or it would overwrite its colours.
        palette.setBrush(QPalette::All, entry.role, QBrush(entry.all));
    }
    for (const auto& entry : roles) {
        palette.setBrush(QPalette::Disabled, entry.role, QBrush(entry.disabled));
    }
}

int StyleSheet::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // Disabled text is etched and not dithered; the other hints are left to Fusion.
    if (hint == SH_EtchDisabledText) {
        return 1;
    }
    if (hint == SH_DitherDisabledText) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QString StyleSheet::styleSheetText() const
{
    return QString::fromLatin1(kStyleSheetTemplate).arg(bgColor().name());
}

void StyleSheet::updateStyleSheet()
{
    // Without an application, or with one that has no widgets, the cast gives null and nothing
    // happens. The sheet holds the background of this moment, so a later theme change needs
    // another call.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(styleSheetText());
    }
}

QColor StyleSheet::bgColor() const
{
    // Zeroed so that a host without this function gives black.
    PF_App_Color color{};
    if (mApp->get()->PF_AppGetBgColor) {
        mApp->get()->PF_AppGetBgColor(&color);
    }
    return FromHost(color);
}

QColor StyleSheet::hintColor() const
{
    // A background channel of 50 gives 40 here and 20 in darkColor.
    return Scaled(bgColor(), 0.8);
}

QColor StyleSheet::darkColor() const
{
    return Scaled(bgColor(), 0.4);
}

QColor StyleSheet::getColor(short type) const
{
    PF_App_Color color{};
    if (mApp->get()->PF_AppGetColor) {
        mApp->get()->PF_AppGetColor(type, &color);
    }
    return FromHost(color);
}

QColor StyleSheet::staticTextColor() const
{
    return getColor(2);
}

QColor StyleSheet::lightColor() const
{
    return getColor(5);
}

QColor StyleSheet::darkTextColor() const
{
    return getColor(1004);
}

QColor StyleSheet::disabledTextColor() const
{
    // The same type as in darkTextColor, so disabled and dark text look alike.
    return getColor(1004);
}

QColor StyleSheet::normalTextColor() const
{
    // A fixed near-white that does not follow the host's theme.
    return Grey(0.95);
}

QColor StyleSheet::blackColor() const
{
    return Grey(0.05);
}

QColor StyleSheet::hightlightTextColor() const
{
    // A fixed blue: 43, 136 and 205 of 255.
    return QColor::fromRgbF(0.168627451, 0.533333333, 0.803921569, 1.0);
}

int StyleSheet::fontSize() const
{
    return 10;
}

QColor StyleSheet::labelColor(int index)
{
    // An index of -3 gives label 0 and one of 40 gives label 16.
    const int clamped = index < 0 ? 0 : (index >= kLabelCount ? kLabelCount - 1 : index);
    if (sCurrent) {
        return sCurrent->mLabelColors[static_cast<size_t>(clamped)];
    }
    return kFallbackLabelColors[clamped];
}

QColor StyleSheet::nextLabelColor()
{
    // All callers share one position: the first call returns label 0, the 17th label 16 and the
    // 18th label 0 again. A new style starts at 0.
    if (sCurrent) {
        const QColor colour = sCurrent->mLabelColors[sCurrent->mNextLabel];
        sCurrent->mNextLabel = (sCurrent->mNextLabel + 1) % kLabelCount;
        return colour;
    }
    const QColor colour = kFallbackLabelColors[sFallbackNext];
    sFallbackNext = (sFallbackNext + 1) % kLabelCount;
    return colour;
}

} // namespace Fennick
} // namespace NQVideoEngine
