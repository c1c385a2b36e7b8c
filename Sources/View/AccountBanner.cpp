#include "View/AccountBanner.h"

#include <QApplication>
#include <QBitmap>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "View/CustomizeWidget.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kRedDotKey = "user/bannerRedDot";

} // namespace

DesignerBannerWidget::DesignerBannerWidget(QWidget* parent)
    : QToolBar(parent)
    , mLayout(new QHBoxLayout)
    , mAvatarLabel(new QLabel)
    , mNameLabel(new QLabel(QApplication::translate("Language", "Please Login")))
    , mGiftLabel(new CLabel)
{
    setMovable(false);
    setAutoFillBackground(true);
    setFixedHeight(30);
    QImageReader reader(":icons/avatar.png");
    reader.setAutoTransform(true);
    mDefaultAvatar = reader.read();

    auto* container = new QWidget;
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container->setLayout(mLayout);
    mLayout->setContentsMargins(0, 0, 4, 0);
    addWidget(container);

    mAvatarLabel->setFixedSize(24, 24);
    mAvatarLabel->setScaledContents(true);
    mGiftLabel->setFixedSize(24, 24);
    mGiftLabel->setPixmap(QPixmap(":icons/gift.png"));
    mGiftLabel->setCursor(Qt::PointingHandCursor);
    connect(mGiftLabel, &CLabel::clicked, this, &DesignerBannerWidget::giftClicked);

    mLayout->addStretch();
    mLayout->addWidget(mGiftLabel);
    mLayout->addWidget(mNameLabel);
    mLayout->addWidget(mAvatarLabel);

    updateUserData();
    if (GlobalSettingModel::BoolValue(kRedDotKey, true)) {
        setRedDotVisible(true);
    }
}

void DesignerBannerWidget::giftClicked()
{
    GlobalSettingModel::SetValue(kRedDotKey, false);
    if (mRedDot != nullptr) {
        mRedDot->hide();
    }
    emit sig_giftLabelClicked();
}

void DesignerBannerWidget::setRedDotVisible(bool visible)
{
    if (!visible) {
        if (mRedDot != nullptr) {
            mRedDot->hide();
        }
        return;
    }
    if (mRedDot == nullptr) {
        mRedDot = new QLabel(mGiftLabel);
        mRedDot->setScaledContents(true);
        mRedDot->setFixedSize(15, 15);
        mRedDot->setPixmap(QPixmap(":icons/red_dot.png"));
        mRedDot->move(12, -3);
    }
    mRedDot->show();
}

void DesignerBannerWidget::setDownloadedAvatar(const QImage& image)
{
    QMutexLocker lock(&mAvatarLock);
    mDownloadedAvatar = image;
}

void DesignerBannerWidget::updateProfile()
{
    const QString url = DesignerModel::Current()->userAvatar;
    if (!url.isEmpty()) {
        const QImage now = NetworkUtils::shared()->cacheImage(
            url,
            [this](const QImage& image) {
                if (!image.isNull()) {
                    setDownloadedAvatar(image);
                    updateUserData();
                }
            },
            this);
        if (!now.isNull()) {
            setDownloadedAvatar(now);
        }
    } else {
        setDownloadedAvatar(QImage());
    }
    updateUserData();
}

void DesignerBannerWidget::updateUserData()
{
    const DesignerModel* designer = DesignerModel::Current();
    if (designer->isValid()) {
        QImage avatar;
        {
            QMutexLocker lock(&mAvatarLock);
            avatar = mDownloadedAvatar;
        }
        mAvatarLabel->setPixmap(avatar.isNull() ? QPixmap::fromImage(mDefaultAvatar)
                                                : pixmapToRound(QPixmap::fromImage(avatar), avatar.width() / 2));
        mNameLabel->setText(designer->userName);
        return;
    }
    mAvatarLabel->setPixmap(QPixmap());
    mAvatarLabel->setStyleSheet("background-color:#333333;border-radius:12px");
    mNameLabel->setText(QApplication::translate("Language", "Please Login"));
}

QPixmap DesignerBannerWidget::pixmapToRound(const QPixmap& pixmap, int radius)
{
    if (pixmap.isNull()) {
        return QPixmap();
    }
    QBitmap mask(pixmap.size());
    QPainter painter(&mask);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(0, 0, pixmap.width(), pixmap.height(), Qt::white);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawRoundedRect(0, 0, pixmap.width(), pixmap.height(), radius, radius);
    painter.end();
    QPixmap image = pixmap.scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setMask(mask);
    return image;
}

void DesignerBannerWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), QColor(43, 43, 45));
}

} // namespace Fennick
} // namespace NQVideoEngine
