#include "View/DesignerLoginWidget.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Helper/CacheUtils.h"
#include "Helper/PrivateLog.h"
#include "Model/DesignerModel.h"
#include "Model/NetworkUtils.h"
#include "View/AccountFormControls.h"
#include "View/ProfileCheck.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Ticks of the heartbeat in this process; never reset.
int gHeartbeats = 0;

} // namespace

QString MaskedAccount(const QString& account)
{
    const QString plain = WithoutWhitespace(account);
    if (plain.isEmpty()) {
        return QString();
    }
    const int at = plain.indexOf('@');
    if (at >= 0) {
        return (at > 0 ? plain.left(1) : QString()) + QStringLiteral("***") + plain.mid(at);
    }
    return plain.size() <= 4 ? QStringLiteral("***") : plain.left(1) + QStringLiteral("***") + plain.right(2);
}

QString loginTracePath()
{
    const QString folder = CacheUtils::cacheFolder();
    return folder.isEmpty() ? QString() : folder + "/jx_login_trace.log";
}

void traceLogin(const QString& message)
{
    const QString path = loginTracePath();
    if (path.isEmpty()) {
        return;
    }
    AppendPrivateLog(path,
        (QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")) + " | " + message + "\n").toUtf8());
}

void traceLogin(const char* message)
{
    traceLogin(QString::fromUtf8(message));
}

DesignerLoginWidget::DesignerLoginWidget(QWidget* parent)
    : QWidget(parent)
{
    traceLogin("DesignerLoginWidget ctor BEGIN");
    AccountFormGrid grid(this, "Designer login");
    mAccount = MakeAccountField(this, "Please enter your email address or mobile phone number", false);
    mPassword = MakeAccountField(this, "Please enter your password", true);
    grid.addRow(mAccount);
    grid.addRow(mPassword);
    grid.addGap();
    mLogin = MakeAccountButton(this, "Login");
    mLogin->setShortcut(QKeySequence(QStringLiteral("Return")));
    connect(mLogin, &QPushButton::clicked, this, &DesignerLoginWidget::sendLogin);
    grid.addRow(mLogin);
    QLabel* forgot = MakeAccountLink(this,
        QStringLiteral("<a href='#forget_password' style='text-decoration: none'><strong style='color:rgb(135, 135, "
                       "135)'>%1</strong></a>")
            .arg(AccountTr("Forgot password")));
    QLabel* registration = MakeAccountLink(this,
        QStringLiteral("<a href='#go_registration' style='text-decoration: none'><strong style='color:rgb(43, 136, "
                       "205)'>%1</strong></a>")
            .arg(AccountTr("Register")));
    grid.addRow(MakeLinkRow(forgot, registration));
    grid.finish();

    connect(this, &DesignerLoginWidget::sendLoginFinished, this, &DesignerLoginWidget::sendLoginCallback);

    traceLogin("before LoadDesignerData");
    QString email;
    QString password;
    DesignerModel::LoadDesignerData(email, password);
    traceLogin("after LoadDesignerData");
    // No password is stored, so only the account comes back.
    if (!email.isEmpty()) {
        mAccount->setText(email);
        mPassword->setText(password);
    }
    traceLogin("DesignerLoginWidget ctor END");
}

void DesignerLoginWidget::sendLogin()
{
    traceLogin(
        QStringLiteral("sendLogin email='%1' pwdLen=%2").arg(MaskedAccount(mAccount->text())).arg(mPassword->text().size()));
    if (mAccount->text().isEmpty() || mPassword->text().isEmpty()) {
        return;
    }
    const QMap<QString, QVariant> parameters{
        {QStringLiteral("account"), WithoutWhitespace(mAccount->text())},
        {QStringLiteral("password"), mPassword->text()},
    };
    SendAccountRequest(this, QStringLiteral("/web/user/login"), parameters,
        [this](const QJsonObject& json) { emit sendLoginFinished(json); });
}

void DesignerLoginWidget::requestProfile(
    const QString& token, const std::function<void(const QJsonObject&, const QString&, bool)>& done)
{
    const QMap<QString, QVariant> parameters{{QStringLiteral("token"), token}};
    SendAccountRequest(this, QStringLiteral("/web/user/login_info"), parameters, [done](const QJsonObject& json) {
        if (NetworkUtils::IsClientFailure(json)) {
            done(QJsonObject(), AccountTr("The web service could not be reached."), true);
            return;
        }
        const int code = ReplyCode(json);
        if (code != 0) {
            done(QJsonObject(),
                AccountTr("The web service refused the sign-in's profile. Error Code: ") + QString::number(code)
                    + ServiceMessage(json),
                false);
            return;
        }
        // A reply without a profile the window can show is not an accepted token.
        const CheckedProfile profile
            = CheckProfile(json.value(QStringLiteral("data")).toObject().value(QStringLiteral("info")), true);
        done(profile.info, profile.usable ? QString() : profile.why, false);
    });
}

void DesignerLoginWidget::signIn(const QString& token, const QString& account, const QJsonObject& info)
{
    DesignerModel* designer = DesignerModel::Current();
    designer->token = token;
    designer->email = account;
    DesignerModel::UpdateModel(info);
    emit loginFinished(true);
}

void DesignerLoginWidget::sendLoginCallback(QJsonObject json)
{
    if (NetworkUtils::IsClientFailure(json)) {
        // The client's network prompt names the failure.
        return;
    }
    const QString token = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
    const int code = ReplyCode(json);
    switch (code) {
    case 0: {
        if (token.isEmpty()) {
            // Success without a token is no sign-in.
            ShowAccountBox(this, QMessageBox::Information, "Login Failed",
                AccountTr("Login failed, please try again!") + "\n"
                    + AccountTr("The web service accepted the sign-in but sent no token."));
            return;
        }
        // Signed in once the token gives a profile: the same rule as the sign-in with a kept token. The
        // password is not kept once it has been sent.
        const QString account = WithoutWhitespace(mAccount->text());
        requestProfile(token, [this, token, account](const QJsonObject& info, const QString& why, bool prompted) {
            if (!why.isEmpty()) {
                traceLogin(QStringLiteral("sendLogin profile refused: %1").arg(why));
                if (!prompted) {
                    ShowAccountBox(this, QMessageBox::Information, "Login Failed",
                        AccountTr("Login failed, please try again!") + "\n" + why);
                }
                return;
            }
            signIn(token, account, info);
        });
        return;
    }
    case 40002:
        ShowAccountBox(
            this, QMessageBox::Information, "No Such Account", AccountTr("No such account, please register first!"));
        return;
    case 40003:
        ShowAccountBox(this, QMessageBox::Information, "Wrong Password", AccountTr("Wrong password, please check!"));
        return;
    case 40065:
        ShowAccountBox(this, QMessageBox::Information, "Login Failed",
            AccountTr("Login failed, please try again!") + ServiceMessage(json));
        return;
    case 40080:
        ShowAccountBox(this, QMessageBox::Information, "Wrong Mobile Phone Number",
            AccountTr("Mobile phone number is invalid, please check again!"));
        return;
    case 40092:
        ShowAccountBox(this, QMessageBox::Information, "Invalid Account",
            AccountTr("There is no password set for this account.") + "\n"
                + AccountTr("Please use the wechat bound to the account to log in and set the password on the "
                            "desktop!"));
        return;
    default:
        ShowAccountBox(this, QMessageBox::Information, "Error",
            AccountTr("There is a problem logging in. Error Code: ") + QString::number(code) + ServiceMessage(json));
        return;
    }
}

void DesignerLoginWidget::labelLinkClicked(QString link)
{
    if (link.contains(QStringLiteral("forget_password"))) {
        emit shouldFindPassword();
    } else {
        emit shouldRegister();
    }
}

void DesignerLoginWidget::autoLogin()
{
    traceLogin("autoLogin ENTER");
    const QString account = WithoutWhitespace(mAccount->text());
    // The keyring is asked only when there is an account and a service to validate its token with.
    const bool canAsk = !account.isEmpty() && !AccountEndpointUrl(QStringLiteral("/web/user/login_info")).isEmpty();
    const QString token = canAsk ? DesignerModel::StoredToken() : QString();
    if (!token.isEmpty()) {
        // The token of an earlier session stands in for the password that is never stored.
        traceLogin("autoLogin stored token");
        requestProfile(token, [this, token, account](const QJsonObject& info, const QString& why, bool prompted) {
            if (!why.isEmpty()) {
                // The form stays for a sign-in by hand.
                traceLogin(QStringLiteral("autoLogin stored token refused: %1").arg(why));
                if (!prompted) {
                    ShowAccountBox(this, QMessageBox::Information, "Login Failed",
                        AccountTr("The sign-in kept from the last session was refused, please sign in again!") + "\n"
                            + why);
                }
                return;
            }
            signIn(token, account, info);
        });
    } else {
        sendLogin();
    }
    traceLogin("autoLogin EXIT");

    if (mHeartbeat == nullptr) {
        mHeartbeat = new QTimer(this);
        mHeartbeat->setInterval(1000);
        connect(mHeartbeat, &QTimer::timeout, this, &DesignerLoginWidget::heartbeatStep);
    }
    mHeartbeat->start();
}

void DesignerLoginWidget::heartbeatStep()
{
    ++gHeartbeats;
    traceLogin(QStringLiteral("heartbeat #%1").arg(gHeartbeats));
    if (gHeartbeats >= 20 && mHeartbeat != nullptr) {
        mHeartbeat->stop();
        mHeartbeat->deleteLater();
        mHeartbeat = nullptr;
    }
}

void DesignerLoginWidget::clearWidget()
{
    mAccount->clear();
    mPassword->clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
