// The editing-module workspace page over the in-memory host: the module kinds' vocabulary, the option boxes
// and what they store, loading the active composition through the idle queue with its validation, the
// changed-project refusal, resetting, and an export that the editing API loads and draws.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/AssetExplorer.h"
#include "View/EditSDK/EditSDKLayerPanel.h"
#include "View/EditSDK/EditSDKPlayerPanel.h"
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/ExportDialog.h"
#include "View/LabelComboBox.h"
#include "View/MainDialog.h"
#include "View/TemplateValidationDialog.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXOptions.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::MessageBoxCatcher;
using PluginTest::PumpIdle;
using PluginTest::RunInChild;

namespace {

// Root of the module fixtures. Their footage paths are relative to this directory, so it is also
// the base that Workspace resolves them against when it writes its copy elsewhere.
const QString kModules = QString(NQ_TEST_DATA_DIR) + "/plugin/modules";

// Answers every modal dialog of type T that opens while it lives with act (which must close it).
template <class T> class ModalAnswer {
public:
    // Answers by polling, not by hooking into the dialog. A modal dialog runs its own event loop,
    // which keeps firing this timer, so act runs while the code that opened the dialog is still
    // blocked. The object must therefore exist before the click or idle round that opens the
    // dialog. Made afterwards, it would never be reached and the test would hang.
    explicit ModalAnswer(std::function<void(T*)> act)
        : mAct(std::move(act))
    {
        // The lambda keeps a bare this. That holds because mTimer is a member: the connection ends
        // with it, and it is destroyed before mAct, which is declared earlier.
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // One answer for each dialog. mLast is set before mAct runs, so a tick that arrives
            // while the same dialog is still closing, or from an event loop inside mAct, does not
            // answer or count it again.
            if (dialog && dialog != mLast) {
                mLast = dialog;
                ++mShown;
                mAct(dialog);
            } else if (!dialog) {
                // Forgotten as soon as no dialog of type T is the active modal one, so an instance
                // that is hidden and later opened again is answered and counted as a new showing.
                mLast = nullptr;
            }
        });
        mTimer.start(10);
    }
    // Counts dialogs answered, not timer ticks. Tests compare it with 1 to prove that a dialog
    // opened exactly once, or with what exportTo returns.
    int shown() const { return mShown; }

private:
    std::function<void(T*)> mAct;
    QTimer mTimer;
    // A QPointer becomes null when the dialog is deleted, so a new dialog that happens to get the
    // same address still differs from it.
    QPointer<T> mLast;
    int mShown = 0;
};

// Reports the listed problems as a test failure and cancels the dialog.
void FailAndCancel(TemplateValidationDialog* dialog)
{
    // Gathers the text in column 1 of the six tables, two levels by three causes, so that the
    // failure message names the problems and not just their number.
    std::string listed;
    for (TemplateWarnLevel level : {kTemplateWarning, kTemplateError}) {
        for (TemplateCheckCauseType cause : {kCauseItem, kCauseLayer, kCauseEffect}) {
            QTableWidget* table = dialog->table(level, cause);
            for (int row = 0; row < table->rowCount(); ++row) {
                listed += table->item(row, 1)->text().toStdString() + "; ";
            }
        }
    }
    // ADD_FAILURE records the failure without returning, so the click below still runs. Without
    // that click the dialog's event loop would go on and the test would never end.
    ADD_FAILURE() << "unexpected problems: " << listed;
    dialog->cancelButton()->click();
}

// The plug-in over a host holding a saved copy of a module fixture (project file in temp), and a workspace
// page of the module type inside a parent window.
struct Workspace {
    // Builds everything in a fixed order: rewritten project file, host project, plug-in, document
    // data for the module type, then the page. The checks are EXPECT and not ASSERT because a
    // constructor cannot contain the return statement that ASSERT expands to.
    Workspace(
        const QString& temp, const QString& fixture, int type, const std::function<void(QJsonObject&)>& edit = nullptr)
    {
        QFile source(kModules + "/" + fixture + ".json");
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << fixture.toStdString();
        QJsonObject project = QJsonDocument::fromJson(source.readAll()).object();
        // The test's own change comes first, so items and layers it adds or alters also go through
        // the path and name rewriting below.
        if (edit) {
            edit(project);
        }
        // The copy lives elsewhere: its footage paths become absolute. The clip placeholder gets the name the
        // module checks look for.
        QJsonArray items = project.value("items").toArray();
        // Qt's JSON values are copies: toObject and toArray return new objects, and changing them
        // leaves the project alone. Each level therefore has to be stored back in its parent, from
        // layer to layers, comp, item, items and finally project. Leaving out one step silently
        // loses the change.
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            if (item.contains("file")) {
                item["file"] = QDir(kModules).absoluteFilePath(item.value("file").toString());
            }
            if (item.value("name") == "JX_video1") {
                item["name"] = "JX_video1_clip";
            }
            QJsonObject comp = item.value("comp").toObject();
            QJsonArray layers = comp.value("layers").toArray();
            for (int l = 0; l < layers.size(); ++l) {
                QJsonObject layer = layers[l].toObject();
                if (layer.value("name") == "JX_video1") {
                    layer["name"] = "JX_video1_clip";
                    layers[l] = layer;
                }
            }
            // Footage items have no layers. Without this test they would be given a "comp" object
            // they did not have, since value() on a missing key yields an empty object that would
            // then be written back.
            if (!layers.isEmpty()) {
                comp["layers"] = layers;
                item["comp"] = comp;
            }
            items[i] = item;
        }
        project["items"] = items;
        const QString copy = temp + "/" + fixture + ".json";
        PluginTest::WriteFile(copy, QJsonDocument(project).toJson());
        QString error;
        EXPECT_TRUE(host.loadProject(copy, &error)) << error.toStdString();
        QDir().mkpath(temp + "/project");
        host.project().path = temp + "/project/project.aep";
        PluginTest::WriteFile(host.project().path, QByteArray());
        EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        // The document's data and the page must be given the same type number. It is set here
        // before the page exists, and the destructor undoes the two in the opposite order.
        DocumentModel::Current()->init(ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(type)));
        window = std::make_unique<QWidget>();
        page = new GeneralEditSDKTemplateWidget(type, window.get());
    }
    ~Workspace()
    {
        // The page goes while the document and the host are still there; then the document is
        // cleared, and the host, as the first member, is destroyed last.
        window.reset();
        DocumentModel::Current()->clear();
    }

    // Presses the load button and runs the posted task; a validation dialog is a failure, and cancelled, unless
    // the test answers it.
    void load(bool answered = false)
    {
        // Held through a pointer so that it can be left out. With answered set, the test has its
        // own answerer, and a second one here would compete for the same dialog and report an
        // expected problem as a failure.
        std::unique_ptr<ModalAnswer<TemplateValidationDialog>> problems;
        if (!answered) {
            problems = std::make_unique<ModalAnswer<TemplateValidationDialog>>(FailAndCancel);
        }
        page->settingPanel()->loadButton()->click();
        PumpIdle(host, 1);
    }
    bool filled() const
    {
        // Layer panel page 0 goes with a loaded composition and page 1 with none. filled() and
        // empty() are not opposites: a half-loaded page, for example one with the export button
        // enabled but no main composition, fails both, so tests check the one they mean and do not
        // negate the other.
        return page->settingPanel()->exportButton()->isEnabled() && page->layerPanel()->currentPage() == 0
            && DocumentModel::DOM()->mainComp() != nullptr;
    }
    bool empty() const
    {
        return !page->settingPanel()->exportButton()->isEnabled() && page->settingPanel()->getName().isEmpty()
            && page->layerPanel()->currentPage() == 1 && DocumentModel::DOM()->mainComp() == nullptr;
    }
    // Presses export and answers the export dialog with folder (the newer SDK only); true when it opened.
    // A validation dialog is a failure, and cancelled.
    bool exportTo(const QString& folder)
    {
        // The folder is created up front so that the export meets an existing directory. The
        // result says only that the export dialog opened once; whether a document was written is
        // for the caller to check, usually through ReadDocument.
        QDir().mkpath(folder);
        // Both answerers must be in place before the click, since the export dialog opens inside
        // it and the validation dialog can open in the idle rounds that follow.
        ModalAnswer<ExportDialog> answer([&](ExportDialog* dialog) {
            dialog->pathEdit->setText(folder);
            dialog->sdk3Radio->setChecked(true);
            dialog->exportButton->click();
        });
        ModalAnswer<TemplateValidationDialog> problems(FailAndCancel);
        page->settingPanel()->exportButton()->click();
        // Two rounds, because an export may need them: when problems are found, the first shows
        // them and the document is written only in the second.
        PumpIdle(host, 1);
        PumpIdle(host, 1);
        return answer.shown() == 1;
    }

    // Declared first so that it is destroyed last, after the window and everything in it.
    FakeHost host;
    std::unique_ptr<QWidget> window;
    // Not owned here: the parent window deletes it. A test may delete it earlier, since a child
    // widget removes itself from its parent, but must then set this pointer to null.
    GeneralEditSDKTemplateWidget* page = nullptr;
};

// A missing or unreadable document gives an empty object, so the lookups that follow return their
// defaults and fail as ordinary checks instead of crashing.
QJsonObject ReadDocument(const QString& folder)
{
    QFile file(folder + "/jx.json");
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << folder.toStdString() << "/jx.json is missing";
        return QJsonObject();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(ModuleWorkspace, KindsHaveTheirNamesIconsAndTutorialPagePerLanguage)
{
    struct Kind {
        int type;
        const char* name;
        const char* icon;
        const char* pageZh;
        const char* pageEn;
    };
    // The order of the rows matters: it is compared below with the order of
    // GetTotalEditSDKTemplateTypes, so a new kind belongs at its menu position and not at the end.
    const Kind kinds[] = {
        {2, "Filter", ":icons/tpls/f.png", "page_209.html", "page_198.html"},
        {66, "Sticker", ":icons/tpls/sticker.png", "page_208.html", "page_190.html"},
        {4, "Video Animation", ":icons/tpls/va.png", "page_207.html", "page_194.html"},
        {3, "Video Effect", ":icons/tpls/ve.png", "page_211.html", "page_195.html"},
        {1, "Video Transition", ":icons/tpls/vt.png", "page_206.html", "page_199.html"},
        {5, "Track Animation", ":icons/tpls/sa.png", "page_210.html", "page_202.html"},
        {7, "Text Style", ":icons/tpls/ts.png", "page_203.html", "page_191.html"},
        {6, "Text Bubble", ":icons/tpls/tb.png", "page_205.html", "page_192.html"},
        {8, "Text Animation", ":icons/tpls/ta.png", "page_204.html", "page_193.html"},
    };
    RunInChild([&](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        PluginTest::SettingsSandbox settings;
        // One address ends in a slash and the other does not. The expected addresses further down
        // have exactly one slash before the page name in both cases, so the joining is tested too.
        settings.set(GeneralEditSDKTemplateWidget::kTutorialSiteZhKey, "https://docs.example.cn/zh/");
        settings.set(GeneralEditSDKTemplateWidget::kTutorialSiteEnKey, "https://docs.example.com/en");
        PluginTest::UrlCatcher urls;
        QList<int> order;
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            order << kind.type;
            EXPECT_EQ(GeneralEditSDKTemplateWidget::NameForTemplateType(kind.type), kind.name);
            EXPECT_EQ(GeneralEditSDKTemplateWidget::IconForTemplateType(kind.type), kind.icon);
            EXPECT_TRUE(QFile::exists(kind.icon)) << "in the resource bundle";
            EXPECT_FALSE(GeneralEditSDKTemplateWidget::DescriptionForTemplateType(kind.type).isEmpty());
            GeneralEditSDKTemplateWidget page(kind.type, nullptr);
            EXPECT_EQ(page.settingPanel()->introText()->toPlainText().isEmpty(), false);
            // Language 1 opens the Chinese page and 2 the English one. The setting is changed
            // while the page exists, so it has to be read at the click and not when the page is
            // built.
            for (int language : {1, 2}) {
                settings.set("user/UILanguage", language);
                page.settingPanel()->tutorialButton()->click();
            }
        }
        EXPECT_EQ(GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes(), order) << "the menu order";
        // Two clicks for each kind, so kind i owns entries 2 * i and 2 * i + 1: the third row, for
        // example, has its Chinese address at 4 and its English one at 5. The size is asserted
        // first because the loop indexes into the list.
        ASSERT_EQ(urls.urls().size(), 2 * std::size(kinds));
        for (size_t i = 0; i < std::size(kinds); ++i) {
            EXPECT_EQ(urls.urls()[2 * i].toString(), QString("https://docs.example.cn/zh/") + kinds[i].pageZh);
            EXPECT_EQ(urls.urls()[2 * i + 1].toString(), QString("https://docs.example.com/en/") + kinds[i].pageEn);
        }

        // Another kind has no vocabulary and opens nothing; nor does a kind without a site address.
        for (int other : {0, 9, 69, 1024}) {
            EXPECT_TRUE(GeneralEditSDKTemplateWidget::NameForTemplateType(other).isEmpty()) << other;
            EXPECT_TRUE(GeneralEditSDKTemplateWidget::IconForTemplateType(other).isEmpty()) << other;
            EXPECT_TRUE(GeneralEditSDKTemplateWidget::DescriptionForTemplateType(other).isEmpty()) << other;
            GeneralEditSDKTemplateWidget page(other, nullptr);
            page.openTutorialPage();
        }
        // The loop over the kinds left the language at 2, so the English key is the one the next
        // page looks up and the one its message has to name.
        settings.set(GeneralEditSDKTemplateWidget::kTutorialSiteEnKey, "");
        MessageBoxCatcher boxes;
        GeneralEditSDKTemplateWidget(2, nullptr).openTutorialPage();
        EXPECT_EQ(urls.urls().size(), 2 * std::size(kinds));
        ASSERT_EQ(boxes.boxes().size(), 1u) << "a kind without a site address says so";
        EXPECT_TRUE(boxes.boxes()[0].text.contains(GeneralEditSDKTemplateWidget::kTutorialSiteEnKey));

        // The introductions keep their markup and the texts' own double spaces.
        EXPECT_EQ(GeneralEditSDKTemplateWidget::DescriptionForTemplateType(3),
            "Video effect is used to add effects like  mosaic or glitch effect to user's footage.<br>Be sure to keep "
            "exported composition simple and reduce the number of layers, and avoid precompositing to maintain "
            "rendering performance.");
        EXPECT_EQ(GeneralEditSDKTemplateWidget::DescriptionForTemplateType(7),
            "Text style is used to set style for the text content.<br><font color='red'>Design your style on the "
            "text layer in template composition. Only the fill color, stroke color and the stroke's thickness "
            "information of the text layer can be exported.</font>");
        (void)temp;
    });
}

TEST(ModuleWorkspace, OptionBoxesFollowTheKind)
{
    struct Case {
        int type;
        bool timing;
        bool size;
    };
    // Kinds 3, 4, 5 and 8 have the two timing boxes, and only kind 3 has the size box as well. An
    // absent box is a null pointer, which is what the checks compare.
    const Case cases[] = {{1, false, false}, {2, false, false}, {3, true, true}, {4, true, false}, {5, true, false},
        {6, false, false}, {7, false, false}, {8, true, false}, {66, false, false}};
    RunInChild([&](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            GeneralEditSDKTemplateWidget page(c.type, nullptr);
            EXPECT_EQ(page.timeFollowBox() != nullptr, c.timing);
            EXPECT_EQ(page.timeExtendBox() != nullptr, c.timing);
            EXPECT_EQ(page.sizeAdaptBox() != nullptr, c.size);
            // Only kind 3 comes in here, and its row expects all three boxes, so the entries of
            // the timing boxes are checked on that kind alone.
            if (c.size) {
                EXPECT_EQ(page.timeFollowBox()->comboBox->count(), 4);
                EXPECT_EQ(page.timeExtendBox()->comboBox->count(), 4);
                EXPECT_EQ(page.sizeAdaptBox()->comboBox->itemText(2), "Cut");
                EXPECT_EQ(page.timeFollowBox()->comboBox->currentIndex(), 0);
            }
            // Created empty: nothing to edit or export until a composition is loaded.
            EXPECT_FALSE(page.settingPanel()->exportButton()->isEnabled());
            EXPECT_EQ(page.layerPanel()->currentPage(), 1);
            EXPECT_EQ(page.tabs()->tabText(0), "Player");
            EXPECT_EQ(page.tabs()->tabText(1), "Editor preview");
            EXPECT_GE(page.settingPanel()->width(), 265) << "and as wide as its content needs";
        }
    });
}

TEST(ModuleWorkspace, TheConfirmedSizeLimitOfTheSettingsReachesTheModuleScan)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        PluginTest::SettingsSandbox settings;
        // Set after the page was built and before the load, so the test also shows that the limit
        // in force is the one at the time of loading.
        settings.set("user/SizeWidthSettings", 100);
        settings.set("user/SizeHeightSettings", 100);
        int sizeProblems = 0;
        ModalAnswer<TemplateValidationDialog> problems([&sizeProblems](TemplateValidationDialog* dialog) {
            QTableWidget* table = dialog->table(kTemplateWarning, kCauseItem);
            for (int row = 0; row < table->rowCount(); ++row) {
                // The table may hold other warnings too, so only rows about the size are counted.
                if (table->item(row, 1)->text().contains("exceeded preset size"))
                    ++sizeProblems;
            }
            dialog->cancelButton()->click();
        });
        // Passing true keeps load() from treating the dialog as a failure, since the answerer
        // above expects it.
        w.load(true);
        EXPECT_EQ(problems.shown(), 1) << "an asset over 100 x 100 is reported";
        EXPECT_GT(sizeProblems, 0);
    });
}

TEST(ModuleWorkspace, UnchangedCompositionExportsOnceAndTheEditingApiDrawsIt)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        MessageBoxCatcher boxes;
        w.load();
        ASSERT_TRUE(w.filled()) << "a composition without problems fills the page";
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(w.page->settingPanel()->getName(), "video_effect");
        ASSERT_EQ(w.page->layerPanel()->tabs()->count(), 1);

        const QString out = temp + "/out";
        // Typed after the load has filled in the composition's name, so the description in the
        // document proves that the panel's text is exported and not the name of the composition.
        w.page->settingPanel()->setName("Glitch band");
        ASSERT_TRUE(w.exportTo(out));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Save success");
        EXPECT_EQ(boxes.boxes()[0].text, "Template export success");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
        const QJsonObject document = ReadDocument(out);
        EXPECT_EQ(document.value("mod_type").toInt(), 3);
        EXPECT_EQ(document.value("description").toString(), "Glitch band") << "the name typed in the panel";
        // The fallback is the opposite of the expected value, so a missing key fails the check
        // instead of passing by default. The timing test does the same with true.
        EXPECT_EQ(document.value("interpolate_key").toBool(false), true) << "the switch is on by default";
        EXPECT_EQ(document.value("videoeff").toObject().keys(), QStringList({"asset"})) << "no timing chosen";
        EXPECT_EQ(w.page->exportFolder(), out);

        // The editing API opens the folder as a video effect and draws it over a blue track.
        std::string reason;
        // The GL context has to be current on this thread before the editing API draws, and a
        // machine that cannot provide one fails here with the reason.
        ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        const std::string blue = temp.toStdString() + "/blue.png";
        std::string output;
        // The path is in single quotes so that the shell keeps it whole, and error output is
        // joined to standard output so that a failure shows what ffmpeg said.
        ASSERT_EQ(PluginTest::RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                                         "color=c=blue:s=320x240 -frames:v 1 '"
                          + blue + "' 2>&1",
                      &output),
            0)
            << output;
        using namespace NQEdit;
        NQJXOptions options(320, 240, 25);
        NQJXEditManager manager(options, false, 0, -1);
        manager.setDuration(2.0);
        NQJXMediaTrack* track = manager.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, blue), 2.0);
        ASSERT_NE(track, nullptr);
        manager.addGroupAtIndex(-1)->addTrack(track, 0.0);
        ASSERT_NE(
            track->addVideoEffect(NQJXResource(NQJXResourceTypeVideoEffect, out.toStdString()), 2.0, -1), nullptr);
        manager.setCurrentFrame(10);
        int width = 0;
        int height = 0;
        unsigned char* pixels = nullptr;
        nqtest::captureLog([&] { pixels = static_cast<unsigned char*>(manager.drawToMemory(width, height, true)); });
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(width, 320);
        // Four bytes to a pixel and rows of 320 pixels, so row 10, column 160 starts at byte (10 *
        // 320 + 160) * 4 = 13440. The width is asserted just before because it is the row length
        // used here.
        const unsigned char* band = pixels + (10 * 320 + 160) * 4;
        // The track alone would give low green and high blue here. High green together with low
        // blue shows that the effect was drawn and covers the track at this point instead of
        // blending with it.
        EXPECT_GT(band[1], 200) << "the effect's green band across the top of the blue track";
        EXPECT_LT(band[0], 60);
        EXPECT_LT(band[2], 60);
        // drawToMemory leaves the buffer to its caller, to be released with free and not with
        // delete[].
        std::free(pixels);
    });
}

TEST(ModuleWorkspace, ExportedTimingAndSizeFollowTheOptionBoxes)
{
    struct Case {
        int follow;
        int extend;
        int size;
        QJsonObject expected;
    };
    // Each row has three box indices and the keys they must produce. The follow box is not stored
    // by index: 1, 2 and 3 become 3, 1 and 2. The extend index is stored as it is, and the size
    // index less one, so 1 becomes 0. Index 0 leaves the key out, which is why a stored size_adapt
    // of 0 is a real choice and differs from no choice.
    const Case cases[] = {
        {1, 2, 2, QJsonObject{{"follow_type", 3}, {"time_extend", 2}, {"size_adapt", 1}}},
        {2, 1, 1, QJsonObject{{"follow_type", 1}, {"time_extend", 1}, {"size_adapt", 0}}},
        {3, 3, 0, QJsonObject{{"follow_type", 2}, {"time_extend", 3}}},
        {0, 0, 0, QJsonObject{}},
    };
    RunInChild([&](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        MessageBoxCatcher boxes;
        w.load();
        ASSERT_TRUE(w.filled());
        w.page->settingPanel()->interpolateCheckBox()->setChecked(false);
        int n = 0;
        // All cases use one loaded page, so the last row also proves that setting the boxes back
        // to 0 removes keys that earlier exports wrote.
        for (const Case& c : cases) {
            SCOPED_TRACE(n);
            w.page->timeFollowBox()->comboBox->setCurrentIndex(c.follow);
            w.page->timeExtendBox()->comboBox->setCurrentIndex(c.extend);
            w.page->sizeAdaptBox()->comboBox->setCurrentIndex(c.size);
            // A new folder for each case, so a document left by an earlier export can never be
            // read as the result of this one.
            const QString out = temp + "/out" + QString::number(n++);
            ASSERT_TRUE(w.exportTo(out));
            QJsonObject effect = ReadDocument(out).value("videoeff").toObject();
            // The asset entry is the effect's content and not an option, so it is taken out before
            // the exact comparison. Any further unexpected key still fails.
            effect.remove("asset");
            EXPECT_EQ(effect, c.expected);
            EXPECT_EQ(ReadDocument(out).value("interpolate_key").toBool(true), false);
        }
        EXPECT_EQ(boxes.boxes().size(), std::size(cases));
    });
}

TEST(ModuleWorkspace, ContinuingPastExportProblemsWritesTheChosenFolderWithTheCurrentName)
{
    // A shape layer: a problem for the older SDK only, which the load does not check for.
    auto shape = [](QJsonObject& project) {
        QJsonArray items = project.value("items").toArray();
        QJsonObject comp = items[0].toObject();
        QJsonObject data = comp.value("comp").toObject();
        QJsonArray layers = data.value("layers").toArray();
        layers.append(QJsonObject{
            {"id", 13}, {"name", "blob"}, {"object_type", "shape"}, {"flags", QJsonArray{"video"}}, {"duration", 2}});
        data["layers"] = layers;
        comp["comp"] = data;
        items[0] = comp;
        project["items"] = items;
    };
    RunInChild([&](const QString& temp) {
        Workspace w(temp, "video_effect", 3, shape);
        w.load();
        ASSERT_TRUE(w.filled());
        MessageBoxCatcher boxes;
        const QString out = temp + "/out";
        QDir().mkpath(out);
        QString continueText;
        {
            // Lives only in this block. Left alive, it would also answer the second export's
            // dialog and press Continue where the test wants Cancel.
            ModalAnswer<TemplateValidationDialog> answer([&](TemplateValidationDialog* dialog) {
                continueText = dialog->continueButton()->text();
                // Changed while the dialog is open: the export takes the page as it is when it runs.
                w.page->settingPanel()->setName("Late name");
                dialog->continueButton()->click();
            });
            // Called directly, without the export dialog. With 2 as the second argument the shape
            // layer is reported, although the load accepted it.
            w.page->exportEditSDKDocument(out, 2);
            EXPECT_FALSE(QFile::exists(out + "/jx.json")) << "nothing is written before the task runs";
            PumpIdle(w.host, 1);
            ASSERT_EQ(answer.shown(), 1);
            EXPECT_FALSE(QFile::exists(out + "/jx.json")) << "nothing is written before the designer continues";
            PumpIdle(w.host, 1);
        }
        EXPECT_EQ(continueText, "Continue export");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Template export success");
        EXPECT_EQ(ReadDocument(out).value("mod_type").toInt(), 3);
        EXPECT_EQ(ReadDocument(out).value("description").toString(), "Late name");

        // Cancelling writes nothing.
        const QString other = temp + "/other";
        QDir().mkpath(other);
        ModalAnswer<TemplateValidationDialog> cancel(
            [](TemplateValidationDialog* dialog) { dialog->cancelButton()->click(); });
        w.page->exportEditSDKDocument(other, 2);
        // Two rounds, the number the continued export needed, so a document written in spite of
        // the cancel would show up in the checks below.
        PumpIdle(w.host, 2);
        EXPECT_EQ(cancel.shown(), 1);
        EXPECT_FALSE(QFile::exists(other + "/jx.json"));
        EXPECT_EQ(boxes.boxes().size(), 1u);
    });
}

TEST(ModuleWorkspace, AFailedExportSaysSo)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        w.load();
        ASSERT_TRUE(w.filled());
        // A file stands where the folder should be: nothing can be written into it.
        const QString blocked = temp + "/blocked";
        PluginTest::WriteFile(blocked, "not a folder");
        MessageBoxCatcher boxes;
        w.page->exportEditSDKDocument(blocked, 1);
        PumpIdle(w.host, 2);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes()[0].title, "Export");
        EXPECT_EQ(boxes.boxes()[0].text, "Template export failed\n\nThe export folder " + blocked + " is not a folder");
    });
}

TEST(ModuleWorkspace, PlayShowsTheLastValidationsProblemsFirstAndWithoutACompositionPlaysNothing)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        // Nothing loaded and no problems held: the preview export runs, fails and says so, and nothing plays.
        {
            // Limited to this block, so the expected failure message is caught here and the
            // catcher is gone before the second half.
            MessageBoxCatcher boxes;
            w.page->previewPanel()->shouldTogglePlayer();
            PumpIdle(w.host, 1);
            EXPECT_EQ(w.page->previewPanel()->handler(), nullptr);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes()[0].text, "Template preview failed");
        }

        // Problems held by the store are shown before the preview; cancelling posts nothing.
        TemplateCheckManager::shared()->addCheck(
            kCheckGroupScan, new CompFpsIntCheckModel("video_effect", 29.97f, "1"));
        QString continueText;
        ModalAnswer<TemplateValidationDialog> answer([&](TemplateValidationDialog* dialog) {
            continueText = dialog->continueButton()->text();
            dialog->cancelButton()->click();
        });
        // The dialog opens inside this call, without an idle round. That is why the answerer is
        // checked at once, and why an empty idle queue afterwards means the cancel stopped the
        // preview before any task was posted.
        w.page->previewPanel()->shouldTogglePlayer();
        EXPECT_EQ(answer.shown(), 1);
        EXPECT_EQ(continueText, "Continue preview");
        EXPECT_FALSE(Fennick::IdleQueue()->hasTask());
        // The check store is shared and outlives the workspace, so the problem added by hand is
        // taken out again.
        TemplateCheckManager::shared()->clear(0);
    });
}

TEST(ModuleWorkspace, LoadWithProblemsShowsTheDialogThenLeavesThePageEmpty)
{
    struct Case {
        const char* name;
        int type;
        std::function<void(QJsonObject&)> edit;
        bool pressIgnore;
        int loadSuccesses; // warnings alone first fill the page
    };
    // Changes the first item, which has to be the composition, to a frame rate that is not a whole
    // number. This gives a warning but no error.
    auto fps = [](QJsonObject& project) {
        QJsonArray items = project.value("items").toArray();
        QJsonObject comp = items[0].toObject();
        QJsonObject data = comp.value("comp").toObject();
        data["frame_rate"] = 29.97;
        comp["comp"] = data;
        items[0] = comp;
        project["items"] = items;
    };
    // Both severities with both buttons. The outcome depends only on the severity: with warnings
    // the page is filled once and then emptied, with an error it is never filled, and Ignore ends
    // in the same empty page as Cancel.
    const Case cases[] = {
        {"warnings only, Ignore", 3, fps, true, 1},
        {"warnings only, Cancel", 3, fps, false, 1},
        // A filter without the look-up effect.
        {"an error, Ignore", 2, nullptr, true, 0},
        {"an error, Cancel", 2, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&](const QString& temp) {
            Workspace w(temp, "video_effect", c.type, c.edit);
            int successes = 0;
            QObject::connect(w.page, &GeneralEditSDKTemplateWidget::notifyEditSDKDOMLoadSuccess, [&] { ++successes; });
            int rows = 0;
            QString continueText;
            ModalAnswer<TemplateValidationDialog> answer([&](TemplateValidationDialog* dialog) {
                continueText = dialog->continueButton()->text();
                for (TemplateWarnLevel level : {kTemplateWarning, kTemplateError}) {
                    for (TemplateCheckCauseType cause : {kCauseItem, kCauseLayer, kCauseEffect}) {
                        rows += dialog->table(level, cause)->rowCount();
                    }
                }
                (c.pressIgnore ? dialog->continueButton() : dialog->cancelButton())->click();
            });
            MessageBoxCatcher boxes;
            // The dialog opens and is answered within this call, so the success count below
            // already includes the filling that came before it.
            w.load(true);
            EXPECT_EQ(answer.shown(), 1);
            EXPECT_EQ(continueText, "Ignore");
            EXPECT_GT(rows, 0) << "the dialog lists the problems";
            EXPECT_EQ(successes, c.loadSuccesses);
            EXPECT_TRUE(w.empty());
            EXPECT_TRUE(TemplateCheckManager::shared()->getChecks(kCheckGroupErrors).empty());
            EXPECT_TRUE(boxes.boxes().empty());
        });
    }
}

TEST(ModuleWorkspace, ExportAfterALoadedLayerWasDeletedInTheHostIsRefused)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        MessageBoxCatcher boxes;
        w.load();
        ASSERT_TRUE(w.filled());
        // A reference, because the layer has to disappear from the host's own list; a copy would
        // leave the project unchanged and the export would go ahead.
        auto& layers = w.host.item(w.host.itemHandle(1))->comp.layers;
        // Moved out, not copied: the stand-in's stream references point into the layer's own storage.
        HostStandIn::Layer deleted = std::move(layers.front());
        layers.erase(layers.begin());
        const QString out = temp + "/out";
        EXPECT_FALSE(w.exportTo(out)) << "no export dialog";
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Fail to load");
        EXPECT_EQ(boxes.boxes()[0].text,
            "This operation is invalid, please check that the currently\nloaded composition is consistent with "
            "the existing project in After Effects");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(QFile::exists(out + "/jx.json"));
        EXPECT_TRUE(w.filled()) << "the page keeps what it loaded";
        // The stand-in's stream references point into its layers: the layer goes back before the document goes.
        layers.insert(layers.begin(), std::move(deleted));
    });
}

TEST(ModuleWorkspace, FailedLoadResetAndAGonePageLeaveNothingLoaded)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        MessageBoxCatcher boxes;
        // No active composition.
        w.host.project().activeItem = 0;
        w.load();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Unable to load");
        EXPECT_EQ(boxes.boxes()[0].text,
            "The template could not be loaded. Please check:\nWhether a comp is selected for loading");
        EXPECT_TRUE(w.empty());

        w.host.project().activeItem = 1;
        w.load();
        ASSERT_TRUE(w.filled());
        w.page->resetTemplateWidget();
        EXPECT_TRUE(w.empty());

        // An export with an empty folder does nothing.
        w.load();
        w.page->exportEditSDKDocument(QString(), 2);
        PumpIdle(w.host, 1);
        EXPECT_EQ(boxes.boxes().size(), 1u);

        // A page deleted before its load task runs: the task does nothing.
        w.page->resetTemplateWidget();
        // Posts the task only. The page is deleted before the round that runs it, so the task has
        // to notice that its page is gone; setting the pointer to null keeps the test from using
        // it again.
        w.page->loadTemplateFromComp();
        delete w.page;
        w.page = nullptr;
        PumpIdle(w.host, 1);
        EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
    });
}

TEST(ModuleWorkspace, TheExplorersSelectionIsShownInTheEditorPreviewUntilAReset)
{
    RunInChild([](const QString& temp) {
        Workspace w(temp, "video_effect", 3);
        w.load();
        ASSERT_TRUE(w.filled());
        AssetEditorWidget* editor = w.page->assetEditor();
        ASSERT_NE(editor, nullptr);
        w.page->show();
        std::vector<AssetModel*> assets = DocumentModel::AssetsBin()->assets(false);
        ASSERT_FALSE(assets.empty());
        // Stands in for a click in the explorer: Qt signals are public, so the test can emit it
        // for the widget. Which of the two editor pages appears depends on the asset, so either
        // one is accepted, while after the reset both must be hidden.
        emit w.page->assetExplorer()->currentSelectedAssetChanged(assets.front());
        // The editor sits on a tab that is not current: shown means not hidden.
        EXPECT_TRUE(!editor->thumbnailPage()->isHidden() || !editor->canvasPage()->isHidden());
        w.page->resetTemplateWidget();
        EXPECT_TRUE(editor->thumbnailPage()->isHidden());
        EXPECT_TRUE(editor->canvasPage()->isHidden());
    });
}

TEST(ModuleWorkspace, MainWindowInstallsTheKindsSettingsWithThePage)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        A_Boolean handled = false;
        // Running the plug-in's first menu command is what brings up the main window, so it has to
        // come before the window is asked for.
        ASSERT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        // Two kinds in turn in the same window: the second pass shows that the page and the
        // document's data are replaced and do not stay with the first kind.
        for (int type : {3, 66}) {
            window->addEditSDKTemplateWidget(type);
            ASSERT_NE(window->currentEditSDKTemplateWidget(), nullptr);
            EXPECT_EQ(window->currentEditSDKTemplateWidget()->templateType(), type);
            // The cast gives null if the document holds another type of data, so the check below
            // tests the class before the module type is read from it.
            auto* data = dynamic_cast<EditTemplateZudezodaExtraData*>(DocumentModel::Current()->zudezodaData());
            ASSERT_NE(data, nullptr) << type;
            EXPECT_EQ(data->moduleType(), type);
            EXPECT_EQ(DocumentModel::Current()->templateType(), kTemplateEditSDK);
        }
    });
}
