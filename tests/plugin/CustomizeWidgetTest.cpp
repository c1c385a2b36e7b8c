// The customised widgets: counter, Enter handling, status steps, wheel refusal, hot keys, lists and the stopwatch.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/CustomizeWidget.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Sends one notch of downward scrolling, an angle delta of -120, to the middle of the widget.
// sendEvent delivers it before returning, so the widget's value can be read straight after.
void Wheel(QWidget* widget)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(CustomizeWidget, InputTextCounterLeavesOutLineBreaksAfterTheFirstCharacter)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The counter leaves out line breaks, except one in first place: "ab\ncd" has five
        // characters and counts 4, while "\nabc" counts all 4. The limit is inclusive, so 15 of 15
        // stays white and 16 turns red.
        const struct {
            const char* text;
            const char* counter;
            const char* style;
        } cases[] = {
            {"ab\ncd", "4/15", "color:white"},
            {"aaaaaaaaaaaaaaaa", "16/15", "color:red"},
            {"aaaaaaaaaaaaaaa", "15/15", "color:white"},
            {"\nabc", "4/15", "color:white"},
            {"a\n\nb", "2/15", "color:white"},
            {"", "0/15", "color:white"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            CInputTextEdit edit;
            // Starting from "x" makes the second call a real change of text, even in the row with
            // the empty string.
            edit.setPlainText("x");
            edit.setPlainText(QString::fromUtf8(c.text));
            EXPECT_EQ(edit.counterLabel()->text().toStdString(), c.counter);
            EXPECT_EQ(edit.counterLabel()->styleSheet().toStdString(), c.style);
        }

        // The maximum's own update counts every character.
        CInputTextEdit edit;
        edit.setPlainText("ab\ncd");
        // Typing and setMaxNum count differently: the text change has just given 4, and this call
        // rewrites the label from the full length of 5.
        edit.setMaxNum(15);
        EXPECT_EQ(edit.counterLabel()->text(), "5/15");
        EXPECT_FALSE(edit.counterLabel()->toolTip().isEmpty());
        // The tooltip is there while Enter confirms and goes away once Enter breaks the line.
        edit.setEnterNewline(true);
        EXPECT_TRUE(edit.counterLabel()->toolTip().isEmpty());
    });
}

TEST(CustomizeWidget, EnterConfirmsAndControlEnterBreaksTheLine)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Columns cursor and finished tell the two outcomes apart: a confirming Enter leaves text
        // and cursor alone and emits once, while a line break moves the cursor from 5 to 6 and
        // emits nothing.
        const struct {
            const char* name;
            Qt::KeyboardModifiers modifiers;
            bool newlineMode;
            const char* text;
            int cursor;
            int finished;
        } cases[] = {
            {"Enter", Qt::NoModifier, false, "hello", 5, 1},
            {"Ctrl+Enter", Qt::ControlModifier, false, "hello\n", 6, 0},
            {"Enter in newline mode", Qt::NoModifier, true, "hello\n", 6, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CInputTextEdit edit;
            edit.setEnterNewline(c.newlineMode);
            // The text is set before the spy exists, and the cursor is expected at its end, since
            // the break has to land after "hello".
            edit.setTextNoSignal("hello");
            QSignalSpy finished(&edit, &CInputTextEdit::signal_editFinish);
            QTest::keyClick(&edit, Qt::Key_Return, c.modifiers);
            EXPECT_EQ(edit.toPlainText().toStdString(), c.text);
            EXPECT_EQ(edit.textCursor().position(), c.cursor);
            EXPECT_EQ(finished.count(), c.finished);
        }

        // Ctrl+Enter in the middle puts the break at the cursor.
        CInputTextEdit edit;
        edit.setTextNoSignal("abcd");
        // textCursor returns a copy, so the moved cursor must be set back on the editor to have
        // any effect. The break then goes in at position 2 and the cursor ends at 3.
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(2);
        edit.setTextCursor(cursor);
        // Key_Enter is the keypad key, where the rows above press Key_Return; both have to be
        // handled.
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::ControlModifier);
        EXPECT_EQ(edit.toPlainText(), "ab\ncd");
        EXPECT_EQ(edit.textCursor().position(), 3);
    });
}

TEST(CustomizeWidget, StatusButtonStepsThroughItsRecordsKeepingEmptyFields)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // With no records a click must neither emit nor move the index off 0.
        CPushButtonStatus empty;
        QSignalSpy emptySteps(&empty, &CPushButtonStatus::signal_currentStatus);
        QTest::mouseClick(&empty, Qt::LeftButton);
        EXPECT_EQ(emptySteps.count(), 0);
        EXPECT_EQ(empty.currentStatus(), 0);

        CPushButtonStatus button;
        button.addStatus("color:red", "Play");
        EXPECT_EQ(button.text(), "Play");
        EXPECT_EQ(button.styleSheet(), "color:red");
        // An empty field means "leave as it is", so this record changes the style and keeps the
        // text. The icon record after it brings no style and keeps the one in force.
        button.addStatus("color:blue", "");
        button.addStatusIcon(":/icons/about.png", "Stop");
        EXPECT_EQ(button.text(), "Play") << "only the first record applies at once";
        QSignalSpy steps(&button, &CPushButtonStatus::signal_currentStatus);

        const struct {
            int index;
            const char* text;
            const char* style;
        } expected[] = {{1, "Play", "color:blue"}, {2, "Stop", "color:blue"}, {0, "Play", "color:red"}};
        for (const auto& e : expected) {
            SCOPED_TRACE("index " + std::to_string(e.index));
            QTest::mouseClick(&button, Qt::LeftButton);
            // takeLast needs a non-empty list, so a missing signal stops the test here.
            ASSERT_FALSE(steps.isEmpty());
            EXPECT_EQ(steps.takeLast().at(0).toInt(), e.index);
            EXPECT_EQ(button.text().toStdString(), e.text);
            EXPECT_EQ(button.styleSheet().toStdString(), e.style);
        }
        // The icon came with record 2. Record 0 brings none, so it is still there after the wrap.
        EXPECT_FALSE(button.icon().isNull());
    });
}

TEST(CustomizeWidget, WheelDoesNotChangeValueControlsUntilAllowed)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The middle one of three entries leaves room to move either way, so a refused wheel
        // cannot be confused with a list already at its end.
        auto fill = [](QComboBox* combo) {
            combo->addItems({"a", "b", "c"});
            combo->setCurrentIndex(1);
        };
        // Each stock widget is a control: it shows that the same event does move an ordinary Qt
        // widget, which gives meaning to the custom widget staying put.
        QComboBox plainCombo;
        fill(&plainCombo);
        CComboBox combo;
        fill(&combo);
        CFontComboBox fonts;
        fonts.addFonts({"Sans", "Serif", "Mono"});
        fonts.setCurrentIndex(1);
        QSlider plainSlider(Qt::Horizontal);
        CSlider slider(Qt::Horizontal);
        QSpinBox plainSpin;
        CSpinBox spin;
        QDoubleSpinBox plainDouble;
        CDoubleSpinBox doubleSpin;
        for (QAbstractSlider* s : std::initializer_list<QAbstractSlider*>{&plainSlider, &slider}) {
            s->setRange(0, 100);
            s->setValue(50);
        }
        for (QSpinBox* s : {&plainSpin, static_cast<QSpinBox*>(&spin)}) {
            s->setRange(0, 100);
            s->setValue(50);
        }
        for (QDoubleSpinBox* s : {static_cast<QDoubleSpinBox*>(&plainDouble), static_cast<QDoubleSpinBox*>(&doubleSpin)}) {
            s->setRange(0, 100);
            s->setValue(50);
        }

        // The value is a function because it has to be read again after the event; returning
        // double lets indexes, integers and doubles share one column.
        const struct {
            const char* name;
            QWidget* widget;
            std::function<double()> value;
            bool stockMoves;
        } cases[] = {
            {"stock combo box", &plainCombo, [&] { return plainCombo.currentIndex(); }, true},
            {"CComboBox", &combo, [&] { return combo.currentIndex(); }, false},
            {"CFontComboBox", &fonts, [&] { return fonts.currentIndex(); }, false},
            {"stock slider", &plainSlider, [&] { return plainSlider.value(); }, true},
            {"CSlider", &slider, [&] { return slider.value(); }, false},
            {"stock spin box", &plainSpin, [&] { return plainSpin.value(); }, true},
            {"CSpinBox", &spin, [&] { return spin.value(); }, false},
            {"stock double spin box", &plainDouble, [&] { return plainDouble.value(); }, true},
            {"CDoubleSpinBox", &doubleSpin, [&] { return doubleSpin.value(); }, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            c.widget->resize(120, 30);
            const double before = c.value();
            Wheel(c.widget);
            EXPECT_EQ(c.value() != before, c.stockMoves);
        }

        combo.setWheelEvent(true);
        fonts.setWheelEvent(true);
        slider.setWheelEvent(true);
        // The entries are picked by position: 1 is CComboBox, 2 CFontComboBox and 4 CSlider, the
        // three that were just allowed. Adding or moving rows in the table means changing these
        // indexes.
        for (const auto& c : {cases[1], cases[2], cases[4]}) {
            SCOPED_TRACE(std::string(c.name) + " allowed");
            const double before = c.value();
            Wheel(c.widget);
            EXPECT_NE(c.value(), before);
        }
    });
}

TEST(CustomizeWidget, StopwatchLeavesPausedTimeOutThroughTheClockSeam)
{
    RunInChild([](const QString&) {
        MakeApplication();
        qint64 now = 1700000000000;
        // The clock is set for the class, not for one watch, and reads the local now. Time
        // therefore moves just where the test adds to it.
        CTimerTime::setClock([&now] { return now; });
        CTimerTime watch;
        QSignalSpy seconds(&watch, &CTimerTime::signal_timeoutS);
        QSignalSpy millis(&watch, &CTimerTime::signal_timeoutM);
        // Calls the slot by name instead of waiting for the real timer. Nothing in this test runs
        // the event loop, so these calls are the source of the ticks.
        auto tick = [&] { ASSERT_TRUE(QMetaObject::invokeMethod(&watch, "timerEvent")); };

        // The clock moves on by 1500, then 2000 while paused, then 1600. The watch must show 1500
        // at the first tick and 1500 + 1600 = 3100 at the second, and the whole seconds are cut
        // off, not rounded, to 1 and 3.
        watch.start(1000);
        now += 1500;
        tick();
        watch.pause();
        now += 2000;
        watch.resume();
        now += 1600;
        tick();
        // One tick gives one signal of each kind. The count is checked before the entries are
        // indexed.
        ASSERT_EQ(seconds.count(), 2);
        EXPECT_EQ(seconds.at(0).at(0).toLongLong(), 1);
        EXPECT_EQ(millis.at(0).at(0).toLongLong(), 1500);
        EXPECT_EQ(seconds.at(1).at(0).toLongLong(), 3) << "the two paused seconds count";
        EXPECT_EQ(millis.at(1).at(0).toLongLong(), 3100);
        EXPECT_EQ(watch.timeMillisecond(), 3100);

        // Setting the time moves the base of a running watch: 10 seconds plus the next 500
        // milliseconds gives 10500.
        watch.setCurrentTimeS(10);
        EXPECT_EQ(watch.timeSecond(), 10);
        now += 500;
        tick();
        EXPECT_EQ(watch.timeMillisecond(), 10500);
        watch.stop();
        EXPECT_EQ(watch.timeMillisecond(), 0);
        // The clock function refers to now, which ends with this block, so it is taken out of the
        // class before that.
        CTimerTime::setClock(nullptr);
    });
}

TEST(CustomizeWidget, HotKeyModeCapturesCombinationsOnly)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CStyledLineEdit edit("old", nullptr);
        edit.setHotKeyEdit(true);
        QSignalSpy keys(&edit, &CStyledLineEdit::signal_HotKey);
        // Every press emits, even one that is not accepted: a lone letter or a lone modifier
        // reports the old text again. A listener therefore cannot take the signal itself as proof
        // of a change.
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* emitted;
            const char* text;
        } cases[] = {
            {"S alone", Qt::Key_S, Qt::NoModifier, "old", "old"},
            {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, "old", "old"},
            {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "Ctrl+S", "Ctrl+S"},
            {"Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+A", "Ctrl+Shift+A"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The text is put back first and the spy cleared after it, so the count below covers
            // the key press alone.
            edit.setText("old");
            keys.clear();
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
            QApplication::sendEvent(&edit, &press);
            ASSERT_EQ(keys.count(), 1);
            EXPECT_EQ(keys.at(0).at(0).toString().toStdString(), c.emitted);
            EXPECT_EQ(edit.text().toStdString(), c.text);
        }
        // Out of hot key mode the field takes typed text again and emits no hot key.
        edit.setHotKeyEdit(false);
        keys.clear();
        edit.setText("");
        QTest::keyClick(&edit, Qt::Key_S);
        EXPECT_EQ(keys.count(), 0);
        EXPECT_EQ(edit.text(), "s");
    });
}

TEST(CustomizeWidget, ListReleaseOnBlankSpaceClearsOrReportsNullItem)
{
    RunInChild([](const QString&) {
        MakeApplication();
        for (bool clear : {true, false}) {
            SCOPED_TRACE(clear ? "clear on blank click" : "flag off");
            CListWidget list;
            list.resize(200, 300);
            list.addItems({"one", "two"});
            list.show();
            list.setCurrentRow(0);
            list.setClickBlankClear(clear);
            QSignalSpy unchecked(&list, &CListWidget::signal_unCheckedItem);
            // The raw pointers are recorded because a null item is one of the expected results.
            std::vector<QListWidgetItem*> selected;
            QObject::connect(&list, &CListWidget::signal_selectedItem,
                [&selected](QListWidgetItem* item) { selected.push_back(item); });
            // The list is 300 high and holds two short rows, so y = 280 lies below them on blank
            // space. A release alone is sent, with no press before it.
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 280));
            // With the flag on, the selection goes and the unchecked signal comes once, with no
            // selected signal. With it off the selection stays, and the selected signal still
            // comes but carries null, so its receivers must handle a null item.
            EXPECT_EQ(unchecked.count(), clear ? 1 : 0);
            EXPECT_EQ(list.selectedItems().isEmpty(), clear);
            ASSERT_EQ(selected.size(), clear ? 0u : 1u);
            if (!clear) {
                EXPECT_EQ(selected[0], nullptr);
            }
        }
    });
}

TEST(CustomizeWidget, StackedLayoutIgnoresLayoutsItNeverAdded)
{
    RunInChild([](const QString&) {
        MakeApplication();
        QWidget host;
        auto* stack = new CStackedLayout(&host);
        auto* first = new QVBoxLayout();
        auto* second = new QVBoxLayout();
        // This layout lives on the test's own stack and is not handed to the stacked layout, which
        // must therefore neither adopt nor delete it.
        QVBoxLayout stranger;
        stack->addLayout(first);
        stack->addLayout(second);
        stack->setCurrentLayout(second);
        EXPECT_EQ(stack->currentLayout(), second);
        // Both calls with the unknown layout are ignored: the second page stays current and the
        // count stays at 2.
        stack->setCurrentLayout(&stranger);
        EXPECT_EQ(stack->currentLayout(), second);
        stack->removeLayout(&stranger);
        EXPECT_EQ(stack->count(), 2);
        // Each added layout sits in a page widget made for it. The pointer is fetched before the
        // removal, as the lookup gives null afterwards.
        QWidget* page = stack->layoutWidget(first);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->layout(), first);
        stack->removeLayout(first);
        EXPECT_EQ(stack->count(), 1);
        EXPECT_EQ(stack->layoutWidget(first), nullptr);
        // Removing a layout takes the page out without deleting it, so the test deletes it, and
        // its layout goes with it.
        delete page;
    });
}

TEST(CustomizeWidget, LabelLeftBeforeOneSecondGivesNoTimedHover)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CLabel label("banner", nullptr);
        QSignalSpy entered(&label, &CLabel::signal_enterEvent);
        QSignalSpy left(&label, &CLabel::signal_leaveEvent);
        QSignalSpy timed(&label, &CLabel::signal_timeEnter);
        QSignalSpy clicked(&label, &CLabel::clicked);
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &enter);
        // The label is left after 900 of the 1000 milliseconds. The further 250 bring the total to
        // 1150, past the point where a timer that was not stopped would have fired.
        QTest::qWait(900);
        QApplication::sendEvent(&label, &leave);
        QTest::qWait(250);
        EXPECT_EQ(entered.count(), 1);
        EXPECT_EQ(left.count(), 1);
        EXPECT_EQ(timed.count(), 0);

        // A second visit has to start the wait afresh, so the timed signal is due after about one
        // second, well within the 1500 allowed.
        QApplication::sendEvent(&label, &enter);
        EXPECT_TRUE(timed.wait(1500));
        // The click is reported on the press, without a release, and the right button counts too.
        QTest::mousePress(&label, Qt::RightButton);
        EXPECT_EQ(clicked.count(), 1);
    });
}

TEST(CustomizeWidget, FocusLostByMouseClearsTheSelectionButTabKeepsIt)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Clearing needs both the flag and a loss of focus by mouse. The second and third rows
        // each take one of the two away.
        const struct {
            const char* name;
            Qt::FocusReason reason;
            bool flag;
            bool cleared;
        } cases[] = {
            {"mouse, flag on", Qt::MouseFocusReason, true, true},
            {"tab, flag on", Qt::TabFocusReason, true, false},
            {"mouse, flag off", Qt::MouseFocusReason, false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CListWidget list;
            list.addItems({"one", "two"});
            list.setCurrentRow(1);
            list.setFocusOutClear(c.flag);
            QSignalSpy unchecked(&list, &CListWidget::signal_unCheckedItem);
            // The event is sent directly, so the test does not depend on the list really holding
            // the focus.
            QFocusEvent event(QEvent::FocusOut, c.reason);
            QApplication::sendEvent(&list, &event);
            EXPECT_EQ(list.selectedItems().isEmpty(), c.cleared);
            // The signal goes with an actual clearing; when the selection is kept it must not be
            // emitted.
            EXPECT_EQ(unchecked.count(), c.cleared ? 1 : 0);
        }
    });
}
