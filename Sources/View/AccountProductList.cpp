/*
 * Shows one article group as a scrolling list of cards. The view tells the base class what to
 * request and how to read a reply, and turns each element of a page into a ProductInfo whose
 * images it asks for at once. The delegate paints a row from a copy taken by itemAt under the
 * items lock, so painting holds no pointer into the list. The two dialogs differ only in the group
 * and wording they pass to a shared helper, which starts the first fetch once the view is in
 * place.
 */
#include "View/AccountProductList.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/NetworkUtils.h"
#include "View/ClickableListWidget.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Appended to a cover's address. Its 120 by 90 matches coverRect in paint, so the two sizes belong
// together.
const char* const kCoverSuffix = "?imageView2/1/w/120/h/90";
// The side of the author's round picture.
constexpr int kAvatarSide = 20;

} // namespace

// An empty cover stays empty instead of becoming the bare suffix, because requestImage and paint
// take an empty string to mean no picture. A like_number that is missing or not a JSON number
// counts as 0.
ProductListView::ProductInfo::ProductInfo(const QJsonObject& article, int p)
    : AccountListInfo(article, p)
    , cover(article.value("cover_image").toString().isEmpty()
              ? QString()
              : article.value("cover_image").toString() + QString::fromLatin1(kCoverSuffix))
    , describe(article.value("describe").toString())
    , like_number(article.value("like_number").toInt(0))
{
}

ProductListView::ProductListView(const QString& group, QWidget* parent)
    : AccountListView(
        QStringLiteral("page/product_list?page=1&type=0"), QStringLiteral("page/article_detail?id=%1"), parent)
    , mGroup(group)
{
    // A list widget does not own its delegate, so the view is made its parent and deletes it.
    listWidget()->setItemDelegate(new ProductListViewPainter(this));
}

bool ProductListView::itemAt(int position, ProductInfo* out) const
{
    QMutexLocker lock(&itemsLock());
    // heldItem needs the lock taken above. The downcast holds because makeItem creates nothing but
    // ProductInfo. When there is no item, out is left untouched.
    const auto* info = static_cast<const ProductInfo*>(heldItem(position));
    if (info != nullptr) {
        *out = *info;
    }
    return info != nullptr;
}

QString ProductListView::endpoint() const
{
    return QStringLiteral("web/zudezoda/article_list");
}

QMap<QString, QVariant> ProductListView::requestParameters(int page) const
{
    return {{"group", mGroup}, {"page", page}};
}

bool ProductListView::pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const
{
    // The page sits under a "data" key inside the reply's own "data" object. Reading the total
    // through QVariant accepts a number or a numeric string, so 57 and "57" both give 57, and a
    // missing total gives 0.
    const QJsonObject data = reply.value("data").toObject();
    if (!reply.value("data").isObject() || !data.contains("data")) {
        return false;
    }
    items = data.value("data").toArray();
    total = data.value("total").toVariant().toInt();
    return true;
}

AccountListInfo* ProductListView::makeItem(const QJsonObject& element, int page)
{
    auto* info = new ProductInfo(element, page);
    requestImage(info->cover);
    requestImage(info->avatar);
    return info;
}

ProductListViewPainter::ProductListViewPainter(ProductListView* view)
    : QStyledItemDelegate(view)
    , mView(view)
{
}

QSize ProductListViewPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The height is the cover's 90 pixels with a margin of 13 above and below; the painted
    // positions count on it.
    return QSize(mView->listWidget()->width(), 116);
}

std::vector<CardText> ProductListViewPainter::cardTexts(
    const QRect& r, const ProductListView::ProductInfo& info, const QFont& font)
{
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int w = r.width();
    const int h = r.height();
    const QFontMetrics metrics(font);
    const QColor grey(136, 136, 136);
    // A function and a class share the name StyleSheet, so the type needs the class keyword.
    // Without a style the highlight falls back to a fixed blue.
    const class StyleSheet* style = Fennick::StyleSheet();
    const QColor highlight = style != nullptr ? style->hightlightTextColor() : QColor(43, 136, 205);
    // The row of the author and the likes, laid out from the right: the likes word, its count, then the author
    // as wide as the name (at most a third of the card) with its avatar before it; the description ends there.
    const int rowHeight = std::max(20, metrics.height());
    // Centres the row in the card: 46 is two margins of 13 plus a row of 20, so a card 116 high
    // puts the row at 13 + 35 = 48. A taller font moves the top up by half the excess, 3 pixels
    // for a row of 26.
    const int y = y1 + 13 + (h - 46) / 2 + (20 - rowHeight) / 2;
    const QString likes = QApplication::translate("Language", "Likes");
    const QString count = QString::number(info.like_number);
    const int likesLeft = x2 - 28 - metrics.horizontalAdvance(likes);
    const int countLeft = likesLeft - 5 - metrics.horizontalAdvance(count);
    // On a card 900 wide the cap is 300, so a name of 40 pixels gets 80, one of 150 gets 150 and
    // one of 400 gets 300. Below a card width of 240 the cap wins over the minimum of 80.
    const int authorWidth = std::min(std::max(metrics.horizontalAdvance(info.author), 80), w / 3);
    const int authorLeft = countLeft - 12 - authorWidth;
    const int describeLeft = x1 + 178;
    // Leaves room for the avatar, the 4 pixels between it and the name, and 10 more. On a narrow
    // card this can fall left of describeLeft, hence the clamp to 0 in the box below.
    const int describeRight = authorLeft - kAvatarSide - 4 - 10;
    QFont titleFont = font;
    titleFont.setPixelSize(14);
    // The order matters: paint takes the author's box from position 1 to place the avatar.
    return {
        {QRect(describeLeft, y1 + 53, std::max(0, describeRight - describeLeft), h - 66), Qt::AlignLeft | Qt::AlignTop,
            font, grey, info.describe},
        {QRect(authorLeft, y, authorWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, font, grey, info.author},
        {QRect(likesLeft, y, x2 - 28 - likesLeft, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, font, grey, likes},
        {QRect(countLeft, y, likesLeft - 5 - countLeft, rowHeight), Qt::AlignRight | Qt::AlignVCenter, font,
            highlight, count},
        {QRect(x1 + 178, y1 + 13, w - 206, 35), Qt::AlignLeft | Qt::AlignVCenter, titleFont, Qt::white, info.title},
    };
}

void ProductListViewPainter::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    ProductListView::ProductInfo info(QJsonObject(), 0);
    if (!mView->itemAt(index.data(Qt::DisplayRole).toInt(), &info)) {
        return;
    }
    const QRect r = option.rect;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->save();

    mView->paintCard(painter, r, index.row());

    NetworkUtils* client = NetworkUtils::shared();
    // The callbacks do nothing, so only an image returned right now is drawn. A missing cover
    // becomes a plain block, a missing avatar is left out.
    const QImage cover = info.cover.isEmpty() ? QImage() : client->cacheImage(info.cover, [](const QImage&) {});
    const QImage avatar = info.avatar.isEmpty() ? QImage() : client->cacheImage(info.avatar, [](const QImage&) {});

    const QRect coverRect(r.left() + 28, r.top() + 13, 120, 90);
    if (cover.isNull()) {
        painter->fillRect(coverRect, AccountListView::kCardColor);
    } else {
        painter->drawImage(coverRect, cover);
    }
    const std::vector<CardText> texts = cardTexts(r, info, option.font);
    if (!avatar.isNull()) {
        // Before the author's name.
        const QRect author = texts[1].box;
        AccountListView::PaintRoundImage(painter,
            QRect(author.left() - 4 - kAvatarSide, author.center().y() - kAvatarSide / 2, kAvatarSide, kAvatarSide),
            avatar);
    }
    PaintCardTexts(painter, texts);
    painter->restore();
}

namespace {

// Called from the dialogs' initialiser lists, when the QDialog base is already built and can take
// a layout and a child. The dialog owns the view, so the returned pointer is valid as long as the
// dialog lives.
ProductListView* MakeListDialog(QDialog* dialog, const QString& group, const char* title, const char* seeAll)
{
    dialog->setWindowTitle(QApplication::translate("Language", title));
    dialog->setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ProductListView(group, dialog);
    view->setMainTitle(QApplication::translate("Language", title));
    view->setSeeAllTitle(QApplication::translate("Language", seeAll));
    layout->addWidget(view);
    view->refreshViewData(false);
    return view;
}

} // namespace

ProductListDialog::ProductListDialog(QWidget* parent)
    : QDialog(parent)
    , mView(MakeListDialog(this, "products", "Product List", "See All Products"))
{
}

TutorialListDialog::TutorialListDialog(QWidget* parent)
    : QDialog(parent)
    , mView(MakeListDialog(this, "course", "Tutorial List", "See All Tutorials"))
{
}

} // namespace Fennick
} // namespace NQVideoEngine
