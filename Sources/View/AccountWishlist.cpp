/*
 * Shows the posted wishes as a scrolling list of cards, each with a coloured status label and icon
 * when its status is known. The base class asks the view for the request and for the page inside a
 * reply, and gets a WhishInfo for each element. A row is painted from a copy made under the items
 * lock: cardTexts fixes the text boxes first, and paint then sets the icons against those boxes.
 * The status number ties the parts together, since it indexes one table for label, colour and
 * icon.
 */
#include "View/AccountWishlist.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "Model/NetworkUtils.h"
#include "View/ClickableListWidget.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// One state a wish can be in: a resource path, a label that is translated when read, and the
// colour of the label.
struct StatusRow {
    const char* icon;
    const char* label;
    QColor colour;
};

// The position in the table is the status number from the service, so the rows can't be reordered.
// A new row also needs the bound of 5 raised in KnownStatus, the painter's constructor, cardTexts
// and paint, and a larger mStatusIcons.
const StatusRow kStatuses[] = {
    {":icons/whish_unhandled.png", "Unhandled", QColor(175, 121, 75)},
    {":icons/whish_accepted.png", "Accepted", QColor(108, 162, 30)},
    {":icons/whish_developing.png", "Developing", QColor(245, 177, 32)},
    {":icons/whish_finished.png", "Finished", QColor(245, 130, 32)},
    {":icons/whish_rejected.png", "Rejected", QColor(204, 72, 72)},
};

// Guards the table lookups: 0 to 4 pass, while -1 or 5 make the callers return an empty string or
// an invalid colour instead of reading outside the table.
bool KnownStatus(int status)
{
    return status >= 0 && status < 5;
}

} // namespace

// A status that is missing or not a JSON number becomes 0, so such a wish is shown as "Unhandled".
// The other fields become empty strings.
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
    // The downcast relies on makeItem building nothing but WhishInfo. The copy is made while the
    // lock is held, so the caller can go on using it after the list changes.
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
    // The reply to this request has the shape that pageOf takes apart, so the two change together.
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
    // Here "data" is an array whose first element holds the page, as in [{"list": [...], "total":
    // 12}]. An empty array or a "data" of another type yields an empty object, which the check for
    // "list" then turns into false.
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
    // A wish has no cover, so the author's picture is the one image to ask for; paint looks it up
    // under the same address.
    requestImage(info->avatar);
    return info;
}

WhishlistViewPainter::WhishlistViewPainter(WishlistView* view)
    : QStyledItemDelegate(view)
    , mView(view)
    , mDateIcon(":icons/whish_date.png")
    , mTypeIcon(":icons/whish_type.png")
{
    // Loaded once with the delegate, so that painting a row doesn't read the resources again. Slot
    // i holds the icon of status i.
    for (int i = 0; i < 5; ++i) {
        mStatusIcons[i] = QPixmap(WishlistView::StatusIcon(i));
    }
}

QSize WhishlistViewPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The frame painted takes 130 of these pixels; the last 10 are the gap to the next card.
    return QSize(mView->listWidget()->width(), 140);
}

namespace {

// The side of the type and date icons of a wish card.
constexpr int kCardIconSide = 20;

} // namespace

std::vector<CardText> WhishlistViewPainter::cardTexts(
    const QRect& r, const WishlistView::WhishInfo& info, const QFont& font)
{
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int w = r.width();
    const QFontMetrics metrics(font);
    const QColor grey(136, 136, 136);
    QFont titleFont = font;
    titleFont.setPixelSize(14);
    // The row under the content, left to right: author, type icon and type, date icon and date, each as wide
    // as its text (at most a third of the card).
    const int rowHeight = std::max(20, metrics.height());
    // The row starts at 92, below the content box that ends at 88. A font taller than 20 pixels
    // shifts it up by half the excess, which keeps it centred on the icons.
    const int y = y1 + 92 + (20 - rowHeight) / 2;
    const int widest = w / 3;
    // 52 is the margin of 28, the avatar's 20 and a gap of 4. With x1 at 0, an author 60 wide and
    // a type 40 wide, the type starts at 52 + 60 + 28 = 140 and the date at 140 + 40 + 28 = 208.
    const int authorLeft = x1 + 52;
    const int authorWidth = std::min(metrics.horizontalAdvance(info.author), widest);
    const int typeLeft = authorLeft + authorWidth + 4 + kCardIconSide + 4;
    const int typeWidth = std::min(metrics.horizontalAdvance(info.type), widest);
    const int dateLeft = typeLeft + typeWidth + 4 + kCardIconSide + 4;
    // paint finds the type at position 2 and the date at position 3, so this order has to stay.
    // The date gets what is left before the right margin, or no width at all on a narrow card.
    std::vector<CardText> texts = {
        {QRect(x1 + 28, y1 + 38, w - 116, 50), Qt::AlignLeft | Qt::AlignTop, font, grey, info.content},
        {QRect(authorLeft, y, authorWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, font, grey, info.author},
        {QRect(typeLeft, y, typeWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, font, grey, info.type},
        {QRect(dateLeft, y, std::max(0, std::min(metrics.horizontalAdvance(info.create_time), x2 - 28 - dateLeft)),
             rowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, font, grey, info.create_time},
        {QRect(x1 + 28, y1 + 13, w - 116, std::max(20, QFontMetrics(titleFont).height())), Qt::AlignLeft | Qt::AlignTop,
            titleFont, Qt::white, info.title},
    };
    // Pushed last because paint looks for the status box at the back. An unknown status adds
    // nothing, which leaves five texts.
    if (info.status >= 0 && info.status < 5) {
        const QString status = WishlistView::StatusLabel(info.status);
        const int statusWidth = metrics.horizontalAdvance(status);
        texts.push_back({QRect(x2 - 28 - statusWidth, y1 + 13, statusWidth, rowHeight), Qt::AlignLeft | Qt::AlignTop,
            font, WishlistView::StatusColor(info.status), status});
    }
    return texts;
}

void WhishlistViewPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    WishlistView::WhishInfo info(QJsonObject(), 0);
    if (!mView->itemAt(index.data(Qt::DisplayRole).toInt(), &info)) {
        return;
    }
    const QRect r = option.rect;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->save();

    // The frame is shortened, but the texts and icons below are measured from the full rectangle,
    // whose top is the same.
    mView->paintCard(painter, QRect(r.left(), r.top(), r.width(), r.height() - 10), index.row());

    const QRect avatarRect(r.left() + 28, r.top() + 92, 20, 20);
    const QImage avatar
        = info.avatar.isEmpty() ? QImage() : NetworkUtils::shared()->cacheImage(info.avatar, [](const QImage&) {});
    if (avatar.isNull()) {
        painter->fillRect(avatarRect, AccountListView::kCardColor);
    } else {
        AccountListView::PaintRoundImage(painter, avatarRect, avatar);
    }
    const std::vector<CardText> texts = cardTexts(r, info, option.font);
    // The icons stand before the type and the date, and before the status.
    const int iconTop = r.top() + 92;
    const QSize icon(kCardIconSide, kCardIconSide);
    painter->drawPixmap(QRect(QPoint(texts[2].box.left() - 4 - kCardIconSide, iconTop), icon), mTypeIcon);
    painter->drawPixmap(QRect(QPoint(texts[3].box.left() - 4 - kCardIconSide, iconTop), icon), mDateIcon);
    // Without a known status the last text is the title, so the same check as in cardTexts must
    // come before back(). The icon is 14 wide and starts 20 left of the label, a gap of 6.
    if (info.status >= 0 && info.status < 5) {
        painter->drawPixmap(QRect(texts.back().box.left() - 20, r.top() + 16, 14, 14), mStatusIcons[info.status]);
    }
    PaintCardTexts(painter, texts);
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
    // Fetches the first page as soon as the dialog is built, after the view has been placed in the
    // layout.
    mView->refreshViewData(false);
}

} // namespace Fennick
} // namespace NQVideoEngine
