#include "View/DesignerFindPasswordWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "View/AccountFormControls.h"

namespace NQVideoEngine {
namespace Fennick {

DesignerFindPasswordWidget::DesignerFindPasswordWidget(QWidget* parent)
    : QWidget(parent)
{
    AccountFormGrid grid(this, "Reset Password");
    mAccount = MakeAccountField(this, "Please enter your email address or mobile phone number", false);
    grid.addRow(mAccount);
    grid.addRow(MakeCodeRow(this, &mCode, &mSendCode));
    mPassword = MakeAccountField(this, "Please enter new password", true);
    mRepeat = MakeAccountField(this, "Please re-enter new password", true);
    grid.addRow(mPassword);
    grid.addRow(mRepeat);
    grid.addGap();
    mSetPassword = MakeAccountButton(this, "Set Password");
    connect(mSetPassword, &QPushButton::clicked, this, &DesignerFindPasswordWidget::sendSetPassword);
    grid.addRow(mSetPassword);
    QLabel* login = MakeAccountLink(this,
        QStringLiteral("<a href='#go_login' style='text-decoration: none'><strong style='color:rgb(135, 135, "
                       "135)'>%1</strong></a>")
            .arg(AccountTr("Login")));
    QLabel* registration = MakeAccountLink(this,
        QStringLiteral("<a href='#go_registration' style='text-decoration: none'><strong style='color:rgb(43, 136, "
                       "205)'>%1</strong></a>")
            .arg(AccountTr("Register")));
    grid.addRow(MakeLinkRow(login, registration));
    grid.finish();
    setPasswordFieldsEnabled(false);

    connect(this, &DesignerFindPasswordWidget::sendVerifyCodeFinished, this,
        &DesignerFindPasswordWidget::sendVerifyCodeCallback);
    connect(this, &DesignerFindPasswordWidget::resetPasswordFinished, this,
        &DesignerFindPasswordWidget::resetPasswordCallback);
}

void DesignerFindPasswordWidget::setPasswordFieldsEnabled(bool enabled)
{
    mPassword->setEnabled(enabled);
    mRepeat->setEnabled(enabled);
    mSetPassword->setEnabled(enabled);
}

void DesignerFindPasswordWidget::sendVerifyCode()
{
    const QString account = mAccount->text();
    if (account.isEmpty()) {
        return;
    }
    const auto reply = [this](const QJsonObject& json) { emit sendVerifyCodeFinished(json); };
    if (IsMobileNumber(WithoutWhitespace(account))) {
        const QMap<QString, QVariant> parameters{
            {QStringLiteral("telphone"), account}, {QStringLiteral("oneCode"), true}};
        SendCodeRequest(this, mSendCode, QStringLiteral("/web/user/send_resetpassword_sms"), parameters, reply);
    } else {
        const QMap<QString, QVariant> parameters{{QStringLiteral("mail"), account}};
        SendCodeRequest(this, mSendCode, QStringLiteral("/web/user/send_reset_password_mail"), parameters, reply);
    }
}

void DesignerFindPasswordWidget::sendVerifyCodeCallback(QJsonObject json)
{
    const int code = ReplyCode(json);
    if (CodeRequestAccepted(this, mSendCode, code)) {
        setPasswordFieldsEnabled(true);
        return;
    }
    if (code == 40017) {
        ShowAccountBox(
            this, QMessageBox::Information, "No Such Account", AccountTr("No such account, please register first!"));
    } else if (code == 40004) {
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Email Address",
            AccountTr("Email address or mobile phone number is invalid, please check again!"));
    }
}

void DesignerFindPasswordWidget::sendSetPassword()
{
    if (WarnFirstFailedCheck(this,
            {
                {mAccount->text().isEmpty(), "Please enter your email address or mobile phone number"},
                {mCode->text().isEmpty(), "Please enter verify code"},
                {mPassword->text().isEmpty() || mRepeat->text().isEmpty(), "Please enter your password"},
                {mPassword->text() != mRepeat->text(), "The 2 passwords you set are different, please check again!"},
            })) {
        return;
    }
    const QMap<QString, QVariant> parameters{
        {QStringLiteral("account"), mAccount->text()},
        {QStringLiteral("code"), mCode->text()},
        {QStringLiteral("new_password"), mPassword->text()},
    };
    SendAccountRequest(this, QStringLiteral("/web/user/reset_password"), parameters,
        [this](const QJsonObject& json) { emit resetPasswordFinished(json); });
}

void DesignerFindPasswordWidget::resetPasswordCallback(QJsonObject json)
{
    const int code = ReplyCode(json);
    if (ShowVerifyCodeReplyBox(this, code)) {
        return;
    }
    switch (code) {
    case 0:
        ShowAccountBox(
            this, QMessageBox::Information, "Password reset", AccountTr("Password has been reset, please login."));
        emit shouldLogin();
        return;
    case 40004:
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Email Address",
            AccountTr("Email address or mobile phone number is invalid, please check again!"));
        return;
    case 40017:
        ShowAccountBox(
            this, QMessageBox::Information, "No Such Account", AccountTr("No such account, please register first!"));
        return;
    default:
        return;
    }
}

void DesignerFindPasswordWidget::labelLinkClicked(QString link)
{
    if (link.contains(QStringLiteral("go_login"))) {
        emit shouldLogin();
    } else {
        emit shouldRegister();
    }
}

void DesignerFindPasswordWidget::clearWidget()
{
    mAccount->clear();
    mCode->clear();
    mPassword->clear();
    mRepeat->clear();
    mSendCode->cancelCountDown();
    setPasswordFieldsEnabled(false);
}

} // namespace Fennick
} // namespace NQVideoEngine
