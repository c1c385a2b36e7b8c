// The main window's pages at 1280 x 800 in either language, reached as a signed-in designer: the start page,
// the five template pages with a composition loaded (the normal page also with an editable asset open in the
// asset editor) and the editing-module pages. What every page shows must fit: no text cut, no header cut, no
// control covering another; and in Chinese nothing is left in English. With NQ_SCREENSHOT_DIR set, each page
// is also saved there as a PNG.
#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Fennick.h"
#include "LayoutCheck.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"
#include "TranslationsHelper.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetExplorer.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/MainDialog.h"
#include "View/TemplateSDK/AssetTemplateWidget.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::PumpAll;
using PluginTest::RunInChild;
using PluginTest::ValidationAnswer;
using PluginTest::WorkspaceHost;

namespace {

struct Page {
    std::string name;
    std::function<void(MainDialog*, WorkspaceHost&)> open;
};

void LoadShown(MainDialog* window, WorkspaceHost& world)
{
    auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
    ASSERT_NE(page, nullptr);
    ValidationAnswer ignore(page, true);
    page->loadCompButton->click();
    PumpAll(world.host);
}

// The normal page with its solid made editable and chosen: the canvas and the parameter column show.
void OpenAssetEditor(MainDialog* window, WorkspaceHost& world)
{
    window->addNormalTemplateWidget2();
    LoadShown(window, world);
    auto* page = qobject_cast<AssetTemplateWidget*>(window->currentTemplateWidget());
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
}

std::vector<Page> Pages()
{
    std::vector<Page> pages = {
        {"start", [](MainDialog*, WorkspaceHost&) {}},
        {"normal",
            [](MainDialog* w, WorkspaceHost& world) {
                w->addNormalTemplateWidget2();
                LoadShown(w, world);
            }},
        {"dynamic",
            [](MainDialog* w, WorkspaceHost& world) {
                w->addDynamicTemplateWidget();
                LoadShown(w, world);
            }},
        {"filter",
            [](MainDialog* w, WorkspaceHost& world) {
                w->addFilterTemplateWidget();
                LoadShown(w, world);
            }},
        {"sticker",
            [](MainDialog* w, WorkspaceHost& world) {
                w->addStickerTemplateWidget();
                LoadShown(w, world);
            }},
        {"camera",
            [](MainDialog* w, WorkspaceHost& world) {
                w->addCameraTemplateWidget();
                LoadShown(w, world);
            }},
        {"asset_editor", OpenAssetEditor},
    };
    for (int type : GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes()) {
        pages.push_back({"module_" + std::to_string(type),
            [type](MainDialog* w, WorkspaceHost&) { w->addEditSDKTemplateWidget(type); }});
    }
    return pages;
}

// Opens the page in a signed-in main window of 1280 x 800 in the language (1 Chinese, 2 English) and hands
// it to check; saves it when a folder is given.
void WithPage(const Page& page, int language, const std::function<void(MainDialog*)>& check)
{
    RunInChild([&](const QString& temp) {
        GlobalSettingModel::SetValue(QStringLiteral("user/UILanguage"), language);
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        A_Boolean handled = false;
        ASSERT_EQ(world.host.runCommand(world.host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        window->designerLoginFinished();
        window->resize(1280, 800);
        window->show();
        page.open(window, world);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        window->resize(1280, 800);
        QApplication::processEvents();
        const QByteArray folder = qgetenv("NQ_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            const QString file = QString::fromLocal8Bit(folder)
                + QStringLiteral("/%1_%2.png").arg(QString::fromStdString(page.name), language == 1 ? "zh" : "en");
            EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
        }
        check(window);
    });
}

// The texts the Chinese interface shows in English: of visible labels, buttons, boxes, tabs, headers, the
// window title and the menus with their entries. Names from the host project are data, not interface.
QStringList UntranslatedTexts(QMainWindow* window)
{
    const QSet<QString> data = {"Red", "Blue", "Inner", "Main", "NTSC", "Warned", "Broken", "Placed"};
    QStringList faults;
    auto check = [&](const QString& text, const QString& where) {
        QString plain = text;
        plain.remove('&');
        if (!plain.trimmed().isEmpty() && !PluginTest::ReadsAsChinese(plain, data))
            faults << QStringLiteral("\"%1\" (%2)").arg(text, where);
    };
    check(window->windowTitle(), "window title");
    std::function<void(QMenu*)> menu = [&](QMenu* m) {
        check(m->title(), "menu");
        for (QAction* action : m->actions()) {
            if (action->menu())
                menu(action->menu());
            else if (!action->isSeparator())
                check(action->text(), "menu entry of " + m->title());
        }
    };
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu())
            menu(action->menu());
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(label->text(), cls);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(button->text(), cls);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            check(combo->currentText(), cls);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            check(spin->text(), cls);
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs->tabText(i), cls);
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (header->orientation() == Qt::Horizontal && header->model()) {
                for (int i = 0; i < header->count(); ++i)
                    check(header->model()->headerData(i, Qt::Horizontal).toString(), cls);
            }
        }
        if (!w->toolTip().isEmpty())
            check(w->toolTip(), "tool tip of " + cls);
    }
    return faults;
}

} // namespace

TEST(WorkspaceScreens, EveryPageFitsAt1280By800InBothLanguagesAndTheChineseOneIsChinese)
{
    for (const Page& page : Pages()) {
        for (int language : {2, 1}) {
            SCOPED_TRACE(page.name + (language == 1 ? " zh" : " en"));
            WithPage(page, language, [](MainDialog* window) {
                const QStringList faults = PluginTest::CutContent(window);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                if (Fennick::IsChinese()) {
                    const QStringList english = UntranslatedTexts(window);
                    EXPECT_TRUE(english.isEmpty()) << "untranslated:\n" << english.join("\n").toStdString();
                }
                // A loaded template page shows its main composition's layers whole, several of them.
                auto* template_ = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
                if (template_ && template_->compTabs->count() > 0) {
                    auto* table = template_->compTabs->widget(0)->findChild<QTableWidget*>();
                    ASSERT_NE(table, nullptr);
                    const int rowHeight = table->verticalHeader()->defaultSectionSize();
                    EXPECT_GE(table->viewport()->height() / rowHeight, 4) << "rows of the layer list in view";
                }
            });
        }
    }
}
