// The start page: a clickable banner over the kind chooser, and with the Chinese interface a section list
// that switches between the chooser and the content lists.
#pragma once

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QListWidget;
class QStackedLayout;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class CLabel;
class TemplateListView;

class InitWidget : public QWidget {
    Q_OBJECT
public:
    explicit InitWidget(QWidget* parent = nullptr);

    void addSection(const QString& title, const QString& iconPath, const QString& activeIconPath);

    // The kind chooser; the main window connects its signals.
    TemplateListView* templateListView = nullptr;

    CLabel* banner() const { return mBanner; }
    QListWidget* sectionList() const { return mSectionList; }
    QStackedLayout* pageStack() const { return mStack; }
    const QStringList& sectionTitles() const { return mSectionTitles; }
    const QList<QPixmap>& sectionIcons() const { return mSectionIcons; }
    const QList<QPixmap>& sectionActiveIcons() const { return mSectionActiveIcons; }

signals:
    void sig_showActivityUrl();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* mLayout;
    CLabel* mBanner = nullptr;
    QListWidget* mSectionList = nullptr;
    QStringList mSectionTitles;
    QList<QPixmap> mSectionIcons;
    QList<QPixmap> mSectionActiveIcons;
    QStackedLayout* mStack = nullptr;
    // The content lists of the web service, fetched when their section is chosen.
    QWidget* mProductsPage = nullptr;
    QWidget* mTutorialsPage = nullptr;
    QWidget* mWishlistPage = nullptr;
};

class SectionListItemPainter : public QStyledItemDelegate {
public:
    explicit SectionListItemPainter(InitWidget* page, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    InitWidget* mPage;
};

} // namespace Fennick
} // namespace NQVideoEngine
