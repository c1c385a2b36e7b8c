// The application style: host theme colours, the palette, the global style sheet and the label colours.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/StyleSheet.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::StyleSheet;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// The casts keep 16 bits, so callers must stay within 0 to 65535. The largest computed value in
// these tests is 65535 - 57 * 300 = 48435 for green and 73 * 700 = 51100 for red.
PF_App_Color Host16(int red, int green, int blue)
{
    return PF_App_Color{static_cast<A_u_short>(red), static_cast<A_u_short>(green), static_cast<A_u_short>(blue)};
}

// What a host colour becomes in the style.
QColor Expected(const PF_App_Color& c)
{
    // The factor is slightly below 1/65535, so the full value 65535 gives about 0.9999986. It
    // stays inside the range that fromRgbF accepts and still rounds to 255 in 8 bits.
    return QColor::fromRgbF(c.red * 1.5259e-5, c.green * 1.5259e-5, c.blue * 1.5259e-5, 1.0);
}

// A derived type that adds nothing. It shows that hover tracking reaches classes derived from
// QPushButton and not just that exact class.
class SubclassedButton : public QPushButton {
};

} // namespace

TEST(AppStyle, StyleSheetWithFixedHostColoursMatchesGoldenText)
{
    RunInChild([](const QString&) {
        QApplication* app = MakeApplication();
        FakeHost host;
        // Each channel repeats one byte, so the reduction to 8 bits is exact: 0x2b2b becomes 0x2b,
        // and the colour appears in the sheet as #2b2c2d.
        host.setAppBgColor(Host16(0x2b2b, 0x2c2c, 0x2d2d));
        StyleSheet style(host.pica());
        style.updateStyleSheet();
        // The comparison is character for character, so rule order, spacing and number format all
        // count. A deliberate change to the sheet has to be made here as well.
        const QString golden = QStringLiteral(
            "QTabWidget::pane {border:0.5px solid rgb(30, 30, 30);top:-1px;background: #2b2c2d;}"
            "QTabBar::tab {background:rgb(31, 31, 31);border:0.5px solid rgb(30, 30, 30);padding:4px 6px 4px 6px;}"
            "QTabBar::tab:selected {background:#2b2c2d;margin-bottom:-1px;}"
            "QHeaderView::section {background:rgb(51, 51, 51);border:0.5px solid rgb(30, 30, 30);}"
            "QComboBox {background:rgb(51, 51, 51);border:0.5px solid rgb(30, 30, 30);padding:2px;}"
            "QComboBox::drop-down {border:none;}"
            "QComboBox::down-arrow {image:url(':icons/down_arrow.png');width:12px;height:12px;border:none;}"
            "QSplitter::handle:horizontal {width:4px;}"
            "QSplitter::handle:vertical {height:4px;}"
            "QSplitter::handle {background-color:rgb(15, 15, 15);}"
            "QPushButton {padding:5px 10px 5px 10px;background:rgb(51, 51, 51);border:0.5px solid rgb(30, 30, 30);}"
            "QPushButton:pressed {background:rgb(15, 15, 15);border:none;}"
            "QPushButton:hover {background:rgb(31, 31, 31);border:none;}");
        EXPECT_EQ(app->styleSheet().toStdString(), golden.toStdString());

        // A later theme change reaches the sheet only when it is built again.
        host.setAppBgColor(Host16(0xffff, 0, 0));
        // The background occurs twice, in the tab pane and in the selected tab. Both still show
        // the old colour, because the installed sheet is plain text with the values already filled
        // in.
        EXPECT_EQ(app->styleSheet().count("#2b2c2d"), 2);
        style.updateStyleSheet();
        EXPECT_EQ(app->styleSheet().count("#ff0000"), 2);
        // A "%1" left in the text would mean that a placeholder was never replaced.
        EXPECT_FALSE(app->styleSheet().contains("%1"));
    });
}

TEST(AppStyle, PaletteRolesComeFromHostColoursForAllAndDisabledGroups)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        const PF_App_Color bg = Host16(0x4000, 0x6000, 0x8000);
        const PF_App_Color staticText = Host16(0xc000, 0xb000, 0xa000);
        const PF_App_Color light = Host16(0x1000, 0x9000, 0xf000);
        host.setAppBgColor(bg);
        host.setAppColor(2, staticText);
        host.setAppColor(5, light);
        StyleSheet style(host.pica());
        QPalette palette;
        style.polish(palette);

        const QColor background = Expected(bg);
        // The derived colours are fractions of the background, channel by channel. Red 0x4000 is
        // about 0.25, so 0.8 gives 0.2 for buttons and 0.4 gives 0.1 for the dark tone.
        auto scaled = [&](double f) {
            return QColor::fromRgbF(background.redF() * f, background.greenF() * f, background.blueF() * f, 1.0);
        };
        const QColor grey = QColor::fromRgbF(0.95, 0.95, 0.95, 1.0);
        // The disabled colours follow one pattern: fills and the highlight become lighter by half,
        // while the three text roles drop to half their brightness.
        const struct {
            const char* name;
            QPalette::ColorRole role;
            QColor all;
            QColor disabled;
        } cases[] = {
            {"Window", QPalette::Window, background, background.lighter(150)},
            {"Button", QPalette::Button, scaled(0.8), scaled(0.8).lighter(150)},
            {"ButtonText", QPalette::ButtonText, grey, grey.darker(200)},
            {"WindowText", QPalette::WindowText, Expected(staticText), Expected(staticText).darker(200)},
            {"Text", QPalette::Text, grey, grey.darker(200)},
            {"Mid", QPalette::Mid, scaled(0.4), scaled(0.4).lighter(150)},
            {"Base", QPalette::Base, scaled(0.8), scaled(0.8).lighter(150)},
            {"Highlight", QPalette::Highlight, Expected(light), Expected(light).lighter(150)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // rgba() compares 8 bits per channel. Comparing QColor objects directly would also
            // compare their finer 16-bit channels, where rounding in the scaling could differ.
            EXPECT_EQ(palette.color(QPalette::Active, c.role).rgba(), c.all.rgba());
            EXPECT_EQ(palette.color(QPalette::Inactive, c.role).rgba(), c.all.rgba());
            EXPECT_EQ(palette.color(QPalette::Disabled, c.role).rgba(), c.disabled.rgba());
        }
        EXPECT_EQ(style.hintColor().rgba(), scaled(0.8).rgba());
        EXPECT_EQ(style.darkColor().rgba(), scaled(0.4).rgba());
        EXPECT_EQ(style.staticTextColor().rgba(), Expected(staticText).rgba());
        EXPECT_EQ(style.lightColor().rgba(), Expected(light).rgba());
        // This colour is fixed in the style; no host colour set above enters into it.
        EXPECT_EQ(style.hightlightTextColor(), QColor(43, 136, 205));
        EXPECT_EQ(style.darkTextColor(), style.disabledTextColor());
        EXPECT_EQ(style.darkTextColor().rgba(), Expected(host.appColor(1004)).rgba());
    });
}

TEST(AppStyle, TheHostsOwnThemeGivesLabelsLightTextOnItsDarkBackground)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // No colour is set on this host, since its own defaults are what is being checked.
        FakeHost host;
        StyleSheet style(host.pica());
        // The contrast ratio of two colours as the web's accessibility guidelines define it.
        const auto luminance = [](const QColor& c) {
            // Undoes the gamma curve of a channel, with a straight piece near zero. The weights
            // below sum to 1, so black has luminance 0 and white 1.
            const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
        };
        const auto contrast = [&](const QColor& a, const QColor& b) {
            const double la = luminance(a), lb = luminance(b);
            // Taking max and min makes the order of the arguments irrelevant. The added 0.05 keeps
            // the divisor above zero for black and bounds the ratio between 1 and 21.
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        const QColor background = style.bgColor();
        EXPECT_LT(background.lightnessF(), 0.2);
        EXPECT_GT(style.staticTextColor().lightnessF(), background.lightnessF());
        EXPECT_GE(contrast(style.staticTextColor(), background), 7.0) << "plain labels";
        EXPECT_GE(contrast(style.disabledTextColor(), background), 3.0) << "dimmed labels";
        EXPECT_GT(style.lightColor().lightnessF(), background.lightnessF()) << "the highlight stands out";
        EXPECT_GE(contrast(style.normalTextColor(), style.lightColor()), 4.5) << "text on the highlight";
    });
}

TEST(AppStyle, LabelColoursClampOutOfRangeIndicesAndNextLabelCycles)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        for (int type = 57; type <= 73; ++type) {
            // Every label type gets its own colour; type 57, for example, has red 39900, green
            // 48435 and blue 627. Red grows by 700 a step, more than two units in 8 bits, so an
            // index that is off by one shows up.
            host.setAppColor(static_cast<PF_App_ColorType>(type), Host16(type * 700, 65535 - type * 300, type * 11));
        }
        StyleSheet style(host.pica());
        // Asks the host at the moment of the call, so it follows later changes there, while the
        // style keeps what it read.
        auto label = [&](int type) { return Expected(host.appColor(static_cast<PF_App_ColorType>(type))).rgba(); };

        // The host type is 57 plus the index, with the index held between 0 and 16. So 15 gives
        // 72, 16 gives 73, and both 17 and 100 stay at 73, while negative indices give 57.
        const struct {
            int index;
            int hostType;
        } cases[] = {{-5, 57}, {-1, 57}, {0, 57}, {1, 58}, {15, 72}, {16, 73}, {17, 73}, {100, 73}};
        for (const auto& c : cases) {
            SCOPED_TRACE("index " + std::to_string(c.index));
            EXPECT_EQ(StyleSheet::labelColor(c.index).rgba(), label(c.hostType));
        }

        // Read once: a later change in the host does not reach them.
        host.setAppColor(57, Host16(1, 2, 3));
        EXPECT_NE(StyleSheet::labelColor(0).rgba(), label(57));

        // Puts the old colour back, since label() reads the host live and would otherwise disagree
        // with the style for type 57.
        host.setAppColor(57, Host16(57 * 700, 65535 - 57 * 300, 57 * 11));
        // 18 calls are one more than the 17 colours: call 16 gives type 73 and call 17 is back at
        // 57. The labelColor() calls above must not have advanced the cycle, or call 0 would
        // already differ.
        for (int call = 0; call < 18; ++call) {
            SCOPED_TRACE("call " + std::to_string(call));
            EXPECT_EQ(style.nextLabelColor().rgba(), label(57 + call % 17));
        }
    });
}

TEST(AppStyle, FailedHostQueriesGiveBlack)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        // A grey background makes sure that the black expected at the end comes from the failed
        // query and not from the host's real colour.
        host.setAppBgColor(Host16(0x8000, 0x8000, 0x8000));
        host.failCall("PF_AppGetColor", A_Err_GENERIC);
        StyleSheet style(host.pica());
        EXPECT_EQ(StyleSheet::labelColor(0).rgba(), QColor(Qt::black).rgba());
        EXPECT_EQ(StyleSheet::labelColor(16).rgba(), QColor(Qt::black).rgba());
        EXPECT_EQ(style.getColor(2).rgba(), QColor(Qt::black).rgba());
        // This query starts failing only after the style has been built. Black from bgColor()
        // therefore shows that it asks the host again and does not return a stored value.
        host.failCall("PF_AppGetBgColor", A_Err_GENERIC);
        EXPECT_EQ(style.bgColor().rgba(), QColor(Qt::black).rgba());
    });
}

TEST(AppStyle, HoverTrackingOnlyForButtonsAndComboBoxesAndDisabledTextHints)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        StyleSheet style(host.pica());
        SubclassedButton button;
        QComboBox combo;
        QLabel label;
        // The attribute is cleared first on all three widgets, so whatever is set afterwards is
        // the work of polish().
        button.setAttribute(Qt::WA_Hover, false);
        combo.setAttribute(Qt::WA_Hover, false);
        label.setAttribute(Qt::WA_Hover, false);
        style.polish(&button);
        style.polish(&combo);
        style.polish(&label);
        EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
        EXPECT_TRUE(combo.testAttribute(Qt::WA_Hover));
        EXPECT_FALSE(label.testAttribute(Qt::WA_Hover));
        // unpolish() has to take back what polish() set, so that a widget moved to another style
        // keeps no leftover hover tracking.
        style.unpolish(&button);
        EXPECT_FALSE(button.testAttribute(Qt::WA_Hover));

        EXPECT_EQ(style.styleHint(QStyle::SH_EtchDisabledText), 1);
        EXPECT_EQ(style.styleHint(QStyle::SH_DitherDisabledText), 0);
        EXPECT_EQ(style.fontSize(), 10);
    });
}

TEST(AppStyle, RefusedAppSuiteFailsThePluginStart)
{
    RunInChild([](const QString&) {
        FakeHost host;
        host.refuseSuite("PF App Suite");
        // The host's own error code must come back from the entry point, and the accessor must
        // give null so that no half-built style can be reached.
        EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_MISSING_SUITE);
        EXPECT_EQ(NQVideoEngine::Fennick::Fennick::StyleSheet(), nullptr);
    });
}
