// The template pages' shared workflow: load, validation answers, preview and export, over the host stand-in.
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/TemplateValidCheck.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "View/TemplateValidationDialog.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"
#include "template/Config.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::PageBoxes;
using PluginTest::PumpAll;
using PluginTest::RunInChild;
using PluginTest::ValidationAnswer;
using PluginTest::WorkspaceHost;

namespace {

// A page that records what the base asks of it.
class ProbePage : public BaseTemplateWidget {
public:
    // The page has no parent and exports as the normal kind. The progress recorder is connected in
    // the constructor, so it is in place before a test can start an action.
    ProbePage()
        : BaseTemplateWidget(nullptr, kExportNormal)
    {
        connect(this, &BaseTemplateWidget::updateProgressDialog, [this](int value) { progress.push_back(value); });
    }
    int templateType() const override { return kTemplateNormal; }
    // Records the arguments and then lets the base validate, so the real checks still run and can
    // open the dialog. The pair holds the support type first and the check type second: a load is
    // recorded as {1, 0}, an export with support 2 as {2, 1}.
    bool validateDOM(int sdkSupportType, TemplateValidCheckType type) override
    {
        validations.emplace_back(sdkSupportType, type);
        return BaseTemplateWidget::validateDOM(sdkSupportType, type);
    }
    // Counts the request without calling the base, unlike validateDOM and resetWidget, which
    // record and forward. A test sees that the page was asked to prepare, while the base's own
    // preparation does not run.
    void prepareForDOM() override { ++prepared; }
    void resetWidget() override
    {
        ++resets;
        BaseTemplateWidget::resetWidget();
    }

    // Values in the order they were emitted, so back() is where the progress bar ended.
    std::vector<int> progress;
    // The check type is kept as a plain int, which lets tests compare the whole list with literal
    // pairs.
    std::vector<std::pair<int, int>> validations;
    // Runs on from the load inside WithLoadedProbe, as does resets: that helper clears the two
    // lists and leaves the counters alone.
    int prepared = 0;
    int resets = 0;
};

// Reads the store that all pages share, so the result depends on when it is called. After a
// cancelled load it is 0 for warnings and errors, which is why the load test counts while the
// dialog is still open.
size_t Count(TemplateCheckGroup group)
{
    return TemplateCheckManager::shared()->getChecks(group).size();
}

// Runs body in a child over the host project with item active, a normal template's probe page loaded from it
// (problems ignored) and its records of the load cleared.
void WithLoadedProbe(int item, const std::function<void(WorkspaceHost&, ProbePage&, const QString& temp)>& body)
{
    // The document model gets the kind's data before the page is built, and the page is loaded
    // before body sees it. The references given to body live only as long as this lambda.
    RunInChild([item, &body](const QString& temp) {
        WorkspaceHost world(temp, item);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ProbePage page;
        PluginTest::LoadPage(world, &page);
        // A failed ASSERT returns from the lambda, so body never runs without a document.
        ASSERT_NE(DocumentModel::DOM()->mainComp(), nullptr);
        // Drops the load's own {1, 0} entry and its progress up to 90; what body finds in the
        // lists afterwards comes from the action it started.
        page.validations.clear();
        page.progress.clear();
        body(world, page, temp);
    });
}

// What the test does with the validation dialog. kNoDialog expects none to open: should one appear
// it is answered like kCancel, and the count of shown dialogs then fails the case.
enum Answer { kNoDialog, kIgnore, kCancel };

// One row of the load test: the state of the host, the answer to the dialog, and what must be left
// afterwards. In each row of the table exactly one of prepared and resets is 1, and prepared is 1
// just where loaded is true.
struct LoadCase {
    const char* name;
    // The item made active in the host; 0 leaves no composition active.
    int item;
    bool saved;
    Answer answer;
    // Whether the store holds warnings while the dialog is open; errors is the same for the error
    // group. Both stay false in rows without a dialog, because the counting callback is not called
    // there.
    bool warnings;
    bool errors;
    bool loaded; // the document keeps its main composition
    int prepared;
    int resets;
    const char* cause; // what the "Unable to load" box names, after its two checks; null for no box
    // Has a default so that the other rows can leave it out.
    bool selfContaining = false; // the main composition shows itself through its precomposition layer
};

// The first three rows fail before validation and name their cause in a box. The others reach
// validation, and there a cancel ends the load like a failure, with a reset, but without a box,
// since the user chose it.
const LoadCase kLoadCases[] = {
    {"unsaved project", PluginTest::kCleanComp, false, kNoDialog, false, false, false, 0, 1,
        "The project has not been saved yet: save it, then load the comp again."},
    {"no active composition", 0, true, kNoDialog, false, false, false, 0, 1,
        "No comp is active: select the comp to load in After Effects."},
    {"composition that contains itself", PluginTest::kCleanComp, true, kNoDialog, false, false, false, 0, 1,
        "The comp cannot be converted: the composition \"Main\" contains itself (\"Main\" > \"Main\"): it cannot be "
        "exported",
        true},
    {"clean composition", PluginTest::kCleanComp, true, kNoDialog, false, false, true, 1, 0, nullptr},
    {"warnings ignored", PluginTest::kWarnedComp, true, kIgnore, true, false, true, 1, 0, nullptr},
    {"warnings cancelled", PluginTest::kWarnedComp, true, kCancel, true, false, false, 0, 1, nullptr},
    {"errors ignored", PluginTest::kBrokenComp, true, kIgnore, false, true, true, 1, 0, nullptr},
    {"errors cancelled", PluginTest::kBrokenComp, true, kCancel, false, true, false, 0, 1, nullptr},
};

} // namespace

TEST(TemplateWorkspaceBase, LoadOutcomesPrepareOrClearAndResetThePage)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        // Each row gets a child with its own host, model and page, so the document and check store
        // of one row cannot leak into the next.
        RunInChild([&c](const QString& temp) {
            WorkspaceHost world(temp, c.item, c.saved);
            // Turns the project into a cycle before the load reads it: the layer of the clean
            // composition that showed item 3 now shows the composition holding it, which gives the
            // path "Main" > "Main" in the expected text.
            if (c.selfContaining) {
                for (auto& item : world.host.project().items) {
                    for (auto& layer : item.comp.layers) {
                        if (item.id == PluginTest::kCleanComp && layer.sourceItem == 3) {
                            layer.sourceItem = PluginTest::kCleanComp;
                        }
                    }
                }
            }
            DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
            PageBoxes boxes;
            ProbePage page;
            // Filled from the dialog's callback and not after the load, because a cancel empties
            // the store. Without a dialog both stay 0.
            size_t warnings = 0, errors = 0;
            ValidationAnswer answer(&page, c.answer == kIgnore, [&] {
                warnings = Count(kCheckGroupWarnings);
                errors = Count(kCheckGroupErrors);
            });

            // The action itself opens the progress dialog and queues the work; the load runs in
            // PumpAll, through the host's idle call. The checks between the two calls hold that
            // split in place.
            page.loadCompAction();
            EXPECT_TRUE(page.progressDialog()->isVisible()) << "open while the task waits";
            EXPECT_EQ(page.progressDialog()->windowTitle(), "Load comp");
            EXPECT_EQ(page.progressDialog()->labelText(), "Loading comp");
            EXPECT_TRUE(page.progress.empty()) << "nothing runs before the host's idle call";
            PumpAll(world.host);

            EXPECT_FALSE(page.progressDialog()->isVisible());
            ASSERT_FALSE(page.progress.empty());
            // A load ends at 90 whether it succeeds, fails or is cancelled, and no value on the
            // way may pass it. The value 100 is seen with a finished export or preview.
            EXPECT_EQ(page.progress.back(), 90);
            for (int value : page.progress) {
                EXPECT_LE(value, 90);
            }
            EXPECT_EQ(answer.shown(), c.answer == kNoDialog ? 0 : 1);
            EXPECT_EQ(warnings > 0, c.warnings);
            EXPECT_EQ(errors > 0, c.errors);
            EXPECT_EQ(DocumentModel::DOM()->mainComp() != nullptr, c.loaded);
            EXPECT_EQ(page.prepared, c.prepared);
            EXPECT_EQ(page.resets, c.resets);
            // Validation is reached only with a saved project, an active composition and no cycle.
            // It then runs once, with support type 1 and check type 0; the three early failures
            // must leave the list empty.
            if (c.saved && c.item != 0 && !c.selfContaining) {
                EXPECT_EQ(page.validations, (std::vector<std::pair<int, int>>{{1, 0}}));
            } else {
                EXPECT_TRUE(page.validations.empty());
            }
            if (!c.loaded) {
                EXPECT_EQ(Count(kCheckGroupWarnings) + Count(kCheckGroupErrors), 0u) << "the store is cleared";
            }
            // The size is asserted before the box is indexed, so a missing box ends this row with
            // a failure and not with a read past the end.
            if (c.cause) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
                EXPECT_EQ(boxes.boxes()[0].title, "Unable to load");
                EXPECT_EQ(boxes.boxes()[0].text.toStdString(), PluginTest::UnableToLoadText(c.cause).toStdString());
            } else {
                EXPECT_TRUE(boxes.boxes().empty());
            }
        });
    }
}

namespace {

// One row of the export test. written decides both whether the two documents exist and whether the
// box is an information or an error box.
struct ExportCase {
    const char* name;
    bool music; // without music the export's validation warns
    Answer answer; // to the export's validation
    bool missingFolder;
    bool written;
    const char* boxTitle; // null for none
    const char* boxText;
};

// A cancelled validation ends without a box, while a missing folder gets one: the first is the
// user's decision, the second a failure to report.
const ExportCase kExportCases[] = {
    {"no records", true, kNoDialog, false, true, "Save success", "Template export success"},
    {"warnings continued", false, kIgnore, false, true, "Save success", "Template export success"},
    {"warnings cancelled", false, kCancel, false, false, nullptr, nullptr},
    {"folder missing", true, kNoDialog, true, false, "Export", "Template export failed"},
};

} // namespace

TEST(TemplateWorkspaceBase, ExportValidatesWithTheChosenSupportAndReportsItsOutcome)
{
    for (const ExportCase& c : kExportCases) {
        SCOPED_TRACE(c.name);
        WithLoadedProbe(PluginTest::kCleanComp, [&c](WorkspaceHost& world, ProbePage& page, const QString& temp) {
            if (c.music) {
                PluginTest::AddMusic(world);
            }

            PageBoxes boxes;
            // Created after WithLoadedProbe has loaded the page, so shown() counts the export's
            // dialog alone.
            ValidationAnswer answer(&page, c.answer == kIgnore);
            bool progressShownAgain = false;
            // finished is emitted while the dialog is still closing, before the export goes on.
            // The zero timer moves the look at the progress dialog to a later turn of the event
            // loop, when the export has had its chance to show it again.
            QObject::connect(page.validationDialog(), &QDialog::finished,
                [&](int) { QTimer::singleShot(0, [&] { progressShownAgain = page.progressDialog()->isVisible(); }); });
            const QString folder = temp + "/out";
            if (!c.missingFolder) {
                QDir().mkpath(folder);
            }
            // Called with folder and support type directly, which leaves the export dialog out of
            // this test. Validation must then receive the same 2, with check type 1 for an export.
            page.exportDocument(folder, 2);
            EXPECT_TRUE(page.progressDialog()->isVisible());
            EXPECT_EQ(page.progressDialog()->windowTitle(), "Export");
            EXPECT_EQ(page.progressDialog()->labelText(), "Exporting");
            PumpAll(world.host);

            EXPECT_EQ(page.validations, (std::vector<std::pair<int, int>>{{2, 1}}));
            // Folder and support type are kept by the page even when the export is cancelled or
            // refused.
            EXPECT_EQ(page.exportFolder(), folder);
            EXPECT_EQ(page.sdkSupportType(), 2);
            EXPECT_EQ(answer.shown(), c.answer == kNoDialog ? 0 : 1);
            if (c.answer == kIgnore) {
                EXPECT_TRUE(progressShownAgain) << "continuing shows the export's progress";
            }
            EXPECT_FALSE(page.progressDialog()->isVisible());
            EXPECT_EQ(QFile::exists(folder + "/jx.json"), c.written);
            EXPECT_EQ(QFile::exists(folder + "/config.json"), c.written) << "support 2 writes both documents";
            if (c.written) {
                ASSERT_FALSE(page.progress.empty());
                EXPECT_EQ(page.progress.back(), 100);
            }
            if (c.boxTitle) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].icon, c.written ? QMessageBox::Information : QMessageBox::Critical);
                EXPECT_EQ(boxes.boxes()[0].title, c.boxTitle);
                // A refused folder is named with the reason.
                EXPECT_EQ(boxes.boxes()[0].text,
                    c.missingFolder ? QString(c.boxText) + "\n\nThe export folder " + folder + " does not exist"
                                    : QString(c.boxText));
            } else {
                EXPECT_TRUE(boxes.boxes().empty());
            }
            EXPECT_NE(DocumentModel::DOM()->mainComp(), nullptr) << "an export never discards the document";
        });
    }
}

TEST(TemplateWorkspaceBase, PreviewIsNeverValidatedAndGetsTheCacheTemplate)
{
    WithLoadedProbe(PluginTest::kWarnedComp, [](WorkspaceHost& world, ProbePage& page, const QString&) {
        int shown = 0;
        bool valid = false;
        // The presenter receives the config as a raw pointer and has to delete it. Validity is
        // read first, and a null config counts as invalid.
        BaseTemplateWidget::SetPreviewPresenter([&](BaseTemplateWidget* from, NQVideoEngine::Core::Config* config) {
            EXPECT_EQ(from, &page);
            ++shown;
            valid = config && config->isValid();
            delete config;
        });
        PageBoxes boxes;
        // Would ignore the problems if a dialog came up. It is here for its count, which must stay
        // 0 although this composition has warnings.
        ValidationAnswer answer(&page, true);

        page.previewTemplateAction();
        EXPECT_EQ(page.progressDialog()->windowTitle(), "Export");
        EXPECT_EQ(page.progressDialog()->labelText(), "Exporting");
        PumpAll(world.host);

        EXPECT_TRUE(page.validations.empty()) << "a preview runs no validation, warnings or not";
        EXPECT_EQ(answer.shown(), 0);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(valid) << "the cache folder opens as a template";
        ASSERT_FALSE(page.progress.empty());
        EXPECT_EQ(page.progress.back(), 100);
        EXPECT_FALSE(page.progressDialog()->isVisible());
        EXPECT_TRUE(boxes.boxes().empty());
    });
}

TEST(TemplateWorkspaceBase, WithoutADocumentPreviewAndExportAskForALoadAndSaveDoesNothing)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        // The model is initialised but nothing is loaded, so there is no main composition for the
        // actions to work on.
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ProbePage page;
        PageBoxes boxes;
        const QString text = "Please click first\"Load comp\"Button to load a main composition!";

        page.saveEditorDataAction();
        PumpAll(world.host);
        EXPECT_TRUE(boxes.boxes().empty());

        // Both actions must refuse at once: the box is checked without pumping the host, and the
        // idle queue has to stay empty.
        for (void (BaseTemplateWidget::*action)() :
            {&BaseTemplateWidget::previewTemplateAction, &BaseTemplateWidget::exportDocumentAction}) {
            boxes.clear();
            (page.*action)();
            EXPECT_FALSE(Fennick::IdleQueue()->hasTask()) << "no task is posted";
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes()[0].title, "No main comp");
            EXPECT_EQ(boxes.boxes()[0].text, text);
        }
        EXPECT_TRUE(page.validations.empty());
    });
}

// Creating the folder "taken" also makes jx.json a directory, and opening a directory for writing
// fails with EISDIR. The expected text takes the reason from strerror, so it matches whatever
// wording the system uses.
TEST(TemplateWorkspaceBase, APreviewThatCannotBeWrittenIsReportedInsteadOfShown)
{
    WithLoadedProbe(PluginTest::kCleanComp, [](WorkspaceHost& world, ProbePage& page, const QString&) {
        // A folder where the preview's main document goes.
        ASSERT_TRUE(QDir().mkpath(world.folder + "/.jx/jx.json/taken"));
        // Must stay 0: a preview that failed to write has no template to hand over. The presenter
        // still deletes the config, so a wrong call would show up as a count and not as a leak.
        int shown = 0;
        BaseTemplateWidget::SetPreviewPresenter([&](BaseTemplateWidget*, NQVideoEngine::Core::Config* config) {
            ++shown;
            delete config;
        });
        PageBoxes boxes;

        page.previewTemplateAction();
        PumpAll(world.host);

        EXPECT_EQ(shown, 0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes()[0].title, "Export");
        // The box names the document that could not be written and the system's reason.
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
            ("Template preview failed\n\nThe main document " + world.folder + "/.jx/jx.json could not be created ("
                + QString::fromLocal8Bit(std::strerror(EISDIR)) + ")")
                .toStdString());
        EXPECT_FALSE(page.progressDialog()->isVisible());
    });
}

TEST(TemplateWorkspaceBase, SaveWritesTheEditorDataIntoTheProjectAndConfirms)
{
    WithLoadedProbe(PluginTest::kCleanComp, [](WorkspaceHost& world, ProbePage& page, const QString&) {
        PageBoxes boxes;

        page.saveEditorDataAction();
        EXPECT_TRUE(boxes.boxes().empty()) << "the host work waits for the idle call";
        PumpAll(world.host);

        // The null layer is what the save creates in the host to hold the editor data, so this
        // call shows that the project was really changed and not just that the box appeared.
        EXPECT_TRUE(world.host.callsInOrder({"AEGP_CreateNullInComp(\"JX_EDIT_DATA_HOLDER\")"}));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes()[0].title, "Prompt box");
        EXPECT_EQ(boxes.boxes()[0].text, "Successfully saved");
        EXPECT_TRUE(page.validations.empty()) << "saving validates nothing";
    });
}
