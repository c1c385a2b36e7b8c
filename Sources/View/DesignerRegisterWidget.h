// The registration form: an e-mail address or mobile number, a verification code and a password twice; a
// successful registration signs the designer in.
#pragma once

#include <QJsonObject>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class CountDownButton;

class DesignerRegisterWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignerRegisterWidget(QWidget* parent = nullptr);

    void clearWidget();

    QLineEdit* accountField() const { return mAccount; }
    QLineEdit* passwordField() const { return mPassword; }
    QLineEdit* repeatField() const { return mRepeat; }
    QLineEdit* codeField() const { return mCode; }
    CountDownButton* sendCodeButton() const { return mSendCode; }
    QPushButton* registerButton() const { return mRegister; }

signals:
    void sendVerifyCodeFinished(QJsonObject json);
    void sendRegistrationFinished(QJsonObject json);
    void shouldLogin();
    void shouldEditProfile();

public slots:
    void labelLinkClicked(QString link);
    void sendVerifyCode();
    void sendVerifyCodeCallback(QJsonObject json);
    void sendRegistrationCallback(QJsonObject json);
    void sendRegistration();

private:
    QLineEdit* mAccount;
    QLineEdit* mPassword;
    QLineEdit* mRepeat;
    QLineEdit* mCode = nullptr;
    CountDownButton* mSendCode = nullptr;
    QPushButton* mRegister;
};

} // namespace Fennick
} // namespace NQVideoEngine
