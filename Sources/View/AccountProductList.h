// The paged article list of one article group ("products" or "course") and its dialogs.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>

#include "View/AccountListView.h"

namespace NQVideoEngine {
namespace Fennick {

class ProductListView : public AccountListView {
    Q_OBJECT
public:
    class ProductInfo : public AccountListInfo {
    public:
        ProductInfo(const QJsonObject& article, int page);
        ProductInfo(const ProductInfo& other) = default;

        QString cover;
        QString describe;
        int like_number;
    };

    ProductListView(const QString& group, QWidget* parent);

    // A copy of the held item at position, under the items lock; false past the end.
    bool itemAt(int position, ProductInfo* out) const;

protected:
    QString endpoint() const override;
    QMap<QString, QVariant> requestParameters(int page) const override;
    bool pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const override;
    AccountListInfo* makeItem(const QJsonObject& element, int page) override;

private:
    QString mGroup;
};

class ProductListViewPainter : public QStyledItemDelegate {
public:
    explicit ProductListViewPainter(ProductListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The texts of the card of info in the rectangle r, with the list's font.
    static std::vector<CardText> cardTexts(const QRect& r, const ProductListView::ProductInfo& info, const QFont& font);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ProductListView* mView;
};

class ProductListDialog : public QDialog {
public:
    explicit ProductListDialog(QWidget* parent);
    ProductListView* view() const { return mView; }

private:
    ProductListView* mView;
};

class TutorialListDialog : public QDialog {
public:
    explicit TutorialListDialog(QWidget* parent);
    ProductListView* view() const { return mView; }

private:
    ProductListView* mView;
};

} // namespace Fennick
} // namespace NQVideoEngine
