// The signed-in designer, process-wide. The password is held for the session only and never stored; the
// access token goes to the keyring when one is installed, else it lives for the session.
#pragma once

#include <QJsonObject>
#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class TokenKeyring;

class DesignerModel {
public:
    DesignerModel();

    static DesignerModel* Current();

    // True when somebody is signed in: an account e-mail address and a token.
    bool isValid() const;

    // Empties the six strings, sets userSex to 3 and removes the token from the keyring. The stored e-mail
    // address stays.
    static void ClearDesignerData();
    // Stores the e-mail address enciphered under "user/email" and the token in the keyring, removes any
    // stored "user/password"; false, with nothing stored, unless the current designer isValid().
    static bool SaveDesignerData();
    // The stored e-mail address; password is always emptied (it is never stored). False, with email
    // untouched, when no e-mail address is stored or it does not decipher.
    static bool LoadDesignerData(QString& email, QString& password);
    // The token kept in the keyring by an earlier session; empty without a keyring.
    static QString StoredToken();
    static void UpdateModel(const QJsonObject& profile);

    // The keyring used from now on, or null for none (the default); not owned.
    static void SetKeyring(TokenKeyring* keyring);

    QString token;
    QString userName;
    QString email;
    QString password;
    QString userCompany;
    QString userAvatar;
    int userSex;
};

} // namespace Fennick
} // namespace NQVideoEngine
