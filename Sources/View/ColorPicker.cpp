/*
 * Shows an enlarged patch of the screen beside the cursor and emits the colour of its middle pixel
 * on a left click or Return. A 20 ms timer moves the window and takes a new sample; painting and
 * picking both use that stored sample. Mouse and keyboard are grabbed shortly after showing, so
 * input outside the small window arrives here too.
 */
#include "View/ColorPicker.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The sample is shown five times enlarged, 33 * 5 = 165. The offset exceeds the 16 pixels sampled
// on each side of the cursor, so the picker does not capture itself.
constexpr int kSampleSize = 33;
constexpr int kPickerSize = 165;
constexpr int kOffset = 33;

int PlaceOnAxis(int cursor, int screenStart, int screenLength)
{
    // Prefers the side after the cursor and flips when the window would not fit. On a screen from
    // 0 to 1920, cursor 1700 gives 1733, while 1800 would end at 1998 and gives 1602 instead.
    if (cursor + kOffset + kPickerSize < screenStart + screenLength) {
        return cursor + kOffset;
    }
    return cursor - kPickerSize - kOffset;
}

} // namespace

ColorPicker::ColorPicker(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    // close() also deletes the picker, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kPickerSize, kPickerSize);
    mTimer.setInterval(20);
    connect(&mTimer, &QTimer::timeout, this, &ColorPicker::updatePosition);
}

ColorPicker::~ColorPicker()
{
    releaseMouse();
    releaseKeyboard();
}

void ColorPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updatePosition();
    mTimer.start();
    // The grabs wait until the window is up, as Qt lets only visible widgets grab. With this as
    // context, the call is dropped if the picker is gone by then.
    QTimer::singleShot(100, this, [this] {
        grabKeyboard();
        grabMouse(Qt::CrossCursor);
    });
}

void ColorPicker::updatePosition()
{
    const QPoint cursor = QCursor::pos();
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->geometry().contains(cursor)) {
            screen = candidate;
            break;
        }
    }
    // Between screens the last position and sample stay in place.
    if (!screen) {
        JXLogWarn("Could not find a screen containing (%d, %d)", cursor.x(), cursor.y());
        return;
    }
    const QRect area = screen->geometry();
    move(PlaceOnAxis(cursor.x(), area.x(), area.width()), PlaceOnAxis(cursor.y(), area.y(), area.height()));
    // The desktop is grabbed in the screen's own coordinates.
    const QPoint corner = cursor - QPoint(16, 16) - area.topLeft();
    mSample = screen->grabWindow(0, corner.x(), corner.y(), kSampleSize, kSampleSize);
    update();
}

void ColorPicker::emitColorChanged()
{
    const QImage image = mSample.toImage();
    if (image.width() <= 16 || image.height() <= 16) {
        JXLogWarn("colour picker: no screen sample to read");
        return;
    }
    // The grab begins 16 pixels left of and above the cursor, so index 16 of 33 is the cursor's
    // pixel.
    emit colorChanged(image.pixelColor(16, 16));
}

void ColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, mSample.scaled(kPickerSize, kPickerSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(Qt::darkGray);
    painter.drawRect(frame);
    painter.setPen(Qt::white);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The middle pixel fills 80 to 84 after enlargement, and this outline runs round it at 79 and
    // 85. White in XOR mode inverts what lies beneath.
    painter.drawRect(QRect(QPoint(79, 79), QPoint(84, 84)));
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emitColorChanged();
        close();
    }
}

void ColorPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        emitColorChanged();
        close();
        break;
    case Qt::Key_Escape:
        close();
        break;
    // The arrow keys move the real cursor by one pixel; the next timer tick brings window and
    // sample after it.
    case Qt::Key_Left: QCursor::setPos(QCursor::pos() + QPoint(-1, 0)); break;
    case Qt::Key_Up: QCursor::setPos(QCursor::pos() + QPoint(0, -1)); break;
    case Qt::Key_Right: QCursor::setPos(QCursor::pos() + QPoint(1, 0)); break;
    case Qt::Key_Down: QCursor::setPos(QCursor::pos() + QPoint(0, 1)); break;
    default: break;
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
