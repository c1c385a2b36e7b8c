/*
 * Measures titles, words and items through Qt's header, style and font metrics and turns them into
 * minimum widths, broken text or item positions. The free functions keep no state between calls;
 * what they decide is left in the widget or returned. FlowLayout owns its items and has one pass
 * over them, arrange(), which serves both heightForWidth() and setGeometry(), so the height
 * promised and the rows placed agree.
 */
#include "View/WidgetFit.h"

#include <QFontMetrics>

#include <algorithm>

#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace NQVideoEngine {
namespace Fennick {

void FitHeaderSections(QTableView* table, int firstWidth)
{
    QHeaderView* header = table->horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i) {
        const int needed = std::max(header->sectionSizeHint(i), i == 0 ? firstWidth : 0);
        // A stretched last section starts from its need and takes what is left; the others keep their width
        // when it is enough.
        const bool stretched = header->stretchLastSection() && i == header->count() - 1;
        if (stretched || header->sectionSize(i) < needed)
            header->resizeSection(i, needed);
        // One minimum holds for the whole header, so it is only ever lowered: from 40, needs of 60
        // and 25 leave it at 25.
        header->setMinimumSectionSize(std::min(header->minimumSectionSize(), needed));
        // The stretched section counts with its need, not its present width; otherwise a table
        // once made wide would get that width as its minimum and could not shrink again.
        total += stretched ? needed : header->sectionSize(i);
    }
    if (table->verticalHeader()->isVisible())
        total += table->verticalHeader()->width();
    // The style may keep a frame's width around the viewport even of a view without a frame.
    const int frame = std::max(table->frameWidth(), table->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    table->setMinimumWidth(std::max(table->minimumWidth(), total + 2 * frame));
}

void FitHeaderTitle(QTreeView* tree)
{
    QHeaderView* header = tree->header();
    const QString title = tree->model() ? tree->model()->headerData(0, Qt::Horizontal).toString() : QString();
    QFont font = header->font();
    if (tree->model()) {
        const QVariant own = tree->model()->headerData(0, Qt::Horizontal, Qt::FontRole);
        if (own.canConvert<QFont>())
            font = own.value<QFont>();
    }
    // A header margin on both sides and 8 pixels more: with a margin of 4, a 60-pixel title needs
    // 76, and a frame of 1 makes the tree 78.
    const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    const int section = QFontMetrics(font).horizontalAdvance(title) + margin;
    // The stretched column may shrink to its title, so that a tree as wide as the title never scrolls sideways.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), section));
    tree->setMinimumWidth(section + 2 * tree->frameWidth());
}

QString WrappedToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    // Words at spaces; a word that does not fit a line alone is broken between its characters.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // At 10 pixels a character and width 50, "ab cdefghi" puts ab on a line, breaks the next
        // word into cdefg and hi, and leaves hi open for the following word to join.
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
            line.clear();
        }
        for (const QChar c : word) {
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

int ScrollColumnWidth(const QScrollArea* area)
{
    const QWidget* content = area->widget();
    const int inner = content ? std::max(content->minimumSizeHint().width(), content->minimumWidth()) : 0;
    return inner + 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
}

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deleting a widget's layout item leaves the widget alone, as that belongs to its parent
    // widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    mItems.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // An item may get a row to itself, so the widest and the tallest decide: 80x20 and 50x30 give
    // 80x30.
    for (const QLayoutItem* item : mItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : mItems) {
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : mItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // right() is the last pixel inside, hence the + 1. In a width of 100 with spacing 5, items
        // of 60 and 40 wrap, as the second would end at 105. The first item of a row stays
        // whatever its width, so no row is left empty.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x += hint.width() + spacing();
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin; taking rect.y() off turns the position into a height.
    return y + rowHeight - rect.y() + m.bottom();
}

} // namespace Fennick
} // namespace NQVideoEngine
