#include "View/DesignerRegisterWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Model/DesignerModel.h"
#include "Model/NetworkUtils.h"
#include "View/AccountFormControls.h"
#include "View/ProfileCheck.h"

namespace NQVideoEngine {
namespace Fennick {

DesignerRegisterWidget::DesignerRegisterWidget(QWidget* parent)
    : QWidget(parent)
{
    AccountFormGrid grid(this, "Welcome to register as a designer!");
    mAccount = MakeAccountField(this, "Please enter your email address or mobile phone number", false);
    mPassword = MakeAccountField(this, "Please enter your password", true);
    mRepeat = MakeAccountField(this, "Please re-enter your password", true);
    grid.addRow(mAccount);
    grid.addRow(mPassword);
    grid.addRow(mRepeat);
    grid.addRow(MakeCodeRow(this, &mCode, &mSendCode));
    grid.addGap();
    mRegister = MakeAccountButton(this, "Register");
    connect(mRegister, &QPushButton::clicked, this, &DesignerRegisterWidget::sendRegistration);
    grid.addRow(mRegister);
    grid.addRow(MakeAccountLink(this,
        QStringLiteral("%1 <a href='#go_login' style='text-decoration: none'><strong style='color:rgb(43, 136, "
                       "205)'>%2</strong></a>")
            .arg(AccountTr("Already have an account?"), AccountTr("go login"))));
    grid.finish();

    connect(
        this, &DesignerRegisterWidget::sendVerifyCodeFinished, this, &DesignerRegisterWidget::sendVerifyCodeCallback);
    connect(this, &DesignerRegisterWidget::sendRegistrationFinished, this,
        &DesignerRegisterWidget::sendRegistrationCallback);
}

void DesignerRegisterWidget::sendVerifyCode()
{
    const QString account = mAccount->text();
    if (account.isEmpty()) {
        return;
    }
    const bool mobile = IsMobileNumber(account);
    const QMap<QString, QVariant> parameters{{QString::fromLatin1(mobile ? "tel_phone" : "mail"), account}};
    const QString path = QString::fromLatin1(mobile ? "/web/user/sendsms" : "/web/user/send_mail");
    SendCodeRequest(
        this, mSendCode, path, parameters, [this](const QJsonObject& json) { emit sendVerifyCodeFinished(json); });
}

void DesignerRegisterWidget::sendVerifyCodeCallback(QJsonObject json)
{
    const int code = ReplyCode(json);
    if (CodeRequestAccepted(this, mSendCode, code)) {
        return;
    }
    if (code == 40004) {
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Email Address",
            AccountTr("Email address is invalid, please check again!"));
    }
}

void DesignerRegisterWidget::sendRegistration()
{
    if (WarnFirstFailedCheck(this,
            {
                {mAccount->text().isEmpty(), "Please enter your email address or mobile phone number"},
                {mPassword->text().isEmpty() || mRepeat->text().isEmpty(), "Please enter your password"},
                {mPassword->text() != mRepeat->text(), "The 2 passwords you set are different, please check again!"},
                {mCode->text().isEmpty(), "Please enter verify code"},
            })) {
        return;
    }
    const QMap<QString, QVariant> parameters{
        {QStringLiteral("account"), mAccount->text()},
        {QStringLiteral("password"), mPassword->text()},
        {QStringLiteral("re_password"), mRepeat->text()},
        {QStringLiteral("user_name"), mAccount->text()},
        {QStringLiteral("code"), mCode->text()},
    };
    SendAccountRequest(this, QStringLiteral("/web/user/register"), parameters,
        [this](const QJsonObject& json) { emit sendRegistrationFinished(json); });
}

void DesignerRegisterWidget::sendRegistrationCallback(QJsonObject json)
{
    const auto askToLogin = [this](const char* title, const char* text) {
        if (ShowAccountBox(this, QMessageBox::Information, title, AccountTr(text), QMessageBox::Ok | QMessageBox::No,
                QMessageBox::No)
            == QMessageBox::Ok) {
            emit shouldLogin();
        }
    };
    const QString token = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
    int code = ReplyCode(json);
    if (code == 0 && token.isEmpty()) {
        // Success without a token registers nobody that could go on.
        code = -1;
    }
    if (NetworkUtils::IsClientFailure(json)) {
        // The client's network prompt names the failure.
        return;
    }
    if (ShowVerifyCodeReplyBox(this, code)) {
        return;
    }
    switch (code) {
    case 0: {
        DesignerModel* designer = DesignerModel::Current();
        // The account is the name until the designer sets one, shortened for the banner as a profile's name is.
        designer->userName = ShortenedForDisplay(mAccount->text(), kMaxProfileTextLength);
        designer->email = mAccount->text();
        designer->userSex = 1;
        // The password is not kept once it has been sent.
        designer->userCompany = QString();
        designer->token = token;
        emit shouldEditProfile();
        return;
    }
    case 40004:
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Email Address",
            AccountTr("Email address is invalid, please check again!"));
        return;
    case 40006:
        askToLogin("Email Used", "Already has a account with this email, go login?");
        return;
    case 40007:
        askToLogin("Mobile Phone Number Used", "Already has a account with this mobile phone number, go login?");
        return;
    case 40016:
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Password",
            AccountTr("The 2 passwords you set are different, please check again!"));
        return;
    default: {
        QString text = json.value(QStringLiteral("errormsg")).toString();
        if (text.isEmpty()) {
            text = AccountTr("The service gave no valid answer, please try again later.");
        }
        ShowAccountBox(this, QMessageBox::Warning, "Wrong Password", text);
        return;
    }
    }
}

void DesignerRegisterWidget::labelLinkClicked(QString)
{
    emit shouldLogin();
}

void DesignerRegisterWidget::clearWidget()
{
    mAccount->clear();
    mPassword->clear();
    mRepeat->clear();
    mSendCode->cancelCountDown();
    mCode->clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
