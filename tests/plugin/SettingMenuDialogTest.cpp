// The settings dialog: stored options and limits, confirm, cancel, close and Escape, the limits reaching the
// template scan, and the language choice.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/GlobalSettingModel.h"
#include "Model/TemplateValidCheck.h"
#include "PluginTestSupport.h"
#include "TranslationsHelper.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"
#include "View/SettingMenuDialog.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;

namespace {

// Works the settings dialog through its own widgets and compares three things: what the widgets
// show, what the getters return and what the store holds. Stored values fill the widgets of a new
// dialog, edits reach the getters at once, and only confirming writes them to the store; leaving
// in another way brings the stored values back. Each test runs in a child process and makes the
// application before any widget. The last two tests use the shared dialog, which the menu entry
// opens and whose confirmed limits go to the template scan.
QSettings* Store()
{
    return GlobalSettingModel::Settings();
}

// The five export-option boxes, checked or not, as a bit set of the bits they stand for.
int CheckedExportBits(const BasicSettingWidget& page)
{
    // The boxes give 1, 4, 8 and 16. Bit 2 has no box, so this sum differs from getJXAttrNum,
    // which includes it: with the first three ticked this returns 13 and the getter 15.
    return (page.groupSizeCheckBox->isChecked() ? 1 : 0) | (page.oldMaskCheckBox->isChecked() ? 4 : 0)
        | (page.durationFieldsCheckBox->isChecked() ? 8 : 0) | (page.noOriginFileCheckBox->isChecked() ? 16 : 0);
}

} // namespace

TEST(SettingMenuDialog, FreshStoreGivesDefaultsAndWritesNothing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingMenuDialog dialog;
        const BasicSettingWidget* basic = dialog.basicSetting();
        // No box is ticked, yet the value is 2, because bit 2 is part of it regardless of the
        // boxes.
        EXPECT_EQ(basic->getJXAttrNum(), 2);
        EXPECT_EQ(basic->getRenderAttrNum(), 0);
        EXPECT_EQ(dialog.checkSetting()->getWidth(), 4096);
        EXPECT_EQ(dialog.checkSetting()->getHeight(), 4096);
        EXPECT_EQ(dialog.checkSetting()->widthSpinBox->value(), 4096);
        EXPECT_FALSE(basic->oitCheckBox->isChecked());
        EXPECT_EQ(CheckedExportBits(*basic), 0);
        EXPECT_FALSE(basic->noOriginFileCheckBox->isEnabled());
        EXPECT_EQ(basic->languageComboBox->currentIndex(), 0);
        // Building the dialog and reading its defaults must not save them; the store stays without
        // any key under user/.
        EXPECT_TRUE(Store()->allKeys().filter("user/").isEmpty()) << Store()->allKeys().join(",").toStdString();
    });
}

TEST(SettingMenuDialog, StoredExportBitsReadBackWithBitTwoAdded)
{
    struct Case {
        int stored;
        int read;
    };
    // The getter returns the stored value with bit 2 set: 0 gives 2, 16 gives 16 + 2 = 18, and 13,
    // which is 1 + 4 + 8, gives 15.
    for (const Case& c : {Case{0, 2}, Case{16, 18}, Case{13, 15}}) {
        RunInChild([c](const QString&) {
            MakeApplication();
            SettingsSandbox settings;
            // The store is filled before the dialog is built, and the dialog is never shown here,
            // so the values have to reach the widgets without a show.
            settings.set("user/JXAttrSettings", c.stored);
            settings.set("user/AttrSettings", 1);
            settings.set("user/SizeWidthSettings", 1920);
            settings.set("user/SizeHeightSettings", 1080);
            SettingMenuDialog dialog;
            const BasicSettingWidget* basic = dialog.basicSetting();
            EXPECT_EQ(basic->getJXAttrNum(), c.read) << c.stored;
            // The boxes show the stored bits exactly; the added bit 2 appears only in the getter's
            // value.
            EXPECT_EQ(CheckedExportBits(*basic), c.stored) << c.stored;
            EXPECT_TRUE(basic->oitCheckBox->isChecked());
            EXPECT_EQ(basic->getRenderAttrNum(), 1);
            EXPECT_EQ(dialog.checkSetting()->getWidth(), 1920);
            EXPECT_EQ(dialog.checkSetting()->heightSpinBox->value(), 1080);
            // The origin-file box shows the stored bit but cannot change it.
            EXPECT_FALSE(basic->noOriginFileCheckBox->isEnabled());
        });
    }
}

TEST(SettingMenuDialog, ConfirmTellsThenStoresAndHides)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingMenuDialog dialog;
        dialog.show();
        BasicSettingWidget* basic = dialog.basicSetting();
        // Both boxes start unticked, so one click turns each on. The old-mask box is bit 4, which
        // takes the export value from 2 to 6.
        basic->oldMaskCheckBox->click();
        basic->oitCheckBox->click();
        dialog.checkSetting()->widthSpinBox->setValue(2000);
        // Readers see the changes before they are confirmed.
        EXPECT_EQ(basic->getJXAttrNum(), 6);
        EXPECT_EQ(basic->getRenderAttrNum(), 1);
        EXPECT_EQ(dialog.checkSetting()->getWidth(), 2000);
        EXPECT_FALSE(Store()->contains("user/JXAttrSettings"));

        // Answers the box itself, noting what the store held while it was shown.
        QString title, text;
        // Starts as true so that the false expected below can come only from the probe having seen
        // the box.
        bool storedWhileShown = true;
        QTimer probe;
        // The click on confirm does not return while the message box is open, so the box has to be
        // answered from a timer that fires inside the box's own event loop.
        probe.setInterval(2);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // The empty title marks that no box has been recorded yet, so later ticks leave
                // the first box's title and text alone.
                if (box && box->isVisible() && title.isEmpty()) {
                    title = box->windowTitle();
                    text = box->text();
                    // Read before OK is clicked, since the settings are written once the box is
                    // dismissed.
                    storedWhileShown = Store()->contains("user/JXAttrSettings");
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        probe.start();
        dialog.confirmButton->click();
        probe.stop();
        EXPECT_EQ(title, "Point Box");
        EXPECT_EQ(text, "Settings will take effect after reloading");
        EXPECT_FALSE(storedWhileShown);
        EXPECT_EQ(Store()->value("user/JXAttrSettings").toInt(), 6);
        EXPECT_EQ(Store()->value("user/AttrSettings").toInt(), 1);
        EXPECT_EQ(Store()->value("user/SizeWidthSettings").toInt(), 2000);
        // The height was never edited, yet it is stored as well: a missing key would read as 0
        // here, not 4096.
        EXPECT_EQ(Store()->value("user/SizeHeightSettings").toInt(), 4096);
        EXPECT_FALSE(dialog.isVisible());
    });
}

TEST(SettingMenuDialog, CancelCloseAndEscapeRestoreStoredValues)
{
    enum Way { kCancel, kClose, kEscape };
    for (const Way way : {kCancel, kClose, kEscape}) {
        RunInChild([way](const QString&) {
            MakeApplication();
            SettingsSandbox settings;
            // Stored without bit 2, so the dialog reads it as 8 + 2 = 10.
            settings.set("user/JXAttrSettings", 8);
            settings.set("user/SizeHeightSettings", 720);
            SettingMenuDialog dialog;
            dialog.show();
            BasicSettingWidget* basic = dialog.basicSetting();
            // Stored as 8, the duration box is ticked and this click clears it; the next one sets
            // bit 1. With bit 2 added the value becomes 1 + 2 = 3.
            basic->durationFieldsCheckBox->click();
            basic->groupSizeCheckBox->click();
            dialog.checkSetting()->heightSpinBox->setValue(100);
            EXPECT_EQ(basic->getJXAttrNum(), 3);
            if (way == kClose) {
                EXPECT_TRUE(dialog.close());
            } else if (way == kEscape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.cancelButton->click();
            }
            EXPECT_FALSE(dialog.isVisible());
            // The same dialog object is read again after it was hidden, so leaving it must reset
            // the widgets and not rely on a new dialog being built.
            EXPECT_EQ(basic->getJXAttrNum(), 10) << way;
            EXPECT_TRUE(basic->durationFieldsCheckBox->isChecked());
            EXPECT_FALSE(basic->groupSizeCheckBox->isChecked());
            EXPECT_EQ(dialog.checkSetting()->getHeight(), 720);
            EXPECT_EQ(dialog.checkSetting()->heightSpinBox->value(), 720);
            // Still 8 and not 10: going back to the stored values does not write the added bit 2
            // into the store.
            EXPECT_EQ(Store()->value("user/JXAttrSettings").toInt(), 8);
        });
    }
}

// The language is stored when the dialog is confirmed, never on a mere choice: Cancel, Escape and closing keep
// the stored one (and show it again). Once confirmed, what is built from then on, the signed-in menus with their
// Chinese-only entries, is in the chosen language, and the box says that the windows already open change at the
// next start.
TEST(SettingMenuDialog, LanguageIsStoredOnlyWhenConfirmedAndWhatIsBuiltThenIsInIt)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;
        Fennick::InstallTranslators();
        SettingMenuDialog dialog;
        dialog.show();
        // Collects the message boxes from here on, so that the confirm clicks below can return and
        // the boxes can be counted afterwards.
        MessageBoxCatcher boxes;
        for (const char* way : {"cancel", "escape", "close"}) {
            SCOPED_TRACE(way);
            // Each way out hides the dialog, so every round has to show it again before making a
            // choice.
            dialog.show();
            dialog.basicSetting()->languageComboBox->setCurrentIndex(1);
            EXPECT_TRUE(boxes.boxes().empty()) << "a choice alone asks nothing";
            if (QString(way) == "cancel") {
                dialog.cancelButton->click();
            } else if (QString(way) == "escape") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                EXPECT_TRUE(dialog.close());
            }
            EXPECT_FALSE(Store()->contains("user/UILanguage"));
            // The list must go back to the stored language; otherwise a later confirm would store
            // a choice that had been dropped.
            EXPECT_EQ(dialog.basicSetting()->languageComboBox->currentIndex(), 0);
            EXPECT_FALSE(Fennick::IsChinese());
        }
        EXPECT_TRUE(boxes.boxes().empty());

        dialog.show();
        dialog.basicSetting()->languageComboBox->setCurrentIndex(1);
        dialog.confirmButton->click();
        EXPECT_EQ(Store()->value("user/UILanguage").toInt(), 1);
        // Changing the language adds a box of its own to the one that every confirm shows, and it
        // comes first.
        ASSERT_EQ(boxes.boxes().size(), 2u);
        // Already in the new language.
        EXPECT_EQ(boxes.boxes()[0].title, QCoreApplication::translate("Language", "Change Language"));
        // The comparison above would also hold if neither side were translated, so the title is
        // checked for being Chinese as well.
        EXPECT_TRUE(PluginTest::ReadsAsChinese(boxes.boxes()[0].title)) << boxes.boxes()[0].title.toStdString();
        EXPECT_EQ(boxes.boxes()[0].text,
            QCoreApplication::translate("Language",
                "The new language is used for what opens from now on; the windows already open change at the "
                "next start."));
        // Made only after the confirm, because the new language applies to what is built from then
        // on.
        MainMenuBar menus;
        menus.setupMenu(true);
        QStringList titles;
        for (QAction* action : menus.actions()) {
            titles << action->text();
        }
        ASSERT_EQ(titles.size(), 5) << titles.join(", ").toStdString() << ": the Chinese menus include the community";
        for (const QString& title : titles) {
            EXPECT_TRUE(PluginTest::ReadsAsChinese(title)) << title.toStdString();
        }
        // Confirming the language that is stored changes nothing and says nothing about it.
        boxes.clear();
        // The list still stands at the language just stored, so only the usual box is expected,
        // and its title must not be the language one.
        dialog.show();
        dialog.confirmButton->click();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].title, QCoreApplication::translate("Language", "Change Language"));
        // A new dialog has to pick the choice up from the store, not from the dialog that made it.
        SettingMenuDialog second;
        EXPECT_EQ(second.basicSetting()->languageComboBox->currentIndex(), 1);
    });
}

TEST(SettingMenuDialog, MenuEntryRunsTheSharedDialogModally)
{
    RunInChild([](const QString&) {
        HostStandIn::FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        A_Boolean handled = false;
        // Running the plug-in's first menu command is what brings up the main window, whose menu
        // is used below.
        ASSERT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        SettingMenuDialog* dialog = SettingMenuDialog::shared();
        // Repeated calls return the same object, so the dialog held here is the one the menu entry
        // opens.
        EXPECT_EQ(SettingMenuDialog::shared(), dialog);
        bool shownModally = false;
        // Queued before the signal is emitted, because the emit returns only after the modal
        // dialog has closed. The dialog's event loop runs this, and the click on cancel is what
        // ends that loop.
        QTimer::singleShot(0, [&] {
            shownModally = dialog->isVisible() && dialog->isModal();
            dialog->cancelButton->click();
        });
        emit window->mainMenu()->showSettings();
        // Would stay false if the emit had returned without running the dialog, since the queued
        // call would not have had its turn.
        EXPECT_TRUE(shownModally);
        EXPECT_FALSE(dialog->isVisible());
    });
}

TEST(SettingMenuDialog, OnlyConfirmedSizeLimitsAreHandedToTheScan)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;
        TemplateCheckInputs inputs;
        // Called before any dialog exists, so the limits have to come out at their defaults
        // without one.
        SettingMenuDialog::FillCheckLimits(inputs);
        EXPECT_EQ(inputs.maxWidth, 4096);
        EXPECT_EQ(inputs.maxHeight, 4096);
        SettingMenuDialog* dialog = SettingMenuDialog::shared();
        dialog->show();
        dialog->checkSetting()->widthSpinBox->setValue(300);
        dialog->checkSetting()->heightSpinBox->setValue(200);
        // The shared dialog already shows 300 x 200, but the scan must not see that. The page's
        // own getWidth differs here: it returns an edit before it is confirmed.
        SettingMenuDialog::FillCheckLimits(inputs);
        EXPECT_EQ(inputs.maxWidth, 4096) << "not confirmed yet";
        // Has to exist before the click, since confirming opens a message box that would otherwise
        // wait for an answer.
        MessageBoxCatcher boxes;
        dialog->confirmButton->click();
        // Refills the same inputs, so the limits from the earlier call must be overwritten and not
        // kept.
        SettingMenuDialog::FillCheckLimits(inputs);
        EXPECT_EQ(inputs.maxWidth, 300);
        EXPECT_EQ(inputs.maxHeight, 200);
    });
}
