// The designer's sign-in form, and the login trace: one time-stamped line per step of a sign-in in a file of
// the per-user diagnostics folder. Neither the password nor a token ever goes into the trace.
#pragma once

#include <functional>

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTimer;

namespace NQVideoEngine {
namespace Fennick {

// Appends "hh:mm:ss.zzz | message" to the trace (created with mode 0600); an unwritable file costs the line.
void traceLogin(const char* message);
void traceLogin(const QString& message);
// "jx_login_trace.log" in the per-user diagnostics folder; empty when there is none.
QString loginTracePath();
// The account as the trace shows it: the first character, "***" and the "@" domain of an e-mail address, or the
// last two characters of any other account ("***" alone for one of at most four).
QString MaskedAccount(const QString& account);

class DesignerLoginWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignerLoginWidget(QWidget* parent = nullptr);

    // Signs in by itself: with the token kept from an earlier session when there is one and a service to ask,
    // else with what the fields hold; then starts the heartbeat.
    void autoLogin();
    void clearWidget();
    // One heartbeat step (the heartbeat timer's tick).
    void heartbeatStep();

    QLineEdit* accountField() const { return mAccount; }
    QLineEdit* passwordField() const { return mPassword; }
    QPushButton* loginButton() const { return mLogin; }
    QTimer* heartbeatTimer() const { return mHeartbeat; }

signals:
    void sendLoginFinished(QJsonObject json);
    void shouldFindPassword();
    void shouldRegister();
    void loginFinished(bool success);

public slots:
    void labelLinkClicked(QString link);
    void sendLoginCallback(QJsonObject json);
    void sendLogin();

private:
    // Asks for the profile with token; done runs with the checked profile, why it was refused (empty when it was
    // taken: a refused profile is no accepted token) and whether the client has already prompted for the failure.
    void requestProfile(
        const QString& token, const std::function<void(const QJsonObject&, const QString&, bool)>& done);
    // The designer signed in with token and the checked profile.
    void signIn(const QString& token, const QString& account, const QJsonObject& info);

    QLineEdit* mAccount;
    QLineEdit* mPassword;
    QPushButton* mLogin = nullptr;
    QTimer* mHeartbeat = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
