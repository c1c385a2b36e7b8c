// The designer's account forms over the loopback stand-in of the web service: sign-in with its trace,
// registration, password reset, profile and avatar upload.
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "Helper/CacheUtils.h"
#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AccountBanner.h"
#include "View/AccountFormControls.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerFindPasswordWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/DesignerRegisterWidget.h"
#include "WebServiceStandIn.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::FakeKeyring;
using PluginTest::LoginTraceMessages;
using PluginTest::MessageBoxCatcher;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;
using PluginTest::WebServiceStandIn;

namespace {

struct ApplicationFirst {
    ApplicationFirst() { PluginTest::MakeApplication(); }
};

// The stand-in, trusted, as the web service of the settings; network prompts recorded instead of shown.
struct Service {
    explicit Service(const QString& temp)
        : stand(temp)
    {
        NetworkUtils::setTrustedCertificates(stand.authority());
        settings.set("web/serviceAddress", stand.baseUrl());
        NetworkUtils::setPromptHandler([this](NetworkStatusError, const QString& text) { prompts << text; });
    }
    ~Service() { NetworkUtils::setPromptHandler({}); }

    // Answers path with the envelope {errno, data}.
    void answer(
        const QByteArray& path, int code, const QJsonValue& data = QJsonValue(), const QString& message = QString())
    {
        QJsonObject envelope{{"errno", code}};
        if (!data.isUndefined() && !data.isNull()) {
            envelope.insert("data", data);
        }
        if (!message.isNull()) {
            envelope.insert("errormsg", message);
        }
        WebServiceStandIn::Route route;
        route.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        stand.route(path, route);
    }
    bool waitFor(const QByteArray& path, int n = 1)
    {
        return ProcessEventsUntil([&] { return stand.count(path) >= n; });
    }
    // The JSON body of the last request of path.
    QJsonObject body(const QByteArray& path) const
    {
        QJsonObject last;
        for (const WebServiceStandIn::Request& request : stand.requests()) {
            if (request.path == path) {
                last = QJsonDocument::fromJson(request.body).object();
            }
        }
        return last;
    }

    ApplicationFirst application;
    WebServiceStandIn stand;
    SettingsSandbox settings;
    QStringList prompts;
};

// Lets replies and posted calls arrive for a while.
void Settle(int ms = 150)
{
    ProcessEventsUntil([] { return false; }, ms);
}

} // namespace

namespace {

// Signs in through the form with the given account and password over the stand-in.
void SignInThroughForm(
    Service& service, DesignerLoginWidget& form, const QString& account, const QString& password, const QString& token)
{
    service.answer("/web/user/login", 0, QJsonObject{{"token", token}});
    service.answer("/web/user/login_info", 0,
        QJsonObject{{"info", QJsonObject{{"user_name", "Ana"}, {"user_sex", 2}, {"user_company", "Zed"}}}});
    form.accountField()->setText(account);
    form.passwordField()->setText(password);
    form.sendLogin();
}

} // namespace

TEST(PluginSignIn, SendsTheAccountWithoutSpacesThenFetchesTheProfileAndFinishes)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        DesignerLoginWidget form;
        int finished = 0;
        QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool ok) { finished += ok ? 1 : 100; });
        EXPECT_EQ(form.passwordField()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.loginButton()->shortcut(), QKeySequence("Return"));

        SignInThroughForm(service, form, "138 1234\t5678", "Pw-9f3kq!x", "tok-51ab");
        ASSERT_TRUE(ProcessEventsUntil([&] { return finished > 0; }));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(
            service.body("/web/user/login"), (QJsonObject{{"account", "13812345678"}, {"password", "Pw-9f3kq!x"}}));
        EXPECT_EQ(service.body("/web/user/login_info"), (QJsonObject{{"token", "tok-51ab"}}));
        const DesignerModel* designer = DesignerModel::Current();
        EXPECT_EQ(designer->email, "13812345678");
        EXPECT_EQ(designer->token, "tok-51ab");
        EXPECT_EQ(designer->userName, "Ana");
        EXPECT_EQ(designer->userSex, 2);
        EXPECT_TRUE(designer->password.isEmpty()) << "the password is not kept after it was sent";
        EXPECT_TRUE(LoginTraceMessages().contains("sendLogin email='1***78' pwdLen=10")) << "the account is masked";
    });
}

// The longest profile the window takes: a name of 64 characters (not bytes: Chinese ones), a company of 64,
// an empty avatar address and the undisclosed sex.
TEST(PluginSignIn, AProfileAtTheLengthsTheWindowShowsSignsIn)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        DesignerLoginWidget form;
        int finished = 0;
        QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool ok) { finished += ok ? 1 : 100; });
        const QString name = QString::fromUtf8("标题").repeated(32);
        const QString company = QString(64, 'c');
        service.answer("/web/user/login", 0, QJsonObject{{"token", "t-64"}});
        service.answer("/web/user/login_info", 0,
            QJsonObject{{"info",
                QJsonObject{{"user_name", name}, {"user_company", company}, {"user_avatar", ""}, {"user_sex", 3}}}});
        form.accountField()->setText("ana@example.com");
        form.passwordField()->setText("pw");
        form.sendLogin();
        ASSERT_TRUE(ProcessEventsUntil([&] { return finished > 0; }));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(DesignerModel::Current()->userName, name);
        EXPECT_EQ(DesignerModel::Current()->userCompany, company);
        EXPECT_EQ(DesignerModel::Current()->userSex, 3);
    });
}

TEST(PluginSignIn, PasswordAndTokenReachNoFileAndTheTraceIsPrivate)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        {
            DesignerLoginWidget form;
            bool finished = false;
            QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { finished = true; });
            SignInThroughForm(service, form, "ana@example.com", "Pw-9f3kq!x", "tok-51ab");
            ASSERT_TRUE(ProcessEventsUntil([&] { return finished; }));
            ASSERT_TRUE(DesignerModel::SaveDesignerData());
            form.autoLogin();
            for (int i = 0; i < 20; ++i) {
                form.heartbeatStep();
            }
        }
        GlobalSettingModel::Save();
        EXPECT_EQ(keyring.stored, "tok-51ab");

        const QString trace = loginTracePath();
        ASSERT_FALSE(trace.isEmpty());
        EXPECT_TRUE(trace.startsWith(CacheUtils::cacheFolder() + "/"));
        EXPECT_FALSE(trace.startsWith(QDir::tempPath()));
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(trace).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(CacheUtils::cacheFolder()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(LoginTraceMessages().contains("sendLogin email='a***@example.com' pwdLen=10"));
        EXPECT_TRUE(QFile::exists(NetworkUtils::logFilePath()));

        int files = 0;
        QDirIterator it(temp, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            ++files;
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains("Pw-9f3kq!x")) << file.fileName().toStdString();
            EXPECT_FALSE(bytes.contains("tok-51ab")) << file.fileName().toStdString();
            EXPECT_FALSE(bytes.contains("ana@example.com") && file.fileName() == loginTracePath())
                << "the trace holds no account as typed";
        }
        EXPECT_GT(files, 2);
        DesignerModel::SetKeyring(nullptr);
    });
}

TEST(PluginSignIn, ReplyCodesShowTheirInformationBoxes)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        const struct {
            int code;
            const char* title;
            const char* text;
        } cases[] = {
            {40002, "No Such Account", "No such account, please register first!"},
            {40003, "Wrong Password", "Wrong password, please check!"},
            {40065, "Login Failed", "Login failed, please try again!"},
            {40080, "Wrong Mobile Phone Number", "Mobile phone number is invalid, please check again!"},
            {40092, "Invalid Account",
                "There is no password set for this account.\nPlease use the wechat bound to the account to log in "
                "and set the password on the desktop!"},
            {12345, "Error", "There is a problem logging in. Error Code: 12345"},
            {-1, "Error", "There is a problem logging in. Error Code: -1"},
        };
        DesignerLoginWidget form;
        int finished = 0;
        QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++finished; });
        form.accountField()->setText("ana@example.com");
        form.passwordField()->setText("pw");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            MessageBoxCatcher boxes;
            form.sendLoginCallback(QJsonObject{{"errno", c.code}});
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title.toStdString(), c.title);
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
            EXPECT_EQ(boxes.boxes()[0].buttons, QStringList{"OK"});
            EXPECT_EQ(form.accountField()->text(), "ana@example.com") << "the fields keep their texts";
        }
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(DesignerModel::Current()->token.isEmpty());
    });
}

// One rule for both sign-ins: a token is taken only with the profile it gives. A profile reply without a valid
// "info" (a name with a visible character; an avatar address, company and sex of the types and sizes the window
// takes) signs nobody in, by hand (one box saying why, or only the network prompt when the transport failed) or
// with the token kept from an earlier session.
TEST(PluginSignIn, AProfileReplyWithoutAValidInfoSignsNobodyInByHandOrWithTheKeptToken)
{
    const auto info = [](const std::string& members) { return R"({"errno":0,"data":{"info":{)" + members + "}}}"; };
    const std::string noProfile = "The web service sent no profile.";
    const std::string noName = "The profile has no name with a visible character.";
    const struct {
        const char* name;
        int status;
        std::string body;
        std::string why; // after "Login failed, please try again!"; empty: only the network prompt
    } cases[] = {
        {"server failure", 500, "", ""},
        {"success without info", 200, R"({"errno":0,"data":{}})", noProfile},
        {"info that is no object", 200, R"({"errno":0,"data":{"info":"Ana"}})", noProfile},
        {"refused token", 200, R"({"errno":40010,"errormsg":"token revoked"})",
            "The web service refused the sign-in's profile. Error Code: 40010\ntoken revoked"},
        {"info without a name", 200, info(""), noName},
        {"a name that is a number", 200, info(R"("user_name":5)"), "The profile's name is not text."},
        {"a blank name", 200, info(R"("user_name":" \t ")"), noName},
        {"a name of three zero-width spaces", 200, info(R"("user_name":"\u200b\u200b\u200b")"), noName},
        {"a name of direction marks and a joiner", 200, info(R"("user_name":"\u200e\u200f\u2060\ufeff")"), noName},
        {"an avatar address that is no string", 200, info(R"("user_name":"Ana","user_avatar":7)"),
            "The profile's avatar address is not text of at most 2048 characters."},
        {"an avatar address of 2049 characters", 200,
            info(R"("user_name":"Ana","user_avatar":")" + std::string(2049, 'a') + "\""),
            "The profile's avatar address is not text of at most 2048 characters."},
        {"a company that is no string", 200, info(R"("user_name":"Ana","user_company":[])"),
            "The profile's company is not text."},
        {"a sex that is no value of the form", 200, info(R"("user_name":"Ana","user_sex":"2")"),
            "The profile's sex is not one of the form's values."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&c](const QString& temp) {
            Service service(temp);
            FakeKeyring keyring;
            DesignerModel::SetKeyring(&keyring);
            MessageBoxCatcher boxes;
            service.answer("/web/user/login", 0, QJsonObject{{"token", "t-1"}});
            WebServiceStandIn::Route profile;
            profile.status = c.status;
            profile.body = QByteArray::fromStdString(c.body);
            service.stand.route("/web/user/login_info", profile);
            DesignerModel::Current()->userName = "before";

            DesignerLoginWidget form;
            int finished = 0;
            QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++finished; });
            form.accountField()->setText("ana@example.com");
            form.passwordField()->setText("pw");
            form.sendLogin();
            ASSERT_TRUE(service.waitFor("/web/user/login_info"));
            ASSERT_TRUE(ProcessEventsUntil([&] { return form.isEnabled(); }));
            Settle();
            EXPECT_EQ(finished, 0);
            EXPECT_TRUE(DesignerModel::Current()->token.isEmpty());
            EXPECT_EQ(DesignerModel::Current()->userName, "before");
            QStringList shown;
            for (const auto& box : boxes.boxes()) {
                shown << box.title + ": " + box.text;
            }
            EXPECT_EQ(shown,
                c.why.empty()
                    ? QStringList()
                    : QStringList{"Login Failed: Login failed, please try again!\n" + QString::fromStdString(c.why)})
                << shown.join("; ").toStdString();
            EXPECT_EQ(
                service.prompts, c.why.empty() ? QStringList{"Unable to connect to remote server."} : QStringList());

            // The same reply to the kept token of an earlier session.
            DesignerModel::Current()->email = "ana@example.com";
            DesignerModel::Current()->token = "kept";
            ASSERT_TRUE(DesignerModel::SaveDesignerData());
            DesignerModel::Current()->token.clear();
            boxes.clear();
            DesignerLoginWidget again;
            QObject::connect(&again, &DesignerLoginWidget::loginFinished, [&](bool) { ++finished; });
            again.autoLogin();
            ASSERT_TRUE(service.waitFor("/web/user/login_info", 2));
            ASSERT_TRUE(ProcessEventsUntil([&] { return again.isEnabled(); }));
            Settle();
            EXPECT_EQ(finished, 0);
            EXPECT_TRUE(DesignerModel::Current()->token.isEmpty());
            shown.clear();
            for (const auto& box : boxes.boxes()) {
                shown << box.title + ": " + box.text;
            }
            EXPECT_EQ(shown,
                c.why.empty() ? QStringList()
                              : QStringList{"Login Failed: The sign-in kept from the last session was refused, please "
                                            "sign in again!\n"
                                  + QString::fromStdString(c.why)})
                << "the kept token's refusal says why too: " << shown.join("; ").toStdString();
            DesignerModel::SetKeyring(nullptr);
        });
    }
}

// A name or company longer than the banner and the profile form show is no fault of the sign-in: by hand and with
// the kept token the designer signs in, with the text cut at a character boundary to 64 units ending in "…".
TEST(PluginSignIn, AStoredNameLongerThanTheBannerShowsSignsInShortenedForDisplay)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC"); // U+1F3AC, two units
    const struct {
        const char* name;
        QString stored;
        QString shown;
    } cases[] = {
        {"117 letters", QString(117, 'n'), QString(63, 'n') + QChar(0x2026)},
        {"65 letters", QString(65, 'n'), QString(63, 'n') + QChar(0x2026)},
        {"100,000 letters", QString(100000, 'n'), QString(63, 'n') + QChar(0x2026)},
        {"Chinese characters", QString::fromUtf8("标题").repeated(40),
            QString::fromUtf8("标题").repeated(31) + QString::fromUtf8("标") + QChar(0x2026)},
        {"emoji of two units each", emoji.repeated(40), emoji.repeated(31) + QChar(0x2026)},
        {"words with a space at the cut", QString("a").repeated(62) + " b" + QString(20, 'c'),
            QString("a").repeated(62) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&c](const QString& temp) {
            Service service(temp);
            FakeKeyring keyring;
            DesignerModel::SetKeyring(&keyring);
            MessageBoxCatcher boxes;
            service.answer("/web/user/login", 0, QJsonObject{{"token", "t-long"}});
            service.answer("/web/user/login_info", 0,
                QJsonObject{{"info", QJsonObject{{"user_name", c.stored}, {"user_company", c.stored}}}});
            int finished = 0;
            for (bool kept : {false, true}) {
                DesignerModel::Current()->userName.clear();
                DesignerModel::Current()->token.clear();
                DesignerLoginWidget form;
                QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool ok) { finished += ok ? 1 : 0; });
                if (kept) {
                    form.autoLogin();
                } else {
                    form.accountField()->setText("ana@example.com");
                    form.passwordField()->setText("pw");
                    form.sendLogin();
                }
                ASSERT_TRUE(ProcessEventsUntil([&] { return finished == (kept ? 2 : 1) || !boxes.boxes().empty(); }))
                    << kept;
                ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
                EXPECT_EQ(DesignerModel::Current()->userName, c.shown) << kept;
                EXPECT_EQ(DesignerModel::Current()->userCompany, c.shown) << kept;
                EXPECT_LE(DesignerModel::Current()->userName.size(), 64);
                if (!kept) {
                    ASSERT_TRUE(DesignerModel::SaveDesignerData());
                }
            }
            DesignerModel::SetKeyring(nullptr);
        });
    }
}

// The form waits, disabled, for the reply to its request: clicking Login again or pressing Return meanwhile
// sends nothing more.
TEST(PluginSignIn, TheFormIsDisabledWhileItsRequestRunsSoRepeatedClicksSendOneRequest)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        WebServiceStandIn::Route slow;
        slow.body = R"({"errno":0,"data":{"token":"t-1"}})";
        slow.trickleMs = 15;
        service.stand.route("/web/user/login", slow);
        service.answer("/web/user/login_info", 0, QJsonObject{{"info", QJsonObject{{"user_name", "Ana"}}}});
        DesignerLoginWidget form;
        int finished = 0;
        QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++finished; });
        form.show();
        QApplication::setActiveWindow(&form);
        form.accountField()->setText("ana@example.com");
        form.passwordField()->setText("pw");
        QTest::mouseClick(form.loginButton(), Qt::LeftButton);
        EXPECT_FALSE(form.isEnabled()) << "disabled while the request runs";
        EXPECT_FALSE(form.loginButton()->isEnabled());
        QTest::mouseClick(form.loginButton(), Qt::LeftButton);
        QTest::keyClick(form.passwordField(), Qt::Key_Return);
        form.sendLogin();
        ASSERT_TRUE(ProcessEventsUntil([&] { return finished > 0; }));
        Settle();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(service.stand.count("/web/user/login"), 1) << "one request for the clicks";
        EXPECT_EQ(service.stand.count("/web/user/login_info"), 1);
        EXPECT_TRUE(form.isEnabled()) << "enabled again after the reply";
    });
}

// A server whose certificate does not name it: the designer gets one box, and it names the refused certificate.
TEST(PluginSignIn, ARefusedCertificateIsNamedInOneBox)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn stand(temp, QStringLiteral("service.invalid"));
        ASSERT_TRUE(stand.listening()) << stand.error().toStdString();
        NetworkUtils::setTrustedCertificates(stand.authority());
        SettingsSandbox settings;
        settings.set("web/serviceAddress", stand.baseUrl());
        MessageBoxCatcher boxes;
        DesignerLoginWidget form;
        form.accountField()->setText("ana@example.com");
        form.passwordField()->setText("pw");
        form.sendLogin();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty() && form.isEnabled(); }));
        Settle(300);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Network Error");
        EXPECT_EQ(boxes.boxes()[0].text,
            "The server's certificate was refused: the connection would not be safe, so nothing was sent.");
        EXPECT_TRUE(stand.requests().isEmpty());
    });
}

TEST(PluginSignIn, AutoSignInWithEmptyFieldsTracesItsStepsAndSendsNothing)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        DesignerLoginWidget form;
        form.autoLogin();
        Settle();
        const QStringList expected{"autoLogin ENTER", "sendLogin email='' pwdLen=0", "autoLogin EXIT"};
        QStringList messages = LoginTraceMessages();
        const int start = messages.indexOf("autoLogin ENTER");
        ASSERT_GE(start, 0);
        EXPECT_EQ(messages.mid(start, 3), expected);
        ASSERT_NE(form.heartbeatTimer(), nullptr);
        EXPECT_TRUE(form.heartbeatTimer()->isActive());
        EXPECT_EQ(form.heartbeatTimer()->interval(), 1000);
        for (int i = 0; i < 20; ++i) {
            form.heartbeatStep();
        }
        EXPECT_EQ(form.heartbeatTimer(), nullptr) << "stopped after the twentieth beat";
        messages = LoginTraceMessages();
        EXPECT_TRUE(messages.contains("heartbeat #1"));
        EXPECT_TRUE(messages.contains("heartbeat #20"));
        EXPECT_FALSE(messages.contains("heartbeat #21"));

        DesignerLoginWidget next;
        next.autoLogin();
        next.heartbeatStep();
        EXPECT_TRUE(LoginTraceMessages().contains("heartbeat #21")) << "the count is never reset";
        EXPECT_EQ(next.heartbeatTimer(), nullptr);

        next.accountField()->setText("ana@example.com");
        next.show();
        QApplication::setActiveWindow(&next);
        next.accountField()->setFocus();
        QTest::keyClick(next.accountField(), Qt::Key_Return);
        Settle();
        EXPECT_TRUE(LoginTraceMessages().contains("sendLogin email='a***@example.com' pwdLen=0"))
            << "Return presses Login";
        EXPECT_EQ(service.stand.connections(), 0) << "an empty field sends nothing";
    });
}

TEST(PluginSignIn, StoredAccountFillsTheFormAndTheKeptTokenSignsInByItself)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        DesignerModel::Current()->email = "ana@example.com";
        DesignerModel::Current()->token = "kept-token";
        ASSERT_TRUE(DesignerModel::SaveDesignerData());
        DesignerModel::Current()->token.clear();
        DesignerModel::Current()->email.clear();

        service.answer("/web/user/login_info", 0, QJsonObject{{"info", QJsonObject{{"user_name", "Ana"}}}});
        DesignerLoginWidget form;
        EXPECT_EQ(form.accountField()->text(), "ana@example.com");
        EXPECT_TRUE(form.passwordField()->text().isEmpty());
        int finished = 0;
        QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++finished; });
        form.autoLogin();
        ASSERT_TRUE(ProcessEventsUntil([&] { return finished > 0; }));
        EXPECT_EQ(service.body("/web/user/login_info"), (QJsonObject{{"token", "kept-token"}}));
        EXPECT_EQ(service.stand.count("/web/user/login"), 0);
        EXPECT_EQ(DesignerModel::Current()->token, "kept-token");
        EXPECT_EQ(DesignerModel::Current()->email, "ana@example.com");
        EXPECT_EQ(DesignerModel::Current()->userName, "Ana");

        // A token the service no longer accepts signs nobody in, and the box says why.
        DesignerModel::Current()->token.clear();
        MessageBoxCatcher boxes;
        service.answer("/web/user/login_info", 40010);
        DesignerLoginWidget again;
        int again_finished = 0;
        QObject::connect(&again, &DesignerLoginWidget::loginFinished, [&](bool) { ++again_finished; });
        again.autoLogin();
        ASSERT_TRUE(service.waitFor("/web/user/login_info", 2));
        Settle();
        EXPECT_EQ(again_finished, 0);
        EXPECT_TRUE(DesignerModel::Current()->token.isEmpty());
        EXPECT_TRUE(LoginTraceMessages().contains(
            "autoLogin stored token refused: The web service refused the sign-in's profile. Error Code: 40010"))
            << LoginTraceMessages().join("\n").toStdString();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
            "The sign-in kept from the last session was refused, please sign in again!\nThe web service refused the "
            "sign-in's profile. Error Code: 40010");
        DesignerModel::SetKeyring(nullptr);
    });
}

TEST(PluginSignIn, ReplyAfterTheFormIsGoneIsDropped)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        WebServiceStandIn::Route broken;
        broken.status = 500;
        service.stand.route("/web/user/login", broken);
        MessageBoxCatcher boxes;
        auto* form = new DesignerLoginWidget();
        form->accountField()->setText("ana@example.com");
        form->passwordField()->setText("pw");
        form->sendLogin();
        delete form;
        ASSERT_TRUE(service.waitFor("/web/user/login"));
        Settle(300);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_TRUE(service.prompts.isEmpty()) << "the whole handling of the reply is dropped";
    });
}

TEST(PluginAccountForms, WithoutAServiceAddressEachFormSaysSoAndSendsNothing)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        for (const char* address : {"", "http://127.0.0.1:1/"}) {
            SCOPED_TRACE(address);
            service.settings.set("web/serviceAddress", QString(address));
            DesignerLoginWidget login;
            login.accountField()->setText("ana@example.com");
            login.passwordField()->setText("pw");
            DesignerRegisterWidget registration;
            registration.accountField()->setText("ana@example.com");
            DesignerFindPasswordWidget reset;
            reset.accountField()->setText("13812345678");
            DesignerChangeProfileWidget profile;
            const std::vector<std::function<void()>> actions{
                [&] { login.sendLogin(); },
                [&] { registration.sendVerifyCode(); },
                [&] { reset.sendVerifyCode(); },
                [&] { profile.sendChangeProfile(); },
            };
            for (const auto& action : actions) {
                MessageBoxCatcher boxes;
                action();
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].title, "Web Service");
                EXPECT_EQ(
                    boxes.boxes()[0].text, "The web service address is not set or is not https, so nothing was sent.");
            }
            EXPECT_TRUE(registration.sendCodeButton()->isEnabled()) << "no count-down without a request";
            EXPECT_TRUE(reset.sendCodeButton()->isEnabled());
            Settle();
        }
        EXPECT_EQ(service.stand.connections(), 0);
        EXPECT_TRUE(service.prompts.isEmpty());
    });
}

TEST(PluginRegistration, SendCodeGoesBySmsOrMailAndCountsDownBeforeTheReply)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        const struct {
            const char* account;
            QByteArray path;
            const char* key;
        } cases[] = {
            {"13812345678", "/web/user/sendsms", "tel_phone"},
            {"138 1234 5678", "/web/user/send_mail", "mail"},
            {"ana@example.com", "/web/user/send_mail", "mail"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.account);
            MessageBoxCatcher boxes;
            service.answer(c.path, 40004);
            DesignerRegisterWidget form;
            form.accountField()->setText(c.account);
            const int before = service.stand.count(c.path);
            form.sendVerifyCode();
            EXPECT_EQ(form.sendCodeButton()->text(), "60s") << "counting before the reply";
            ASSERT_TRUE(service.waitFor(c.path, before + 1));
            ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
            EXPECT_EQ(service.body(c.path), (QJsonObject{{c.key, c.account}}));
            EXPECT_EQ(boxes.boxes()[0].title, "Wrong Email Address");
            EXPECT_EQ(boxes.boxes()[0].text, "Email address is invalid, please check again!");
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
            EXPECT_EQ(form.sendCodeButton()->text(), "Send Code");
            EXPECT_TRUE(form.sendCodeButton()->isEnabled());
        }

        MessageBoxCatcher boxes;
        service.answer("/web/user/send_mail", 0);
        DesignerRegisterWidget form;
        form.sendVerifyCode();
        EXPECT_EQ(form.sendCodeButton()->text(), "Send Code") << "an empty account does nothing";
        form.accountField()->setText("bo@example.com");
        form.sendVerifyCode();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(boxes.boxes()[0].title, "Verify Code Sent");
        EXPECT_EQ(boxes.boxes()[0].text, "Verify code has sent, please check!");
        EXPECT_FALSE(form.sendCodeButton()->isEnabled()) << "the count-down goes on";

        service.answer("/web/user/send_mail", 40099);
        DesignerRegisterWidget silent;
        silent.accountField()->setText("cy@example.com");
        boxes.clear();
        silent.sendVerifyCode();
        ASSERT_TRUE(ProcessEventsUntil([&] { return silent.sendCodeButton()->isEnabled(); }));
        Settle();
        EXPECT_TRUE(boxes.boxes().empty()) << "other codes show nothing";
    });
}

TEST(PluginRegistration, ChecksStopAtTheFirstMissingOrDifferentField)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        const struct {
            const char* account;
            const char* password;
            const char* repeat;
            const char* code;
            const char* text;
        } cases[] = {
            {"", "", "", "", "Please enter your email address or mobile phone number"},
            {"ana@example.com", "", "pw", "1", "Please enter your password"},
            {"ana@example.com", "pw", "", "", "Please enter your password"},
            {"ana@example.com", "pw", "pw ", "", "The 2 passwords you set are different, please check again!"},
            {"ana@example.com", "pw", "PW", "1", "The 2 passwords you set are different, please check again!"},
            {"ana@example.com", "pw", "pw", "", "Please enter verify code"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            DesignerRegisterWidget form;
            form.accountField()->setText(c.account);
            form.passwordField()->setText(c.password);
            form.repeatField()->setText(c.repeat);
            form.codeField()->setText(c.code);
            MessageBoxCatcher boxes;
            form.sendRegistration();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Please try again");
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
        }
        Settle();
        EXPECT_EQ(service.stand.connections(), 0);
    });
}

// The account is the name until the designer sets one: shortened for the banner as a profile's name is, sent and
// kept whole as the account, and not offered as a nickname by the profile form that follows.
TEST(PluginRegistration, SuccessSignsInWithTheAccountAsNameShortenedAsAProfilesIsAndAsksForTheProfile)
{
    const QString longAccount = QString(70, 'a') + "@example.com";
    const struct {
        const char* name;
        QString account;
        QString shown;
    } cases[] = {
        {"an address the banner shows whole", "ana@example.com", "ana@example.com"},
        {"an address longer than the banner shows", longAccount, QString(63, 'a') + QChar(0x2026)},
        {"a mobile number", "13800138000", "13800138000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&c](const QString& temp) {
            Service service(temp);
            service.answer("/web/user/register", 0, QJsonObject{{"token", "reg-token"}});
            DesignerModel::Current()->userAvatar = "https://cdn.example/a.png";
            DesignerModel::Current()->userCompany = "Old";
            DesignerRegisterWidget form;
            int profile = 0;
            QObject::connect(&form, &DesignerRegisterWidget::shouldEditProfile, [&] { ++profile; });
            form.accountField()->setText(c.account);
            form.passwordField()->setText("Pw 1");
            form.repeatField()->setText("Pw 1");
            form.codeField()->setText("4321");
            form.sendRegistration();
            ASSERT_TRUE(ProcessEventsUntil([&] { return profile > 0; }));
            EXPECT_EQ(service.body("/web/user/register"),
                (QJsonObject{{"account", c.account}, {"password", "Pw 1"}, {"re_password", "Pw 1"},
                    {"user_name", c.account}, {"code", "4321"}}));
            const DesignerModel* designer = DesignerModel::Current();
            EXPECT_EQ(designer->userName, c.shown);
            EXPECT_EQ(designer->email, c.account);
            EXPECT_EQ(designer->userSex, 1);
            EXPECT_TRUE(designer->userCompany.isEmpty());
            EXPECT_EQ(designer->token, "reg-token");
            EXPECT_EQ(designer->userAvatar, "https://cdn.example/a.png") << "the avatar is not changed";
            EXPECT_TRUE(designer->password.isEmpty());
            DesignerBannerWidget banner(nullptr);
            EXPECT_EQ(banner.nameLabel()->text(), c.shown);
            DesignerModel::Current()->userAvatar.clear();
            DesignerChangeProfileWidget edit;
            edit.show();
            EXPECT_TRUE(edit.nicknameField()->text().isEmpty()) << "the account is not offered as a nickname";
        });
    }
}

TEST(PluginRegistration, ReplyCodesShowTheirBoxesAndServerTextStaysPlain)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        const struct {
            int code;
            const char* message;
            QMessageBox::StandardButton answer;
            QMessageBox::Icon icon;
            const char* title;
            const char* text;
            bool toLogin;
        } cases[] = {
            {40004, "", QMessageBox::Ok, QMessageBox::Warning, "Wrong Email Address",
                "Email address is invalid, please check again!", false},
            {40006, "", QMessageBox::No, QMessageBox::Information, "Email Used",
                "Already has a account with this email, go login?", false},
            {40006, "", QMessageBox::Ok, QMessageBox::Information, "Email Used",
                "Already has a account with this email, go login?", true},
            {40007, "", QMessageBox::Ok, QMessageBox::Information, "Mobile Phone Number Used",
                "Already has a account with this mobile phone number, go login?", true},
            {40016, "", QMessageBox::Ok, QMessageBox::Warning, "Wrong Password",
                "The 2 passwords you set are different, please check again!", false},
            {40066, "", QMessageBox::Ok, QMessageBox::Warning, "Wrong Verify Code",
                "The verify code is invalid, please check again!", false},
            {40069, "", QMessageBox::Ok, QMessageBox::Warning, "Verify Code Expired",
                "The verify code is expired, please set a new one!", false},
            {40099, "abc", QMessageBox::Ok, QMessageBox::Warning, "Wrong Password", "abc", false},
            {40099, "<b>x</b><a href='https://evil.example/'>y</a>", QMessageBox::Ok, QMessageBox::Warning,
                "Wrong Password", "<b>x</b><a href='https://evil.example/'>y</a>", false},
            {-1, "network request failed", QMessageBox::Ok, QMessageBox::Warning, "Wrong Password",
                "network request failed", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + " " + c.message);
            DesignerRegisterWidget form;
            int toLogin = 0;
            QObject::connect(&form, &DesignerRegisterWidget::shouldLogin, [&] { ++toLogin; });
            MessageBoxCatcher boxes(c.answer);
            form.sendRegistrationCallback(QJsonObject{{"errno", c.code}, {"errormsg", c.message}});
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].icon, c.icon);
            EXPECT_EQ(boxes.boxes()[0].title.toStdString(), c.title);
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
            EXPECT_EQ(boxes.boxes()[0].format, Qt::PlainText);
            EXPECT_EQ(toLogin, c.toLogin ? 1 : 0);
            if (c.code == 40006) {
                EXPECT_EQ(boxes.boxes()[0].buttons, QStringList({"OK", "&No"}));
            }
        }
    });
}

TEST(PluginPasswordReset, PasswordFieldsOpenOnlyAfterAnAcceptedCodeRequest)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        DesignerFindPasswordWidget form;
        const auto locked = [&form] {
            return !form.passwordField()->isEnabled() && !form.repeatField()->isEnabled()
                && !form.setPasswordButton()->isEnabled();
        };
        EXPECT_TRUE(locked());

        const struct {
            const char* account;
            QByteArray path;
            QJsonObject body;
        } requests[] = {
            {"138 1234 5678", "/web/user/send_resetpassword_sms",
                QJsonObject{{"telphone", "138 1234 5678"}, {"oneCode", true}}},
            {"ana@example.com", "/web/user/send_reset_password_mail", QJsonObject{{"mail", "ana@example.com"}}},
        };
        for (const auto& r : requests) {
            SCOPED_TRACE(r.account);
            service.answer(r.path, 40017);
            MessageBoxCatcher boxes;
            form.accountField()->setText(r.account);
            form.sendVerifyCode();
            EXPECT_EQ(form.sendCodeButton()->text(), "60s");
            ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
            EXPECT_EQ(service.body(r.path), r.body);
            EXPECT_EQ(boxes.boxes()[0].title, "No Such Account");
            EXPECT_EQ(boxes.boxes()[0].text, "No such account, please register first!");
            EXPECT_TRUE(form.sendCodeButton()->isEnabled());
            EXPECT_TRUE(locked()) << "a refused request leaves the fields locked";
        }

        service.answer("/web/user/send_reset_password_mail", 0);
        MessageBoxCatcher boxes;
        form.sendVerifyCode();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(boxes.boxes()[0].title, "Verify Code Sent");
        EXPECT_TRUE(form.passwordField()->isEnabled());
        EXPECT_TRUE(form.repeatField()->isEnabled());
        EXPECT_TRUE(form.setPasswordButton()->isEnabled());
        EXPECT_FALSE(form.sendCodeButton()->isEnabled()) << "the count-down goes on";

        form.clearWidget();
        EXPECT_TRUE(locked());
        EXPECT_TRUE(form.sendCodeButton()->isEnabled());
        EXPECT_TRUE(form.accountField()->text().isEmpty());
    });
}

TEST(PluginPasswordReset, ChecksRunInOrderAndASuccessfulResetLeadsToSignIn)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        const struct {
            const char* account;
            const char* code;
            const char* password;
            const char* repeat;
            const char* text;
        } checks[] = {
            {"", "1", "a", "a", "Please enter your email address or mobile phone number"},
            {"ana@example.com", "", "", "", "Please enter verify code"},
            {"ana@example.com", "1", "a", "", "Please enter your password"},
            {"ana@example.com", "1", "a", "a ", "The 2 passwords you set are different, please check again!"},
        };
        for (const auto& c : checks) {
            SCOPED_TRACE(c.text);
            DesignerFindPasswordWidget form;
            form.accountField()->setText(c.account);
            form.codeField()->setText(c.code);
            form.passwordField()->setText(c.password);
            form.repeatField()->setText(c.repeat);
            MessageBoxCatcher boxes;
            form.sendSetPassword();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Please try again");
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
        }
        Settle();
        EXPECT_EQ(service.stand.connections(), 0);

        service.answer("/web/user/reset_password", 0);
        DesignerFindPasswordWidget form;
        std::vector<std::string> order;
        QObject::connect(&form, &DesignerFindPasswordWidget::shouldLogin, [&] { order.push_back("shouldLogin"); });
        MessageBoxCatcher boxes;
        form.accountField()->setText("ana@example.com");
        form.codeField()->setText("777");
        form.passwordField()->setText("New pw");
        form.repeatField()->setText("New pw");
        form.sendSetPassword();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !order.empty(); }));
        EXPECT_EQ(service.body("/web/user/reset_password"),
            (QJsonObject{{"account", "ana@example.com"}, {"code", "777"}, {"new_password", "New pw"}}));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Password reset");
        EXPECT_EQ(boxes.boxes()[0].text, "Password has been reset, please login.");

        const struct {
            int code;
            const char* title;
        } replies[] = {{40004, "Wrong Email Address"}, {40017, "No Such Account"}, {40066, "Wrong Verify Code"},
            {40069, "Verify Code Expired"}, {40123, nullptr}};
        for (const auto& r : replies) {
            boxes.clear();
            form.resetPasswordCallback(QJsonObject{{"errno", r.code}});
            if (r.title == nullptr) {
                EXPECT_TRUE(boxes.boxes().empty());
                continue;
            }
            ASSERT_EQ(boxes.boxes().size(), 1u) << r.code;
            EXPECT_EQ(boxes.boxes()[0].title.toStdString(), r.title);
        }
        EXPECT_EQ(order.size(), 1u);
    });
}

namespace {

void SignedInDesigner(const QString& name, const QString& email, int sex, const QString& avatar)
{
    DesignerModel* designer = DesignerModel::Current();
    designer->email = email;
    designer->userName = name;
    designer->token = "prof-token";
    designer->userSex = sex;
    designer->userCompany = "Zed";
    designer->userAvatar = avatar;
}

QString WriteImage(const QString& folder, const QString& name, const QImage& image, const char* format)
{
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

} // namespace

TEST(PluginProfile, ShownFormFillsFromTheModel)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        WebServiceStandIn::Route png;
        png.body = PluginTest::PngBytes(Qt::red, QSize(4, 4));
        png.contentType = "image/png";
        service.stand.route("/face.png", png);

        DesignerChangeProfileWidget form;
        SignedInDesigner("ana@example.com", "ana@example.com", 1, service.stand.baseUrl() + "folder/");
        form.show();
        EXPECT_TRUE(form.nicknameField()->text().isEmpty()) << "the account is not shown as a nickname";
        EXPECT_EQ(form.sexBox()->currentText(), "Male");
        EXPECT_EQ(form.companyField()->text(), "Zed");
        EXPECT_EQ(form.avatarButton()->text(), "Set Avatar") << "no file name: caption and picture stay";
        form.hide();

        SignedInDesigner("Ana", "ana@example.com", 3, service.stand.baseUrl() + "face.png");
        form.show();
        EXPECT_EQ(form.nicknameField()->text(), "Ana");
        EXPECT_EQ(form.sexBox()->currentText(), "Secert");
        EXPECT_TRUE(form.avatarButton()->text().isEmpty());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.avatarButton()->icon().isNull(); }));
        EXPECT_EQ(service.stand.count("/face.png"), 1);
        form.close();
        EXPECT_TRUE(form.nicknameField()->text().isEmpty()) << "closing clears the form";
        EXPECT_EQ(form.avatarButton()->text(), "Set Avatar");
    });
}

TEST(PluginProfile, ChangeSendsOnlyFilledFieldsAndARefusedChangeIsNotReportedAsSaved)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        SignedInDesigner("ana@example.com", "ana@example.com", 1, QString());
        DesignerChangeProfileWidget form;
        int updated = 0;
        QObject::connect(&form, &DesignerChangeProfileWidget::profileUpdated, [&] { ++updated; });

        service.answer("/web/userinfo/setting", 40100, QJsonValue(), "token expired");
        MessageBoxCatcher boxes;
        form.sendChangeProfile();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(service.body("/web/userinfo/setting"), (QJsonObject{{"token", "prof-token"}, {"user_sex", 1}}));
        EXPECT_EQ(boxes.boxes()[0].title, "Change Profile");
        EXPECT_EQ(boxes.boxes()[0].text, "token expired");
        EXPECT_EQ(boxes.boxes()[0].format, Qt::PlainText);
        EXPECT_EQ(updated, 0);

        service.answer("/web/userinfo/setting", 0,
            QJsonObject{{"user_info", QJsonObject{{"user_name", "Bo"}, {"user_company", "Acme"}, {"user_sex", 2}}}});
        form.nicknameField()->setText("Bo");
        form.companyField()->setText("Acme");
        form.sexBox()->setCurrentIndex(1);
        form.sendChangeProfile();
        ASSERT_TRUE(ProcessEventsUntil([&] { return updated > 0; }));
        EXPECT_EQ(service.body("/web/userinfo/setting"),
            (QJsonObject{{"token", "prof-token"}, {"user_sex", 2}, {"user_name", "Bo"}, {"user_company", "Acme"}}));
        EXPECT_EQ(DesignerModel::Current()->userName, "Bo");
        EXPECT_EQ(DesignerModel::Current()->userCompany, "Acme");
        EXPECT_EQ(DesignerModel::Current()->userSex, 2);
        EXPECT_EQ(updated, 1);
        EXPECT_EQ(boxes.boxes().size(), 1u);

        form.sendChangeProfileCallback(QJsonObject{{"errno", 0}});
        EXPECT_EQ(updated, 2) << "an accepted change without user_info still reports";
        EXPECT_EQ(DesignerModel::Current()->userName, "Bo");
    });
}

// The nickname and company fields take as much as the sign-in's profile check does: a name typed longer is cut at
// 64 as it is typed and the account signs in again with it; a nickname without a visible character is refused
// before anything is sent, saying why.
TEST(PluginProfile, ANicknameTheSignInRefusesCannotBeSavedAndOneTooLongIsCutAsItIsTyped)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        SignedInDesigner("Ana", "ana@example.com", 1, QString());
        DesignerChangeProfileWidget form;
        form.show();
        int updated = 0;
        QObject::connect(&form, &DesignerChangeProfileWidget::profileUpdated, [&] { ++updated; });
        MessageBoxCatcher boxes;

        form.nicknameField()->clear();
        form.companyField()->clear();
        QTest::keyClicks(form.nicknameField(), QString(117, 'n'));
        QTest::keyClicks(form.companyField(), QString(70, 'c'));
        EXPECT_EQ(form.nicknameField()->text(), QString(64, 'n'));
        EXPECT_EQ(form.companyField()->text(), QString(64, 'c'));
        // The service keeps what it was sent and gives it back on the next sign-in.
        service.answer("/web/userinfo/setting", 0,
            QJsonObject{
                {"user_info", QJsonObject{{"user_name", QString(64, 'n')}, {"user_company", QString(64, 'c')}}}});
        QPushButton* change = nullptr;
        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            change = button->text() == "Change Profile" ? button : change;
        }
        ASSERT_NE(change, nullptr);
        QTest::mouseClick(change, Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return updated > 0; }));
        const QJsonObject sent = service.body("/web/userinfo/setting");
        EXPECT_EQ(sent.value("user_name").toString(), QString(64, 'n'));
        EXPECT_EQ(sent.value("user_company").toString(), QString(64, 'c'));
        EXPECT_EQ(DesignerModel::Current()->userName, QString(64, 'n'));

        DesignerModel::ClearDesignerData();
        service.answer("/web/user/login", 0, QJsonObject{{"token", "t-2"}});
        service.answer("/web/user/login_info", 0,
            QJsonObject{{"info",
                QJsonObject{{"user_name", sent.value("user_name")}, {"user_company", sent.value("user_company")}}}});
        DesignerLoginWidget login;
        bool signedIn = false;
        QObject::connect(&login, &DesignerLoginWidget::loginFinished, [&](bool ok) { signedIn = ok; });
        login.accountField()->setText("ana@example.com");
        login.passwordField()->setText("pw");
        login.sendLogin();
        ASSERT_TRUE(ProcessEventsUntil([&] { return signedIn || !boxes.boxes().empty(); }));
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(DesignerModel::Current()->userName, QString(64, 'n'));

        SignedInDesigner("Ana", "ana@example.com", 1, QString());
        const int requests = service.stand.count("/web/userinfo/setting");
        for (const QString& blank : {QString(3, QChar(0x200B)), QString("\u2060 \u200D")}) {
            boxes.clear();
            form.nicknameField()->setText(blank);
            form.sendChangeProfile();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Change Profile");
            EXPECT_EQ(boxes.boxes()[0].text, "The nickname has no visible character, please enter another one!");
        }
        Settle();
        EXPECT_EQ(service.stand.count("/web/userinfo/setting"), requests) << "nothing was sent";
    });
}

// The reply to a profile change goes through the sign-in's check: a profile it refuses leaves the model as it was
// and says why; a name longer than the banner shows is shortened.
TEST(PluginProfile, TheChangesReplyIsCheckedAsTheSignInsIs)
{
    const struct {
        const char* name;
        QJsonObject info;
        QString why; // empty: taken
        QString userName;
    } cases[] = {
        {"a name that is a number", QJsonObject{{"user_name", 5}}, "The profile's name is not text.", "Ana"},
        {"a zero-width name", QJsonObject{{"user_name", QString(3, QChar(0x200B))}},
            "The profile has no name with a visible character.", "Ana"},
        {"a sex of 9", QJsonObject{{"user_name", "Bo"}, {"user_sex", 9}},
            "The profile's sex is not one of the form's values.", "Ana"},
        {"a name of 117 characters", QJsonObject{{"user_name", QString(117, 'n')}}, QString(),
            QString(63, 'n') + QChar(0x2026)},
        {"no name", QJsonObject{{"user_sex", 2}}, QString(), "Ana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&c](const QString&) {
            PluginTest::MakeApplication();
            SignedInDesigner("Ana", "ana@example.com", 1, QString());
            DesignerChangeProfileWidget form;
            int updated = 0;
            QObject::connect(&form, &DesignerChangeProfileWidget::profileUpdated, [&] { ++updated; });
            MessageBoxCatcher boxes;
            form.sendChangeProfileCallback(QJsonObject{{"errno", 0}, {"data", QJsonObject{{"user_info", c.info}}}});
            EXPECT_EQ(DesignerModel::Current()->userName, c.userName);
            if (c.why.isEmpty()) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(updated, 1);
                return;
            }
            EXPECT_EQ(updated, 0);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(
                boxes.boxes()[0].text, "The profile was changed, but the reply's profile cannot be shown:\n" + c.why);
            EXPECT_EQ(DesignerModel::Current()->userSex, 1);
        });
    }
}

TEST(PluginProfile, AvatarUploadSendsThreePartsAndTheReturnedKeyGivesTheAddress)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        service.settings.set("web/uploadAddress", service.stand.baseUrl() + "upload");
        service.settings.set(DesignerChangeProfileWidget::kAvatarBaseKey, "https://cdn.example/");
        service.answer("/sys/qiniu_token", 0, QJsonValue("up-token"));
        QByteArray sentKey;
        service.stand.route("/upload", [&](const WebServiceStandIn::Request& request) {
            const QList<WebServiceStandIn::FormPart> parts = WebServiceStandIn::ParseMultipart(request);
            sentKey = parts.value(0).body;
            WebServiceStandIn::Route route;
            route.body = QJsonDocument(QJsonObject{{"key", QString::fromLatin1(sentKey)}}).toJson();
            return route;
        });
        SignedInDesigner("Ana", "ana@example.com", 2, QString());
        DesignerChangeProfileWidget form;
        QImage big(1024, 512, QImage::Format_RGB32);
        big.fill(Qt::green);
        const QString chosen = WriteImage(temp, "portrait.jpg", big, "JPG");
        ASSERT_TRUE(form.useAvatarFile(chosen));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.avatarAddress().isEmpty(); }));

        EXPECT_EQ(service.body("/sys/qiniu_token"), (QJsonObject{{"token", "prof-token"}}))
            << "the upload token is asked for with the designer's identity";
        QList<WebServiceStandIn::Request> uploads;
        for (const WebServiceStandIn::Request& request : service.stand.requests()) {
            if (request.path == "/upload") {
                uploads << request;
            }
        }
        ASSERT_EQ(uploads.size(), 1);
        const QList<WebServiceStandIn::FormPart> parts = WebServiceStandIn::ParseMultipart(uploads[0]);
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0].headers.value("content-disposition"), "form-data; name=\"key\"");
        EXPECT_EQ(parts[1].headers.value("content-disposition"), "form-data; name=\"token\"");
        EXPECT_EQ(parts[1].body, "up-token");
        EXPECT_EQ(parts[2].headers.value("content-disposition"), "form-data; name=\"file\"; filename=\"file1.png\"");
        const QImage sent = QImage::fromData(parts[2].body, "PNG");
        ASSERT_FALSE(sent.isNull()) << "the upload is the re-encoded PNG";
        EXPECT_EQ(sent.size(), QSize(512, 256)) << "scaled to fit the avatar size";
        EXPECT_TRUE(QRegularExpression("^zudezoda!\\d+_avator\\.png$").match(QString::fromLatin1(sentKey)).hasMatch())
            << sentKey.toStdString();
        EXPECT_FALSE(sentKey.contains("prof-token")) << "the designer's token is no part of the public key";
        EXPECT_EQ(form.avatarAddress(), "https://cdn.example/" + QString::fromLatin1(sentKey));
        EXPECT_TRUE(form.avatarButton()->text().isEmpty());
        EXPECT_FALSE(form.avatarButton()->icon().isNull());
        EXPECT_FALSE(form.uploadBox()->isVisible());

        const QString work = DesignerChangeProfileWidget::avatarWorkFile();
        EXPECT_TRUE(work.startsWith(CacheUtils::cacheFolder() + "/"));
        EXPECT_FALSE(QFile::exists(QDir::temp().filePath("jx_zudezoda_avator.png")));

        form.nicknameField()->setText("Ana");
        service.answer("/web/userinfo/setting", 0);
        form.sendChangeProfile();
        ASSERT_TRUE(service.waitFor("/web/userinfo/setting"));
        EXPECT_EQ(service.body("/web/userinfo/setting").value("user_avatar").toString(), form.avatarAddress());

        form.avatarMenu()->actions().at(0)->trigger();
        EXPECT_TRUE(form.avatarAddress().isEmpty());
        EXPECT_EQ(form.avatarButton()->text(), "Set Avatar");
        EXPECT_TRUE(form.avatarButton()->icon().isNull());
    });
}

TEST(PluginProfile, NonImageOrOversizedFilesAreRefusedBeforeAnythingIsSent)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        SignedInDesigner("Ana", "ana@example.com", 2, QString());
        QFile text(QDir(temp).filePath("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        text.close();
        QFile heavy(QDir(temp).filePath("heavy.png"));
        ASSERT_TRUE(heavy.open(QIODevice::WriteOnly));
        heavy.write(PluginTest::PngBytes(Qt::blue, QSize(4, 4)));
        heavy.write(QByteArray(static_cast<int>(DesignerChangeProfileWidget::kMaxAvatarFileBytes), '\0'));
        heavy.close();
        QImage wide(4100, 4100, QImage::Format_Mono);
        wide.fill(0);
        const QString huge = WriteImage(temp, "huge.png", wide, "PNG");
        const struct {
            QString path;
            const char* text;
        } cases[] = {
            {text.fileName(), "The file is not an image, please choose another one!"},
            {heavy.fileName(), "The avatar must be an image file of at most 5 MB, please choose another one!"},
            {huge, "The avatar must be an image file of at most 5 MB, please choose another one!"},
            {QDir(temp).filePath("missing.png"),
                "The avatar must be an image file of at most 5 MB, please choose another one!"},
        };
        DesignerChangeProfileWidget form;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            MessageBoxCatcher boxes;
            EXPECT_FALSE(form.useAvatarFile(c.path));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Set Avatar");
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
        }
        Settle();
        EXPECT_EQ(service.stand.connections(), 0);
        EXPECT_FALSE(QFile::exists(DesignerChangeProfileWidget::avatarWorkFile()));
    });
}

TEST(PluginProfile, FailedTokenOrStorageReplyLeavesTheAvatarUnchanged)
{
    RunInChild([](const QString& temp) {
        Service service(temp);
        service.settings.set("web/uploadAddress", service.stand.baseUrl() + "upload");
        service.settings.set(DesignerChangeProfileWidget::kAvatarBaseKey, "https://cdn.example/");
        SignedInDesigner("Ana", "ana@example.com", 2, QString());
        DesignerChangeProfileWidget form;
        QImage face(64, 64, QImage::Format_RGB32);
        face.fill(Qt::yellow);
        const QString chosen = WriteImage(temp, "face.png", face, "PNG");
        MessageBoxCatcher boxes;

        service.answer("/sys/qiniu_token", 40001);
        ASSERT_TRUE(form.useAvatarFile(chosen));
        EXPECT_TRUE(form.uploadBox()->isVisible());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.uploadBox()->isVisible(); }));
        Settle();
        EXPECT_EQ(service.stand.count("/upload"), 0);

        service.answer("/sys/qiniu_token", 0, QJsonValue("up-token"));
        WebServiceStandIn::Route html;
        html.body = "<html>busy</html>";
        html.contentType = "text/html";
        service.stand.route("/upload", html);
        ASSERT_TRUE(form.useAvatarFile(chosen));
        ASSERT_TRUE(service.waitFor("/upload"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.uploadBox()->isVisible(); }));
        EXPECT_TRUE(form.avatarAddress().isEmpty());
        EXPECT_EQ(form.avatarButton()->text(), "Set Avatar");
        const auto failures = [&boxes]() {
            int n = 0;
            for (const auto& box : boxes.boxes()) {
                n += box.title == "Uploading Avatar"
                        && box.text == "The avatar could not be uploaded, please try again later."
                    ? 1
                    : 0;
            }
            return n;
        };
        EXPECT_EQ(failures(), 1) << "the failed upload is shown";

        // A storage service that never answers: the wait box closes at the time-out with the same message.
        GlobalSettingModel::SetValue("web/transferTimeoutMs", 400);
        boxes.clear();
        WebServiceStandIn::Route silent;
        silent.silent = true;
        service.stand.route("/upload", silent);
        ASSERT_TRUE(form.useAvatarFile(chosen));
        ASSERT_TRUE(service.waitFor("/upload", 2));
        EXPECT_TRUE(form.uploadBox()->isVisible());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.uploadBox()->isVisible(); }));
        EXPECT_EQ(failures(), 1);
        GlobalSettingModel::SetValue("web/transferTimeoutMs", 0);

        WebServiceStandIn::Route noKey;
        noKey.body = R"({"error":"bad token"})";
        service.stand.route("/upload", noKey);
        ASSERT_TRUE(form.useAvatarFile(chosen));
        ASSERT_TRUE(service.waitFor("/upload", 3));
        Settle();
        EXPECT_TRUE(form.avatarAddress().isEmpty()) << "a reply without a key stores no avatar";
    });
}

TEST(PluginAccountForms, ReplyWithoutAValidResultIsAFailureInEveryForm)
{
    // Each form's request, started with the reply body of the table; the number of successes the form reported.
    const struct {
        const char* name;
        QByteArray path;
        std::function<int(Service&)> run;
    } forms[] = {
        {"sign-in", "/web/user/login",
            [](Service& service) {
                service.answer("/web/user/login_info", 0, QJsonObject{{"info", QJsonObject{{"user_name", "Ana"}}}});
                DesignerLoginWidget form;
                int ok = 0;
                QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++ok; });
                form.accountField()->setText("ana@example.com");
                form.passwordField()->setText("pw");
                form.sendLogin();
                EXPECT_TRUE(service.waitFor("/web/user/login"));
                Settle(300);
                return ok + (DesignerModel::Current()->token.isEmpty() ? 0 : 1);
            }},
        {"auto sign-in", "/web/user/login_info",
            [](Service& service) {
                FakeKeyring keyring;
                DesignerModel::SetKeyring(&keyring);
                DesignerModel::Current()->email = "ana@example.com";
                DesignerModel::Current()->token = "revoked-token";
                EXPECT_TRUE(DesignerModel::SaveDesignerData());
                DesignerModel::Current()->token.clear();
                DesignerLoginWidget form;
                int ok = 0;
                QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { ++ok; });
                form.autoLogin();
                EXPECT_TRUE(service.waitFor("/web/user/login_info"));
                Settle(300);
                DesignerModel::SetKeyring(nullptr);
                return ok + (DesignerModel::Current()->token.isEmpty() ? 0 : 1);
            }},
        {"registration", "/web/user/register",
            [](Service& service) {
                DesignerRegisterWidget form;
                int ok = 0;
                QObject::connect(&form, &DesignerRegisterWidget::shouldEditProfile, [&] { ++ok; });
                form.accountField()->setText("ana@example.com");
                form.passwordField()->setText("pw");
                form.repeatField()->setText("pw");
                form.codeField()->setText("4321");
                form.sendRegistration();
                EXPECT_TRUE(service.waitFor("/web/user/register"));
                Settle(300);
                return ok + (DesignerModel::Current()->token.isEmpty() ? 0 : 1);
            }},
        {"password reset", "/web/user/reset_password",
            [](Service& service) {
                DesignerFindPasswordWidget form;
                int ok = 0;
                QObject::connect(&form, &DesignerFindPasswordWidget::shouldLogin, [&] { ++ok; });
                form.accountField()->setText("ana@example.com");
                form.codeField()->setText("777");
                form.passwordField()->setText("New pw");
                form.repeatField()->setText("New pw");
                form.sendSetPassword();
                EXPECT_TRUE(service.waitFor("/web/user/reset_password"));
                Settle(300);
                return ok;
            }},
        {"profile change", "/web/userinfo/setting",
            [](Service& service) {
                SignedInDesigner("Ana", "ana@example.com", 1, QString());
                DesignerChangeProfileWidget form;
                int ok = 0;
                QObject::connect(&form, &DesignerChangeProfileWidget::profileUpdated, [&] { ++ok; });
                form.nicknameField()->setText("Bo");
                form.sendChangeProfile();
                EXPECT_TRUE(service.waitFor("/web/userinfo/setting"));
                Settle(300);
                return ok + (DesignerModel::Current()->userName == "Bo" ? 1 : 0);
            }},
    };
    const struct {
        const char* name;
        QByteArray body;
    } replies[] = {
        {"an HTML page", "<html><body>Welcome!</body></html>"},
        {"an empty body", ""},
        {"a JSON array", "[0]"},
        {"an object without errno", R"({"data":{"token":"t-1","info":{"user_name":"Bo"}}})"},
        {"errno as a string", R"({"errno":"0","data":{"token":"t-1","info":{"user_name":"Bo"}}})"},
    };
    for (const auto& form : forms) {
        for (const auto& reply : replies) {
            RunInChild([&](const QString& temp) {
                Service service(temp);
                MessageBoxCatcher boxes;
                WebServiceStandIn::Route route;
                route.body = reply.body;
                route.contentType = "text/html";
                service.stand.route(form.path, route);
                EXPECT_EQ(form.run(service), 0) << form.name << " with " << reply.name;
            });
        }
    }
    // Success without the result it promises.
    const struct {
        const char* name;
        QByteArray path;
        QByteArray body;
    } empty[] = {
        {"sign-in", "/web/user/login", R"({"errno":0,"data":{}})"},
        {"auto sign-in", "/web/user/login_info", R"({"errno":0})"},
        {"registration", "/web/user/register", R"({"errno":0,"data":{"token":""}})"},
    };
    for (const auto& c : empty) {
        for (const auto& form : forms) {
            if (QByteArray(form.name) != c.name) {
                continue;
            }
            RunInChild([&](const QString& temp) {
                Service service(temp);
                MessageBoxCatcher boxes;
                WebServiceStandIn::Route route;
                route.body = c.body;
                service.stand.route(form.path, route);
                EXPECT_EQ(form.run(service), 0) << c.name << " with " << c.body.constData();
                ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
                EXPECT_FALSE(boxes.boxes()[0].text.isEmpty()) << c.name;
            });
        }
    }
}
