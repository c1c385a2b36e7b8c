/*
 * Holds one signed-in user for the whole process and moves parts of that record in and out of
 * lasting storage. SaveDesignerData() writes the e-mail address, enciphered, to the settings and
 * hands the token to an installed keyring; LoadDesignerData() and StoredToken() give them back to
 * the caller and do not put them into the record. UpdateModel() fills the profile fields alone, so
 * the caller has to set e-mail address and token before isValid() holds and saving works.
 */
#include "Model/DesignerModel.h"

#include <cstdlib>

#include <QByteArray>
#include <QDebug>
#include <QJsonValue>
#include <QSettings>
#include <QVariant>

#include "Helper/AseEncry.h"
#include "Helper/TokenKeyring.h"
#include "Model/GlobalSettingModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kEmailKey = "user/email";
const char* const kPasswordKey = "user/password";
const char* const kCredentialKeySetting = "user/credentialKey";
const char* const kDefaultCredentialKey = "net/qubalvarmi/dewgunkfo";

DesignerModel gCurrent;
TokenKeyring* gKeyring = nullptr;

// The first 16 bytes of the configured credential key, zero-filled when it is shorter.
QByteArray CredentialKey()
{
    const QString key = GlobalSettingModel::HasValue(kCredentialKeySetting)
        ? GlobalSettingModel::StringValue(kCredentialKeySetting, QString::fromLatin1(kDefaultCredentialKey))
        : QString::fromLatin1(kDefaultCredentialKey);
    // Cut as bytes after the UTF-8 conversion, so the result is 16 bytes long whatever the text:
    // 10 bytes get 6 zeros. The cipher calls take no key length.
    QByteArray bytes = key.toUtf8().left(16);
    bytes.append(QByteArray(16 - bytes.size(), '\0'));
    return bytes;
}

// PKCS5 padding always adds bytes: 5 bytes of text fill one block of 16, 16 bytes fill two. Base64
// then makes the cipher bytes fit for a text setting.
QString Encipher(const QString& text)
{
    const QByteArray plain = text.toUtf8();
    const QByteArray key = CredentialKey();
    unsigned long outLength = 0;
    unsigned char* out = AseEncry::AES_ECB_PKCS5Padding_Encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
        static_cast<unsigned long>(plain.size()), reinterpret_cast<const unsigned char*>(key.data()), &outLength);
    const QByteArray cipher(reinterpret_cast<const char*>(out), static_cast<int>(outLength));
    // The cipher routine's buffer is the caller's to free; the QByteArray above holds its own
    // copy.
    std::free(out);
    return QString::fromLatin1(cipher.toBase64());
}

// False when the text is not Base64 of whole blocks or does not decipher to a padding count.
bool Decipher(const QString& stored, QString& text)
{
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(stored.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    // 24 decoded bytes are refused here, 32 go on. An address stored under a different key usually
    // fails later, at the padding.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0) {
        return false;
    }
    const QByteArray key = CredentialKey();
    unsigned long plainLength = 0;
    unsigned char* plain
        = AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(reinterpret_cast<const unsigned char*>(decoded.decoded.data()),
            static_cast<unsigned long>(decoded.decoded.size()), reinterpret_cast<const unsigned char*>(key.data()),
            &plainLength);
    if (plain == nullptr) {
        return false;
    }
    text = QString::fromUtf8(reinterpret_cast<const char*>(plain), static_cast<int>(plainLength));
    std::free(plain);
    return true;
}

} // namespace

DesignerModel::DesignerModel()
    : userSex(2)
{
}

DesignerModel* DesignerModel::Current()
{
    return &gCurrent;
}

bool DesignerModel::isValid() const
{
    return !email.isEmpty() && !token.isEmpty();
}

// The pointer is used by later calls, so install null before the keyring is destroyed.
void DesignerModel::SetKeyring(TokenKeyring* keyring)
{
    gKeyring = keyring;
}

void DesignerModel::ClearDesignerData()
{
    DesignerModel* d = Current();
    d->token.clear();
    d->userName.clear();
    d->email.clear();
    d->password.clear();
    d->userCompany.clear();
    d->userAvatar.clear();
    d->userSex = 3;
    if (gKeyring != nullptr) {
        gKeyring->remove();
    }
}

bool DesignerModel::SaveDesignerData()
{
    const DesignerModel* d = Current();
    if (!d->isValid()) {
        return false;
    }
    GlobalSettingModel::SetValue(kEmailKey, Encipher(d->email));
    if (GlobalSettingModel::HasValue(kPasswordKey)) {
        GlobalSettingModel::Settings()->remove(kPasswordKey);
        GlobalSettingModel::Save();
    }
    // A refusal does not fail the save: the e-mail address has been set already and the result
    // stays true.
    if (gKeyring != nullptr && !gKeyring->store(d->token)) {
        qWarning() << "The keyring refused the access token; it is kept for this session only.";
    }
    return true;
}

bool DesignerModel::LoadDesignerData(QString& email, QString& password)
{
    password.clear();
    if (!GlobalSettingModel::HasValue(kEmailKey)) {
        return false;
    }
    const QString stored = GlobalSettingModel::StringValue(kEmailKey, QString());
    // Deciphered into a local, so that email changes on success only.
    QString text;
    if (stored.isEmpty() || !Decipher(stored, text)) {
        return false;
    }
    email = text;
    return true;
}

QString DesignerModel::StoredToken()
{
    return gKeyring != nullptr ? gKeyring->read() : QString();
}

// Absent keys leave their fields as they are. Text fields also accept numbers (42 becomes "42"),
// while a user_sex sent as text reads as 0.
void DesignerModel::UpdateModel(const QJsonObject& profile)
{
    DesignerModel* d = Current();
    if (profile.contains("user_name")) {
        d->userName = profile.value("user_name").toVariant().toString();
    }
    if (profile.contains("user_avatar")) {
        d->userAvatar = profile.value("user_avatar").toVariant().toString();
    }
    if (profile.contains("user_company")) {
        d->userCompany = profile.value("user_company").toVariant().toString();
    }
    if (profile.contains("user_sex")) {
        d->userSex = profile.value("user_sex").toInt(0);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
