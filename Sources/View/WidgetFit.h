// Sizes that let a widget show its content whole: header sections as wide as their titles, a scroll column as
// wide as what it scrolls, and a layout that wraps its widgets into further rows when one row is too narrow.
#pragma once

#include <QLayout>
#include <QList>

class QAbstractScrollArea;
class QFontMetrics;
class QScrollArea;
class QTableView;
class QTreeView;

namespace NQVideoEngine {
namespace Fennick {

// Every header section at least as wide as its title (the first at least firstWidth), and the table at least
// as wide as its sections and frame.
void FitHeaderSections(QTableView* table, int firstWidth = 0);
// The tree at least as wide as the title of its one column.
void FitHeaderTitle(QTreeView* tree);
// The text broken into lines (at spaces, else between characters) that are each at most width wide in metrics;
// a single character wider than width stays on its own line.
QString WrappedToWidth(const QString& text, const QFontMetrics& metrics, int width);
// The width at which the area shows its widget without cutting it: the widget's least width, the frame and
// a vertical scroll bar.
int ScrollColumnWidth(const QScrollArea* area);

// Lays its items out left to right and starts a new row when the next one does not fit.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 5);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return mItems.size(); }
    QLayoutItem* itemAt(int index) const override { return mItems.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (or only measures); the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> mItems;
};

} // namespace Fennick
} // namespace NQVideoEngine
