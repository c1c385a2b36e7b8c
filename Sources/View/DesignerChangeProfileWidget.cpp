#include "View/DesignerChangeProfileWidget.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "Helper/CacheUtils.h"
#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "View/AccountFormControls.h"
#include "View/ProfileCheck.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kAvatarStyle = "QPushButton{border-image: url(:icons/set_avator.png);}"
                                 "QPushButton:hover{border-image: url(:icons/set_avator_a.png);}";
// Names the plug-in's uploads in the object key; not a credential.
const char* const kKeyPrefix = "zudezoda";

} // namespace

const qint64 DesignerChangeProfileWidget::kMaxAvatarFileBytes = 5 * 1024 * 1024;
const qint64 DesignerChangeProfileWidget::kMaxAvatarPixels = 4096LL * 4096LL;
const int DesignerChangeProfileWidget::kAvatarSide = 512;
const char* const DesignerChangeProfileWidget::kAvatarBaseKey = "web/avatarBaseAddress";

DesignerChangeProfileWidget::DesignerChangeProfileWidget(QWidget* parent)
    : QWidget(parent)
{
    mNickname = new QLineEdit(this);
    mNickname->setPlaceholderText(AccountTr("Set Nickname"));
    mSex = new QComboBox(this);
    mSex->addItems({AccountTr("Male"), AccountTr("Female"), AccountTr("Secert")});
    mCompany = new QLineEdit(this);
    mCompany->setPlaceholderText(AccountTr("Company Name(Optional)"));
    // No longer than the sign-in's profile check takes them whole.
    LimitProfileField(mNickname);
    LimitProfileField(mCompany);
    // The three fields line up, 170 wide or as wide as the widest hint or choice needs.
    const int fieldWidth = std::max({170, PlaceholderWidth(mNickname), PlaceholderWidth(mCompany),
        mSex->minimumSizeHint().width()});
    for (QWidget* field : std::initializer_list<QWidget*>{mNickname, mSex, mCompany}) {
        field->setFixedSize(fieldWidth, 36);
    }
    mAvatar = new QPushButton(AccountTr("Set Avatar"), this);
    mAvatar->setFixedSize(144, 144);
    mAvatar->setCursor(Qt::PointingHandCursor);
    mAvatar->setIconSize(mAvatar->size());
    mAvatar->setStyleSheet(QString::fromLatin1(kAvatarStyle));
    mAvatar->setContextMenuPolicy(Qt::CustomContextMenu);
    mAvatarMenu = new QMenu(this);
    QAction* remove = mAvatarMenu->addAction(AccountTr("Remove Avatar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(37);
    layout->addWidget(MakeAccountLogo(this), 0, Qt::AlignHCenter);
    layout->addWidget(MakeAccountTitle(this, "Change Profile"), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setMargin(0);
    row->setSpacing(40);
    row->addStretch();
    auto* fields = new QVBoxLayout();
    fields->setMargin(0);
    fields->setSpacing(18);
    fields->addWidget(mNickname);
    fields->addWidget(mSex);
    fields->addWidget(mCompany);
    row->addLayout(fields);
    auto* separator = new QWidget(this);
    separator->setFixedSize(1, 144);
    separator->setAutoFillBackground(true);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::Window, QColor(61, 61, 61));
    separator->setPalette(palette);
    row->addWidget(separator);
    row->addWidget(mAvatar);
    row->addStretch();
    layout->addLayout(row);
    mChange = MakeAccountButton(this, "Change Profile");
    layout->addWidget(mChange, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(mChange, &QPushButton::clicked, this, &DesignerChangeProfileWidget::sendChangeProfile);

    connect(mAvatar, &QPushButton::clicked, this, &DesignerChangeProfileWidget::setAvator);
    connect(mAvatar, &QPushButton::customContextMenuRequested, this, &DesignerChangeProfileWidget::onContextMenu);
    connect(remove, &QAction::triggered, this, &DesignerChangeProfileWidget::clearAvator);
    connect(this, &DesignerChangeProfileWidget::sendChangeProfileFinished, this,
        &DesignerChangeProfileWidget::sendChangeProfileCallback);
    connect(this, &DesignerChangeProfileWidget::getUploadTokenFinished, this,
        &DesignerChangeProfileWidget::getUploadTokenCallback);

    mUploadBox = new QMessageBox(QMessageBox::Information, AccountTr("Uploading Avatar"),
        AccountTr("Uploading Avatar, please wait..."), QMessageBox::NoButton, parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    mUploadBox->setWindowFlags(mUploadBox->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
}

DesignerChangeProfileWidget::~DesignerChangeProfileWidget()
{
    // The box has the constructor's parent, or none.
    delete mUploadBox;
}

QString DesignerChangeProfileWidget::avatarWorkFile()
{
    const QString folder = CacheUtils::cacheFolder();
    return folder.isEmpty() ? QString() : folder + "/jx_zudezoda_avator.png";
}

void DesignerChangeProfileWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const DesignerModel* designer = DesignerModel::Current();
    // A name that is the account (as a registration leaves it) is no nickname yet.
    if (ShortenedForDisplay(designer->email, kMaxProfileTextLength) != designer->userName) {
        mNickname->setText(designer->userName);
    }
    mSex->setCurrentIndex(designer->userSex - 1);
    mCompany->setText(designer->userCompany);
    const QString url = designer->userAvatar;
    if (!QUrl(url).fileName(QUrl::FullyDecoded).isEmpty()) {
        mAvatar->setText(QString());
        QPointer<QPushButton> button = mAvatar;
        const QImage now = NetworkUtils::shared()->cacheImage(
            url,
            [button](const QImage& image) {
                if (button) {
                    button->setIcon(QIcon(QPixmap::fromImage(image)));
                }
            },
            this);
        mAvatar->setIcon(QIcon(QPixmap::fromImage(now)));
    }
}

void DesignerChangeProfileWidget::closeEvent(QCloseEvent* event)
{
    clearWidget();
    event->accept();
}

void DesignerChangeProfileWidget::clearWidget()
{
    mNickname->clear();
    mSex->setCurrentIndex(0);
    mCompany->clear();
    mAvatarAddress.clear();
    clearAvator();
}

void DesignerChangeProfileWidget::sendChangeProfile()
{
    if (!mNickname->text().isEmpty() && !HasVisibleCharacter(mNickname->text())) {
        ShowAccountBox(this, QMessageBox::Warning, "Change Profile",
            AccountTr("The nickname has no visible character, please enter another one!"));
        return;
    }
    QMap<QString, QVariant> parameters;
    if (!mNickname->text().isEmpty()) {
        parameters.insert(QStringLiteral("user_name"), mNickname->text());
    }
    if (!mCompany->text().isEmpty()) {
        parameters.insert(QStringLiteral("user_company"), mCompany->text());
    }
    if (!mAvatarAddress.isEmpty()) {
        parameters.insert(QStringLiteral("user_avatar"), mAvatarAddress);
    }
    parameters.insert(QStringLiteral("user_sex"), mSex->currentIndex() + 1);
    parameters.insert(QStringLiteral("token"), DesignerModel::Current()->token);
    SendAccountRequest(this, QStringLiteral("/web/userinfo/setting"), parameters,
        [this](const QJsonObject& json) { emit sendChangeProfileFinished(json); });
}

void DesignerChangeProfileWidget::sendChangeProfileCallback(QJsonObject json)
{
    const int code = ReplyCode(json);
    if (code != 0 && NetworkUtils::IsClientFailure(json)) {
        // The client's network prompt names the failure.
        return;
    }
    if (code != 0) {
        // A refused change is not reported as saved.
        QString text = json.value(QStringLiteral("errormsg")).toString();
        if (text.isEmpty()) {
            text = AccountTr("There is a problem changing the profile. Error Code: ") + QString::number(code);
        }
        ShowAccountBox(this, QMessageBox::Warning, "Change Profile", text);
        return;
    }
    if (!DesignerModel::Current()->isValid()) {
        return;
    }
    // The reply's profile passes the sign-in's check, or the model keeps what it had.
    const QJsonValue info = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("user_info"));
    if (!info.isUndefined()) {
        const CheckedProfile profile = CheckProfile(info, false);
        if (!profile.usable) {
            ShowAccountBox(this, QMessageBox::Warning, "Change Profile",
                AccountTr("The profile was changed, but the reply's profile cannot be shown:") + "\n" + profile.why);
            return;
        }
        DesignerModel::UpdateModel(profile.info);
    }
    emit profileUpdated();
}

void DesignerChangeProfileWidget::setAvator()
{
    const QString path = QFileDialog::getOpenFileName(this, AccountTr("Select Avatar"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.jp2 *.j2k)"));
    if (path.isEmpty()) {
        return;
    }
    useAvatarFile(path);
}

bool DesignerChangeProfileWidget::useAvatarFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxAvatarFileBytes) {
        qWarning().noquote() << "Avatar refused: not a file or larger than" << kMaxAvatarFileBytes << "bytes:" << path;
        ShowAccountBox(this, QMessageBox::Warning, "Set Avatar",
            AccountTr("The avatar must be an image file of at most 5 MB, please choose another one!"));
        return false;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxAvatarPixels) {
        qWarning().noquote() << "Avatar refused: too many pixels:" << path;
        ShowAccountBox(this, QMessageBox::Warning, "Set Avatar",
            AccountTr("The avatar must be an image file of at most 5 MB, please choose another one!"));
        return false;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qWarning().noquote() << "Avatar refused: not an image:" << path << reader.errorString();
        ShowAccountBox(this, QMessageBox::Warning, "Set Avatar",
            AccountTr("The file is not an image, please choose another one!"));
        return false;
    }
    if (image.width() > kAvatarSide || image.height() > kAvatarSide) {
        image = image.scaled(kAvatarSide, kAvatarSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QString work = avatarWorkFile();
    QSaveFile file(work);
    if (work.isEmpty() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        qWarning().noquote() << "Avatar not uploaded: the work file could not be written:" << work;
        return false;
    }
    cutImageCallBack(work);
    return true;
}

void DesignerChangeProfileWidget::clearAvator()
{
    mAvatar->setIcon(QIcon());
    mAvatarAddress.clear();
    mAvatar->setStyleSheet(QString::fromLatin1(kAvatarStyle));
    mAvatar->setText(AccountTr("Set Avatar"));
}

void DesignerChangeProfileWidget::onContextMenu(QPoint pos)
{
    mAvatarMenu->exec(mAvatar->mapToGlobal(pos));
}

void DesignerChangeProfileWidget::cutImageCallBack(QString)
{
    const QMap<QString, QVariant> parameters{{QStringLiteral("token"), DesignerModel::Current()->token}};
    if (!SendAccountRequest(this, QStringLiteral("/sys/qiniu_token"), parameters,
            [this](const QJsonObject& json) { emit getUploadTokenFinished(json); })) {
        return;
    }
    mUploadBox->setModal(false);
    mUploadBox->show();
}

void DesignerChangeProfileWidget::closeUploadBox()
{
    if (mUploadBox->isVisible()) {
        mUploadBox->close();
    }
}

void DesignerChangeProfileWidget::getUploadTokenCallback(QJsonObject json)
{
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (!data.isString()) {
        closeUploadBox();
        if (!NetworkUtils::IsClientFailure(json)) {
            ShowAccountBox(this, QMessageBox::Warning, "Uploading Avatar",
                AccountTr("The avatar could not be uploaded: the web service gave no upload token.")
                    + ServiceMessage(json));
        }
        return;
    }
    if (mUploadManager == nullptr) {
        mUploadManager = new QiNiuUploadManager(this);
        connect(mUploadManager, &QiNiuUploadManager::uploadFinished, this,
            &DesignerChangeProfileWidget::uploadAvatorFinished);
    }
    QByteArray bytes;
    QFile file(avatarWorkFile());
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    const QString key = QStringLiteral("%1!%2_avator.png")
                            .arg(QString::fromLatin1(kKeyPrefix))
                            .arg(QDateTime::currentSecsSinceEpoch());
    if (!mUploadManager->put(bytes, key, data.toString())) {
        closeUploadBox();
        ShowAccountBox(this, QMessageBox::Information, "Uploading Avatar",
            AccountTr("The storage upload address is not set or is not https, so nothing was sent."));
    }
}

void DesignerChangeProfileWidget::uploadAvatorFinished(QByteArray retBody)
{
    closeUploadBox();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(retBody, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Avatar upload answered with a body that is not JSON";
        ShowAccountBox(this, QMessageBox::Warning, "Uploading Avatar",
            AccountTr("The avatar could not be uploaded, please try again later."));
        return;
    }
    const QString key = document.object().value(QStringLiteral("key")).toString();
    const QString base = GlobalSettingModel::StringValue(QString::fromLatin1(kAvatarBaseKey), QString());
    // Without a stored object or a public https address there is no avatar to point at.
    if (key.isEmpty()) {
        qWarning() << "Avatar not taken over: no key in the storage reply";
        ShowAccountBox(this, QMessageBox::Warning, "Uploading Avatar",
            AccountTr("The avatar could not be uploaded, please try again later."));
        return;
    }
    if (!NetworkUtils::IsSecureUrl(base)) {
        qWarning() << "Avatar not taken over: no https avatar base address";
        ShowAccountBox(this, QMessageBox::Warning, "Uploading Avatar",
            AccountTr("The avatar address is not set or is not https, so the avatar was not taken over."));
        return;
    }
    mAvatarAddress = base + key;
    mAvatar->setText(QString());
    mAvatar->setIcon(QIcon(QPixmap::fromImage(QImage(avatarWorkFile()))));
}

} // namespace Fennick
} // namespace NQVideoEngine
