/*
 * Shows a pointing hand over list items and the arrow over blank space, setting the cursor only
 * when the hovered row changes.
 */
#include "View/ClickableListWidget.h"

#include <QMouseEvent>

namespace NQVideoEngine {
namespace Fennick {

ClickableListWidget::ClickableListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void ClickableListWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (model()) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid()) {
            // Row -1 means no item, so the arrow is set once on leaving.
            if (mHoveredRow != -1) {
                setCursor(Qt::ArrowCursor);
            }
            mHoveredRow = -1;
        } else if (index.row() != mHoveredRow) {
            mHoveredRow = index.row();
            setCursor(Qt::PointingHandCursor);
        }
    }
    QListWidget::mouseMoveEvent(event);
}

} // namespace Fennick
} // namespace NQVideoEngine
