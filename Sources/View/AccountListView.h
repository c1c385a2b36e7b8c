// What the article and wish lists share: a titled list of cards fetched page by page from the web service
// as the user scrolls, whose click opens the card's page on the community site.
#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QImage;
class QLabel;
class QPainter;
class QListWidgetItem;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class ClickableListWidget;

// One text of a card as it is painted: its box, alignment flags, font and colour.
struct CardText {
    QRect box;
    int flags = 0;
    QFont font;
    QColor colour;
    QString text;
    // What is drawn: the text, or when it is wider than the box, the text elided with "…" to fit.
    QString shown() const;
};
// Draws each text of a card.
void PaintCardTexts(QPainter* painter, const std::vector<CardText>& texts);

// What every card holds: the element's "id" (0 when absent), "avatar", "title" and "author" (empty when
// absent), and the page that brought it.
class AccountListInfo {
public:
    AccountListInfo(const QJsonObject& element, int page);
    AccountListInfo(const AccountListInfo& other) = default;
    virtual ~AccountListInfo() = default;

    int id;
    QString avatar;
    QString title;
    QString author;
    int page;
};

class AccountListView : public QWidget {
    Q_OBJECT
public:
    // Fetches the first page (the list is replaced when it arrives) or the next one.
    void refreshViewData(bool append);
    void setMainTitle(const QString& title);
    void setSeeAllTitle(const QString& title);

    ClickableListWidget* listWidget() const { return mList; }
    QMutex& itemsLock() const { return mItemsLock; }
    bool allLoaded() const { return mAllLoaded; }
    bool loading() const { return mLoading; }
    // The background colour of the cards: the application style's, else the palette's.
    QColor backgroundColor() const;
    // A card's frame: filled grey under the mouse, else outlined on the background colour.
    void paintCard(QPainter* painter, const QRect& card, int row) const;
    // The image scaled into the ellipse of square.
    static void PaintRoundImage(QPainter* painter, const QRect& square, const QImage& image);
    static const QColor kCardColor;

signals:
    void imageDownloaded(bool ok);
    void listDataRefershed(QJsonObject reply, int page, bool append);

protected:
    // detailPage is the community-site page of one item with %1 for its id.
    AccountListView(const QString& seeAllPage, const QString& detailPage, QWidget* parent);
    ~AccountListView() override;

    virtual QString endpoint() const = 0;
    virtual QMap<QString, QVariant> requestParameters(int page) const = 0;
    // The page's array and the total from a reply; false when the reply holds no page.
    virtual bool pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const = 0;
    // A new item of one element of a page; asks for its images.
    virtual AccountListInfo* makeItem(const QJsonObject& element, int page) = 0;
    // The held item at position, null past the end; the caller holds the items lock.
    const AccountListInfo* heldItem(int position) const;

    // Asks the image cache for url (nothing when empty); the answer emits imageDownloaded while this lives.
    void requestImage(const QString& url);
    // Opens the community-site page in the system browser; refused with a logged error when the community
    // address is not set or not https.
    static void openCommunityPage(const QString& page);

protected slots:
    void handleDataResult(QJsonObject reply, int page, bool append);
    void shouldDrawView(bool ok);
    void listScrolled(int value);
    void itemClicked(QListWidgetItem* item);

private:
    void updateList(bool append, const QJsonArray& elements, int page);

    ClickableListWidget* mList;
    QLabel* mTitle;
    QPushButton* mSeeAll;
    QString mSeeAllPage;
    QString mDetailPage;
    QList<AccountListInfo*> mItems;
    mutable QMutex mItemsLock;
    bool mAllLoaded = false;
    bool mLoading = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
