// The composition-creation dialog of editing-module templates: its sizes by kind and ratio, and the checks and
// creation it runs from the host's idle calls over the in-memory host.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "View/EditSDK/EditSDKCreateCompDialog.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::EditSDKCreateCompDialog;
using NQVideoEngine::Fennick::GeneralEditSDKTemplateWidget;
using PluginTest::MessageBoxCatcher;
using PluginTest::PumpIdle;

namespace {

// The unsaved-project case compares the recorded scripts with this text by equality, so it has to
// match what the plug-in sends character for character.
const char kSaveScript[] = "(function JXSaveProject(){app.project.saveWithDialog();})();";

// The plug-in over a host whose project is saved in folder/project (or never saved); every host script is
// recorded and answered "OK".
struct CreationHost {
    // The checks here are EXPECT_ because the ASSERT_ macros return from the enclosing function,
    // which a constructor does not allow. The script handler is set before the plug-in is loaded,
    // so a script sent during loading is recorded too.
    CreationHost(const QString& folder, bool saved)
    {
        QString error;
        EXPECT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/module_preview.json", &error))
            << error.toStdString();
        projectFolder = folder + "/project";
        if (saved) {
            // Opening a file for writing creates the file but not its folders, so the folder has
            // to exist first.
            QDir().mkpath(projectFolder);
            QFile project(projectFolder + "/project.aep");
            EXPECT_TRUE(project.open(QIODevice::WriteOnly));
            host.project().path = projectFolder + "/project.aep";
        } else {
            // An empty path is what makes the project count as unsaved. projectFolder keeps its
            // value but is not created on disk, so listing it later gives an empty list.
            host.project().path.clear();
        }
        // The handler captures this, so the object has to stay where it was built: after a copy or
        // move the scripts would still go to the first object's list.
        host.setScriptHandler([this](const std::string& script, std::string* result) {
            scripts.push_back(script);
            *result = "OK";
            return true;
        });
        EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
    }
    FakeHost host;
    QString projectFolder;
    // In the order the host received them; an empty list means that no script was run.
    std::vector<std::string> scripts;
};

// Runs the dialog for kind; act runs inside it once it is shown. The result of showFor.
int RunFor(EditSDKCreateCompDialog& dialog, int kind, const std::function<void()>& act)
{
    // showFor does not return until the dialog is closed, so act has to be queued beforehand and
    // runs from the dialog's own event loop. The captured references stay valid because this
    // function is still waiting in showFor at that time. With the dialog as context, the call is
    // dropped if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&] {
        act();
        // act may have closed the dialog itself. If it did not, closing it here lets showFor
        // return, so a failed expectation does not leave the test waiting.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    return dialog.showFor(kind);
}

// Types the name and presses Return inside the dialog.
void CreateWithName(
    EditSDKCreateCompDialog& dialog, int kind, const QString& name, const std::function<void()>& before = [] {})
{
    // Return ends the dialog with Rejected even when a creation was asked for, so the result says
    // nothing about the outcome. Callers have to run idle calls and then look at the boxes,
    // scripts and files.
    EXPECT_EQ(RunFor(dialog, kind,
                  [&] {
                      // Runs while the dialog is open and before the name is typed; the creation
                      // test chooses its ratio here.
                      before();
                      dialog.nameEdit()->setText(name);
                      QTest::keyClick(&dialog, Qt::Key_Return);
                      // Checked inside the callback, since RunFor closes a dialog that is still
                      // open and would hide a Return key that did nothing.
                      EXPECT_FALSE(dialog.isVisible());
                  }),
        QDialog::Rejected);
}

} // namespace

TEST(CreateCompDialog, RatioRowAndSizeFollowTheKindAndTheCheckedRatio)
{
    PluginTest::RunInChild([](const QString& folder) {
        CreationHost host(folder, true);
        EditSDKCreateCompDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "Create Template Comp");
        EXPECT_EQ(RunFor(dialog, 3,
                      [&] {
                          EXPECT_EQ(dialog.nameLabel()->text(), "Set a name for your Video Effect");
                          EXPECT_EQ(dialog.height(), 235);
                          EXPECT_TRUE(dialog.ratioButtons()[0]->isVisible());
                          EXPECT_TRUE(dialog.widthBox()->isVisible());
                          EXPECT_FALSE(dialog.widthBox()->isEnabled());
                          EXPECT_FALSE(dialog.heightBox()->isEnabled());
                          // The size before a ratio is clicked, which is why button 0 is not among
                          // the cases below.
                          EXPECT_EQ(dialog.widthBox()->value(), 500);
                          EXPECT_EQ(dialog.heightBox()->value(), 500);
                          struct Case {
                              // Index into ratioButtons, and also the value getRatio has to give
                              // while that button is checked.
                              int button;
                              int width;
                              int height;
                          };
                          // The shorter side is 540 in each case: 960x540 is 16:9, 540x720 is 3:4,
                          // 720x540 is 4:3 and 540x960 is 9:16. Each click changes the selection,
                          // so a size left over from the previous case would fail.
                          const Case cases[] = {{3, 960, 540}, {1, 540, 720}, {2, 720, 540}, {4, 540, 960}};
                          for (const Case& c : cases) {
                              QTest::mouseClick(dialog.ratioButtons()[c.button], Qt::LeftButton);
                              EXPECT_EQ(dialog.widthBox()->value(), c.width) << c.button;
                              EXPECT_EQ(dialog.heightBox()->value(), c.height) << c.button;
                              EXPECT_EQ(dialog.getRatio(), c.button);
                              // Looks at all five buttons, so a click has to check its own button
                              // and also clear the one before.
                              for (int i = 0; i < 5; ++i) {
                                  EXPECT_EQ(dialog.ratioButtons()[i]->isChecked(), i == c.button) << c.button;
                              }
                          }
                          QTest::keyClick(&dialog, Qt::Key_Escape);
                          EXPECT_FALSE(dialog.isVisible());
                      }),
            QDialog::Rejected);
        // A kind without a picture format of its own: no ratio row, 100 high, ratio 1_1 whatever is checked.
        EXPECT_EQ(RunFor(dialog, 7,
                      [&] {
                          EXPECT_EQ(dialog.nameLabel()->text(), "Set a name for your Text Style");
                          EXPECT_EQ(dialog.height(), 100);
                          EXPECT_FALSE(dialog.ratioButtons()[0]->isVisible());
                          EXPECT_FALSE(dialog.widthBox()->isVisible());
                          // Button 4 was the last one clicked when this same dialog was shown for
                          // kind 3, yet the ratio reported for kind 7 is 0.
                          EXPECT_EQ(dialog.getRatio(), 0);
                      }),
            QDialog::Rejected);
        // Gives a task queued by the dialog the chance to run. Both showings were cancelled, so no
        // script may follow.
        PumpIdle(host.host, 2);
        EXPECT_TRUE(host.scripts.empty());
    });
}

// Each case breaks one precondition and presses Return. The dialog must close without a box, and
// the refusal must come from the idle calls that follow.
TEST(CreateCompDialog, EachRefusalShowsItsBoxAfterTheDialogClosedAndCreatesNothing)
{
    struct Case {
        const char* name;
        bool saved;
        int kind;
        const char* compName;
        const char* title;
        const char* text;
        std::vector<std::string> scripts;
    };
    // Apart from the condition under test, each case is given what it needs: the unsaved project
    // has a name, and the filter has both a name and a saved project. The effect counts as missing
    // because this test does not install it in the fake host.
    const Case cases[] = {
        {"empty name", true, 66, "", "Name Missing", "Please set a name for your comp first!", {}},
        {"unsaved project", false, 66, "Clip", "Unable to create", "Please save your After Effects project first!",
            {kSaveScript}},
        {"filter without the look-up effect", true, 2, "Look", "Effect Missing",
            "Please install 'JX Look Up Image' plugin first!", {}},
    };
    for (const Case& c : cases) {
        PluginTest::RunInChild([&](const QString& folder) {
            SCOPED_TRACE(c.name);
            CreationHost host(folder, c.saved);
            MessageBoxCatcher boxes;
            EditSDKCreateCompDialog dialog;
            CreateWithName(dialog, c.kind, c.compName);
            // Return has closed the dialog but no idle call has come yet, so the check must still
            // be waiting.
            EXPECT_TRUE(boxes.boxes().empty());
            PumpIdle(host.host, 4);
            // Exactly one box after four idle calls: a check that stayed queued and ran again
            // would add a second one.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, c.title);
            EXPECT_EQ(boxes.boxes()[0].text, c.text);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes()[0].buttons, QStringList{"OK"});
            // The unsaved project is the one case that sends a script. The handler answers "OK"
            // without setting a path, so the project is still unsaved afterwards and the box
            // follows.
            EXPECT_EQ(host.scripts, c.scripts);
            EXPECT_TRUE(QDir(host.projectFolder).entryList({"JX_*"}, QDir::Files).isEmpty());
        });
    }
}

// A creation is recognised by two traces: one script sent to the host, and one still picture in
// the project folder whose name and size depend on kind and ratio.
TEST(CreateCompDialog, CreateRunsTheBuilderOfTheKindWithTheChosenRatio)
{
    struct Case {
        int kind;
        int ratioButton;
        const char* picture;
        int width;
        int height;
    };
    // A video animation after choosing 9:16 starts from the 540x960 still; a sticker has no ratio.
    const Case cases[] = {{4, 4, "JX_video1_Move_", 540, 960}, {3, 3, "JX_video1_Move_", 960, 540},
        {66, 3, "JX_sticker_Move_", 318, 318}, {2, 0, "JX_lookup_Move_", 512, 512}};
    for (const Case& c : cases) {
        PluginTest::RunInChild([&](const QString& folder) {
            SCOPED_TRACE(c.kind);
            // Installed effects belong to the FakeHost class and not to one host, so this can come
            // before the host is built and is undone at the end of the case. The filter, kind 2,
            // is refused without it.
            FakeHost::installEffect("JX_Look_Up_Image");
            CreationHost host(folder, true);
            MessageBoxCatcher boxes;
            EditSDKCreateCompDialog dialog;
            CreateWithName(dialog, c.kind, "Move", [&] {
                // A kind that hides the ratio row gets no click, so the ratioButton of such a case
                // has no effect.
                if (dialog.ratioButtons()[c.ratioButton]->isVisible()) {
                    QTest::mouseClick(dialog.ratioButtons()[c.ratioButton], Qt::LeftButton);
                }
            });
            PumpIdle(host.host, 3);
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(host.scripts.size(), 1u);
            const QStringList pictures
                = QDir(host.projectFolder).entryList({QString(c.picture) + "*.png"}, QDir::Files);
            // Stops here if the count is wrong, because pictures[0] is read next. The pattern ends
            // in a wildcard since the file name goes on after the typed name "Move".
            ASSERT_EQ(pictures.size(), 1) << QDir(host.projectFolder).entryList().join(",").toStdString();
            const QImage image(host.projectFolder + "/" + pictures[0]);
            EXPECT_EQ(image.size(), QSize(c.width, c.height));
            FakeHost::clearInstalledEffects();
        });
    }
}

// Return leaves a task for the host's idle call, and the dialog can be deleted before that call
// arrives. The task must then end quietly and not touch the dialog.
TEST(CreateCompDialog, TasksOfADialogDeletedBeforeTheIdleCallDoNothing)
{
    PluginTest::RunInChild([](const QString& folder) {
        CreationHost host(folder, true);
        MessageBoxCatcher boxes;
        {
            auto* dialog = new EditSDKCreateCompDialog;
            // The empty name makes the silence below meaningful: with the dialog alive, this input
            // brings up the "Name Missing" box.
            CreateWithName(*dialog, 66, "");
            delete dialog;
        }
        PumpIdle(host.host, 3);
        EXPECT_TRUE(boxes.boxes().empty());

        // The page replaces its dialog at the next request; the first one's check then finds it gone.
        GeneralEditSDKTemplateWidget page(66, nullptr);
        // createTemplateComp blocks while its dialog is open, so the input is queued first. The
        // page's dialog is reached as the active modal widget.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<EditSDKCreateCompDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->nameEdit()->setText("First");
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(page.createTemplateComp(), QDialog::Rejected);
        // The second dialog is cancelled, so it asks for no creation and whatever appeared later
        // would come from the first one.
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(page.createTemplateComp(), QDialog::Rejected);
        // Objects given to deleteLater are deleted when this event is delivered. Sending it here
        // makes sure that the replaced dialog is gone before the idle calls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PumpIdle(host.host, 3);
        EXPECT_TRUE(boxes.boxes().empty());
        // For a living dialog of kind 66 with a name and a saved project, the creation would have
        // sent one script.
        EXPECT_TRUE(host.scripts.empty());
    });
}
