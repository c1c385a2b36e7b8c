// The thin bar at the top of the main window: the signed-in designer's round avatar and name, or
// "Please Login", and the gift button with its red dot until it is clicked once.
#pragma once

#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QToolBar>

class QHBoxLayout;
class QLabel;

namespace NQVideoEngine {
namespace Fennick {

class CLabel;

class DesignerBannerWidget : public QToolBar {
    Q_OBJECT
public:
    explicit DesignerBannerWidget(QWidget* parent);

    // Fetches the designer's avatar when there is one, then refreshes the banner.
    void updateProfile();
    void updateUserData();
    void setRedDotVisible(bool visible);
    static QPixmap pixmapToRound(const QPixmap& pixmap, int radius);

    QLabel* avatarLabel() const { return mAvatarLabel; }
    QLabel* nameLabel() const { return mNameLabel; }
    CLabel* giftLabel() const { return mGiftLabel; }
    QLabel* redDot() const { return mRedDot; }

signals:
    void sig_giftLabelClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void giftClicked();
    void setDownloadedAvatar(const QImage& image);

    QHBoxLayout* mLayout;
    QMutex mAvatarLock;
    QImage mDownloadedAvatar;
    QImage mDefaultAvatar;
    QLabel* mAvatarLabel;
    QLabel* mNameLabel;
    CLabel* mGiftLabel;
    QLabel* mRedDot = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
