// What the designer sees at 1280 x 800 in either language, over the screen tour: the main window's pages (the
// start page, the five template pages with a composition loaded, the normal page with an editable asset open in
// the asset editor, the editing-module pages, the account forms), the dialogs, message boxes and progress they
// open, the group panel's hot spots during a drag, and the cards of the article and wish lists. Everything shown must
// fit: no text cut, no header cut, no placeholder cut, no list scrolling sideways, no control covering another; and in
// Chinese nothing is left in English.
#include <functional>

#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonObject>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "Fennick.h"
#include "LayoutCheck.h"
#include "ScreenTour.h"
#include "TranslationsHelper.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/ClickableListWidget.h"
#include "View/MainDialog.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::Screen;

namespace {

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

// Every part of the screens in both languages: nothing cut, and in Chinese nothing in English.
void CheckScreens(const std::vector<Screen>& screens)
{
    for (const Screen& screen : screens) {
        for (int language : {2, 1}) {
            SCOPED_TRACE(screen.name + (language == 1 ? " zh" : " en"));
            PluginTest::ShowScreen(screen, language, nullptr, [](QWidget* root, MainDialog* window) {
                const QStringList faults = PluginTest::CutContent(root) + CardFaults(root);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                if (Fennick::IsChinese()) {
                    const QStringList english = PluginTest::UntranslatedTexts(root, PluginTest::ScreenDataWords());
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
            });
        }
    }
}

} // namespace

TEST(WorkspaceScreens, EveryPageFitsAt1280By800InBothLanguagesAndTheChineseOneIsChinese)
{
    CheckScreens(PluginTest::PageScreens());
}

TEST(WorkspaceScreens, EveryDialogAndAccountFormFitsInBothLanguagesAndTheChineseOneIsChinese)
{
    CheckScreens(PluginTest::DialogScreens());
}

TEST(WorkspaceScreens, EveryMessageBoxProgressAndColourDialogFitsInBothLanguagesAndTheChineseOneIsChinese)
{
    CheckScreens(PluginTest::BoxScreens());
}

TEST(WorkspaceScreens, TheDragHotSpotsAndTheListCardsShowTheirTextsWholeInBothLanguages)
{
    CheckScreens(PluginTest::HotSpotAndCardScreens());
}
