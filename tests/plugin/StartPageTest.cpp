// The kind chooser, the start page and the menu bar.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "View/CustomizeWidget.h"
#include "View/InitWidget.h"
#include "View/MainMenuBar.h"
#include "View/TemplateListView.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;

namespace {

void LoadCatalogue(const char* name)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    ASSERT_TRUE(translator->load(QString(":/language/%1.qm").arg(name)));
    QCoreApplication::installTranslator(translator);
}

QStringList ActionTexts(const QWidget* widget)
{
    QStringList texts;
    for (QAction* action : widget->actions()) {
        texts << (action->isSeparator() ? QString("-") : action->text());
    }
    return texts;
}

QMenu* MenuNamed(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

} // namespace

TEST(KindChooser, ClickOnEachEntryAndOnTheGapAboveItEmitsItsKind)
{
    RunInChild([](const QString&) {
        MakeApplication();
        TemplateListView view;
        view.resize(800, 900);
        view.show();
        QApplication::processEvents();

        std::vector<std::string> emitted;
        QObject::connect(&view, &TemplateListView::initNormalTemplate2, [&] { emitted.push_back("normal"); });
        QObject::connect(&view, &TemplateListView::initDynamicTemplate, [&] { emitted.push_back("dynamic"); });
        QObject::connect(&view, &TemplateListView::initFilterTemplate, [&] { emitted.push_back("filter"); });
        QObject::connect(&view, &TemplateListView::initStickerTemplate, [&] { emitted.push_back("sticker"); });
        QObject::connect(&view, &TemplateListView::initCameraTemplate, [&] { emitted.push_back("camera"); });
        QObject::connect(&view, &TemplateListView::initEditSDKTemplate,
            [&](int type) { emitted.push_back("module " + std::to_string(type)); });

        const char* templates[] = {"normal", "dynamic", "filter", "sticker", "camera"};
        const char* modules[] = {"module 2", "module 66", "module 4", "module 3", "module 5", "module 7", "module 6",
            "module 8", "module 1"};
        auto check = [&](QListWidget* list, int row, const char* expected) {
            const QRect rect = list->visualItemRect(list->item(row));
            ASSERT_EQ(rect.height(), 60);
            for (const QPoint point : {rect.center(), QPoint(rect.center().x(), rect.top() + 5)}) {
                SCOPED_TRACE("row " + std::to_string(row) + (point.y() < rect.top() + 15 ? " gap" : " tile"));
                emitted.clear();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                ASSERT_EQ(emitted.size(), 1u);
                EXPECT_EQ(emitted[0], expected);
            }
        };
        ASSERT_EQ(view.templateList()->count(), 5);
        ASSERT_EQ(view.moduleList()->count(), 9);
        for (int row = 0; row < 5; ++row) {
            check(view.templateList(), row, templates[row]);
        }
        for (int row = 0; row < 9; ++row) {
            check(view.moduleList(), row, modules[row]);
        }
    });
}

TEST(KindChooser, EnglishCatalogueNamesTheTemplateKindsAndKeepsModuleSourceTexts)
{
    RunInChild([](const QString&) {
        MakeApplication();
        LoadCatalogue("tr_en");
        TemplateListView view;
        EXPECT_EQ(view.templateList()->titles(),
            QStringList({"Standard Template", "Dynamic Template", "Filter Template", "Sticker Template",
                "Camera Template"}));
        EXPECT_EQ(view.moduleList()->titles(),
            QStringList({"Filter", "Sticker", "Video Animation", "Video Effect", "Track Animation", "Text Style",
                "Text Bubble", "Text Animation", "Video Transition"}));
        EXPECT_EQ(view.templateList()->item(2)->data(Qt::DisplayRole).toInt(), 2);
        EXPECT_EQ(view.templateList()->width(), 270);
    });
}

TEST(StartPage, LayoutFollowsTheInterfaceLanguage)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;

        settings.set("user/UILanguage", 2);
        {
            InitWidget page;
            EXPECT_EQ(page.sectionList(), nullptr);
            EXPECT_EQ(page.pageStack(), nullptr);
            ASSERT_NE(page.templateListView, nullptr);
            EXPECT_EQ(page.templateListView->parentWidget(), &page);
        }

        settings.set("user/UILanguage", 1);
        LoadCatalogue("tr_zh");
        InitWidget page;
        ASSERT_NE(page.sectionList(), nullptr);
        ASSERT_NE(page.pageStack(), nullptr);
        EXPECT_EQ(page.sectionList()->count(), 4);
        EXPECT_EQ(page.sectionTitles(), QStringList({"模板", "工具", "教程", "心愿单"}));
        EXPECT_EQ(page.sectionList()->currentRow(), 0);
        EXPECT_EQ(page.pageStack()->count(), 4);
        EXPECT_EQ(page.pageStack()->widget(0), page.templateListView);
        EXPECT_EQ(page.templateListView->templateList()->titles().at(0), "创建标准模板");
        page.sectionList()->setCurrentRow(2);
        EXPECT_EQ(page.pageStack()->currentIndex(), 2);
        page.sectionList()->setCurrentRow(0);
        EXPECT_EQ(page.pageStack()->currentWidget(), page.templateListView);
    });
}

TEST(StartPage, BannerStaysCentredAndEveryPressAsksForTheActivityPage)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;
        settings.set("user/UILanguage", 2);
        InitWidget page;
        page.show();
        for (const auto& c : {std::make_pair(1000, -1548), std::make_pair(5000, 452), std::make_pair(1001, -1547)}) {
            SCOPED_TRACE("width " + std::to_string(c.first));
            page.resize(c.first, 700);
            QApplication::processEvents();
            EXPECT_EQ(page.banner()->x(), c.second);
        }
        QSignalSpy asked(&page, &InitWidget::sig_showActivityUrl);
        QTest::mousePress(page.banner(), Qt::LeftButton, Qt::NoModifier, QPoint(2048, 30));
        QTest::mouseRelease(page.banner(), Qt::LeftButton, Qt::NoModifier, QPoint(2048, 30));
        QTest::mousePress(page.banner(), Qt::LeftButton, Qt::NoModifier, QPoint(2100, 30));
        EXPECT_EQ(asked.count(), 2);
    });
}

TEST(MenuBar, SignedOutShowsHelpOnlyAndSignedInFollowsTheLanguage)
{
    RunInChild([](const QString&) {
        MakeApplication();
        SettingsSandbox settings;
        const QStringList help = {"About us", "Contact us", "-", "Check update"};

        settings.set("user/UILanguage", 2);
        MainMenuBar bar;
        EXPECT_EQ(ActionTexts(&bar), QStringList({"Help"}));
        ASSERT_NE(MenuNamed(bar, "Help"), nullptr);
        EXPECT_EQ(ActionTexts(MenuNamed(bar, "Help")), help);

        const struct {
            int language;
            QStringList menus;
            QStringList view;
        } cases[] = {
            {2, {"File", "Edit", "View", "Help"}, {"Open Start Window"}},
            {1, {"File", "Edit", "View", "Brevik Community", "Help"},
                {"Open Start Window", "Open Products Window", "Open Tutorials Window", "Open Wishlist"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE("language " + std::to_string(c.language));
            settings.set("user/UILanguage", c.language);
            bar.setupMenu(true);
            EXPECT_EQ(ActionTexts(&bar), c.menus);
            EXPECT_EQ(ActionTexts(MenuNamed(bar, "View")), c.view);
            EXPECT_EQ(ActionTexts(MenuNamed(bar, "File")),
                QStringList({"Save editor data", "Clear editor data", "-", "Unload template", "-", "Settings"}));
            EXPECT_EQ(ActionTexts(MenuNamed(bar, "Edit")), QStringList({"-", "New template", "New Edit"}));
            EXPECT_EQ(ActionTexts(MenuNamed(bar, "Help")), help);
        }
        bar.setupMenu(false);
        EXPECT_EQ(ActionTexts(&bar), QStringList({"Help"}));
    });
}

TEST(MenuBar, NewEditListsNineModuleKindsEachEmittingItsOwn)
{
    RunInChild([](const QString&) {
        MakeApplication();
        MainMenuBar bar;
        bar.setupMenu(true);
        QMenu* newEdit = nullptr;
        QMenu* newTemplate = nullptr;
        for (QAction* action : bar.editMenu->actions()) {
            if (action->text() == "New Edit") {
                newEdit = action->menu();
            } else if (action->text() == "New template") {
                newTemplate = action->menu();
            }
        }
        ASSERT_NE(newEdit, nullptr);
        ASSERT_NE(newTemplate, nullptr);
        EXPECT_EQ(ActionTexts(newEdit),
            QStringList({"Filter", "Sticker", "Video Animation", "Video Effect", "Video Transition", "Track Animation",
                "Text Style", "Text Bubble", "Text Animation"}));
        QSignalSpy kinds(&bar, &MainMenuBar::addEditSDKTemplateWidget);
        for (QAction* action : newEdit->actions()) {
            action->trigger();
        }
        std::vector<int> emitted;
        for (const QList<QVariant>& args : kinds) {
            emitted.push_back(args.at(0).toInt());
        }
        EXPECT_EQ(emitted, std::vector<int>({2, 66, 4, 3, 1, 5, 7, 6, 8}));

        QSignalSpy filter(&bar, &MainMenuBar::addFilterTemplateWidget);
        ASSERT_EQ(newTemplate->actions().size(), 5);
        EXPECT_EQ(newTemplate->actions().at(2)->statusTip(), "New filter");
        newTemplate->actions().at(2)->trigger();
        EXPECT_EQ(filter.count(), 1);
    });
}

TEST(MenuBar, SecondHistoryInstallReplacesTheUndoRedoPair)
{
    RunInChild([](const QString&) {
        MakeApplication();
        MainMenuBar bar;
        bar.installHistoryMenu(nullptr);
        bar.setupMenu(true);
        QUndoStack first;
        QUndoStack second;
        bar.installHistoryMenu(&first);
        QAction* firstUndo = bar.undoAction;
        bar.installHistoryMenu(&second);
        const QList<QAction*> actions = bar.editMenu->actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_EQ(actions.at(0), bar.undoAction);
        EXPECT_EQ(actions.at(1), bar.redoAction);
        EXPECT_TRUE(actions.at(2)->isSeparator());
        EXPECT_FALSE(actions.contains(firstUndo));
        EXPECT_TRUE(bar.undoAction->text().startsWith("Undo"));
        EXPECT_EQ(bar.undoAction->shortcut(), QKeySequence(QKeySequence::Undo));
        EXPECT_EQ(bar.redoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        EXPECT_FALSE(bar.undoAction->isEnabled());
    });
}

TEST(KindChooser, HoveredEntryIsFilledLightWithItsActiveIconAndTheGapStaysEmpty)
{
    RunInChild([](const QString&) {
        HostStandIn::FakeHost host;
        host.setAppBgColor(PF_App_Color{0x4040, 0x5050, 0x6060});
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        TemplateListView view;
        TemplateEntryList* list = view.templateList();
        auto* painter = dynamic_cast<TemplateEntryListItemPainter*>(list->itemDelegate());
        ASSERT_NE(painter, nullptr);
        const QModelIndex index = list->model()->index(1, 0);
        EXPECT_EQ(painter->sizeHint(QStyleOptionViewItem(), index), QSize(270, 60));
        for (bool hovered : {false, true}) {
            SCOPED_TRACE(hovered ? "hovered" : "not hovered");
            QImage image(270, 60, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 270, 60);
            option.state = hovered ? QStyle::State_MouseOver : QStyle::State_None;
            painter->paint(&p, option, index);
            p.end();
            EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red)) << "the 15-pixel gap is not painted";
            EXPECT_EQ(image.pixelColor(262, 40), hovered ? QColor(138, 138, 138) : QColor(64, 80, 96))
                << "otherwise the host's background";
            const QImage icon = (hovered ? list->activeIconPixmaps() : list->iconPixmaps()).at(1).toImage();
            EXPECT_EQ(image.pixelColor(26, 34), icon.pixelColor(8, 8));
        }
    });
}

TEST(KindChooser, HeaderBoxesStayCentredOnTheMiddleWhateverTheWidth)
{
    RunInChild([](const QString&) {
        MakeApplication();
        for (int width : {800, 1200, 600}) {
            SCOPED_TRACE("width " + std::to_string(width));
            InitHeaderWidget header;
            header.resize(width, 45);
            QImage image(width, 45, QImage::Format_ARGB32);
            image.fill(Qt::red);
            header.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const int middle = width / 2;
            const QColor box(51, 51, 51);
            EXPECT_EQ(image.pixelColor(middle - 14, 22), box);
            EXPECT_EQ(image.pixelColor(middle - 11, 22), QColor(Qt::red)) << "left box ends 12 px left of the middle";
            EXPECT_EQ(image.pixelColor(middle + 11, 22), QColor(Qt::red));
            EXPECT_EQ(image.pixelColor(middle + 14, 22), box) << "right box begins 12 px right of the middle";
            EXPECT_EQ(image.pixelColor(middle - 282 + 2, 3), box);
            EXPECT_EQ(image.pixelColor(middle - 282 - 2, 22), QColor(Qt::red));
        }
    });
}

TEST(StartPage, SelectedSectionIsDrawnOnTheHostBackgroundWithItsSelectedIcon)
{
    RunInChild([](const QString&) {
        HostStandIn::FakeHost host;
        host.setAppBgColor(PF_App_Color{0x4040, 0x5050, 0x6060});
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        settings.set("user/UILanguage", 1);
        InitWidget page;
        ASSERT_NE(page.sectionList(), nullptr);
        QAbstractItemDelegate* painter = page.sectionList()->itemDelegate();
        const QModelIndex index = page.sectionList()->model()->index(2, 0);
        EXPECT_EQ(painter->sizeHint(QStyleOptionViewItem(), index), QSize(132, 75));
        for (bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected" : "not selected");
            QImage image(132, 75, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 132, 75);
            option.state = selected ? QStyle::State_Selected : QStyle::State_None;
            painter->paint(&p, option, index);
            p.end();
            EXPECT_EQ(image.pixelColor(5, 5), selected ? QColor(64, 80, 96) : QColor(51, 51, 54));
            const QImage icon = (selected ? page.sectionActiveIcons() : page.sectionIcons()).at(2).toImage();
            EXPECT_EQ(image.pixelColor(14 + 4, 28 + 4), icon.pixelColor(8, 8));
        }
    });
}
