#include "View/AccountWishlist.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "Model/NetworkUtils.h"
#include "View/ClickableListWidget.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

struct StatusRow {
    const char* icon;
    const char* label;
    QColor colour;
};

const StatusRow kStatuses[] = {
    {":icons/whish_unhandled.png", "Unhandled", QColor(175, 121, 75)},
    {":icons/whish_accepted.png", "Accepted", QColor(108, 162, 30)},
    {":icons/whish_developing.png", "Developing", QColor(245, 177, 32)},
    {":icons/whish_finished.png", "Finished", QColor(245, 130, 32)},
    {":icons/whish_rejected.png", "Rejected", QColor(204, 72, 72)},
};

bool KnownStatus(int status)
{
    return status >= 0 && status < 5;
}

} // namespace

WishlistView::WhishInfo::WhishInfo(const QJsonObject& wish, int p)
    : AccountListInfo(wish, p)
    , content(wish.value("content").toString())
    , type(wish.value("type").toString())
    , create_time(wish.value("create_time").toString())
    , status(wish.value("status").toInt(0))
{
}

WishlistView::WishlistView(QWidget* parent)
    : AccountListView(QStringLiteral("page/wish_list?page=1"), QStringLiteral("page/wish_detail?id=%1"), parent)
{
    setMainTitle(QApplication::translate("Language", "Whishlist"));
    setSeeAllTitle(QApplication::translate("Language", "See All Whishlist"));
    listWidget()->setItemDelegate(new WhishlistViewPainter(this));
}

bool WishlistView::itemAt(int position, WhishInfo* out) const
{
    QMutexLocker lock(&itemsLock());
    const auto* info = static_cast<const WhishInfo*>(heldItem(position));
    if (info != nullptr) {
        *out = *info;
    }
    return info != nullptr;
}

QString WishlistView::StatusLabel(int status)
{
    return KnownStatus(status) ? QApplication::translate("Language", kStatuses[status].label) : QString();
}

QColor WishlistView::StatusColor(int status)
{
    return KnownStatus(status) ? kStatuses[status].colour : QColor();
}

QString WishlistView::StatusIcon(int status)
{
    return KnownStatus(status) ? QString::fromLatin1(kStatuses[status].icon) : QString();
}

QString WishlistView::endpoint() const
{
    return QStringLiteral("web/zudezoda/wish_list");
}

QMap<QString, QVariant> WishlistView::requestParameters(int page) const
{
    return {{"page", page}};
}

bool WishlistView::pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const
{
    if (!reply.contains("data")) {
        return false;
    }
    const QJsonValue data = reply.value("data");
    const QJsonObject first
        = data.isArray() && !data.toArray().isEmpty() ? data.toArray().at(0).toObject() : QJsonObject();
    if (!first.contains("list")) {
        return false;
    }
    items = first.value("list").toArray();
    total = first.value("total").toVariant().toInt();
    return true;
}

AccountListInfo* WishlistView::makeItem(const QJsonObject& element, int page)
{
    auto* info = new WhishInfo(element, page);
    requestImage(info->avatar);
    return info;
}

WhishlistViewPainter::WhishlistViewPainter(WishlistView* view)
    : QStyledItemDelegate(view)
    , mView(view)
    , mDateIcon(":icons/whish_date.png")
    , mTypeIcon(":icons/whish_type.png")
{
    for (int i = 0; i < 5; ++i) {
        mStatusIcons[i] = QPixmap(WishlistView::StatusIcon(i));
    }
}

QSize WhishlistViewPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(mView->listWidget()->width(), 140);
}

void WhishlistViewPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    WishlistView::WhishInfo info(QJsonObject(), 0);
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

    mView->paintCard(painter, QRect(x1, y1, w, h - 10), index.row());

    painter->setPen(QColor(136, 136, 136));
    painter->drawText(QRect(x1 + 28, y1 + 38, w - 116, 50), Qt::AlignLeft | Qt::AlignTop, info.content);

    const QRect avatarRect(x1 + 28, y1 + 92, 20, 20);
    const QImage avatar
        = info.avatar.isEmpty() ? QImage() : NetworkUtils::shared()->cacheImage(info.avatar, [](const QImage&) {});
    if (avatar.isNull()) {
        painter->fillRect(avatarRect, AccountListView::kCardColor);
    } else {
        AccountListView::PaintRoundImage(painter, avatarRect, avatar);
    }

    const int y = y1 + 92;
    const int x0 = x1 + 47;
    painter->drawText(QRect(x0 + 5, y, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, info.author);
    painter->drawPixmap(QRect(x0 + 89, y, 20, 20), mTypeIcon);
    painter->drawText(QRect(x0 + 113, y, 60, 20), Qt::AlignLeft | Qt::AlignVCenter, info.type);
    painter->drawPixmap(QRect(x0 + 177, y, 20, 20), mDateIcon);
    painter->drawText(QRect(x0 + 201, y, 150, 20), Qt::AlignLeft | Qt::AlignVCenter, info.create_time);

    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(QRect(x1 + 28, y1 + 13, w - 116, 20), Qt::AlignLeft | Qt::AlignTop, info.title);

    if (info.status >= 0 && info.status < 5) {
        painter->setPen(WishlistView::StatusColor(info.status));
        painter->drawText(
            QRect(x2 - 88, y1 + 13, 60, 20), Qt::AlignLeft | Qt::AlignTop, WishlistView::StatusLabel(info.status));
        painter->drawPixmap(QRect(x2 - 108, y1 + 16, 14, 14), mStatusIcons[info.status]);
    }
    painter->restore();
}

WishlistDialog::WishlistDialog(QWidget* parent)
    : QDialog(parent)
    , mView(new WishlistView(this))
{
    setWindowTitle(QApplication::translate("Language", "Whishlist"));
    setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mView);
    mView->refreshViewData(false);
}

} // namespace Fennick
} // namespace NQVideoEngine
