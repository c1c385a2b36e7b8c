// The password-reset form: the account, a verification code, then a new password twice; the password fields
// open only once the service has accepted a code request.
#pragma once

#include <QJsonObject>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class CountDownButton;

class DesignerFindPasswordWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignerFindPasswordWidget(QWidget* parent = nullptr);

    void clearWidget();

    QLineEdit* accountField() const { return mAccount; }
    QLineEdit* codeField() const { return mCode; }
    CountDownButton* sendCodeButton() const { return mSendCode; }
    QLineEdit* passwordField() const { return mPassword; }
    QLineEdit* repeatField() const { return mRepeat; }
    QPushButton* setPasswordButton() const { return mSetPassword; }

signals:
    void sendVerifyCodeFinished(QJsonObject json);
    void resetPasswordFinished(QJsonObject json);
    void shouldLogin();
    void shouldRegister();

public slots:
    void labelLinkClicked(QString link);
    void sendSetPassword();
    void sendVerifyCode();
    void sendVerifyCodeCallback(QJsonObject json);
    void resetPasswordCallback(QJsonObject json);

private:
    void setPasswordFieldsEnabled(bool enabled);

    QLineEdit* mAccount;
    QLineEdit* mCode = nullptr;
    CountDownButton* mSendCode = nullptr;
    QLineEdit* mPassword;
    QLineEdit* mRepeat;
    QPushButton* mSetPassword;
};

} // namespace Fennick
} // namespace NQVideoEngine
