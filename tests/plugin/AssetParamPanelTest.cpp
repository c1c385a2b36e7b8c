// The parameter panel base: the stored fold state per title, the fold header, and the controls that leave
// the wheel to the column unless they have the focus.
#include <QApplication>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;

namespace {

// One setting holds the state of all panels, as the text of a JSON object from title to folded
// flag.
const char* const kFoldKey = "user/paramPanelFold";

QString StoredFolds()
{
    // Returned as raw text, so the tests compare the exact JSON, including the order of its keys.
    return GlobalSettingModel::StringValue(kFoldKey, QString());
}

// Implements the two signal-blocking hooks with empty bodies, so what the tests observe is the
// behaviour of the base class.
class PlainPanel : public AssetParamPanel {
public:
    explicit PlainPanel(const QString& title)
        : AssetParamPanel(nullptr, title, nullptr)
    {
    }
    void blockSignalStart() override {}
    void blockSignalEnd() override {}
};

// Whether the widget kept the event; Qt hands an ignored wheel event on to the parent.
bool Wheel(QWidget* widget)
{
    // The event needs both a local and a global position; the centre is well inside the widget.
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // An angle delta of 120 is one notch of a common mouse wheel, enough for exactly one step.
    QWheelEvent event(centre, widget->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the accepted flag can be read from the local event
    // straight away.
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace

TEST(AssetParamPanel, FoldSettingReadsAndRewritesTheStoredObject)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Each case reads one title from the stored text, then sets another or the same title and
        // compares the whole text. Text that is not a JSON object, such as "{not json" or an
        // array, reads as unfolded and is replaced by a new object.
        const struct {
            const char* stored;
            // The titles pass through fromUtf8, so a non-ASCII title is matched too. The last case
            // stores it as a JSON escape and gets it back as the plain character.
            const char* readTitle;
            bool read;
            const char* title;
            bool folded;
            // Keys come back sorted by character code, so B lands between A and C, and "B" goes
            // before "b". Entries that are not booleans, such as 1 or "yes", are rewritten as
            // false.
            const char* written;
        } cases[] = {
            { "", "Transform", false, "Transform", true, R"({"Transform":true})" },
            { R"({"A":true,"C":false})", "A", true, "B", true, R"({"A":true,"B":true,"C":false})" },
            { R"({"A":true})", "A", true, "A", false, R"({"A":false})" },
            { "{not json", "A", false, "B", false, R"({"B":false})" },
            { R"([{"A":true}])", "A", false, "B", true, R"({"B":true})" },
            { R"({"A":1,"B":"yes","D":true})", "A", false, "C", true, R"({"A":false,"B":false,"C":true,"D":true})" },
            { R"({"b":true,"\u00c4":true})", "\u00c4", true, "B", false, R"({"B":false,"b":true,"Ä":true})" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored);
            SettingsSandbox settings;
            settings.set(kFoldKey, QString::fromUtf8(c.stored));
            // The read has to come first, because SetFoldSetting rewrites the stored text.
            EXPECT_EQ(AssetParamPanel::GetFoldSetting(QString::fromUtf8(c.readTitle)), c.read);
            AssetParamPanel::SetFoldSetting(QString::fromUtf8(c.title), c.folded);
            EXPECT_EQ(StoredFolds(), QString::fromUtf8(c.written));
        }
    });
}

TEST(AssetParamPanel, HeaderFoldsThePanelAndStoresItUnderItsTitle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;
        // Stored before any panel exists, because a panel takes up its fold state while it is
        // being constructed.
        settings.set(kFoldKey, QString(R"({"Text":true})"));
        PlainPanel folded("Text");
        EXPECT_TRUE(folded.isFolded());
        // The panel has not been shown, so isVisible would be false in either state; isHidden
        // tells an explicit hide apart.
        EXPECT_TRUE(folded.getPanel()->isHidden());
        EXPECT_FALSE(folded.header()->state());

        PlainPanel panel("Transform");
        // Needed for the visibility checks below: a child counts as visible only when its window
        // is shown.
        panel.show();
        EXPECT_EQ(panel.width(), kPanelWidth);
        EXPECT_EQ(panel.getLabelButton(), panel.header());
        EXPECT_EQ(panel.header()->panelName, "Transform");
        EXPECT_EQ(panel.header()->getTextHandle()->text(), "Transform");
        EXPECT_FALSE(panel.isFolded());
        EXPECT_TRUE(panel.header()->state()) << "an unfolded panel shows the open image";
        // Connected after construction, so the counts below come from the two clicks alone.
        QSignalSpy refresh(&panel, &AssetParamPanel::notifyAssetParamWidgetRefresh);

        QTest::mouseClick(panel.header(), Qt::LeftButton);
        EXPECT_EQ(refresh.count(), 1);
        EXPECT_TRUE(panel.isFolded());
        EXPECT_FALSE(panel.getPanel()->isVisible());
        EXPECT_FALSE(panel.header()->state());
        // Writing one title keeps the entries of the others.
        EXPECT_EQ(StoredFolds(), R"({"Text":true,"Transform":true})");

        QTest::mouseClick(panel.header(), Qt::LeftButton);
        EXPECT_EQ(refresh.count(), 2);
        EXPECT_TRUE(panel.getPanel()->isVisible());
        // Unfolding stores false and does not remove the entry.
        EXPECT_EQ(StoredFolds(), R"({"Text":true,"Transform":false})");
    });
}

TEST(AssetParamPanel, SpinBoxesStepOnlyWhenFocusedAndComboBoxesNeverTakeTheWheel)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The parent is where an ignored wheel event goes, and it also takes the focus away from
        // the controls.
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* spin = new DisableWheelSpinBox();
        auto* doubleSpin = new DisableWheelDoubleSpinBox();
        auto* combo = new DisableWheelComboBox();
        layout->addWidget(spin);
        layout->addWidget(doubleSpin);
        layout->addWidget(combo);
        spin->setRange(0, 100);
        // The middle of the range leaves room for a step either way, so an unchanged value cannot
        // be due to a limit. The combo box starts at its middle item for the same reason.
        spin->setValue(50);
        doubleSpin->setRange(0, 100);
        doubleSpin->setValue(50);
        combo->addItems({ "a", "b", "c" });
        combo->setCurrentIndex(1);
        column.show();
        column.activateWindow();
        // A widget gets the keyboard focus only in the active window, so the focus checks mean
        // nothing before this.
        ASSERT_TRUE(PluginTest::WaitActive(&column));
        // StrongFocus takes the focus by Tab and click but not by wheel. With WheelFocus,
        // scrolling over the box would focus it and then step it.
        EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(doubleSpin->focusPolicy(), Qt::StrongFocus);

        const struct {
            const char* name;
            QWidget* widget;
            // Returning double lets one loop compare the int value, the double value and the combo
            // box index.
            std::function<double()> value;
            // This flag also sets the unfocused expectation. A spin box ignores the wheel until it
            // is focused, whereas the combo box accepts the event in both states and keeps its
            // item.
            bool stepsWhenFocused;
        } cases[] = {
            { "spin box", spin, [&] { return spin->value(); }, true },
            { "double spin box", doubleSpin, [&] { return doubleSpin->value(); }, true },
            { "combo box", combo, [&] { return combo->currentIndex(); }, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The round before left the focus on its own control, so it is moved away first.
            column.setFocus();
            ASSERT_FALSE(c.widget->hasFocus());
            // Read once for both halves: the unfocused check proves that the value is still the
            // same when the focused one starts.
            const double before = c.value();
            EXPECT_EQ(Wheel(c.widget), !c.stepsWhenFocused) << "unfocused spin boxes pass the wheel on";
            EXPECT_EQ(c.value(), before) << "unfocused";

            c.widget->setFocus();
            ASSERT_TRUE(c.widget->hasFocus());
            EXPECT_TRUE(Wheel(c.widget)) << "focused";
            EXPECT_EQ(c.value() != before, c.stepsWhenFocused) << "focused";
        }
    });
}

TEST(AssetParamPanel, DoubleSpinBoxReportsFocusOnlyFromTheMouse)
{
    RunInChild([](const QString&) {
        MakeApplication();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // A second control to hold the focus. Setting the focus on a widget that already has it
        // sends no new focus event.
        auto* first = new DisableWheelSpinBox();
        auto* spin = new DisableWheelDoubleSpinBox();
        layout->addWidget(first);
        layout->addWidget(spin);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(PluginTest::WaitActive(&window));
        QSignalSpy focusIn(spin, &DisableWheelDoubleSpinBox::focusIn);
        first->setFocus(Qt::TabFocusReason);
        spin->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(spin->hasFocus());
        EXPECT_EQ(focusIn.count(), 0);
        // Takes the focus away again, so that the next line really is a new focus event, this time
        // with the mouse as its reason.
        first->setFocus(Qt::OtherFocusReason);
        spin->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(focusIn.count(), 1);
    });
}

TEST(AssetParamPanel, HeaderDragIsForwardedWithTheSequenceIndexAndTitle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PlainPanel panel("Alignment");
        // The panel hands the index on to its header, which sends it along with each drag.
        panel.setSequenceIndex(6);
        EXPECT_EQ(panel.header()->panelIndex, 6);
        QSignalSpy drags(&panel, &AssetParamPanel::dragMoveButton);
        // The signal is emitted by hand, as a real drag would run an event loop of its own and
        // wait for the mouse.
        emit panel.header()->dragPanelButton(panel.header()->panelIndex, panel.header()->panelName);
        ASSERT_EQ(drags.count(), 1);
        EXPECT_EQ(drags.at(0).at(0).toInt(), 6);
        EXPECT_EQ(drags.at(0).at(1).toString(), "Alignment");
    });
}

TEST(HidableScrollBarTableWidget, VerticalScrollBarShowsOnlyWhileTheMouseIsOver)
{
    RunInChild([](const QString&) {
        MakeApplication();
        HidableScrollBarTableWidget table(nullptr);
        // The starting policy is set here so that the change on entering can be seen.
        table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QEvent enter(QEvent::Enter);
        // The table is never shown, so the enter and leave events are sent to it directly.
        QApplication::sendEvent(&table, &enter);
        // AsNeeded still shows no bar when all rows fit.
        EXPECT_EQ(table.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&table, &leave);
        EXPECT_EQ(table.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    });
}
