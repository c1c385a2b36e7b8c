// The template-kind chooser: five template kinds and nine editing-module kinds, one click each.
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include "View/ClickableListWidget.h"

// Offers the template and module kinds as two lists and reports a click as a signal.
// TemplateListView has the header and both lists as child widgets; each list keeps its titles and
// pixmaps, which its delegate reads back through the list when it paints a row.
class QListWidgetItem;

namespace NQVideoEngine {
namespace Fennick {

// The arrays are filled in the constructor and have no setter. The accessors return references,
// valid only while the list exists.
class TemplateEntryList : public ClickableListWidget {
public:
    TemplateEntryList(
        const QStringList& titles, const QStringList& icons, const QStringList& activeIcons, QWidget* parent);

    const QStringList& titles() const { return mTitles; }
    const QList<QPixmap>& iconPixmaps() const { return mIcons; }
    const QList<QPixmap>& activeIconPixmaps() const { return mActiveIcons; }

private:
    QStringList mTitles;
    QStringList mIconPaths;
    QStringList mActiveIconPaths;
    // Same length and order as mTitles; mActiveIcons serves the hovered row.
    QList<QPixmap> mIcons;
    QList<QPixmap> mActiveIcons;
};

class TemplateEntryListItemPainter : public QStyledItemDelegate {
public:
    explicit TemplateEntryListItemPainter(TemplateEntryList* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Also the delegate's parent, so the delegate is deleted with the list and does not own it.
    TemplateEntryList* mList;
};

// The header naming the two columns.
class InitHeaderWidget : public QWidget {
public:
    explicit InitHeaderWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap mEditIcon;
    QPixmap mTemplateIcon;
    QString mTemplateText;
    QString mEditText;
    // Only the width is used; the position is worked out when painting.
    QRect mTemplateBox;
    QRect mEditBox;
    QFont mFont;
};

class TemplateListView : public QWidget {
    Q_OBJECT
public:
    explicit TemplateListView(QWidget* parent = nullptr);

    TemplateEntryList* templateList() const { return mTemplateList; }
    TemplateEntryList* moduleList() const { return mModuleList; }
    InitHeaderWidget* header() const { return mHeader; }

signals:
    void initNormalTemplate2();
    void initDynamicTemplate();
    void initFilterTemplate();
    void initStickerTemplate();
    void initCameraTemplate();
    // type is a value from kModuleKinds, such as 66, and not the row number.
    void initEditSDKTemplate(int type);

private slots:
    void templateItemDoubleClicked(QListWidgetItem* item);
    void editItemDoubleClicked(QListWidgetItem* item);

private:
    InitHeaderWidget* mHeader;
    TemplateEntryList* mTemplateList;
    TemplateEntryList* mModuleList;
};

} // namespace Fennick
} // namespace NQVideoEngine
