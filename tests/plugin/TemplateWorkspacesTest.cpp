// The five template-kind pages over the host stand-in: their tabs, hint, settings columns and exports.
#include <malloc.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "LayoutCheck.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasWidget.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/AssetExplorer.h"
#include "View/AssetTables.h"
#include "View/ExportDialog.h"
#include "View/History/AssetHistoryManager.h"
#include "View/LabelComboBox.h"
#include "View/LayerExplorer.h"
#include "View/TemplateSDK/CameraSettingWidget.h"
#include "View/TemplateSDK/CameraTemplateWidget.h"
#include "View/TemplateSDK/ExtraSettingWidget.h"
#include "View/TemplateSDK/FilterTemplateWidget.h"
#include "View/TemplateSDK/LoopSettingGroup.h"
#include "View/TemplateSDK/NormalTemplateWidget2.h"
#include "View/TemplateSDK/StickerSetting.h"
#include "View/TemplateSDK/StickerTemplateWidget.h"
#include "View/TemplateSDK/VideoPreview.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"
#include "template/Config.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::LoadPage;
using PluginTest::PageBoxes;
using PluginTest::PumpAll;
using PluginTest::RunInChild;
using PluginTest::ValidationAnswer;
using PluginTest::WorkspaceHost;

namespace {

// Gives the document model the data of the kind and then builds the matching page. The model is
// shared, so each call replaces the data under any page made earlier. The caller owns the result;
// the tests here put it in a unique_ptr. A kind without a case of its own gets the normal page.
TemplateWorkspaceWidget* MakePage(int kind)
{
    DocumentModel::Current()->init(ZudezodaExtraData::Data(static_cast<TemplateType>(kind)));
    switch (kind) {
    case kTemplateDynamic:
        return new DynamicTemplateWidget();
    case kTemplateFilter:
        return new FilterTemplateWidget();
    case kTemplateSticker:
        return new StickerTemplateWidget();
    case kTemplateCamera:
        return new CameraTemplateWidget();
    default:
        return new NormalTemplateWidget2();
    }
}

// Returns the titles as the tabs show them, in tab order, including the "(Main comp)" prefix of
// the first one. A long name may be shortened here.
QStringList TabTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->tabText(i);
    }
    return titles;
}

// Confirms the next export dialog with the folder and "Support Both SDKs".
void AnswerExportDialog(const QString& folder)
{
    // Only prepares the answer, so it has to be called before the click that opens the modal
    // dialog. The folder is captured by value because the handler runs after this function has
    // returned.
    PluginTest::AnswerNextDialog([folder](QWidget* modal) {
        auto* dialog = qobject_cast<ExportDialog*>(modal);
        // Another modal, such as the validation dialog, is left alone and reported as not handled.
        if (!dialog) {
            return false;
        }
        dialog->pathEdit->setText(folder);
        // This choice reaches the page as support type 2, which the export test checks.
        dialog->bothSdkRadio->setChecked(true);
        dialog->exportButton->click();
        return true;
    });
}

// The kinds that have a page of their own, with the name that marks a failure in the trace.
const struct {
    const char* name;
    int kind;
} kKinds[] = {
    {"normal", kTemplateNormal},
    {"dynamic", kTemplateDynamic},
    {"filter", kTemplateFilter},
    {"sticker", kTemplateSticker},
    {"camera", kTemplateCamera},
};

} // namespace

TEST(TemplateWorkspaces, EachKindShowsItsCompositionsAndTheExportButtonWritesAFolderTheEngineOpens)
{
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RunInChild([&kind](const QString& temp) {
            WorkspaceHost world(temp, PluginTest::kCleanComp);
            // The page is never shown in this test. Visibility is therefore asked with
            // isVisibleTo, which tells whether a child would be visible if the page were;
            // isVisible would be false throughout.
            std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kind.kind));
            EXPECT_EQ(page->templateType(), kind.kind);
            EXPECT_FALSE(page->compTabs->isVisibleTo(page.get()));
            EXPECT_TRUE(page->hintLabel->isVisibleTo(page.get()));
            EXPECT_EQ(page->hintLabel->text(), "Click the load comp button to load selected AE comp");

            PageBoxes boxes;
            {
                // The inner block ends this answer before another one is set up for the export on
                // the same page.
                ValidationAnswer ignore(page.get(), true);
                page->loadCompButton->click();
                PumpAll(world.host);
                // The clean composition has no segment compositions, so the dynamic kind alone
                // raises a problem on load. It is ignored here, and the page still shows its tabs.
                EXPECT_EQ(ignore.shown(), kind.kind == kTemplateDynamic ? 1 : 0)
                    << "a dynamic template needs its segment compositions";
            }
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_TRUE(page->compTabs->isVisibleTo(page.get()));
            EXPECT_FALSE(page->hintLabel->isVisibleTo(page.get()));
            EXPECT_EQ(TabTitles(page->compTabs), QStringList({"(Main comp)Main", "Inner"}));

            const QString folder = temp + "/out";
            // The folder has to exist beforehand, because an export into a missing one is refused.
            QDir().mkpath(folder);
            // Both answers are in place before the click: one fills in the export dialog, the
            // other continues past any validation problems.
            AnswerExportDialog(folder);
            ValidationAnswer continueExport(page.get(), true);
            page->exportButton->click();
            PumpAll(world.host);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(page->sdkSupportType(), 2);
            // Opened after the export has run, so it judges what was really written to the folder.
            NQVideoEngine::Core::Config config(folder.toStdString(), false);
            if (kind.kind == kTemplateDynamic) {
                // Without a segment the engine could not play it: nothing is written.
                EXPECT_EQ(boxes.boxes()[0].title, "Export");
                EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Template export failed"))
                    << boxes.boxes()[0].text.toStdString();
                EXPECT_TRUE(QDir(folder).isEmpty());
                EXPECT_FALSE(config.isValid());
                // Leaves the lambda for this kind only; the loop goes on with the next one.
                return;
            }
            EXPECT_EQ(boxes.boxes()[0].title, "Save success");
            EXPECT_EQ(boxes.boxes()[0].text, "Template export success");
            EXPECT_TRUE(config.isValid());
        });
    }
}

TEST(TemplateWorkspaces, TheConfirmedSizeLimitOfTheSettingsReachesTheTemplateScan)
{
    // The assets are 320 x 240. With 4096 both sides fit and no dialog opens; with 300 the width
    // of 320 is too large while the height of 240 still fits, so one side over its limit is
    // enough.
    for (int limit : {4096, 300}) {
        SCOPED_TRACE(limit);
        RunInChild([limit](const QString& temp) {
            WorkspaceHost world(temp, PluginTest::kCleanComp);
            // The limits are set before the page is built and loaded, so the scan runs with them.
            PluginTest::SettingsSandbox settings;
            settings.set("user/SizeWidthSettings", limit);
            settings.set("user/SizeHeightSettings", limit);
            std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
            // Counted in the callback, while the dialog is open. With the limit of 4096 no dialog
            // opens and the count stays 0.
            int sizeProblems = 0;
            ValidationAnswer ignore(page.get(), true, [&sizeProblems] {
                for (const auto& entry : TemplateCheckManager::shared()->getChecks(kCheckGroupScan)) {
                    // The scan group can hold problems of other types, so the cast picks out those
                    // about size.
                    if (dynamic_cast<AssetSizeCheckModel*>(entry.second))
                        ++sizeProblems;
                }
            });
            page->loadCompButton->click();
            PumpAll(world.host);
            EXPECT_EQ(ignore.shown(), limit < 320 ? 1 : 0) << "the 320 x 240 assets against the limit";
            EXPECT_EQ(sizeProblems > 0, limit < 320);
        });
    }
}

// The validation dialog of a second load runs its own event loop over the shown page, whose document the load
// has already freed: what the page paints meanwhile must not reach into it (freed memory is scrambled here).
TEST(TemplateWorkspaces, ASecondLoadThatOpensTheWarningsDialogPaintsNothingOfTheFreedDocument)
{
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RunInChild([&kind](const QString& temp) {
            // glibc now fills each freed block with 0x5a and each new one with the complement,
            // 0xa5. A read through a stale pointer then meets garbage and not the old, still
            // plausible content. It comes first so that the blocks freed later in the test are
            // covered.
            mallopt(M_PERTURB, 0x5a);
            WorkspaceHost world(temp, PluginTest::kCleanComp);
            std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kind.kind));
            page->resize(1280, 800);
            // Here the page is really shown and its events are processed after the load, so it has
            // painted the first document before that document is replaced.
            page->show();
            LoadPage(world, page.get());
            ASSERT_EQ(page->compTabs->count(), 2);
            QApplication::processEvents();

            // The second load takes another composition, one with warnings, so that the dialog
            // opens in the middle of it.
            world.host.project().activeItem = PluginTest::kWarnedComp;
            // Starts at -1 so that a callback that never ran cannot pass for the expected 0.
            int tabsDuringDialog = -1;
            int layerRowsDuringDialog = -1;
            ValidationAnswer ignore(page.get(), true, [&] {
                // What the screen shows while the dialog waits: the whole page painted again.
                EXPECT_FALSE(page->grab().isNull());
                tabsDuringDialog = page->compTabs->count();
                layerRowsDuringDialog = 0;
                // Adds up the rows of all layer tables under the page, wherever they sit, and not
                // just those still in a tab.
                for (LayerExplorer* explorer : page->findChildren<LayerExplorer*>()) {
                    layerRowsDuringDialog += explorer->table()->rowCount();
                }
            });
            page->loadCompButton->click();
            PumpAll(world.host);
            ASSERT_EQ(ignore.shown(), 1);
            EXPECT_EQ(tabsDuringDialog, 0) << "no tab shows the freed compositions";
            EXPECT_EQ(layerRowsDuringDialog, 0) << "no layer table lists the freed layers";
            // After the dialog is answered the page has to fill up again, from the second document
            // and not from the first.
            EXPECT_EQ(TabTitles(page->compTabs), QStringList({"(Main comp)Warned", "NTSC"}));
            EXPECT_FALSE(page->grab().isNull());
        });
    }
}

TEST(TemplateWorkspaces, NormalPageShowsItsTabsOnlyWhenTheProblemsAreIgnored)
{
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "ignored" : "cancelled");
        RunInChild([ignore](const QString& temp) {
            WorkspaceHost world(temp, PluginTest::kCleanComp);
            std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
            LoadPage(world, page.get());
            ASSERT_EQ(page->compTabs->count(), 2);
            // A QPointer becomes null when its widget is destroyed, so it can be asked later
            // without touching freed memory.
            QPointer<QWidget> earlier = page->compTabs->widget(1);

            world.host.project().activeItem = PluginTest::kWarnedComp;
            ValidationAnswer answer(page.get(), ignore);
            page->loadCompAction();
            PumpAll(world.host);
            // Widgets given to deleteLater go only when their DeferredDelete event is delivered.
            // Sending those events explicitly makes the check below independent of when an event
            // loop would get to them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(answer.shown(), 1);
            EXPECT_TRUE(earlier.isNull()) << "the earlier document's explorers are gone";
            if (ignore) {
                EXPECT_EQ(TabTitles(page->compTabs), QStringList({"(Main comp)Warned", "NTSC"}));
                EXPECT_TRUE(page->compTabs->isVisibleTo(page.get()));
            } else {
                // A cancelled load does not bring the earlier document back: the page returns to
                // its hint, with no tabs and no main composition.
                EXPECT_EQ(page->compTabs->count(), 0);
                EXPECT_FALSE(page->compTabs->isVisibleTo(page.get()));
                EXPECT_TRUE(page->hintLabel->isVisibleTo(page.get()));
                EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
            }
        });
    }
}

TEST(TemplateWorkspaces, ALayerDeletedInTheHostStopsSavePreviewAndExport)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
        LoadPage(world, page.get());
        // Removes the layer from the host after the load, so the page's document still refers to
        // something the project no longer has.
        world.deleteLayer(PluginTest::kCleanComp, 11);
        int previews = 0;
        BaseTemplateWidget::SetPreviewPresenter([&](BaseTemplateWidget*, NQVideoEngine::Core::Config* config) {
            ++previews;
            delete config;
        });
        // Shared with the handler and not captured by reference: the export dialog should never
        // open, so the handler may still be waiting when this lambda ends.
        auto exportDialogOpened = std::make_shared<bool>(false);
        PluginTest::AnswerNextDialog([exportDialogOpened](QWidget* modal) {
            auto* dialog = qobject_cast<ExportDialog*>(modal);
            if (dialog) {
                *exportDialogOpened = true;
                // Should the dialog open after all, it is closed again, so the test fails on the
                // flag and does not hang in a modal loop.
                dialog->reject();
            }
            return dialog != nullptr;
        });
        PageBoxes boxes;
        // The three actions must stop with the same box. It is cleared before each click so that
        // the size of 1 belongs to the button in the trace.
        for (QPushButton* button : {page->saveEditorDataButton, page->previewButton, page->exportButton}) {
            SCOPED_TRACE(button->text().toStdString());
            boxes.clear();
            button->click();
            PumpAll(world.host);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes()[0].title, "Fail to load");
            EXPECT_EQ(boxes.boxes()[0].text, PluginTest::ChangedProjectText());
            EXPECT_FALSE(page->progressDialog()->isVisible());
        }
        EXPECT_EQ(previews, 0);
        // Gives a dialog handler that is still queued the chance to run before the flag is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(*exportDialogOpened);
    });
}

TEST(TemplateWorkspaces, OnlyTheDynamicPageOffersTheFillingMethodAndAMediaChoiceInItsPreview)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        // The normal page is checked completely before the dynamic one is made, because MakePage
        // then replaces the shared data with that of the dynamic kind.
        std::unique_ptr<TemplateWorkspaceWidget> normal(MakePage(kTemplateNormal));
        EXPECT_EQ(static_cast<NormalTemplateWidget2*>(normal.get())->extraSettingWidget->expandTypeSelector, nullptr);
        EXPECT_EQ(normal->exportType(), kExportNormal);
        EXPECT_EQ(normal->previewDialog()->assetPathLabel(), nullptr);

        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateDynamic));
        auto* dynamic = static_cast<DynamicTemplateWidget*>(page.get());
        EXPECT_EQ(dynamic->exportType(), kExportDynamic);
        EXPECT_NE(dynamic->previewDialog()->assetPathLabel(), nullptr) << "the preview asks for the user media";
        // The normal page has the same member as a null pointer, so code that reaches for the
        // selector has to allow for that.
        LabelComboBox* selector = dynamic->extraSettingWidget->expandTypeSelector;
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->comboBox->itemText(0), "Fill");
        EXPECT_EQ(selector->comboBox->itemText(7), "Dynamic Frame");
        EXPECT_TRUE(dynamic->assetExplorer->isAncestorOf(dynamic->extraSettingWidget))
            << "the options stand under the asset explorer";
        // The cast relies on MakePage having initialised the model with the dynamic kind just
        // before.
        auto* settings = static_cast<DynamicTemplateZudezodaExtraData*>(DocumentModel::Current()->zudezodaData());
        // Setting the index in code sends the same change signal as a choice by the user. The
        // index itself is the stored value: entry 7, "Dynamic Frame", gives fill type 7.
        selector->comboBox->setCurrentIndex(7);
        EXPECT_EQ(settings->fillType(), 7);
    });
}

TEST(TemplateWorkspaces, FilterPageHintStandsAboveTheButtonsExceptAfterAnEmptyLoad)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateFilter));
        EXPECT_EQ(page->exportType(), kExportFilter);
        EXPECT_TRUE(page->findChildren<AssetExplorer*>().isEmpty()) << "a filter lists no assets";
        // Tells whether the hint stands before the buttons in the bottom layout. indexOf gives -1
        // for something that is not in the layout, and -1 would compare as "before", so both
        // positions are checked first.
        auto hintFirst = [&page] {
            const int hint = page->bottomLayout->indexOf(page->hintLabel);
            const int buttons = page->bottomLayout->indexOf(page->buttonLayout);
            EXPECT_GE(hint, 0);
            EXPECT_GE(buttons, 0);
            return hint < buttons;
        };
        EXPECT_TRUE(hintFirst()) << "after construction";

        LoadPage(world, page.get());
        EXPECT_EQ(TabTitles(page->compTabs), QStringList({"(Main comp)Main", "Inner"}));
        // With compositions to show, the hint is not just hidden but taken out of the layout.
        EXPECT_EQ(page->bottomLayout->indexOf(page->hintLabel), -1);

        // Preparing the page over a cleared document gives the case of a load without
        // compositions: the hint comes back, now below the buttons.
        DocumentModel::Current()->clear();
        page->prepareForDOM();
        EXPECT_FALSE(hintFirst()) << "a document without compositions";
        EXPECT_TRUE(page->hintLabel->isVisibleTo(page.get()));
        EXPECT_FALSE(page->compTabs->isVisibleTo(page.get()));

        // A reset has to move the hint from below the buttons to its first place, not merely show
        // it.
        page->resetWidget();
        EXPECT_TRUE(hintFirst()) << "after a reset";
    });
}

TEST(TemplateWorkspaces, StickerAndCameraSettingsColumnsShowTheirPanelsWholeAtEitherSplitterEndAndFollowTheLoad)
{
    // Each kind is tried in both languages, 2 for English and 1 for Chinese, since texts of
    // different length need different room in the column.
    for (int kind : {int(kTemplateSticker), int(kTemplateCamera)}) {
        for (int language : {2, 1}) {
            SCOPED_TRACE(testing::Message() << kind << (language == 1 ? " zh" : " en"));
            RunInChild([kind, language](const QString& temp) {
                // The language is stored before the page is made, so its labels are created in it.
                NQVideoEngine::Fennick::GlobalSettingModel::SetValue(QStringLiteral("user/UILanguage"), language);
                WorkspaceHost world(temp, PluginTest::kCleanComp);
                std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kind));
                auto* columned = static_cast<SettingsColumnTemplateWidget*>(page.get());
                page->resize(1280, 800);
                page->show();
                // The count is checked first because the column is then fetched by its position,
                // as the third widget.
                ASSERT_EQ(page->horizontalSplitter->count(), 3);
                EXPECT_EQ(page->horizontalSplitter->widget(2), columned->settingsColumn);
                LoadPage(world, page.get());
                // The column pressed to nothing and stretched as far as it goes.
                for (const QList<int>& sizes : {QList<int>({10, 10, 1780}), QList<int>({900, 900, 0})}) {
                    // Both lists add up to 1800 while the page is 1280 wide; the splitter treats
                    // the numbers as proportions and respects minimum sizes. The first stretches
                    // the column, the second asks for a width of 0.
                    page->horizontalSplitter->setSizes(sizes);
                    QCoreApplication::processEvents();
                    // Returns a line for each piece of content that is cut off, and the list
                    // becomes the failure message. The events are processed before it so that the
                    // new sizes have been laid out.
                    const QStringList faults = PluginTest::CutContent(columned->settingsColumn);
                    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                }
                // The two pages keep this label in different panels, so each kind needs its own
                // cast.
                QLabel* total = kind == kTemplateSticker
                    ? static_cast<StickerTemplateWidget*>(page.get())->stickerSetting->loop->totalLengthLabel
                    : static_cast<CameraTemplateWidget*>(page.get())->cameraSettingWidget->totalLengthLabel;
                // The label holds a translated text in front of the number, so only its end is
                // compared: 4 x 25 = 100 frames.
                EXPECT_TRUE(total->text().endsWith("100")) << "4 seconds at 25 fps";

                DocumentModel::Current()->clear();
                page->resetWidget();
                EXPECT_TRUE(total->text().endsWith("0"));
                EXPECT_EQ(page->compTabs->count(), 0);
            });
        }
    }
}

TEST(TemplateWorkspaces, LayerExplorersOpenAPrecompositionsTabAndSelectTheLayersAsset)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
        LoadPage(world, page.get());
        ASSERT_EQ(page->compTabs->count(), 2);
        AssetModel* inner = nullptr;
        AssetModel* solid = nullptr;
        // Sorts the loaded assets by type: a composition goes to inner, anything else to solid.
        // The asserts after the loop make sure that both were found before they are used.
        for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
            (asset->getType() == AssetModel::kTypeComposition ? inner : solid) = asset;
        }
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(solid, nullptr);
        auto* mainExplorer = qobject_cast<LayerExplorer*>(page->compTabs->widget(0));
        ASSERT_NE(mainExplorer, nullptr);

        // The signals are emitted directly, in place of a user's action in the table. The solid
        // comes first, while tab 0 is current, so an unwanted switch would be seen; the
        // precomposition then moves to tab 1.
        emit mainExplorer->openCompTimeline(solid);
        EXPECT_EQ(page->compTabs->currentIndex(), 0) << "a solid has no tab";
        emit mainExplorer->openCompTimeline(inner);
        EXPECT_EQ(page->compTabs->currentIndex(), 1);

        AssetExplorer* explorer = static_cast<NormalTemplateWidget2*>(page.get())->assetExplorer;
        AssetModel* selected = nullptr;
        // Listens to the explorer and not to the page: showing a layer's asset has to end in a
        // real selection there, with the same signal a click would cause.
        QObject::connect(explorer, &AssetExplorer::currentSelectedAssetChanged, [&](AssetModel* a) { selected = a; });
        emit mainExplorer->showLayerAsset(solid);
        EXPECT_EQ(selected, solid);
    });
}

TEST(TemplateWorkspaces, TheExplorersSelectionIsShownByTheAssetEditorUntilAReset)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
        LoadPage(world, page.get());
        auto* normal = static_cast<NormalTemplateWidget2*>(page.get());
        AssetEditorWidget* editor = normal->assetEditor;
        ASSERT_NE(editor, nullptr);
        // The history reaches the editor through a static accessor, so building the page must have
        // registered this page's editor.
        EXPECT_EQ(AssetHistoryManager::Editor(), editor) << "the undo history finds the editor's panels";
        AssetModel* inner = nullptr;
        AssetModel* solid = nullptr;
        for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
            (asset->getType() == AssetModel::kTypeComposition ? inner : solid) = asset;
        }
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(solid, nullptr);
        // Needed because the checks below use isVisible, which is false for a child as long as its
        // window is not shown.
        page->show();

        emit normal->assetExplorer->currentSelectedAssetChanged(inner);
        EXPECT_TRUE(editor->thumbnailPage()->isVisible()) << "a precomposition is not editable";
        EXPECT_EQ(editor->thumbnailPage()->contentAsset(), inner);

        // The solid is made editable before it is selected, since the editor picks its page from
        // the asset: the canvas for an editable one, the thumbnail for the precomposition.
        DocumentModel::AssetsBin()->setAssetToEditable(solid, true);
        emit normal->assetExplorer->currentSelectedAssetChanged(solid);
        EXPECT_TRUE(editor->canvasPage()->isVisible());
        EXPECT_EQ(editor->canvas()->currentGroup(), static_cast<int>(solid->getGroup()));
        EXPECT_EQ(editor->paramWidget(), nullptr) << "no column before a row or layer is chosen";
        // Choosing the first row of the group table is what creates the parameter column;
        // selecting the asset alone leaves it null.
        editor->groupTable()->setCurrentCell(0, 0);
        EXPECT_NE(editor->paramWidget(), nullptr) << "the asset's parameter column";

        // After a reset neither page may stay visible, since either would go on showing an asset
        // of the old document.
        page->resetWidget();
        EXPECT_FALSE(editor->thumbnailPage()->isVisible());
        EXPECT_FALSE(editor->canvasPage()->isVisible());
    });
}

TEST(TemplateWorkspaces, OnlyTheNormalPagesExplorerFollowsTheEditorsGroupChanges)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        // Both kinds run in one child. MakePage initialises the model again and LoadPage loads
        // again, so the solid starts the second round without a group, as the "None" check
        // confirms.
        for (int kind : {kTemplateNormal, kTemplateDynamic}) {
            SCOPED_TRACE(kind);
            std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kind));
            LoadPage(world, page.get());
            auto* assets = static_cast<NormalTemplateWidget2*>(page.get());
            AssetModel* solid = nullptr;
            for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
                if (asset->getType() != AssetModel::kTypeComposition)
                    solid = asset;
            }
            ASSERT_NE(solid, nullptr);
            AssetTableWidget* table = assets->assetExplorer->findChild<AssetTableWidget*>();
            ASSERT_NE(table, nullptr);
            int row = -1;
            for (int r = 0; r < table->rowCount(); ++r) {
                // An empty cell gives a null item, and dynamic_cast passes null through, so the
                // row is simply skipped.
                auto* item = dynamic_cast<AssetExplorerItem*>(table->item(r, 0));
                if (item && item->asset == solid)
                    row = r;
            }
            ASSERT_GE(row, 0);
            // Fixes the starting text; without it the dynamic page's unchanged "None" at the end
            // would prove little.
            ASSERT_EQ(table->item(row, 1)->text(), "None");
            // The bin changes behind the explorer's back; only the editor's signal tells it.
            DocumentModel::AssetsBin()->setAssetToEditable(solid, true);
            // The same signal is sent on both pages. The normal page's table then shows group "1",
            // while the dynamic page's table keeps the old text although the bin has changed in
            // both cases.
            emit assets->assetEditor->assetModelGroupIndexChanged();
            EXPECT_EQ(table->item(row, 1)->text(), kind == kTemplateNormal ? "1" : "None");
        }
    });
}

// Names as designers and files give them: a main composition's name of 150 characters, a layer whose name holds a
// right-to-left override, and a solid named as a phone names its pictures. At 1,280 px both compositions' tabs
// are in view, the long one shortened and whole in its tool tip; the layer's name reads as it is stored, set apart
// from what is around it; at 3,840 px the asset's name shows whole.
TEST(TemplateWorkspaces, LongAndRightToLeftHostNamesShowInTheirOwnOrderAndWholeWhereThereIsRoom)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        const QString longName = "Main composition " + QString("final v2 ").repeated(15) + "end";
        const QString asset = "IMG_2043.JPG";
        // The names are changed in the host before the load, so they take the same way into the
        // page as names from a real project.
        for (HostStandIn::Item& item : world.host.project().items) {
            if (item.id == PluginTest::kCleanComp) {
                item.name = longName;
                // U+202E forces the text after it to run from right to left: the stored "gnp.exe"
                // would be seen as "exe.png".
                item.comp.layers.front().name = QString::fromUtf8("Title \u202Egnp.exe");
            } else if (item.name == "Red") {
                item.name = asset;
            }
        }
        std::unique_ptr<TemplateWorkspaceWidget> page(MakePage(kTemplateNormal));
        page->resize(1280, 800);
        page->show();
        // Tab and column widths are measured below, so the window has to be on screen with its
        // real size first.
        ASSERT_TRUE(PluginTest::WaitExposed(page.get()));
        LoadPage(world, page.get());
        QApplication::processEvents();

        QTabWidget* tabs = page->compTabs;
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "Inner");
        // The tool tip carries the full name because the tab text may have lost its end.
        EXPECT_EQ(tabs->tabToolTip(0), longName) << "the whole name";
        QTabBar* bar = tabs->tabBar();
        // The second tab's right edge has to lie inside the tab widget; a long first tab would
        // push it out of view or behind scroll buttons.
        EXPECT_LE(bar->tabRect(1).right(), tabs->width()) << "the precomposition's tab is in view, whole";
        EXPECT_LT(bar->tabRect(0).width(), tabs->width() / 2) << "the long name is shortened";
        // Only the beginning is compared, since where the name is cut depends on the font and the
        // width.
        EXPECT_TRUE(tabs->tabText(0).startsWith("(Main comp)Main composition final v2"))
            << tabs->tabText(0).toStdString();

        auto* explorer = qobject_cast<LayerExplorer*>(tabs->widget(0));
        ASSERT_NE(explorer, nullptr);
        QStringList layerNames;
        // Collects the names in column 1 from all tables of the explorer. Empty cells are skipped,
        // and the whole list is printed if the expected name is missing.
        for (QTableWidget* table : explorer->findChildren<QTableWidget*>()) {
            for (int row = 0; row < table->rowCount(); ++row) {
                if (QTableWidgetItem* item = table->item(row, 1)) {
                    layerNames << item->text();
                }
            }
        }
        // The override is gone and the name stands between U+2068 and U+2069, which isolate it, so
        // its direction cannot affect the text around it.
        EXPECT_TRUE(layerNames.contains(QString::fromUtf8("\u2068Title gnp.exe\u2069")))
            << layerNames.join(", ").toStdString();

        // The width grows only after the tabs have been checked, because at 3840 pixels there
        // would be less need to shorten them.
        page->resize(3840, 1200);
        QApplication::processEvents();
        auto* assets = page->findChild<AssetTableWidget*>();
        ASSERT_NE(assets, nullptr);
        int row = -1;
        for (int r = 0; r < assets->rowCount(); ++r) {
            // Keeps the row found so far unless this one matches; a row without an item is passed
            // over.
            row = assets->item(r, 0) && assets->item(r, 0)->text() == asset ? r : row;
        }
        ASSERT_GE(row, 0);
        // sizeHintForIndex gives the width the cell needs for its whole content, so a column at
        // least that wide shows the name uncut.
        EXPECT_GE(assets->columnWidth(0), assets->sizeHintForIndex(assets->model()->index(row, 0)).width())
            << "the asset's name is not cut";
    });
}
