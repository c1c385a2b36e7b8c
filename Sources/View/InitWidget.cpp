/*
 * Builds the start page and paints its section list. The constructor puts a banner above a row
 * that holds either the template list alone or, in Chinese, a section list, a separator and a
 * stack of four pages. addSection fills three parallel lists that SectionListItemPainter reads by
 * row number, and a row change shows the stack page of the same number. Sections and pages must
 * therefore be added in the same order.
 */
#include "View/InitWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Fennick.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/CustomizeWidget.h"
#include "View/StyleSheet.h"
#include "View/TemplateListView.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Far wider than the space it is shown in as a rule; the holder clips what sticks out on both
// sides.
constexpr int kBannerWidth = 4096;
constexpr int kBannerHeight = 70;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Takes the titles untranslated and translates them here. The view is made without a parent and
// gets one when it is added to the stack.
AccountListView* ArticleList(const QString& group, const char* title, const char* seeAll)
{
    auto* view = new ProductListView(group, nullptr);
    view->setMainTitle(Tr(title));
    view->setSeeAllTitle(Tr(seeAll));
    return view;
}

} // namespace

InitWidget::InitWidget(QWidget* parent)
    : QWidget(parent)
    , mLayout(new QVBoxLayout(this))
{
    mLayout->setSpacing(0);
    mLayout->setMargin(0);

    auto* holder = new QLabel(this);
    holder->setFixedHeight(kBannerHeight);
    mLayout->addWidget(holder);
    // A child of the holder but in no layout, so its 4096 pixels do not force a minimum width on
    // the page.
    mBanner = new CLabel(holder);
    mBanner->setPixmap(QPixmap(QStringLiteral(":icons/banner.png")));
    mBanner->setCursor(Qt::PointingHandCursor);
    mBanner->setFixedSize(kBannerWidth, kBannerHeight);
    connect(mBanner, &CLabel::clicked, this, &InitWidget::sig_showActivityUrl);

    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setMargin(0);
    mLayout->addLayout(row);

    if (!Fennick::IsChinese()) {
        templateListView = new TemplateListView();
        row->addWidget(templateListView, 1);
        // In this case mSectionList, mStack and the three content pages stay null, so users of
        // sectionList() and pageStack() must allow for null.
        return;
    }

    mSectionList = new QListWidget(this);
    mSectionList->setFixedWidth(132);
    mSectionList->setFlow(QListView::TopToBottom);
    mSectionList->setFrameStyle(0);
    mSectionList->setStyleSheet(QStringLiteral("QListWidget{background-color:rgb(51, 51, 54);}"));
    mSectionList->setAttribute(Qt::WA_MouseTracking, true);
    mSectionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSectionList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    mSectionList->setItemDelegate(new SectionListItemPainter(this, mSectionList));
    mSectionList->setCursor(Qt::PointingHandCursor);
    addSection(Tr("Templates"), QStringLiteral(":icons/do_tpl.png"), QStringLiteral(":icons/do_tpl_a.png"));
    addSection(Tr("Products"), QStringLiteral(":icons/do_products.png"), QStringLiteral(":icons/do_products_a.png"));
    addSection(Tr("Tutorials"), QStringLiteral(":icons/do_tutorial.png"), QStringLiteral(":icons/do_tutorial_a.png"));
    addSection(Tr("Whishlist"), QStringLiteral(":icons/do_whishlist.png"), QStringLiteral(":icons/do_whishlist_a.png"));
    // Selected before currentRowChanged is connected, because the handler uses mStack, which does
    // not exist yet.
    mSectionList->setCurrentRow(0);
    row->addWidget(mSectionList);

    auto* separator = new QWidget(this);
    separator->setFixedWidth(1);
    QPalette palette = separator->palette();
    palette.setBrush(QPalette::All, separator->backgroundRole(), QBrush(Qt::black));
    separator->setPalette(palette);
    // Without this the black palette brush would not be painted and the line would not show.
    separator->setAutoFillBackground(true);
    row->addWidget(separator);

    mStack = new QStackedLayout();
    mStack->setMargin(0);
    row->addLayout(mStack, 1);
    templateListView = new TemplateListView();
    // QT_TR_NOOP only marks the text for the translation tools; ArticleList looks the translation
    // up.
    mProductsPage = ArticleList(QStringLiteral("products"), QT_TR_NOOP("Product List"), QT_TR_NOOP("See All Products"));
    mTutorialsPage
        = ArticleList(QStringLiteral("course"), QT_TR_NOOP("Tutorial List"), QT_TR_NOOP("See All Tutorials"));
    mWishlistPage = new WishlistView(nullptr);
    // The order of these four calls must match that of the addSection calls above: row 1,
    // Products, shows page 1.
    mStack->addWidget(templateListView);
    mStack->addWidget(mProductsPage);
    mStack->addWidget(mTutorialsPage);
    mStack->addWidget(mWishlistPage);
    connect(mSectionList, &QListWidget::currentRowChanged, this, [this](int row) {
        mStack->setCurrentIndex(row);
        // Only the account lists are refreshed when chosen; for any other page the cast gives null
        // and it is simply shown.
        if (auto* list = qobject_cast<AccountListView*>(mStack->currentWidget())) {
            list->refreshViewData(false);
        }
    });
}

// The title and both icons are appended together, before the item is added, so the painter finds
// all three under the new row's number. Without a section list only the stored lists grow.
void InitWidget::addSection(const QString& title, const QString& iconPath, const QString& activeIconPath)
{
    mSectionTitles.append(title);
    mSectionIcons.append(QPixmap(iconPath));
    mSectionActiveIcons.append(QPixmap(activeIconPath));
    if (mSectionList) {
        mSectionList->addItem(new QListWidgetItem(title));
    }
}

void InitWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the middle of the banner in view: at a page width of 1000 the x position is (1000 -
    // 4096) / 2 = -1548.
    mBanner->move((width() - kBannerWidth) / 2, 0);
}

SectionListItemPainter::SectionListItemPainter(InitWidget* page, QObject* parent)
    : QStyledItemDelegate(parent)
    , mPage(page)
{
}

QSize SectionListItemPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The width equals the fixed width of the section list.
    return QSize(132, 75);
}

// Draws the whole row itself without calling the base class; the item's own text is not used, as
// title and icon come from the page's lists.
void SectionListItemPainter::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const int row = index.row();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->save();
    painter->setPen(Qt::NoPen);
    class StyleSheet* style = Fennick::StyleSheet();
    const QColor selectedFill = style ? style->bgColor() : QColor(35, 35, 35);
    painter->fillRect(rect, selected ? selectedFill : QColor(51, 51, 54));
    painter->setPen(Qt::white);
    const QList<QPixmap>& icons = selected ? mPage->sectionActiveIcons() : mPage->sectionIcons();
    // A row without a stored icon gets its background and, if there is one, its title.
    if (row >= 0 && row < icons.size()) {
        painter->drawPixmap(QRect(rect.x() + 14, rect.y() + 28, 22, 22), icons[row]);
    }
    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    if (row >= 0 && row < mPage->sectionTitles().size()) {
        // The text starts at 50: 14 pixels of margin, 22 of icon and 14 of gap.
        painter->drawText(QRect(rect.x() + 50, rect.y(), rect.width() - 50, rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, mPage->sectionTitles()[row]);
    }
    painter->restore();
}

} // namespace Fennick
} // namespace NQVideoEngine
