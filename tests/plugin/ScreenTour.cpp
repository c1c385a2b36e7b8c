/*
 * Brings the plug-in's pages, dialogs and message boxes on screen one after another so that a
 * caller can inspect them. The work is held in tables of Screen entries, each with a name, a step
 * that drives the user interface, and flags for a signed-in window and a demo web service.
 * ShowScreen runs one entry in a child process: it sets up settings, host and service, opens the
 * main window, and passes the step a Check to call while a widget is visible. Modal dialogs block
 * the code that opens them, so a step arms its answer before it triggers the dialog.
 */
#include "ScreenTour.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "DemoService.h"
#include "ExplorerFixture.h"
#include "Fennick.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AboutDialog.h"
#include "View/AccountListView.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetEditor/DecorationFilePanel.h"
#include "View/AssetExplorer.h"
#include "View/AssetGroupTree.h"
#include "View/ClickableListWidget.h"
#include "View/ColorPicker.h"
#include "View/DesignerAccountWidget.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/DesignerRegisterWidget.h"
#include "View/EditSDK/EditSDKCreateCompDialog.h"
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/ExportDialog.h"
#include "View/FileDialogs.h"
#include "View/MainDialog.h"
#include "View/SettingMenuDialog.h"
#include "View/TemplateSDK/AssetTemplateWidget.h"
#include "View/TemplateSDK/CameraSettingWidget.h"
#include "View/TemplateSDK/CameraTemplateWidget.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"
#include "View/TemplateSDK/VideoPreview.h"
#include "View/TemplateValidationDialog.h"
#include "View/UIKeyInputDialog.h"
#include "WebServiceStandIn.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;

namespace PluginTest {

namespace {

// Loads the host's composition into the page the window currently shows, so a page must have been
// added before. A failed ASSERT ends just this helper and not its caller, which is why callers
// that go on to use the page look it up again and test it.
void LoadShown(MainDialog* window, WorkspaceHost& world)
{
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    // The answer is in place before the click and lives until the function returns, because the
    // load, and with it a validation dialog, may run as late as PumpAll.
    ValidationAnswer ignore(page, true);
    page->loadCompButton->click();
    PumpAll(world.host);
}

// The normal page, loaded.
AssetTemplateWidget* LoadedNormalPage(MainDialog* window, WorkspaceHost& world)
{
    // Gives null when the current page is not an AssetTemplateWidget; the callers test for that
    // before they use it.
    window->addNormalTemplateWidget2();
    LoadShown(window, world);
    return qobject_cast<AssetTemplateWidget*>(window->currentTemplateWidget());
}

// The normal page with its solid made editable and chosen: the canvas and the parameter column show.
void OpenAssetEditor(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    AssetModel* solid = nullptr;
    // If the bin holds several solids, the last one is taken.
    for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
        if (asset->getType() == AssetModel::kTypeSolid)
            solid = asset;
    }
    ASSERT_NE(solid, nullptr);
    DocumentModel::AssetsBin()->setAssetToEditable(solid, true);
    // The explorer is reloaded after the bin has changed, so that it reflects the editable asset
    // before that asset is announced as selected.
    page->assetExplorer->reload();
    // The signal is emitted by hand in place of a click in the explorer, so what is connected to
    // it reacts as it would to a selection. The first cell of the group table is chosen
    // afterwards, once the editor has been told about the asset.
    emit page->assetExplorer->currentSelectedAssetChanged(solid);
    page->assetEditor->groupTable()->setCurrentCell(0, 0);
    check(window, "");
}

// The button in the column of the first layer's row on the loaded normal page (2 the UI key, 3 the extra data).
QPushButton* FirstLayerButton(MainDialog* window, WorkspaceHost& world, int column)
{
    // A missing page, table or cell widget gives null rather than a crash, so callers need a
    // single test on the result. The first tab's table is used, and row 0 is the first layer.
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    auto* table = page ? page->compTabs->widget(0)->findChild<QTableWidget*>() : nullptr;
    return table ? qobject_cast<QPushButton*>(table->cellWidget(0, column)) : nullptr;
}

// Runs trigger, which opens a modal dialog of type D, checks the dialog while it is shown (checkShown may look
// at several of its parts) and closes it.
template <typename D>
void CheckModal(const Check& check, const std::function<void()>& trigger,
    const std::function<void(D*, const Check&)>& checkShown = nullptr)
{
    // The trigger usually does not return while the dialog is open, so the answer is armed first
    // and runs from inside the dialog's event loop. `seen` lives on this stack frame and is read
    // right after the trigger; a trigger whose dialog comes late therefore has to pump the host or
    // wait for events itself until the dialog has opened.
    bool seen = false;
    AnswerNextDialog([&](QWidget* modal) {
        // A modal widget of another type is left alone by returning false. This lets calls be
        // nested and several answers wait at once, each for its own kind of dialog. dynamic_cast
        // also works for a D that lacks the Q_OBJECT macro.
        auto* dialog = dynamic_cast<D*>(modal);
        if (!dialog)
            return false;
        seen = true;
        // Pending layout and paint events run first, so the check sees the dialog in its settled
        // state.
        QApplication::processEvents();
        if (checkShown)
            checkShown(dialog, check);
        else
            check(dialog, "");
        // Closing comes after the check, and it has to come: a dialog opened with exec() would
        // otherwise keep the trigger from returning.
        dialog->reject();
        return true;
    });
    trigger();
    EXPECT_TRUE(seen) << "the dialog opened";
}

// Every page of a tab widget in turn.
void CheckEachTab(QTabWidget* tabs, QWidget* root, const Check& check)
{
    // Each part is named after its index, so a widget with two pages gives "tab0" and "tab1". The
    // check gets `root` rather than the tab widget, so the page is seen inside its whole dialog.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        check(root, "tab" + std::to_string(i));
    }
}

// The preview dialog of the page, opened through its "Preview result" button; null when it did not show.
VideoPreview* OpenPreview(TemplateWorkspaceWidget* page, WorkspaceHost& world)
{
    // A message box that the click raises must already have an answer armed by the caller, as
    // OpenDynamicPreview does; otherwise the box would hold up this function.
    page->previewButton->click();
    PumpAll(world.host);
    // The preview is looked for among the page's children after the host has been pumped, and it
    // counts as shown only once it is visible.
    auto* preview = page->findChild<VideoPreview*>();
    return preview && ProcessEventsUntil([preview] { return preview->isVisible(); }) ? preview : nullptr;
}

// Whether the preview has drawn a frame since its counter was reset.
bool PlayedAFrame(VideoPreview* preview)
{
    // The frame label ends in a dash as long as no frame has been counted, so any other last
    // character means that one was drawn.
    return !preview->currentFrameLabel()->text().endsWith(QLatin1Char('-'));
}

// Opens the menu of the button as the designer does and checks it while it is shown.
void CheckMenu(QPushButton* button, const Check& check, const std::string& part)
{
    ASSERT_NE(button->menu(), nullptr);
    bool seen = false;
    // showMenu() runs its own event loop and returns when the menu closes. A timer still fires
    // inside that loop, and its callback can find the open menu as the active popup.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && !seen) {
            // Set before the check, because the check processes events and the timer may fire
            // again meanwhile. Without this order the same menu would be checked again from within
            // its own check.
            seen = true;
            check(menu, part);
            // Closing the menu is what lets showMenu() return.
            menu->close();
        }
    });
    poll.start(5);
    button->showMenu();
    EXPECT_TRUE(seen) << "the menu opened";
}

// The preview dialog of a normal template, playing and paused.
void ShowPreview(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    VideoPreview* preview = OpenPreview(page, world);
    ASSERT_NE(preview, nullptr);
    // The first picture waits for a drawn frame, so that "playing" does not show an empty player.
    // The click on the play button then toggles the running preview to its paused state.
    ASSERT_TRUE(ProcessEventsUntil([preview] { return PlayedAFrame(preview); }));
    check(preview, "playing");
    preview->playButton()->click();
    check(preview, "paused");
    preview->close();
}

// Opens the preview dialog of a dynamic template loaded in a new page, with `onBox` checking the box that asks for
// media, and gives its media button (the one with a menu); null when either did not show.
VideoPreview* OpenDynamicPreview(MainDialog* window, WorkspaceHost& world, const Check& check,
    const std::function<void(QMessageBox*, const Check&)>& onBox, QPushButton** media)
{
    // `*media` is written only after the page has been found, so callers start with a null pointer
    // of their own. The function returns a value, which rules out ASSERT macros here; failures are
    // recorded with EXPECT and answered with null.
    window->addDynamicTemplateWidget();
    LoadShown(window, world);
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    EXPECT_NE(page, nullptr);
    if (!page)
        return nullptr;
    VideoPreview* preview = nullptr;
    // OpenPreview is held up by the box asking for media, so `preview` gets its value after
    // `onBox` has seen the box and CheckModal has closed it.
    CheckModal<QMessageBox>(check, [&] { preview = OpenPreview(page, world); }, onBox);
    *media = nullptr;
    if (preview) {
        // The media button is recognised by its menu; if several buttons had one, the last would
        // be taken.
        for (QPushButton* button : preview->findChildren<QPushButton*>()) {
            if (button->menu())
                *media = button;
        }
    }
    return preview;
}

// The preview dialog of a dynamic template: the box asking for media, the dialog without them, its media menu,
// the box refusing the images of the folder chosen through that menu (the composition has no segment), and the
// dialog after it.
void ShowDynamicPreview(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    QPushButton* media = nullptr;
    VideoPreview* preview = OpenDynamicPreview(
        window, world, check, [](QMessageBox* box, const Check& c) { c(box, "box"); }, &media);
    ASSERT_NE(preview, nullptr);
    check(preview, "no_media");
    ASSERT_NE(media, nullptr);
    CheckMenu(media, check, "media_menu");
    // A folder as a designer keeps it, a few levels below the home folder.
    const QString images = world.folder + "/Campaign 2024/Replacement media/Portraits";
    ASSERT_TRUE(QDir().mkpath(images));
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(images + "/portrait.png"));
    // The picker function stands in for the folder dialog and returns a fixed path, held by value
    // in the lambda. It stays in force for later choices until it is reset with an empty function
    // below.
    FileDialogs::SetFolderPicker([images](QWidget*, const QString&, const QString&) { return images; });
    // The workspace's composition has no segment to take them: the player's refusal comes in a box.
    CheckModal<QMessageBox>(
        check,
        [&] {
            // The menu's first action asks for the folder. The wait for rendering to stop belongs
            // to the trigger, because CheckModal looks for the refusal box only until the trigger
            // returns.
            media->menu()->actions().front()->trigger();
            ProcessEventsUntil([preview] { return !preview->player()->isRendering(); }, 20000);
        },
        [](QMessageBox* box, const Check& c) { c(box, "refused"); });
    FileDialogs::SetFolderPicker({});
    // After the refusal two things hold together: the player is idle, yet the chosen paths and the
    // folder name are kept, and this is the state that the "media" part shows.
    EXPECT_FALSE(preview->player()->isRendering()) << "nothing claims to play";
    EXPECT_FALSE(preview->replacementPaths().empty()) << "the chosen images replace the media";
    EXPECT_EQ(preview->assetPathLabel()->toolTip(), images) << "the folder is named whole";
    check(preview, "media");
    preview->close();
}

// The item of the workspace project, changed before the page loads it.
HostStandIn::Item& ProjectItem(WorkspaceHost& world, int id)
{
    // Returns a reference into the host's project, so a caller changes the item in place. An
    // unknown id records a failure and yields the first item, since a reference has to refer to
    // something; the project must therefore not be empty.
    for (HostStandIn::Item& item : world.host.project().items) {
        if (item.id == id)
            return item;
    }
    ADD_FAILURE() << "no item " << id;
    return world.host.project().items.front();
}

// The box of a refused load: the precomposition "Inner" lasts a day and a second, longer than the engine opens.
void ShowRefusedLoad(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    HostStandIn::Composition& inner = ProjectItem(world, 3).comp;
    // A day has 86400 seconds, so this is one more. At 25 frames a second it makes 86401 x 25 =
    // 2160025 frames, the number looked for in the box below. The item is changed before the page
    // is loaded, so that the load meets the new length.
    inner.duration = 86401;
    inner.timeScale = 25;
    window->addNormalTemplateWidget2();
    CheckModal<QMessageBox>(
        check, [&] { LoadShown(window, world); },
        [](QMessageBox* box, const Check& c) {
            EXPECT_TRUE(box->text().contains("2160025")) << "the reason is shown: " << box->text().toStdString();
            c(box, "");
        });
}

// The box of a refused preview: the solid "Red" is 12000 pixels square, beyond the engine's texture budget.
void ShowRefusedPreview(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    HostStandIn::Item& red = ProjectItem(world, 2);
    // Set before the load, which still goes through; the refusal comes with the preview. The box
    // must name the size as "12000 x 12000".
    red.width = red.height = 12000;
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    CheckModal<QMessageBox>(
        check,
        [&] {
            page->previewButton->click();
            PumpAll(world.host);
        },
        [](QMessageBox* box, const Check& c) {
            EXPECT_TRUE(box->text().contains("12000 x 12000")) << "the reason is shown: " << box->text().toStdString();
            c(box, "");
        });
}

// Builds the table of the start page, the workspace pages and the editing-module pages. ShowScreen
// puts a screen's name into the name of the picture it saves, so two screens with the same name
// would overwrite each other's pictures.
std::vector<Screen> Pages()
{
    // Turns a member function that adds a page into a whole step: add the page, load the
    // composition into it, check the window. The pointer is captured by value, because the inner
    // lambda is kept in the table after this call has returned.
    auto loaded = [](void (MainDialog::*add)()) {
        return [add](MainDialog* w, WorkspaceHost& world, const Check& check) {
            (w->*add)();
            LoadShown(w, world);
            check(w, "");
        };
    };
    std::vector<Screen> pages = {
        {"start", [](MainDialog* w, WorkspaceHost&, const Check& check) { check(w, ""); }},
        {"normal", loaded(&MainDialog::addNormalTemplateWidget2)},
        {"dynamic", loaded(&MainDialog::addDynamicTemplateWidget)},
        {"filter", loaded(&MainDialog::addFilterTemplateWidget)},
        {"sticker", loaded(&MainDialog::addStickerTemplateWidget)},
        {"camera", loaded(&MainDialog::addCameraTemplateWidget)},
        {"asset_editor", OpenAssetEditor},
    };
    // These pages are checked as they open, with no composition loaded. The type number makes the
    // name distinct: type 2 would give "module_2".
    for (int type : GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes()) {
        pages.push_back({"module_" + std::to_string(type), [type](MainDialog* w, WorkspaceHost&, const Check& check) {
                             w->addEditSDKTemplateWidget(type);
                             check(w, "");
                         }});
    }
    return pages;
}

// The account forms of the signed-out window, each reached through its link as the designer clicks it.
void ShowAccountForm(MainDialog* window, const char* link, const Check& check)
{
    // Needs a window that is not signed in, where the login form exists. A null link leaves that
    // form as it is; otherwise the label whose text contains the link emits the signal a click on
    // it would.
    auto* form = window->findChild<DesignerLoginWidget*>();
    ASSERT_NE(form, nullptr);
    if (link) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String(link)))
                emit label->linkActivated(QLatin1String(link));
        }
        // processEvents() alone does not deliver deletions requested with deleteLater() at this
        // level, so a form that was replaced could still be found or painted. They are delivered
        // explicitly before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    check(window, "");
}

// A list dialog of the demo service that the window opens, checked once its list is filled.
template <typename D> Screen ListDialog(const std::string& name, void (MainDialog::*open)())
{
    // The member function is kept in the step and called on the window when the screen runs. Both
    // flags at the end are true: the window is signed in, and the demo service runs to supply the
    // list.
    return {name,
        [open](MainDialog* w, WorkspaceHost&, const Check& check) {
            CheckModal<D>(
                check, [w, open] { (w->*open)(); },
                [](D* dialog, const Check& c) {
                    // The entries come from the service after the dialog has opened, so the check
                    // waits for the first one; otherwise it could see an empty list.
                    EXPECT_TRUE(ProcessEventsUntil([&] { return dialog->view()->listWidget()->count() > 0; }));
                    c(dialog, "");
                });
        },
        true, true};
}

std::vector<Screen> Dialogs()
{
    // Builds the table of dialogs. Where a dialog depends on work of the host, PumpAll is part of
    // the trigger, so that the dialog opens while CheckModal is still waiting for it.
    std::vector<Screen> dialogs = {
        {"validation_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                // The active item is switched before the load, because the load reads the
                // composition that is active in the host.
                world.host.project().activeItem = kWarnedComp;
                w->addNormalTemplateWidget2();
                auto* page = qobject_cast<TemplateWorkspaceWidget*>(w->currentTemplateWidget());
                ASSERT_NE(page, nullptr);
                // The callback runs while the validation dialog is open and walks through both
                // levels of tabs. Outer tab 0 holds the errors and 1 the warnings, so the first
                // inner page of each is named "errors_tab0" and "warnings_tab0".
                ValidationAnswer answer(page, true, [&] {
                    TemplateValidationDialog* dialog = page->validationDialog();
                    QApplication::processEvents();
                    for (int top = 0; top < 2; ++top) {
                        dialog->tabs()->setCurrentIndex(top);
                        QTabWidget* inner = top == 0 ? dialog->errorTabs() : dialog->warningTabs();
                        CheckEachTab(inner, dialog, [&](QWidget* root, const std::string& part) {
                            check(root, (top == 0 ? "errors_" : "warnings_") + part);
                        });
                    }
                });
                page->loadCompButton->click();
                PumpAll(world.host);
                // The callback alone would pass unnoticed if the dialog never came; the count
                // makes sure that it was shown exactly once.
                EXPECT_EQ(answer.shown(), 1);
            }},
        {"settings_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<SettingMenuDialog>(
                    check, [w] { w->openSettings(); },
                    [](SettingMenuDialog* dialog, const Check& c) { CheckEachTab(dialog->tabWidget, dialog, c); });
            }},
        {"export_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                AssetTemplateWidget* page = LoadedNormalPage(w, world);
                ASSERT_NE(page, nullptr);
                CheckModal<ExportDialog>(check, [&] {
                    page->exportButton->click();
                    PumpAll(world.host);
                });
            }},
        {"preview_dialog", ShowPreview},
        {"dynamic_preview_dialog", ShowDynamicPreview},
        {"refused_load_box", ShowRefusedLoad},
        {"refused_preview_box", ShowRefusedPreview},
        {"about_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<AboutDialog>(check, [w] { w->showAboutUs(); });
            }},
        {"ui_key_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                QPushButton* key = FirstLayerButton(w, world, 2);
                ASSERT_NE(key, nullptr);
                CheckModal<UIKeyInputDialog>(check, [key] { key->click(); });
            }},
        {"extra_data_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                QPushButton* extra = FirstLayerButton(w, world, 3);
                ASSERT_NE(extra, nullptr);
                CheckModal<QInputDialog>(check, [extra] { extra->click(); });
            }},
        {"create_comp_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                // The first type in the list serves as the example; the dialog is opened from that
                // page's setting panel.
                w->addEditSDKTemplateWidget(GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes().front());
                GeneralEditSDKTemplateWidget* page = w->currentEditSDKTemplateWidget();
                ASSERT_NE(page, nullptr);
                CheckModal<EditSDKCreateCompDialog>(
                    check, [page] { page->settingPanel()->createCompButton()->click(); });
            }},
        ListDialog<ProductListDialog>("product_list_dialog", &MainDialog::showProductWindow),
        ListDialog<TutorialListDialog>("tutorial_list_dialog", &MainDialog::showTutorialWindow),
        {"wish_list_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<WishlistDialog>(
                    check, [w] { w->showWhishlist(); },
                    [](WishlistDialog* dialog, const Check& c) {
                        // The list is found by its class among the dialog's children, and the
                        // check waits until the service has filled it.
                        auto* list = dialog->findChild<ClickableListWidget*>();
                        ASSERT_NE(list, nullptr);
                        EXPECT_TRUE(ProcessEventsUntil([&] { return list->count() > 0; }));
                        c(dialog, "");
                    });
            },
            true, true},
        {"sign_in", [](MainDialog* w, WorkspaceHost&, const Check& check) { ShowAccountForm(w, nullptr, check); },
            false},
        {"registration",
            [](MainDialog* w, WorkspaceHost&, const Check& check) { ShowAccountForm(w, "#go_registration", check); },
            false},
        {"password_reset",
            [](MainDialog* w, WorkspaceHost&, const Check& check) { ShowAccountForm(w, "#forget_password", check); },
            false},
        {"profile_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<DesignerAccountDialog>(check, [w] { w->editDesignerProfile(); });
            }},
    };
    return dialogs;
}

// The box of the page's button run before a composition is loaded.
void ShowNoMainComp(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    // No load is done here on purpose: the preview is asked for on a page that has no composition.
    window->addNormalTemplateWidget2();
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    CheckModal<QMessageBox>(check, [&] {
        page->previewButton->click();
        PumpAll(world.host);
    });
}

// The progress of a load, shown while the host has not yet run it.
void ShowLoadProgress(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    window->addNormalTemplateWidget2();
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    ValidationAnswer ignore(page, true);
    page->loadCompButton->click();
    // The progress dialog is visible between the click and the moment the host runs the load, so
    // it has to be checked before the host is pumped.
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->progressDialog()->isVisible(); }));
    check(page->progressDialog(), "");
    // The pump completes the load, so that the step does not end with work pending. `ignore` is
    // still alive and answers a validation dialog that comes now.
    PumpAll(world.host);
}

// The box confirming the saved editing data.
void ShowSaved(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    // The same button and pump serve ShowChangedProject, where a deleted layer leads to a
    // different box.
    CheckModal<QMessageBox>(check, [&] {
        page->saveEditorDataButton->click();
        PumpAll(world.host);
    });
}

// An export through the export dialog: its refusals of an empty and of a missing folder, the progress once a
// folder is confirmed, the box of the written template, and the box of an export whose folder went away.
void ShowExport(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    AddMusic(world);
    const QString folder = world.folder + "/Exports/Spring campaign";
    ASSERT_TRUE(QDir().mkpath(folder));
    ValidationAnswer ignore(page, true);
    // The two flags tell apart how far the export came: `answered` is set after the export dialog
    // has been confirmed, `succeeded` when the box of the written template is up.
    bool answered = false;
    bool succeeded = false;
    AnswerNextDialog([&](QWidget* modal) {
        auto* dialog = qobject_cast<ExportDialog*>(modal);
        if (!dialog)
            return false;
        QApplication::processEvents();
        // The export dialog stays open after a refusal, so both bad paths are tried in the same
        // dialog before the good one. Each refusal box is closed by its own CheckModal, nested in
        // the answer to the export dialog.
        dialog->pathEdit->clear();
        CheckModal<QMessageBox>(
            check, [dialog] { dialog->exportButton->click(); },
            [](QMessageBox* box, const Check& c) { c(box, "empty_path"); });
        dialog->pathEdit->setText(folder + "/missing");
        CheckModal<QMessageBox>(
            check, [dialog] { dialog->exportButton->click(); },
            [](QMessageBox* box, const Check& c) { c(box, "missing_folder"); });
        // The box of the written template comes once the host has run the export.
        AnswerNextDialog([&](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            if (!box)
                return false;
            // This answer runs after the lambda that arms it has returned. It therefore uses just
            // `succeeded` and `check`, which belong to the enclosing function, and nothing of the
            // outer lambda such as `dialog`.
            succeeded = true;
            QApplication::processEvents();
            check(box, "success");
            box->reject();
            return true;
        });
        // A folder that exists is accepted, and the click starts the export. The host has not run
        // yet at this point, so the progress dialog can be checked before the host is pumped
        // below.
        dialog->pathEdit->setText(folder);
        dialog->exportButton->click();
        answered = true;
        EXPECT_TRUE(page->progressDialog()->isVisible()) << "the export shows its progress";
        check(page->progressDialog(), "progress");
        return true;
    });
    page->exportButton->click();
    PumpAll(world.host);
    ASSERT_TRUE(answered) << "the export dialog opened";
    // Waiting here also keeps this stack frame, which the answer refers to, in place until the
    // success box has been handled.
    ASSERT_TRUE(ProcessEventsUntil([&] { return succeeded; })) << "the export's box showed";
    CheckModal<QMessageBox>(
        check,
        [&] {
            // The dialog refuses a folder that does not exist, as shown above, so the failure of
            // the export itself is reached by calling the page directly with such a path.
            page->exportDocument(folder + "/removed", 2);
            PumpAll(world.host);
        },
        [](QMessageBox* box, const Check& c) { c(box, "failure"); });
}

// The camera page's boxes: music asked of a host with no audio selected, and a camera source shown outside a
// composition named "source...".
void ShowCameraBoxes(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    window->addCameraTemplateWidget();
    LoadShown(window, world);
    auto* page = qobject_cast<CameraTemplateWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    CameraSettingWidget* column = page->cameraSettingWidget;
    CheckModal<QMessageBox>(
        check,
        [&] {
            // The request is answered by the host, so the box appears while the host is pumped.
            column->musicButton->click();
            PumpAll(world.host);
        },
        [](QMessageBox* box, const Check& c) { c(box, "no_music"); });
    // Index 1 is chosen next, which takes at least two entries. A combo box signals only a change
    // of index, so the box also depends on another entry being current before.
    ASSERT_GE(column->cameraSourceBox->count(), 2);
    CheckModal<QMessageBox>(
        check, [column] { column->cameraSourceBox->setCurrentIndex(1); },
        [](QMessageBox* box, const Check& c) { c(box, "source"); });
}

// The box refusing a UI key that another layer of the composition has.
void ShowDuplicatedKey(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    QPushButton* first = FirstLayerButton(window, world, 2);
    ASSERT_NE(first, nullptr);
    // The key dialog's answer is armed before the click that opens it. The first layer gets the
    // key without a box; the same key for the second layer is then refused.
    AnswerKeyDialog("title_text");
    first->click();
    // The table is looked up after the first key has been set, rather than kept from before, so
    // the second button is taken from its present rows.
    auto* page = qobject_cast<AssetTemplateWidget*>(window->currentTemplateWidget());
    auto* table = page->compTabs->widget(0)->findChild<QTableWidget*>();
    ASSERT_GE(table->rowCount(), 2);
    auto* second = qobject_cast<QPushButton*>(table->cellWidget(1, 2));
    ASSERT_NE(second, nullptr);
    AnswerKeyDialog("title_text");
    // Two answers are waiting at this click: the key dialog takes the repeated key, and CheckModal
    // takes the message box that refuses it.
    CheckModal<QMessageBox>(check, [second] { second->click(); });
}

// The preview's box for a chosen folder without images.
void ShowEmptyMediaFolder(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    QPushButton* media = nullptr;
    // The box asking for media gets an empty function instead of none: it is closed without a
    // check here, because ShowDynamicPreview already checks it. Passing none would make CheckModal
    // check it.
    VideoPreview* preview = OpenDynamicPreview(window, world, check, [](QMessageBox*, const Check&) {}, &media);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(media, nullptr);
    const QString empty = world.folder + "/Campaign 2024/Replacement media/Not yet shot";
    ASSERT_TRUE(QDir().mkpath(empty));
    FileDialogs::SetFolderPicker([empty](QWidget*, const QString&, const QString&) { return empty; });
    // The trigger does not wait for anything, so the box has to open during the menu action
    // itself, unlike the player's refusal in ShowDynamicPreview.
    CheckModal<QMessageBox>(check, [&] { media->menu()->actions().front()->trigger(); });
    FileDialogs::SetFolderPicker({});
    preview->close();
}

// The network box of a sign-in whose service does not answer: nothing listens on the port.
void ShowNetworkError(MainDialog* window, WorkspaceHost&, const Check& check)
{
    // The login form exists in a window that is not signed in, which is why this screen's entry
    // turns the signed-in flag off.
    auto* form = window->findChild<DesignerLoginWidget*>();
    ASSERT_NE(form, nullptr);
    // The sandbox is a local that lives through the whole attempt, so the changed address is in
    // force when the request goes out.
    SettingsSandbox settings;
    settings.set("web/serviceAddress", "https://127.0.0.1:9");
    form->accountField()->setText("ana@example.com");
    form->passwordField()->setText("pw");
    CheckModal<QMessageBox>(check, [form] {
        form->loginButton()->click();
        // The form is enabled again once the attempt is over. Waiting for that inside the trigger
        // gives the network box time to open before CheckModal looks at its result.
        ProcessEventsUntil([form] { return form->isEnabled(); }, 20000);
    });
}

// The decoration panel of the asset editor: the colour dialog of its colour button and the magnifier of its
// picker button.
void ShowColourChoice(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    // The editor is opened with a check that does nothing, since the "asset_editor" screen already
    // covers this view.
    OpenAssetEditor(window, world, [](QWidget*, const std::string&) {});
    DecorationFilePanel* panel = nullptr;
    // Hidden panels may exist beside the shown one, so the first visible panel is taken. The
    // search is repeated while events are processed, because a panel may become visible some time
    // after the editor opens.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (DecorationFilePanel* candidate : window->findChildren<DecorationFilePanel*>()) {
            if (!panel && candidate->isVisible())
                panel = candidate;
        }
        return panel != nullptr;
    })) << "the editor shows a decoration panel";
    // The click returns with the colour dialog still open, so the dialog is found among the
    // panel's children and checked directly, without CheckModal. The picker below is handled in
    // the same way.
    panel->colorButton()->click();
    auto* dialog = panel->findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([dialog] { return dialog->isVisible(); }));
    check(dialog, "dialog");
    dialog->reject();
    panel->pickerButton()->click();
    auto* picker = panel->findChild<ColorPicker*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([picker] { return picker->isVisible(); }));
    check(picker, "picker");
    picker->close();
}

// The settings dialog's boxes: a new interface language, and the settings confirmed.
void ShowSettingsBoxes(MainDialog* window, WorkspaceHost&, const Check& check)
{
    CheckModal<SettingMenuDialog>(
        check, [window] { window->openSettings(); },
        [](SettingMenuDialog* dialog, const Check& c) {
            QComboBox* language = dialog->basicSetting()->languageComboBox;
            // Another language confirmed: its box, in that language, then the settings' box; the tour then goes on
            // in its own language.
            const int shown = Fennick::IsChinese() ? 1 : 2;
            // The index equals the language number, so 3 - shown swaps the two: Chinese, 1, gives
            // 2, and English, 2, gives 1. The choice thus differs from the current language.
            language->setCurrentIndex(3 - shown);
            int seen = 0;
            for (const char* title : {"Change Language", "Point Box"}) {
                // Both answers are armed before the click, because confirming opens both boxes.
                // Each one accepts just the box with its own title and leaves the other box alone
                // by returning false.
                AnswerNextDialog([&seen, &c, title](QWidget* modal) {
                    auto* box = dynamic_cast<QMessageBox*>(modal);
                    // The title is translated here, when the box is up, and not when the answer is
                    // armed: confirming changes the language in between, and a title translated
                    // earlier would not match.
                    if (!box || box->windowTitle() != QCoreApplication::translate("Language", title))
                        return false;
                    ++seen;
                    QApplication::processEvents();
                    c(box, title);
                    box->reject();
                    return true;
                });
            }
            dialog->confirmButton->click();
            EXPECT_EQ(seen, 2) << "both boxes opened";
            // Confirming has stored the other language, so the setting is put back first and the
            // translators are then installed again from it.
            GlobalSettingModel::SetValue(QStringLiteral("user/UILanguage"), shown);
            Fennick::InstallTranslators();
        });
}

// The create dialog's refusals on the editing-module pages: the look-up module without the host's look-up
// effect installed, and a composition without a name.
void ShowCreateCompBoxes(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    // Each pair is a module type and the name of the part its box is checked under: type 2 gives
    // "effect_missing" and type 66 gives "name_missing".
    for (const auto& [type, part] : {std::pair<int, const char*>{2, "effect_missing"}, {66, "name_missing"}}) {
        window->addEditSDKTemplateWidget(type);
        GeneralEditSDKTemplateWidget* page = window->currentEditSDKTemplateWidget();
        ASSERT_NE(page, nullptr);
        AnswerNextDialog([](QWidget* modal) {
            auto* dialog = qobject_cast<EditSDKCreateCompDialog*>(modal);
            if (!dialog)
                return false;
            dialog->nameEdit()->clear();
            // The name is emptied and creation is called directly. The message box is not expected
            // yet: it comes when the host is pumped, after the panel's button click below has
            // returned.
            dialog->createComp();
            return true;
        });
        page->settingPanel()->createCompButton()->click();
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const std::string name = part;
        CheckModal<QMessageBox>(
            check, [&] { PumpAll(world.host); }, [name](QMessageBox* box, const Check& c) { c(box, name); });
    }
}

// The box of a page whose loaded content was deleted in the host since.
void ShowChangedProject(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    AssetTemplateWidget* page = LoadedNormalPage(window, world);
    ASSERT_NE(page, nullptr);
    // The layer is removed in the host behind the page's back, after the load. Saving then meets
    // content the page still refers to but the project no longer has.
    world.deleteLayer(kCleanComp, 11);
    CheckModal<QMessageBox>(check, [&] {
        page->saveEditorDataButton->click();
        PumpAll(world.host);
    });
}

// The registration form's refusals before anything is sent: no account, no password, two passwords that differ,
// no verify code.
void ShowRegistrationBoxes(MainDialog* window, WorkspaceHost&, const Check& check)
{
    // Just opens the form; its look is checked by the "registration" screen, so this check does
    // nothing.
    ShowAccountForm(window, "#go_registration", [](QWidget*, const std::string&) {});
    auto* form = window->findChild<DesignerRegisterWidget*>();
    ASSERT_NE(form, nullptr);
    // Each step repairs what the step before was refused for, so the form gets one test further
    // each time. The last has an account and two equal passwords, and lacks just the code. The
    // order of the steps follows the order in which the form tests its fields.
    const struct {
        const char* part;
        const char* account;
        const char* password;
        const char* repeat;
    } steps[] = {
        {"no_account", "", "", ""},
        {"no_password", "ana@example.com", "", ""},
        {"different_passwords", "ana@example.com", "spring-24", "spring-25"},
        {"no_code", "ana@example.com", "spring-24", "spring-24"},
    };
    for (const auto& step : steps) {
        form->accountField()->setText(step.account);
        form->passwordField()->setText(step.password);
        form->repeatField()->setText(step.repeat);
        // No step supplies a code, so the field is emptied each time.
        form->codeField()->clear();
        const std::string part = step.part;
        CheckModal<QMessageBox>(
            check, [form] { form->registerButton()->click(); },
            [part](QMessageBox* box, const Check& c) { c(box, part); });
    }
}

// The box that stays while a chosen avatar is uploaded, over the profile dialog, and any box of the reply.
void ShowAvatarUpload(MainDialog* window, WorkspaceHost& world, const Check& check)
{
    QImage face(256, 256, QImage::Format_RGB32);
    face.fill(Qt::darkYellow);
    const QString chosen = world.folder + "/Portraits/face.png";
    ASSERT_TRUE(QDir().mkpath(world.folder + "/Portraits"));
    ASSERT_TRUE(face.save(chosen));
    CheckModal<DesignerAccountDialog>(
        check, [window] { window->editDesignerProfile(); },
        [&](DesignerAccountDialog* dialog, const Check& c) {
            // The form lives inside the modal profile dialog, so the upload is driven from that
            // dialog's check, while the dialog is open.
            auto* form = dialog->findChild<DesignerChangeProfileWidget*>();
            ASSERT_NE(form, nullptr);
            // The upload the tour's service does not take ends in a box that says why.
            CheckModal<QMessageBox>(c, [&] {
                // useAvatarFile returns with the upload box still up, so the box is checked at
                // once. The wait until it hides stays inside the trigger, so that the box for the
                // service's reply opens while CheckModal is waiting for it.
                ASSERT_TRUE(form->useAvatarFile(chosen));
                ASSERT_TRUE(form->uploadBox()->isVisible());
                c(form->uploadBox(), "uploading");
                ProcessEventsUntil([form] { return !form->uploadBox()->isVisible(); }, 20000);
            });
        });
}

// Builds the table of message boxes and short-lived dialogs. The first flag after a step says
// whether the window is signed in, the second whether the demo service runs: the network and
// registration boxes need a signed-out window, and the avatar upload needs the service.
std::vector<Screen> Boxes()
{
    return {
        {"load_progress_dialog", ShowLoadProgress},
        {"no_main_comp_box", ShowNoMainComp},
        {"saved_box", ShowSaved},
        {"export_boxes", ShowExport},
        {"camera_boxes", ShowCameraBoxes},
        {"duplicated_key_box", ShowDuplicatedKey},
        {"empty_media_folder_box", ShowEmptyMediaFolder},
        {"network_error_box", ShowNetworkError, false},
        {"colour_dialog", ShowColourChoice},
        {"settings_boxes", ShowSettingsBoxes},
        {"create_comp_boxes", ShowCreateCompBoxes},
        {"changed_project_box", ShowChangedProject},
        {"registration_boxes", ShowRegistrationBoxes, false},
        {"avatar_upload_box", ShowAvatarUpload, true, true},
    };
}

std::vector<Screen> HotSpotsAndCards()
{
    return {
        {"drag_hot_spots",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                AssetTemplateWidget* page = LoadedNormalPage(w, world);
                ASSERT_NE(page, nullptr);
                AssetGroupHolderWidget* holder = page->assetExplorer->groupHolder();
                // No real drag is running, so the event has no drag source to recognise. The
                // filter accepts whatever source it is asked about for the length of this step and
                // is removed at the end.
                SetAssetDropSourceFilter([](const QObject*) { return true; });
                QMimeData data;
                // The data carries the key of the bin's first asset, so the bin must not be empty.
                // `data` stays on the stack until after the event that points to it has been
                // handled.
                data.setData("jx/asset", DocumentModel::AssetsBin()->assets(false).front()->getKey().toUtf8());
                // The event is sent straight to the holder. A real drag would run its own event
                // loop and could not be stopped for a check halfway.
                QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(holder, &enter);
                QApplication::processEvents();
                EXPECT_TRUE(holder->newGroupButton()->isVisible()) << "the hot spots show during the drag";
                check(w, "");
                // The leave event ends the drag for the holder, after the check has seen the hot
                // spots.
                QDragLeaveEvent leave;
                QApplication::sendEvent(holder, &leave);
                SetAssetDropSourceFilter(nullptr);
            }},
        // The start page lists the articles and wishes in the Chinese interface.
        {"start_lists",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                QListWidget* sections = nullptr;
                // The section list is recognised by its form: visible, four rows, and not a
                // ClickableListWidget. A fifth section would break this search and fail the
                // assertion for the Chinese interface below.
                for (QListWidget* list : w->findChildren<QListWidget*>()) {
                    if (list->isVisible() && list->count() == 4 && !dynamic_cast<ClickableListWidget*>(list))
                        sections = list;
                }
                if (!Fennick::IsChinese()) {
                    EXPECT_EQ(sections, nullptr) << "the English start page has no article lists";
                    check(w, "");
                    return;
                }
                ASSERT_NE(sections, nullptr);
                // Row 0 is passed over, so the parts are "section1" to "section3". Each row
                // switches to its own list, which is found by being visible and is given time to
                // fill from the service.
                for (int row = 1; row < sections->count(); ++row) {
                    sections->setCurrentRow(row);
                    QApplication::processEvents();
                    AccountListView* shown = nullptr;
                    for (AccountListView* list : w->findChildren<AccountListView*>()) {
                        if (list->isVisible())
                            shown = list;
                    }
                    ASSERT_NE(shown, nullptr);
                    EXPECT_TRUE(ProcessEventsUntil([&] { return shown->listWidget()->count() > 0; }));
                    check(w, "section" + std::to_string(row));
                }
            },
            true, true},
    };
}

// Opens the screen in a main window of 1280 x 800 in the language (1 Chinese, 2 English), signed in unless
// the screen is about signing in, and checks every part it shows; saves each when a folder is given.
} // namespace

const QSet<QString>& ScreenDataWords()
{
    // Words of the host project and of the demo service's data, not of the interface, so they stay
    // the same in both languages: "Red" and "Inner", for example, are project items. Lookups in
    // the set are case-sensitive, hence both "Wish" and "wish".
    static const QSet<QString> words = {"Red", "Blue", "Inner", "Main", "NTSC", "Warned", "Broken", "Placed", "Demo",
        "Designer", "products", "course", "Wish", "Template", "template", "the", "demo", "service", "designers", "wish",
        "for", "A", "of", "release"};
    return words;
}

// Gives out the table that the unnamed namespace keeps to itself. It is built anew by each call,
// so a caller owns its copy.
std::vector<Screen> PageScreens()
{
    return Pages();
}

std::vector<Screen> DialogScreens()
{
    return Dialogs();
}

std::vector<Screen> BoxScreens()
{
    return Boxes();
}

std::vector<Screen> HotSpotAndCardScreens()
{
    return HotSpotsAndCards();
}

// The body runs in a child process, so settings, document and translators that a step changes do
// not reach the next screen. For the same reason, what `started` or `check` write to the caller's
// variables stays in the child. A body that passed but got no leak verdict is run again, so both
// functions have to bear being called more than once.
void ShowScreen(const Screen& screen, int language, const std::function<void()>& started,
    const std::function<void(QWidget* root, MainDialog* window)>& check)
{
    RunInChild([&](const QString& temp) {
        // The language is stored before the menu command below creates the window.
        GlobalSettingModel::SetValue(QStringLiteral("user/UILanguage"), language);
        WorkspaceHost world(temp, kCleanComp);
        if (started)
            started();
        // Declared outside the condition so that the service and its settings last until the step
        // has finished. They stay null for screens that do not ask for the service.
        std::unique_ptr<WebServiceStandIn> service;
        std::unique_ptr<SettingsSandbox> settings;
        if (screen.service) {
            QDir(temp).mkpath("service");
            service = std::make_unique<WebServiceStandIn>(temp + "/service");
            ASSERT_TRUE(service->listening()) << service->error().toStdString();
            ServeDemoAccount(*service);
            // The service presents a certificate of its own authority, which has to be accepted
            // before the first request. Its address is stored afterwards, once it is known to be
            // listening.
            NetworkUtils::setTrustedCertificates(service->authority());
            settings = std::make_unique<SettingsSandbox>();
            settings->set("web/serviceAddress", service->baseUrl());
        }
        A_Boolean handled = false;
        // The window is opened through the host's first menu command, as a user would open it, so
        // it exists only after this call has succeeded.
        ASSERT_EQ(world.host.runCommand(world.host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        if (screen.signedIn)
            window->designerLoginFinished();
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        // Counts the parts a step has checked. A step that gives up early or never finds its
        // widget leaves this at 0, which fails the screen at the end.
        int checked = 0;
        const Check part = [&](QWidget* root, const std::string& name) {
            SCOPED_TRACE(name);
            ++checked;
            // Widgets given to deleteLater() are removed and waiting events handled first, so that
            // neither the picture nor the check meets a widget that is on its way out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            // A page may have changed the window's size, so the main window is put back to 1280 x
            // 800 before each part. Dialogs and boxes keep their own size.
            if (root == window) {
                window->resize(1280, 800);
                QApplication::processEvents();
            }
            const QByteArray folder = qgetenv("NQ_SCREENSHOT_DIR");
            if (!folder.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(folder));
                // The part is added with an underscore if it has a name. In Chinese, part
                // "no_code" of "registration_boxes" becomes "registration_boxes_no_code_zh.png";
                // the unnamed part of "start" in English becomes "start_en.png".
                const QString file = QString::fromLocal8Bit(folder)
                    + QStringLiteral("/%1%2%3_%4.png")
                          .arg(QString::fromStdString(screen.name), name.empty() ? "" : "_",
                              QString::fromStdString(name), language == 1 ? "zh" : "en");
                // The picture shows the whole top-level window, even where `root` is a widget
                // inside it. It is taken before the caller's check, so a failing check still
                // leaves a picture.
                EXPECT_TRUE(root->window()->grab().save(file)) << file.toStdString();
            }
            check(root, window);
        };
        screen.show(window, world, part);
        EXPECT_GE(checked, 1) << "the screen was shown";
        NetworkUtils::setTrustedCertificates({});
    });
}

} // namespace PluginTest
