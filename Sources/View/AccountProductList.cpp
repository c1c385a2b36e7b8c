#include "View/AccountProductList.h"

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

const char* const kCoverSuffix = "?imageView2/1/w/120/h/90";

} // namespace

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
    listWidget()->setItemDelegate(new ProductListViewPainter(this));
}

bool ProductListView::itemAt(int position, ProductInfo* out) const
{
    QMutexLocker lock(&itemsLock());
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
    return QSize(mView->listWidget()->width(), 116);
}

void ProductListViewPainter::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    ProductListView::ProductInfo info(QJsonObject(), 0);
    if (!mView->itemAt(index.data(Qt::DisplayRole).toInt(), &info)) {
        return;
    }
    const QRect r = option.rect;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int w = r.width();
    const int h = r.height();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->save();

    mView->paintCard(painter, r, index.row());

    NetworkUtils* client = NetworkUtils::shared();
    const QImage cover = info.cover.isEmpty() ? QImage() : client->cacheImage(info.cover, [](const QImage&) {});
    const QImage avatar = info.avatar.isEmpty() ? QImage() : client->cacheImage(info.avatar, [](const QImage&) {});

    const QRect coverRect(x1 + 28, y1 + 13, 120, 90);
    if (cover.isNull()) {
        painter->fillRect(coverRect, AccountListView::kCardColor);
    } else {
        painter->drawImage(coverRect, cover);
    }

    painter->setPen(QColor(136, 136, 136));
    painter->drawText(QRect(x1 + 178, y1 + 53, w - 436, h - 66), Qt::AlignLeft | Qt::AlignTop, info.describe);

    const int y = y1 + 13 + (h - 46) / 2;
    if (!avatar.isNull()) {
        AccountListView::PaintRoundImage(painter, QRect(x2 - 253, y, 20, 20), avatar);
    }
    painter->drawText(QRect(x2 - 229, y, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, info.author);
    painter->drawText(
        QRect(x2 - 58, y, 30, 20), Qt::AlignLeft | Qt::AlignVCenter, QApplication::translate("Language", "Likes"));

    const class StyleSheet* style = Fennick::StyleSheet();
    painter->setPen(style != nullptr ? style->hightlightTextColor() : option.palette.color(QPalette::HighlightedText));
    painter->drawText(QRect(x2 - 150, y, 87, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(info.like_number));

    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(QRect(x1 + 178, y1 + 13, w - 206, 35), Qt::AlignLeft | Qt::AlignVCenter, info.title);
    painter->restore();
}

namespace {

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
