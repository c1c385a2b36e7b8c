// What the article and wish lists share: a titled list of cards fetched page by page from the web service
// as the user scrolls, whose click opens the card's page on the community site.
#pragma once

#include <QJsonArray>
#include <QList>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QImage;
class QLabel;
class QPainter;
class QRect;
class QListWidgetItem;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class ClickableListWidget;

// The held items of a list view, owned and freed with it; used under the view's items lock.
template <typename Info> class AccountListItems {
public:
    AccountListItems() = default;
    AccountListItems(const AccountListItems&) = delete;
    AccountListItems& operator=(const AccountListItems&) = delete;
    ~AccountListItems() { qDeleteAll(mItems); }

    int count() const { return mItems.size(); }
    // The page of the last item; 0 when none is held.
    int lastPage() const { return mItems.isEmpty() ? 0 : mItems.last()->page; }
    void clear()
    {
        qDeleteAll(mItems);
        mItems.clear();
    }
    void append(Info* info) { mItems.append(info); }
    // Null past the end.
    const Info* at(int position) const
    {
        return position >= 0 && position < mItems.size() ? mItems[position] : nullptr;
    }

private:
    QList<Info*> mItems;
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
    AccountListView(const QString& seeAllPage, QWidget* parent);

    virtual QString endpoint() const = 0;
    virtual QMap<QString, QVariant> requestParameters(int page) const = 0;
    // The page's array and the total from a reply; false when the reply holds no page.
    virtual bool pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const = 0;
    // The held items, under the items lock.
    virtual int heldCount() const = 0;
    virtual int lastPage() const = 0;
    virtual void clearItems() = 0;
    // Appends one item per element with the page number and asks for its images; the titles.
    virtual QStringList appendItems(const QJsonArray& elements, int page) = 0;
    // The community-site page of the held item at position; empty past the end.
    virtual QString detailPath(int position) const = 0;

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
    mutable QMutex mItemsLock;
    bool mAllLoaded = false;
    bool mLoading = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
