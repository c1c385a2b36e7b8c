#include "View/AccountListView.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/NetworkUtils.h"
#include "View/ClickableListWidget.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

AccountListInfo::AccountListInfo(const QJsonObject& element, int p)
    : id(element.value("id").toInt(0))
    , avatar(element.value("avatar").toString())
    , title(element.value("title").toString())
    , author(element.value("author").toString())
    , page(p)
{
}

AccountListView::AccountListView(const QString& seeAllPage, const QString& detailPage, QWidget* parent)
    : QWidget(parent)
    , mList(new ClickableListWidget(this))
    , mTitle(new QLabel(this))
    , mSeeAll(new QPushButton(this))
    , mSeeAllPage(seeAllPage)
    , mDetailPage(detailPage)
{
    mList->setFrameShape(QFrame::NoFrame);
    mList->setStyleSheet(QString("QListWidget{background-color:%1;}").arg(backgroundColor().name()));
    mList->setMouseTracking(true);
    mList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QFont font = mTitle->font();
    font.setPixelSize(16);
    mTitle->setFont(font);
    QPalette palette = mTitle->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    mTitle->setPalette(palette);

    auto* header = new QHBoxLayout;
    header->addWidget(mTitle);
    header->addStretch();
    header->addWidget(mSeeAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(15);
    layout->addLayout(header);
    layout->addWidget(mList, 1);

    connect(mSeeAll, &QPushButton::clicked, this, [this]() { openCommunityPage(mSeeAllPage); });
    connect(this, &AccountListView::listDataRefershed, this, &AccountListView::handleDataResult);
    connect(this, &AccountListView::imageDownloaded, this, &AccountListView::shouldDrawView);
    connect(mList->verticalScrollBar(), &QScrollBar::valueChanged, this, &AccountListView::listScrolled);
    connect(mList, &QListWidget::itemClicked, this, &AccountListView::itemClicked);
}

AccountListView::~AccountListView()
{
    qDeleteAll(mItems);
}

const AccountListInfo* AccountListView::heldItem(int position) const
{
    return position >= 0 && position < mItems.size() ? mItems[position] : nullptr;
}

QColor AccountListView::backgroundColor() const
{
    const class StyleSheet* style = Fennick::StyleSheet();
    return style != nullptr ? style->bgColor() : palette().color(QPalette::Window);
}

const QColor AccountListView::kCardColor(51, 51, 54);

void AccountListView::paintCard(QPainter* painter, const QRect& card, int row) const
{
    if (mList->hoveredRow() == row) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kCardColor);
    } else {
        painter->setPen(QPen(kCardColor, 1.0));
        painter->setBrush(backgroundColor());
    }
    QPainterPath path;
    path.addRect(card);
    painter->drawPath(path);
}

QString CardText::shown() const
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= box.width() ? text
                                                          : metrics.elidedText(text, Qt::ElideRight, box.width());
}

void PaintCardTexts(QPainter* painter, const std::vector<CardText>& texts)
{
    painter->save();
    for (const CardText& text : texts) {
        painter->setFont(text.font);
        painter->setPen(text.colour);
        painter->drawText(text.box, text.flags, text.shown());
    }
    painter->restore();
}

void AccountListView::PaintRoundImage(QPainter* painter, const QRect& square, const QImage& image)
{
    QPainterPath clip;
    clip.addEllipse(square);
    painter->setClipPath(clip);
    painter->drawImage(square, image);
    painter->setClipping(false);
}

void AccountListView::setMainTitle(const QString& title)
{
    mTitle->setText(title);
}

void AccountListView::setSeeAllTitle(const QString& title)
{
    mSeeAll->setText(title);
}

void AccountListView::refreshViewData(bool append)
{
    if (append && mAllLoaded) {
        return;
    }
    int page = 1;
    if (append) {
        QMutexLocker lock(&mItemsLock);
        page = mItems.isEmpty() ? 1 : mItems.last()->page + 1;
    }
    mLoading = true;
    NetworkUtils::shared()->getPostRequestToJson(
        NetworkUtils::serviceUrl(endpoint()),
        [this, page, append](const QJsonObject& reply) { emit listDataRefershed(reply, page, append); },
        requestParameters(page), this);
}

void AccountListView::handleDataResult(QJsonObject reply, int page, bool append)
{
    QJsonArray elements;
    int total = 0;
    if (pageOf(reply, elements, total)) {
        {
            QMutexLocker lock(&mItemsLock);
            if (!append) {
                qDeleteAll(mItems);
                mItems.clear();
            }
            mAllLoaded = mItems.size() + elements.size() >= total;
        }
        // Cleared before a follow-up request that updateList may start, so that it counts as loading.
        mLoading = false;
        if (!elements.isEmpty() || !append) {
            updateList(append, elements, page);
        }
        return;
    }
    mLoading = false;
}

void AccountListView::updateList(bool append, const QJsonArray& elements, int page)
{
    if (!append) {
        mList->clear();
    }
    int first = 0;
    QStringList titles;
    {
        QMutexLocker lock(&mItemsLock);
        first = mItems.size();
        for (const QJsonValue& element : elements) {
            mItems.append(makeItem(element.toObject(), page));
            titles.append(mItems.last()->title);
        }
    }
    for (int i = 0; i < titles.size(); ++i) {
        auto* item = new QListWidgetItem(titles[i]);
        item->setData(Qt::DisplayRole, first + i);
        mList->addItem(item);
    }
    if (!mList->verticalScrollBar()->isVisible()) {
        refreshViewData(true);
    }
}

void AccountListView::listScrolled(int value)
{
    if (value > 0.9 * mList->verticalScrollBar()->maximum() && !mLoading && !mAllLoaded) {
        refreshViewData(true);
    }
}

void AccountListView::shouldDrawView(bool ok)
{
    if (ok && isVisible()) {
        mList->viewport()->update();
    }
}

void AccountListView::itemClicked(QListWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    QString path;
    {
        QMutexLocker lock(&mItemsLock);
        const AccountListInfo* info = heldItem(item->data(Qt::DisplayRole).toInt());
        path = info != nullptr ? mDetailPage.arg(info->id) : QString();
    }
    if (!path.isEmpty()) {
        openCommunityPage(path);
    }
}

void AccountListView::requestImage(const QString& url)
{
    if (url.isEmpty()) {
        return;
    }
    NetworkUtils::shared()->cacheImage(
        url, [this](const QImage& image) { emit imageDownloaded(!image.isNull()); }, this);
}

void AccountListView::openCommunityPage(const QString& page)
{
    QString base = NetworkUtils::communityAddress();
    if (!NetworkUtils::IsSecureUrl(base)) {
        qWarning() << "Not opened: the community site address is not set or not https";
        return;
    }
    if (!base.endsWith('/')) {
        base += '/';
    }
    QDesktopServices::openUrl(QUrl(base + page));
}

} // namespace Fennick
} // namespace NQVideoEngine
