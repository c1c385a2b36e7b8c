// What the designer sees at 1280 x 800 in either language: the main window's pages (the start page, the five
// template pages with a composition loaded, the normal page with an editable asset open in the asset editor,
// the editing-module pages, the account pages), the dialogs they open, the group panel's hot spots during a
// drag, and the cards of the article and wish lists. Everything shown must fit: no text cut, no header cut, no
// placeholder cut, no list scrolling sideways, no control covering another; and in Chinese nothing is left in
// English. With NQ_SCREENSHOT_DIR set, each screen is also saved there as a PNG.
#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "DemoService.h"
#include "ExplorerFixture.h"
#include "Fennick.h"
#include "LayoutCheck.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "TranslationsHelper.h"
#include "View/AboutDialog.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetExplorer.h"
#include "View/AssetGroupTree.h"
#include "View/ClickableListWidget.h"
#include "View/DesignerAccountWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/EditSDK/EditSDKCreateCompDialog.h"
#include "View/EditSDK/EditSDKTemplateSettingPanel.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/ExportDialog.h"
#include "View/MainDialog.h"
#include "View/SettingMenuDialog.h"
#include "View/TemplateSDK/AssetTemplateWidget.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"
#include "View/TemplateValidationDialog.h"
#include "View/UIKeyInputDialog.h"
#include "WebServiceStandIn.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::AnswerNextDialog;
using PluginTest::ProcessEventsUntil;
using PluginTest::PumpAll;
using PluginTest::RunInChild;
using PluginTest::ValidationAnswer;
using PluginTest::WorkspaceHost;

namespace {

// Checks what one screen shows: its root widget (a window or a dialog) at that moment.
using Check = std::function<void(QWidget* root, const std::string& part)>;

struct Screen {
    std::string name;
    std::function<void(MainDialog*, WorkspaceHost&, const Check&)> show;
    bool signedIn = true;
    bool service = false; // the demo web service answers the lists
};

// Names from the host project and the demo service: data, not interface.
const QSet<QString>& DataWords()
{
    static const QSet<QString> words = {"Red", "Blue", "Inner", "Main", "NTSC", "Warned", "Broken", "Placed", "Demo",
        "Designer", "products", "course", "Wish", "Template", "template", "the", "demo", "service", "designers",
        "wish", "for", "A", "of", "release"};
    return words;
}

// The texts of the article and wish cards in view that their boxes cut, and in Chinese the interface words
// of the cards left in English.
QStringList CardFaults(QWidget* root)
{
    QStringList faults;
    auto checkCards = [&](ClickableListWidget* list, const std::function<std::vector<CardText>(int, QRect)>& texts) {
        for (int row = 0; row < list->count(); ++row) {
            const QRect rect = list->visualItemRect(list->item(row));
            if (!rect.intersects(list->viewport()->rect()))
                continue;
            for (const CardText& text : texts(row, rect)) {
                const QFontMetrics metrics(text.font);
                if (text.shown() != text.text || metrics.height() > text.box.height())
                    faults << QStringLiteral("card text \"%1\" needs %2 x %3 px, has %4 x %5")
                                  .arg(text.text)
                                  .arg(metrics.horizontalAdvance(text.text))
                                  .arg(metrics.height())
                                  .arg(text.box.width())
                                  .arg(text.box.height());
            }
        }
    };
    for (ProductListView* view : root->findChildren<ProductListView*>()) {
        if (!view->isVisible())
            continue;
        ClickableListWidget* list = view->listWidget();
        checkCards(list, [&](int row, QRect rect) {
            ProductListView::ProductInfo info(QJsonObject(), 0);
            EXPECT_TRUE(view->itemAt(list->item(row)->data(Qt::DisplayRole).toInt(), &info));
            const std::vector<CardText> texts = ProductListViewPainter::cardTexts(rect, info, list->font());
            if (Fennick::IsChinese() && !PluginTest::ReadsAsChinese(texts[2].text))
                faults << QStringLiteral("card word \"%1\" is English").arg(texts[2].text);
            return texts;
        });
    }
    for (WishlistView* view : root->findChildren<WishlistView*>()) {
        if (!view->isVisible())
            continue;
        ClickableListWidget* list = view->listWidget();
        checkCards(list, [&](int row, QRect rect) {
            WishlistView::WhishInfo info(QJsonObject(), 0);
            EXPECT_TRUE(view->itemAt(list->item(row)->data(Qt::DisplayRole).toInt(), &info));
            const std::vector<CardText> texts = WhishlistViewPainter::cardTexts(rect, info, list->font());
            if (Fennick::IsChinese() && info.status >= 0 && info.status < 5
                && !PluginTest::ReadsAsChinese(texts.back().text))
                faults << QStringLiteral("card word \"%1\" is English").arg(texts.back().text);
            return texts;
        });
    }
    return faults;
}

void LoadShown(MainDialog* window, WorkspaceHost& world)
{
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    ValidationAnswer ignore(page, true);
    page->loadCompButton->click();
    PumpAll(world.host);
}

// The normal page, loaded.
AssetTemplateWidget* LoadedNormalPage(MainDialog* window, WorkspaceHost& world)
{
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
    for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
        if (asset->getType() == AssetModel::kTypeSolid)
            solid = asset;
    }
    ASSERT_NE(solid, nullptr);
    DocumentModel::AssetsBin()->setAssetToEditable(solid, true);
    page->assetExplorer->reload();
    emit page->assetExplorer->currentSelectedAssetChanged(solid);
    page->assetEditor->groupTable()->setCurrentCell(0, 0);
    check(window, "");
}

// Runs trigger, which opens a modal dialog of type D, checks the dialog while it is shown (checkShown may look
// at several of its parts) and closes it.
template <typename D>
void CheckModal(const Check& check, const std::function<void()>& trigger,
    const std::function<void(D*, const Check&)>& checkShown = nullptr)
{
    bool seen = false;
    AnswerNextDialog([&](QWidget* modal) {
        auto* dialog = dynamic_cast<D*>(modal);
        if (!dialog)
            return false;
        seen = true;
        QApplication::processEvents();
        if (checkShown)
            checkShown(dialog, check);
        else
            check(dialog, "");
        dialog->reject();
        return true;
    });
    trigger();
    EXPECT_TRUE(seen) << "the dialog opened";
}

// Every page of a tab widget in turn.
void CheckEachTab(QTabWidget* tabs, QWidget* root, const Check& check)
{
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        check(root, "tab" + std::to_string(i));
    }
}

std::vector<Screen> Pages()
{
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
    auto* form = window->findChild<DesignerLoginWidget*>();
    ASSERT_NE(form, nullptr);
    if (link) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String(link)))
                emit label->linkActivated(QLatin1String(link));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    check(window, "");
}

std::vector<Screen> Dialogs()
{
    std::vector<Screen> dialogs = {
        {"validation_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                world.host.project().activeItem = PluginTest::kWarnedComp;
                w->addNormalTemplateWidget2();
                auto* page = qobject_cast<TemplateWorkspaceWidget*>(w->currentTemplateWidget());
                ASSERT_NE(page, nullptr);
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
                EXPECT_EQ(answer.shown(), 1);
            }},
        {"settings_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<SettingMenuDialog>(check, [w] { w->openSettings(); },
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
        {"about_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                CheckModal<AboutDialog>(check, [w] { w->showAboutUs(); });
            }},
        {"ui_key_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                AssetTemplateWidget* page = LoadedNormalPage(w, world);
                ASSERT_NE(page, nullptr);
                auto* table = page->compTabs->widget(0)->findChild<QTableWidget*>();
                ASSERT_NE(table, nullptr);
                auto* key = qobject_cast<QPushButton*>(table->cellWidget(0, 2));
                ASSERT_NE(key, nullptr);
                CheckModal<UIKeyInputDialog>(check, [key] { key->click(); });
            }},
        {"extra_data_dialog",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                AssetTemplateWidget* page = LoadedNormalPage(w, world);
                ASSERT_NE(page, nullptr);
                auto* table = page->compTabs->widget(0)->findChild<QTableWidget*>();
                ASSERT_NE(table, nullptr);
                auto* extra = qobject_cast<QPushButton*>(table->cellWidget(0, 3));
                ASSERT_NE(extra, nullptr);
                CheckModal<QInputDialog>(check, [extra] { extra->click(); });
            }},
        {"create_comp_dialog",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                w->addEditSDKTemplateWidget(GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes().front());
                GeneralEditSDKTemplateWidget* page = w->currentEditSDKTemplateWidget();
                ASSERT_NE(page, nullptr);
                CheckModal<EditSDKCreateCompDialog>(check, [page] { page->settingPanel()->createCompButton()->click(); });
            }},
        {"product_list_dialog", [](MainDialog* w, WorkspaceHost&, const Check& check) {
             CheckModal<ProductListDialog>(check, [w] { w->showProductWindow(); },
                 [](ProductListDialog* dialog, const Check& c) {
                     EXPECT_TRUE(ProcessEventsUntil([&] { return dialog->view()->listWidget()->count() > 0; }));
                     c(dialog, "");
                 });
         },
            true, true},
        {"wish_list_dialog", [](MainDialog* w, WorkspaceHost&, const Check& check) {
             CheckModal<WishlistDialog>(check, [w] { w->showWhishlist(); },
                 [](WishlistDialog* dialog, const Check& c) {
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
        {"profile_dialog", [](MainDialog* w, WorkspaceHost&, const Check& check) {
             CheckModal<DesignerAccountDialog>(check, [w] { w->editDesignerProfile(); });
         }},
    };
    return dialogs;
}

std::vector<Screen> HotSpotsAndCards()
{
    return {
        {"drag_hot_spots",
            [](MainDialog* w, WorkspaceHost& world, const Check& check) {
                AssetTemplateWidget* page = LoadedNormalPage(w, world);
                ASSERT_NE(page, nullptr);
                AssetGroupHolderWidget* holder = page->assetExplorer->groupHolder();
                SetAssetDropSourceFilter([](const QObject*) { return true; });
                QMimeData data;
                data.setData("jx/asset", DocumentModel::AssetsBin()->assets(false).front()->getKey().toUtf8());
                QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(holder, &enter);
                QApplication::processEvents();
                EXPECT_TRUE(holder->newGroupButton()->isVisible()) << "the hot spots show during the drag";
                check(w, "");
                QDragLeaveEvent leave;
                QApplication::sendEvent(holder, &leave);
                SetAssetDropSourceFilter(nullptr);
            }},
        // The start page lists the articles and wishes in the Chinese interface.
        {"start_lists",
            [](MainDialog* w, WorkspaceHost&, const Check& check) {
                QListWidget* sections = nullptr;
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
void CheckScreen(const Screen& screen, int language)
{
    RunInChild([&](const QString& temp) {
        GlobalSettingModel::SetValue(QStringLiteral("user/UILanguage"), language);
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        std::unique_ptr<PluginTest::WebServiceStandIn> service;
        std::unique_ptr<PluginTest::SettingsSandbox> settings;
        if (screen.service) {
            QDir(temp).mkpath("service");
            service = std::make_unique<PluginTest::WebServiceStandIn>(temp + "/service");
            ASSERT_TRUE(service->listening()) << service->error().toStdString();
            PluginTest::ServeDemoAccount(*service);
            NetworkUtils::setTrustedCertificates(service->authority());
            settings = std::make_unique<PluginTest::SettingsSandbox>();
            settings->set("web/serviceAddress", service->baseUrl());
        }
        A_Boolean handled = false;
        ASSERT_EQ(world.host.runCommand(world.host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        if (screen.signedIn)
            window->designerLoginFinished();
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        int checked = 0;
        const Check check = [&](QWidget* root, const std::string& part) {
            SCOPED_TRACE(part);
            ++checked;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            if (root == window) {
                window->resize(1280, 800);
                QApplication::processEvents();
            }
            const QByteArray folder = qgetenv("NQ_SCREENSHOT_DIR");
            if (!folder.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(folder));
                const QString file = QString::fromLocal8Bit(folder)
                    + QStringLiteral("/%1%2%3_%4.png")
                          .arg(QString::fromStdString(screen.name), part.empty() ? "" : "_",
                              QString::fromStdString(part), language == 1 ? "zh" : "en");
                EXPECT_TRUE(root->window()->grab().save(file)) << file.toStdString();
            }
            const QStringList faults = PluginTest::CutContent(root) + CardFaults(root);
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
            if (Fennick::IsChinese()) {
                const QStringList english = PluginTest::UntranslatedTexts(root, DataWords());
                EXPECT_TRUE(english.isEmpty()) << "untranslated:\n" << english.join("\n").toStdString();
            }
            // A loaded template page shows its main composition's layers whole, several of them.
            auto* page = root == window ? qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget())
                                        : nullptr;
            if (page && page->compTabs->count() > 0) {
                auto* table = page->compTabs->widget(0)->findChild<QTableWidget*>();
                ASSERT_NE(table, nullptr);
                const int rowHeight = table->verticalHeader()->defaultSectionSize();
                EXPECT_GE(table->viewport()->height() / rowHeight, 4) << "rows of the layer list in view";
            }
        };
        screen.show(window, world, check);
        EXPECT_GE(checked, 1) << "the screen was shown";
        NetworkUtils::setTrustedCertificates({});
    });
}

void CheckScreens(const std::vector<Screen>& screens)
{
    for (const Screen& screen : screens) {
        for (int language : {2, 1}) {
            SCOPED_TRACE(screen.name + (language == 1 ? " zh" : " en"));
            CheckScreen(screen, language);
        }
    }
}

} // namespace

TEST(WorkspaceScreens, EveryPageFitsAt1280By800InBothLanguagesAndTheChineseOneIsChinese)
{
    CheckScreens(Pages());
}

TEST(WorkspaceScreens, EveryDialogAndAccountFormFitsInBothLanguagesAndTheChineseOneIsChinese)
{
    CheckScreens(Dialogs());
}

TEST(WorkspaceScreens, TheDragHotSpotsAndTheListCardsShowTheirTextsWholeInBothLanguages)
{
    CheckScreens(HotSpotsAndCards());
}
