// The paged list of wishes posted on the web service and its dialog.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "View/AccountListView.h"

namespace NQVideoEngine {
namespace Fennick {

class WishlistView : public AccountListView {
    Q_OBJECT
public:
    class WhishInfo : public AccountListInfo {
    public:
        WhishInfo(const QJsonObject& wish, int page);
        WhishInfo(const WhishInfo& other) = default;

        QString content;
        QString type;
        QString create_time;
        int status;
    };

    explicit WishlistView(QWidget* parent);

    // A copy of the held item at position, under the items lock; false past the end.
    bool itemAt(int position, WhishInfo* out) const;
    // The label, its colour (invalid for an unknown status) and the icon resource ("" when none).
    static QString StatusLabel(int status);
    static QColor StatusColor(int status);
    static QString StatusIcon(int status);

protected:
    QString endpoint() const override;
    QMap<QString, QVariant> requestParameters(int page) const override;
    bool pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const override;
    AccountListInfo* makeItem(const QJsonObject& element, int page) override;

private:
};

class WhishlistViewPainter : public QStyledItemDelegate {
public:
    explicit WhishlistViewPainter(WishlistView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The texts of the card of info in the rectangle r, with the list's font; the status is the last.
    static std::vector<CardText> cardTexts(const QRect& r, const WishlistView::WhishInfo& info, const QFont& font);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    WishlistView* mView;
    QPixmap mStatusIcons[5];
    QPixmap mDateIcon;
    QPixmap mTypeIcon;
};

class WishlistDialog : public QDialog {
public:
    explicit WishlistDialog(QWidget* parent);
    WishlistView* view() const { return mView; }

private:
    WishlistView* mView;
};

} // namespace Fennick
} // namespace NQVideoEngine
