/*
 * Provides a box with a header above a framed content area, plus two buttons that can serve as
 * headers. ParamPanel starts with a disabled plain button, which a subclass can exchange through
 * replaceLabelButton. SwitchButton flips an open/closed state on each click and shows the picture
 * stored for it, and DragPanelButton adds a signal once the mouse has moved far enough from the
 * press.
 */
#include "View/ParamPanel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace NQVideoEngine {
namespace Fennick {

ParamPanel::ParamPanel(const QString&, QWidget* parent)
    : QWidget(parent)
    , mLayout(new QVBoxLayout(this))
    , mLabelButton(new QPushButton(this))
    , mPanel(new QFrame(this))
{
    mLabelButton->setObjectName(QStringLiteral("ParamPanelLabelButton"));
    mLabelButton->setEnabled(false);
    setStyleSheet(QStringLiteral(
        "#ParamPanelLabelButton{color:#f2f2f2; text-align:left; border: 2px solid rgb(51,51,51);}"));
    mPanel->setFrameShape(QFrame::Panel);
    mPanel->setLineWidth(1);
    mPanel->setObjectName(QStringLiteral("ParamPanel"));
    mPanel->setStyleSheet(QStringLiteral("#ParamPanel { border:2px solid rgb(51,51,51); }"));
    mLayout->setMargin(5);
    mLayout->setSpacing(0);
    mLayout->addSpacing(5);
    mLayout->addWidget(mLabelButton);
    mLayout->addWidget(mPanel);
}

void ParamPanel::setTitle(const QString& title)
{
    if (mLabelButton) {
        mLabelButton->setText(title);
    }
}

void ParamPanel::setPanelLayout(QLayout* layout)
{
    // The frame takes ownership of the layout. Qt refuses a second layout while one is installed,
    // so only the first call takes effect.
    mPanel->setLayout(layout);
}

void ParamPanel::replaceLabelButton(QPushButton* button)
{
    mLayout->removeWidget(mLabelButton);
    // Pointers obtained earlier from getLabelButton dangle after this, so button must not be the
    // current header. The header style is bound to the old object name and reaches the new button
    // only if it carries that name.
    delete mLabelButton;
    mLabelButton = button;
    mLayout->insertWidget(0, mLabelButton);
}

QLayout* ParamPanel::getPanelLayout() const
{
    return mPanel->layout();
}

SwitchButton::SwitchButton(QWidget* parent)
    : QPushButton(parent)
    , mImageLabel(new QLabel(this))
    , mTextLabel(new QLabel(this))
{
    // The fold picture changes before any handler the owner connects later.
    connect(this, &QPushButton::clicked, this, &SwitchButton::switchState);
    mImageLabel->setFixedWidth(25);
    mImageLabel->setScaledContents(true);
    // Transparent labels let the button's hover and pressed colours show through.
    mImageLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    mTextLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    auto* layout = new QHBoxLayout();
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->addWidget(mImageLabel);
    layout->addWidget(mTextLabel);
    setLayout(layout);
    setObjectName(QStringLiteral("SwitchButton"));
    setStyleSheet(QStringLiteral("#SwitchButton{background-color:transparent}"
                                 "#SwitchButton:hover{background-color:rgba(195,195,195,0.4)}"
                                 "#SwitchButton:pressed{background-color:rgba(127,127,127,0.4)}"));
    showState();
}

void SwitchButton::showState()
{
    // The image setters only store a picture, so it appears when the state is next set or
    // switched.
    mImageLabel->setPixmap(mImages[mState ? 1 : 0]);
}

void SwitchButton::setState(bool open)
{
    mState = open;
    showState();
}

void SwitchButton::switchState()
{
    setState(!mState);
}

void SwitchButton::setImageLabel(const QPixmap& pixmap)
{
    // This picture lasts only until the next state change, when showState puts a stored one back.
    mImageLabel->setPixmap(pixmap);
}

void SwitchButton::setTextLabel(const QString& text)
{
    mTextLabel->setText(text);
}

DragPanelButton::DragPanelButton(QWidget* parent)
    : SwitchButton(parent)
{
}

void DragPanelButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        mPressX = event->pos().x();
        mPressY = event->pos().y();
    }
    SwitchButton::mousePressEvent(event);
}

void DragPanelButton::mouseMoveEvent(QMouseEvent* event)
{
    // Adds the horizontal and vertical distances: from a press at (10, 10) to (16, 15) it is 6 + 5
    // = 11, a drag if the start distance is 10.
    const int distance = std::abs(event->pos().x() - mPressX) + std::abs(event->pos().y() - mPressY);
    if (distance <= QApplication::startDragDistance()) {
        SwitchButton::mouseMoveEvent(event);
        return;
    }
    // Emitted for each further move event beyond the distance, so one drag can report several
    // times.
    emit dragPanelButton(panelIndex, panelName);
}

} // namespace Fennick
} // namespace NQVideoEngine
