// The validation dialog, offscreen: records grouped by level and cause, captions and their colours, the
// buttons of each stage, and which signal each way of closing reports.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "PluginTestSupport.h"
#include "View/TemplateValidationDialog.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::RunInChild;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// A loaded plug-in (which makes the application) over the composition-set fixture, and a dialog whose
// reported are recorded as "continue N" and "cancel N".
struct DialogScene {
    // Loading the plug-in has to come before the dialog is built, since a Qt widget needs an
    // existing application. The connected lambdas hold this object's address, so a scene must stay
    // where it was constructed.
    DialogScene()
    {
        QString error;
        EXPECT_TRUE(host.loadProject(kFixtures + "/compositions.json", &error)) << error.toStdString();
        EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        TemplateCheckManager::shared()->clear(0);
        dialog = new TemplateValidationDialog(nullptr);
        QObject::connect(dialog, &TemplateValidationDialog::signal_btnEvent,
            [this](TemplateValidCheckType stage) { reported.push_back("continue " + std::to_string(stage)); });
        QObject::connect(dialog, &TemplateValidationDialog::signal_cancelBtnEvent,
            [this](TemplateValidCheckType stage) { reported.push_back("cancel " + std::to_string(stage)); });
    }
    ~DialogScene()
    {
        // The dialog is deleted by hand so that it goes while the host and the recording vectors
        // still exist; the members are destroyed only after this body.
        delete dialog;
        TemplateCheckManager::shared()->clear(0);
    }
    // Shows the dialog; while it runs, inspect() and then act() (which must close it) run once.
    void show(TemplateValidCheckType stage, const std::function<void()>& inspect, const std::function<void()>& act)
    {
        shownWith.clear();
        // The callback tells whether the dialog opens. The zero timer puts off the inspection
        // until the dialog's event loop runs and the window is visible. The lambdas capture by
        // reference, which relies on this call returning only after act() has closed the dialog.
        dialog->showValidationDialog(stage, [&](bool shown) {
            shownWith.push_back(shown);
            if (shown) {
                QTimer::singleShot(0, dialog, [&] {
                    EXPECT_TRUE(dialog->isVisible());
                    inspect();
                    act();
                });
            }
        });
    }
    // Each record goes into the scan group whatever its level. The dialog still sorts errors from
    // warnings, so the level comes from the record's type and not from this call. The tests pass a
    // new object and do not delete it.
    static void add(TemplateCheckBaseModel* record) { TemplateCheckManager::shared()->addCheck(kCheckGroupScan, record); }

    FakeHost host;
    TemplateValidationDialog* dialog = nullptr;
    std::vector<std::string> reported;
    // A vector and not a flag, so a comparison with {true} also proves that the callback ran
    // exactly once.
    std::vector<bool> shownWith;
};

QString Text(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString("<none>");
}

std::vector<QString> Captions(QTabWidget* tabs)
{
    std::vector<QString> out;
    for (int i = 0; i < tabs->count(); ++i) {
        out.push_back(tabs->tabText(i));
    }
    return out;
}

} // namespace

TEST(PluginValidationDialog, RecordsAreGroupedByLevelAndCauseAndShowRemindsTheHost)
{
    RunInChild([](const QString&) {
        DialogScene scene;
        // Composition 1, layer id 4 at index 3, and the effect at index 0 of its effect group. The
        // layer records are given the number 4, which is that index plus one.
        const std::string effectPath = "1:4-3$$4:ADBE Effect Parade$$0:XX Glow";
        scene.add(new AssetFormatCheckModel("clip.xyz", "2"));
        scene.add(new LayerTypeCheckModel("Main", "source1", 4, "1:4-3"));
        scene.add(new LayerBlendCheckModel("Main", "source1", 4, "1:4-3"));
        scene.add(new LayerEffectCheckModel("Main", "source1", 4, "Glow", effectPath));
        scene.add(new CompFpsIntCheckModel("Main", 29.97f, "1"));
        scene.add(new MotionTileSizeCheckModel("Main", "source1", 4, "1:4-3$$4:ADBE Effect Parade$$1:ADBE Tile"));
        TemplateValidationDialog* d = scene.dialog;
        scene.show(
            1,
            [&] {
                // Asset format, layer type, layer blend and layer effect are the four errors; the
                // non-integer frame rate and the motion tile size are the two warnings. The inner
                // tabs split the same records by cause, so their counts add up to the outer ones.
                EXPECT_EQ(Captions(d->tabs()), std::vector<QString>({"Error(4)", "Warning(2)"}));
                EXPECT_EQ(Captions(d->errorTabs()),
                    std::vector<QString>({"Item Error(1)", "Layer Error(2)", "Effect Error(1)"}));
                EXPECT_EQ(Captions(d->warningTabs()),
                    std::vector<QString>({"Item Warning(1)", "Layer Warning(0)", "Effect Warning(1)"}));
                EXPECT_EQ(d->tabs()->currentIndex(), 0);
                EXPECT_EQ(d->errorTabs()->currentIndex(), 0);
                EXPECT_EQ(d->warningTabs()->currentIndex(), 0);
                // The colour follows the count: a tab without records is grey, and one with
                // records takes the colour of its level, orange for warnings and red for errors.
                EXPECT_EQ(d->warningTabs()->tabBar()->tabTextColor(1), QColor(145, 145, 145));
                EXPECT_EQ(d->warningTabs()->tabBar()->tabTextColor(2), QColor(255, 165, 0));
                EXPECT_EQ(d->errorTabs()->tabBar()->tabTextColor(1), QColor(255, 0, 0));

                QTableWidget* items = d->table(kTemplateError, kCauseItem);
                // Fatal, because the cells of row 0 are dereferenced below. It leaves only the
                // inspect lambda, so act() still runs and closes the dialog instead of leaving the
                // test stuck in it.
                ASSERT_EQ(items->rowCount(), 1);
                EXPECT_EQ(items->columnCount(), 4);
                EXPECT_EQ(Text(items, 0, 0), "Asset format is not supported");
                EXPECT_EQ(items->item(0, 0)->foreground().color(), QColor(255, 0, 0));
                EXPECT_EQ(Text(items, 0, 1), "Asset [clip.xyz] format is currently not supported");
                // The record was given only the file name and the path "2", so this name has to be
                // looked up in the loaded project.
                EXPECT_EQ(Text(items, 0, 2), "Pre A");
                // The button sits in the last column as a cell widget, not as an item, so Text()
                // cannot read it. The cast gives null for a missing widget as well as for one of
                // another class.
                auto* show = qobject_cast<QPushButton*>(items->cellWidget(0, 3));
                ASSERT_NE(show, nullptr);
                EXPECT_EQ(show->text(), "Show");
                // The click only queues the host work. Its script is checked after the dialog has
                // closed, once the idle hook is pumped.
                show->click();

                QTableWidget* layers = d->table(kTemplateError, kCauseLayer);
                ASSERT_EQ(layers->rowCount(), 2);
                // Rows keep the order in which the records were added: the layer type before the
                // blend mode.
                EXPECT_EQ(Text(layers, 0, 0), "Unsupported layer");
                EXPECT_EQ(Text(layers, 1, 0), "Unsupported layer blend mode");
                EXPECT_EQ(Text(layers, 0, 2), "Main");
                EXPECT_EQ(Text(layers, 0, 3), "source1");
                // Layer tables have one more column than item tables, for the layer's name, which
                // moves the button from column 3 to column 4.
                EXPECT_NE(qobject_cast<QPushButton*>(layers->cellWidget(1, 4)), nullptr);

                QTableWidget* effects = d->table(kTemplateWarning, kCauseEffect);
                ASSERT_EQ(effects->rowCount(), 1);
                EXPECT_EQ(effects->columnCount(), 6);
                EXPECT_EQ(effects->item(0, 0)->foreground().color(), QColor(255, 165, 0));
                // The effect column shows the match name from the last part of the path: "1:ADBE
                // Tile" gives "ADBE Tile".
                EXPECT_EQ(Text(effects, 0, 4), "ADBE Tile");
                EXPECT_EQ(Text(d->table(kTemplateError, kCauseEffect), 0, 4), "XX Glow");

                EXPECT_EQ(d->continueButton()->text(), "Continue export");
                EXPECT_EQ(d->cancelButton()->text(), "Cancel export");
                EXPECT_TRUE(d->continueButton()->isVisible());
                EXPECT_FALSE(d->isCompLoad());
            },
            [&] { d->continueButton()->click(); });
        EXPECT_EQ(scene.shownWith, std::vector<bool>({true}));
        EXPECT_EQ(scene.reported, std::vector<std::string>({"continue 1"})) << "the laying-out close reports nothing";
        EXPECT_FALSE(d->isVisible());

        std::vector<std::string> scripts;
        // Installing the handler after the dialog has closed is early enough, because the queued
        // work runs only in pumpIdle below.
        scene.host.setScriptHandler([&](const std::string& script, std::string* result) {
            scripts.push_back(script);
            result->clear();
            return true;
        });
        scene.host.pumpIdle(1);
        // Fatal, since scripts[0] is read next. One click must give exactly one script, and its
        // composition id 2 comes from the clicked record's path.
        ASSERT_EQ(scripts.size(), 1u) << "the Show button hands the host work to the idle queue";
        EXPECT_EQ(scripts[0].rfind("var targetCompId = 2;var targetComp;", 0), 0u) << scripts[0];
    });
}

// Both records have a layer as their cause, even though the first one's path names only the
// composition. The dialog therefore skips the empty error tab, and inside the warnings it skips
// the empty item tab, which gives index 1 in both places.
TEST(PluginValidationDialog, OnlyWarningsOpenOnTheWarningTab)
{
    RunInChild([](const QString&) {
        DialogScene scene;
        scene.add(new LightLayerCheckModel("Main", "Key Light", 2, "1"));
        scene.add(new AssetFpsCheckModel("Main", "bg", 5, 120.0f, "1:5-4"));
        TemplateValidationDialog* d = scene.dialog;
        scene.show(
            0,
            [&] {
                EXPECT_EQ(Captions(d->tabs()), std::vector<QString>({"Error(0)", "Warning(2)"}));
                EXPECT_EQ(d->tabs()->currentIndex(), 1);
                EXPECT_EQ(d->warningTabs()->currentIndex(), 1);
                // None of the three error tabs has records, so all of them are grey and none is
                // red.
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(d->errorTabs()->tabBar()->tabTextColor(i), QColor(145, 145, 145)) << i;
                }
                EXPECT_EQ(d->continueButton()->text(), "Ignore");
                EXPECT_EQ(d->cancelButton()->text(), "Cancel Load");
                EXPECT_TRUE(d->isCompLoad());
            },
            [&] { d->cancelButton()->click(); });
        EXPECT_EQ(scene.reported, std::vector<std::string>({"cancel 0"}));
    });
}

TEST(PluginValidationDialog, ButtonsFollowTheStageAndEveryOtherCloseCancels)
{
    struct Case {
        const char* name;
        TemplateValidCheckType stage;
        const char* continueText;
        const char* cancelText;
        std::function<void(TemplateValidationDialog*)> close;
        std::string signal;
    };
    // The order of the rows matters, because one dialog is shown for all of them. Stage 5 has no
    // texts of its own and keeps those of the preview row before it; stage 7 must come first,
    // while the dialog still has its initial texts.
    const std::vector<Case> cases = {
        {"another stage before any showing keeps the export texts", 7, "Continue export", "Cancel export",
            [](TemplateValidationDialog* d) { d->close(); }, "cancel 7"},
        {"preview", 3, "Continue preview", "Cancel preview", [](TemplateValidationDialog* d) { d->close(); },
            "cancel 3"},
        {"another stage keeps the previous texts", 5, "Continue preview", "Cancel preview",
            [](TemplateValidationDialog* d) { d->continueButton()->click(); }, "continue 5"},
        {"the window's close button at export", 1, "Continue export", "Cancel export",
            [](TemplateValidationDialog* d) { d->close(); }, "cancel 1"},
        {"Escape at load", 0, "Ignore", "Cancel Load",
            [](TemplateValidationDialog* d) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // sendEvent delivers the event before it returns, so the event can live on the
                // stack.
                QApplication::sendEvent(d, &escape);
            },
            "cancel 0"},
    };
    RunInChild([&](const QString&) {
        DialogScene scene;
        TemplateValidationDialog* d = scene.dialog;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            // Closing the dialog does not empty the manager, so the records of the previous row
            // are removed here. Row i then adds i + 1 records, from one in the first row to five
            // in the last, and rows left in the table would make the count too high.
            TemplateCheckManager::shared()->clear(0);
            // One more record at each showing: the rows of the previous showing are gone.
            for (size_t n = 0; n <= i; ++n) {
                scene.add(new LayerTypeCheckModel("Main", "source1", 4, "1:4-3"));
            }
            scene.reported.clear();
            scene.show(
                c.stage,
                [&] {
                    EXPECT_EQ(d->table(kTemplateError, kCauseLayer)->rowCount(), static_cast<int>(i + 1));
                    EXPECT_EQ(d->continueButton()->text(), c.continueText);
                    EXPECT_EQ(d->cancelButton()->text(), c.cancelText);
                },
                [&] { c.close(d); });
            EXPECT_FALSE(d->isVisible());
            // Exactly one signal per closing, carrying the stage it was shown with: "continue" for
            // the continue button and "cancel" for the window's close button and Escape.
            EXPECT_EQ(scene.reported, std::vector<std::string>({c.signal}));
        }
    });
}

TEST(PluginValidationDialog, WithoutRecordsNothingOpens)
{
    RunInChild([](const QString&) {
        DialogScene scene;
        // The callback gets false, so no timer is started and neither lambda runs. The first one
        // fails the test if it is called after all.
        scene.show(1, [] { ADD_FAILURE() << "shown"; }, [] {});
        EXPECT_EQ(scene.shownWith, std::vector<bool>({false}));
        EXPECT_FALSE(scene.dialog->isVisible());
        EXPECT_TRUE(scene.reported.empty());
        // Showing at stage 1 with records turns this to false, as the grouping test checks. It is
        // still true here, so a showing that opens nothing leaves the load state as it was.
        EXPECT_TRUE(scene.dialog->isCompLoad());
        scene.dialog->showValidationDialog(1, nullptr); // an unset callback is not called
        // Without records nothing is written, not even an empty object, so a caller has to cope
        // with empty text. The two flags are passed because the call needs them; their values are
        // not checked.
        const std::string empty = PluginTest::JsonText(
            [&](JsonWriter& writer) {
                bool error = false, warning = false;
                scene.dialog->checkToJson(writer, 1, error, warning);
            },
            3);
        EXPECT_EQ(empty, "");
    });
}

// The JSON comes straight from the filed records; the dialog is not shown first.
TEST(PluginValidationDialog, RecordsAsJsonByLevelInIdOrder)
{
    RunInChild([](const QString&) {
        DialogScene scene;
        scene.add(new CompFpsIntCheckModel("Main", 29.97f, "1"));
        scene.add(new AssetFormatCheckModel("clip.xyz", "2"));
        scene.add(new LayerTypeCheckModel("Main", "Blob", 1, "1:7-0"));
        const std::string json = PluginTest::JsonText(
            [&](JsonWriter& writer) {
                bool error = false, warning = false;
                scene.dialog->checkToJson(writer, 1, error, warning);
            },
            3);
        // Errors come before warnings whatever the filing order: the frame rate record was added
        // first but stands last. Inside the error list the asset record precedes the layer record,
        // as they were added. The rate 29.97f must be printed as 29.97, without the extra digits
        // of a float.
        EXPECT_EQ(json,
            "{\"error\":[{\"type\":2,\"introduction\":\"Asset format is not supported\",\"description\":\"Asset "
            "[clip.xyz] format is currently not supported\",\"causePath\":\"2\"},{\"type\":3,\"introduction\":"
            "\"Unsupported layer\",\"description\":\"The [1] layer [Blob] under composition [Main] does not support "
            "this type of layer\",\"causePath\":\"1:7-0\"}],\"warning\":[{\"type\":1,\"introduction\":\"The "
            "composite frame rate is not an integer\",\"description\":\"Composite [Main] frame rate is [29.97], and "
            "it is recommended to use the integer frame rate.\",\"causePath\":\"1\"}]}");
    });
}
