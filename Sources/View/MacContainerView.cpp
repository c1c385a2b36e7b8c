/*
 * Keeps the wrapped widget the same size as the host's container. A resize of the parent reaches
 * eventFilter, which resizes this view, and the resizeEvent that follows passes the new size on to
 * the widget. updateWidget applies the same geometry on demand and schedules a repaint.
 */
#include "View/MacContainerView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "Fennick.h"
#include "View/MacQtWrapperWidget.h"
#include "View/StyleSheet.h"

MacContainerView::MacContainerView(const QRect& frame, MacQtWrapperWidget* widget, QWidget* parent)
    : QWidget(parent)
    , mWidget(widget)
{
    const NQVideoEngine::Fennick::StyleSheet* style = NQVideoEngine::Fennick::Fennick::StyleSheet();
    mBackgroundColor = style ? style->bgColor() : palette().color(QPalette::Window);
    // The colour is forced opaque so that paintEvent fully covers whatever was in the exposed
    // rectangle.
    mBackgroundColor.setAlphaF(1.0);
    setGeometry(frame);
    if (mWidget) {
        mWidget->setParent(this);
        mWidget->setGeometry(0, 0, width(), height());
    }
    if (parent) {
        parent->installEventFilter(this);
    }
}

void MacContainerView::updateWidget()
{
    if (mWidget) {
        mWidget->setGeometry(0, 0, width(), height());
    }
    update();
}

bool MacContainerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        // Width and height follow the container.
        resize(static_cast<QResizeEvent*>(event)->size());
    }
    // The event is only observed: the base result lets the parent handle its own resize.
    return QWidget::eventFilter(watched, event);
}

void MacContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mWidget) {
        mWidget->setGeometry(0, 0, event->size().width(), event->size().height());
    }
}

void MacContainerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), mBackgroundColor);
}
