// The export dialog: the path checks, the SDK choice, and which folder is remembered.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/ExportDialog.h"
#include "View/FileDialogs.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;

namespace {

// The settings object behind GlobalSettingModel, which the tests read directly to see whether the
// dialog stored a folder under kExportFolderKey.
QSettings* Store()
{
    return GlobalSettingModel::Settings();
}

} // namespace

// Types each path, clicks the export button while showExportDialog() is running, then compares the
// message box, the signal and the dialog's result. Every case makes its own RunInChild call, with
// a new application and dialog.
TEST(ExportDialog, ConfirmChecksThePathBeforeEmitting)
{
    struct Case {
        const char* name;
        const char* title; // empty: the export is emitted
        const char* text;
    };
    const Case cases[] = {
        {"", "Export warning", "The path can not be empty!"},
        {"file.txt", "Export error", "This folder does not exist!"},
        {"missing", "Export error", "This folder does not exist!"},
        {"out", "", ""},
    };
    for (const Case& c : cases) {
        RunInChild([c](const QString& temp) {
            MakeApplication();
            ASSERT_TRUE(QDir(temp).mkpath("out"));
            // A plain file exists at this path, so the case shows that existing is not enough: the
            // path has to be a folder.
            QFile file(temp + "/file.txt");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ExportDialog dialog;
            QSignalSpy exported(&dialog, &ExportDialog::sig_Export);
            // The empty case has to stay an empty string. Joined like the others it would become
            // temp + "/", an existing folder, and the check for an empty path would not be
            // reached.
            const QString path = QString(c.name).isEmpty() ? QString() : temp + "/" + c.name;
            dialog.pathEdit->setText(path);
            // Neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a result that was never
            // set can't pass.
            int result = -1;
            MessageBoxCatcher boxes;
            // Queued before the dialog is shown, because the click has to happen while
            // showExportDialog() is still running its event loop.
            QTimer::singleShot(0, [&] { dialog.exportButton->click(); });
            // A refused path leaves the dialog open, so something has to end showExportDialog().
            // After an accepted export the dialog is already hidden and is left alone.
            QTimer::singleShot(500, [&] {
                if (dialog.isVisible())
                    dialog.reject();
            });
            result = dialog.showExportDialog();
            if (QString(c.title).isEmpty()) {
                EXPECT_TRUE(boxes.boxes().empty());
                ASSERT_EQ(exported.size(), 1);
                EXPECT_EQ(exported[0][0].toString(), path);
                // The value of sdk3Radio, which is the choice checked in a new dialog.
                EXPECT_EQ(exported[0][1].toInt(), 1);
                EXPECT_EQ(result, QDialog::Accepted);
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
                EXPECT_EQ(boxes.boxes()[0].title, c.title);
                EXPECT_EQ(boxes.boxes()[0].text, c.text);
                EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
                EXPECT_TRUE(exported.isEmpty());
                // The dialog stayed open until the test closed it.
                EXPECT_EQ(result, QDialog::Rejected);
            }
            // A typed path is never remembered.
            EXPECT_FALSE(Store()->contains(ExportDialog::kExportFolderKey));
        });
    }
}

TEST(ExportDialog, ChosenSdkOptionGivesItsValue)
{
    // Calls exportBtnEvent() directly on a dialog that is never shown. The path is an existing
    // folder, so the path checks let the signal through.
    RunInChild([](const QString& temp) {
        MakeApplication();
        // A pointer to member names the button without a dialog, since each pass of the loop
        // builds its own.
        struct Case {
            QRadioButton* ExportDialog::*radio;
            int value;
        };
        for (const Case& c : {Case{&ExportDialog::sdk2Radio, 0}, Case{&ExportDialog::sdk3Radio, 1},
                 Case{&ExportDialog::bothSdkRadio, 2}}) {
            ExportDialog dialog;
            EXPECT_TRUE(dialog.sdk3Radio->isChecked());
            (dialog.*c.radio)->click();
            dialog.pathEdit->setText(temp);
            QSignalSpy exported(&dialog, &ExportDialog::sig_Export);
            dialog.exportBtnEvent();
            ASSERT_EQ(exported.size(), 1);
            EXPECT_EQ(exported[0][1].toInt(), c.value);
        }
    });
}

TEST(ExportDialog, PickerRemembersTheFolderForTheNextDialog)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        {
            ExportDialog first;
            EXPECT_EQ(first.pathEdit->text(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            // A starting value the picker is not expected to receive, so the empty start folder
            // checked below proves that the picker was called.
            QString startSeen = "unset";
            QString caption;
            // Captured by reference, so assigning it later changes what the installed picker
            // returns. While empty it stands for a cancelled pick.
            QString answer;
            FileDialogs::SetFolderPicker([&](QWidget*, const QString& title, const QString& start) {
                caption = title;
                startSeen = start;
                return answer;
            });
            // A cancelled pick changes nothing.
            first.pathEdit->setText("typed");
            first.selectPathButton->click();
            EXPECT_EQ(caption, "Select output folder");
            // The start folder comes from the store and not from the edit field, which holds
            // "typed" at this point.
            EXPECT_EQ(startSeen, QString());
            EXPECT_EQ(first.pathEdit->text(), "typed");
            EXPECT_FALSE(Store()->contains(ExportDialog::kExportFolderKey));

            answer = temp + "/picked";
            first.selectPathButton->click();
            EXPECT_EQ(first.pathEdit->text(), answer);
            EXPECT_EQ(Store()->value(ExportDialog::kExportFolderKey).toString(), answer);
            first.selectPathButton->click();
            EXPECT_EQ(startSeen, answer);
            // The picker holds references to locals of this block, so it is replaced before they
            // go out of scope.
            FileDialogs::SetFolderPicker({});
        }
        // The first dialog is already destroyed, so the folder can reach this one only through the
        // settings.
        ExportDialog second;
        EXPECT_EQ(second.pathEdit->text(), temp + "/picked");
    });
}

TEST(ExportDialog, CancelClosesWithoutExporting)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        ExportDialog dialog;
        // A valid folder, so that a missing signal is due to the cancel button and not to a
        // refused path.
        dialog.pathEdit->setText(temp);
        QSignalSpy exported(&dialog, &ExportDialog::sig_Export);
        QTimer::singleShot(0, [&] { dialog.cancelButton->click(); });
        EXPECT_EQ(dialog.showExportDialog(), QDialog::Rejected);
        EXPECT_TRUE(exported.isEmpty());
        EXPECT_FALSE(dialog.isVisible());
    });
}

TEST(ExportProgressDialog, CountsTranscodesShowsTruncatedPercentAndStartsAgainWhenClosed)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExportProgressDialog dialog;
        EXPECT_EQ(dialog.titleLabel->text(), "Exporting");
        EXPECT_EQ(dialog.transcodeLabel->text(), "Transcoding progress");
        EXPECT_EQ(dialog.exportLabel->text(), "Export progress");
        EXPECT_EQ(dialog.transcodeBar->value(), 50);
        EXPECT_EQ(dialog.exportBar->value(), 50);
        EXPECT_EQ(dialog.totalTranscodeCount(), 0);
        EXPECT_EQ(dialog.currentTranscode(), -1);

        dialog.setTotalTranscodeCount(3);
        EXPECT_EQ(dialog.transcodeLabel->text(), "Transcoding0/3");
        dialog.startNewTranscode();
        dialog.startNewTranscode();
        EXPECT_EQ(dialog.transcodeLabel->text(), "Transcoding2/3");
        // Rounding would give 26 and 100. Truncating gives 25 and 99, so the bar doesn't show a
        // full export too early.
        dialog.currentTranscodeProgressChanged(0.259f);
        dialog.exportProgressChanged(0.999f);
        EXPECT_EQ(dialog.transcodeBar->value(), 25);
        EXPECT_EQ(dialog.exportBar->value(), 99);

        QSignalSpy cancelled(&dialog, &ExportProgressDialog::cancelExport);
        // The first pass closes with the cancel button, the second with reject(). Both reuse one
        // dialog, so the second also starts from the state the first left.
        for (int way = 0; way < 2; ++way) {
            dialog.show();
            // Moves both counters off their initial 0 and -1, so that the reset on closing can be
            // seen.
            dialog.setTotalTranscodeCount(2);
            dialog.startNewTranscode();
            if (way == 0)
                dialog.cancelButton->click();
            else
                dialog.reject();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.totalTranscodeCount(), 0) << way;
            EXPECT_EQ(dialog.currentTranscode(), -1);
        }
        EXPECT_EQ(cancelled.count(), 1) << "only the cancel button asks to cancel";
    });
}
