// The profile form of the signed-in designer: nickname, sex, company and avatar. A chosen avatar is checked,
// re-encoded as a PNG in the per-user folder and uploaded to the object store.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class QiNiuUploadManager;

class DesignerChangeProfileWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignerChangeProfileWidget(QWidget* parent = nullptr);
    ~DesignerChangeProfileWidget() override;

    // Chosen avatar files larger than this, or of more pixels than kMaxAvatarPixels, are refused.
    static const qint64 kMaxAvatarFileBytes;
    static const qint64 kMaxAvatarPixels;
    // The avatar's longer side after re-encoding, at most.
    static const int kAvatarSide;

    // "jx_zudezoda_avator.png" in the per-user folder; empty when there is none.
    static QString avatarWorkFile();
    // Settings key of the public address under which uploaded files are served (https, ending in "/").
    static const char* const kAvatarBaseKey;

    // Checks the image file, writes it as the avatar work file and starts the upload; false, with a warning
    // and nothing sent, for a file that is not an image or is too large.
    bool useAvatarFile(const QString& path);

    void clearWidget();

    QLineEdit* nicknameField() const { return mNickname; }
    QComboBox* sexBox() const { return mSex; }
    QLineEdit* companyField() const { return mCompany; }
    QPushButton* avatarButton() const { return mAvatar; }
    QMenu* avatarMenu() const { return mAvatarMenu; }
    QPushButton* changeButton() const { return mChange; }
    QString avatarAddress() const { return mAvatarAddress; }
    QMessageBox* uploadBox() const { return mUploadBox; }

signals:
    void getUploadTokenFinished(QJsonObject json);
    void sendChangeProfileFinished(QJsonObject json);
    void profileUpdated();

public slots:
    void sendChangeProfile();
    void sendChangeProfileCallback(QJsonObject json);
    void setAvator();
    void clearAvator();
    void onContextMenu(QPoint pos);
    void uploadAvatorFinished(QByteArray retBody);
    void getUploadTokenCallback(QJsonObject json);
    void cutImageCallBack(QString path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void closeUploadBox();

    QLineEdit* mNickname;
    QComboBox* mSex;
    QLineEdit* mCompany;
    QPushButton* mAvatar;
    QMenu* mAvatarMenu;
    QString mAvatarAddress;
    QiNiuUploadManager* mUploadManager = nullptr;
    QMessageBox* mUploadBox;
    QPushButton* mChange;
};

} // namespace Fennick
} // namespace NQVideoEngine
