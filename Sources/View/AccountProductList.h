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
    class ProductInfo {
    public:
        ProductInfo(const QJsonObject& article, int page);
        ProductInfo(const ProductInfo& other) = default;

        int id;
        QString cover;
        QString avatar;
        QString title;
        QString describe;
        QString author;
        int like_number;
        int page;
    };

    ProductListView(const QString& group, QWidget* parent);

    // A copy of the held item at position, under the items lock; false past the end.
    bool itemAt(int position, ProductInfo* out) const;

protected:
    QString endpoint() const override;
    QMap<QString, QVariant> requestParameters(int page) const override;
    bool pageOf(const QJsonObject& reply, QJsonArray& items, int& total) const override;
    int heldCount() const override;
    int lastPage() const override;
    void clearItems() override;
    QStringList appendItems(const QJsonArray& elements, int page) override;
    QString detailPath(int position) const override;

private:
    QString mGroup;
    AccountListItems<ProductInfo> mItems;
};

class ProductListViewPainter : public QStyledItemDelegate {
public:
    explicit ProductListViewPainter(ProductListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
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
