// The web-service client against the loopback HTTPS stand-in and an injected network manager.
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "Helper/CacheUtils.h"
#include "Helper/PrivateLog.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "WebServiceStandIn.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::WebServiceStandIn;

namespace {

// One prompt as the client raised it. Status and text are kept apart because the text does not
// always follow from the status: a reply that is no JSON object gives NetworkNoError together with
// the connection failure text.
struct Prompt {
    NetworkStatusError status;
    QString text;
};

// A QApplication for the child, with prompts recorded instead of shown.
struct ClientFixture {
    // A member initialiser, so the application exists before the constructor body runs and before
    // any member of a derived fixture is built.
    QApplication* app = PluginTest::MakeApplication();
    QList<Prompt> prompts;
    // The order of what happened. The fixture adds "prompt"; a test that cares about the order
    // adds its own "callback" entries to the same list.
    QStringList events;

    ClientFixture()
    {
        // The handler keeps a pointer to this fixture, so it may stay installed only as long as
        // the fixture lives.
        NetworkUtils::setPromptHandler([this](NetworkStatusError status, const QString& text) {
            prompts.append({status, text});
            events.append("prompt");
        });
    }
    // Takes the handler out again: a prompt raised after this point would otherwise append to
    // destroyed lists.
    ~ClientFixture() { NetworkUtils::setPromptHandler({}); }
};

// The client fixture with the stand-in running and trusted.
struct ServiceFixture : ClientFixture {
    explicit ServiceFixture(const QString& temp)
        : service(temp)
    {
        NetworkUtils::setTrustedCertificates(service.authority());
    }
    WebServiceStandIn service;
};

// Delivers events for ms milliseconds.
void Settle(int ms)
{
    // The condition never holds, so the wait runs to its time limit. Tests use it to show that
    // something does not happen.
    ProcessEventsUntil([]() { return false; }, ms);
}

// Asks the image cache for url and waits for its one later answer; false when an image came at once or no
// answer came.
bool ImageLater(const QString& url, QImage* got)
{
    // Counter and image are shared with the callback instead of being plain locals, because the
    // answer may still come after this function has given up waiting and returned.
    auto calls = std::make_shared<int>(0);
    auto image = std::make_shared<QImage>();
    // A non-null return means the cache had the image at once; a null one means the answer comes
    // later through the callback.
    const bool now = !NetworkUtils::shared()
                          ->cacheImage(url,
                              [calls, image](const QImage& answer) {
                                  *image = answer;
                                  ++*calls;
                              })
                          .isNull();
    const bool answered = ProcessEventsUntil([calls]() { return *calls > 0; });
    *got = *image;
    // Holds only for a null return, an answer within the wait and exactly one call by then. The
    // image is copied out even when this is false, so a caller's old value is overwritten in any
    // case.
    return !now && answered && *calls == 1;
}

// A reply that fails at once with a given error.
class FailingReply : public QNetworkReply {
public:
    // Puts the reply into its failed state but tells nobody yet: setError stores code and text
    // without emitting a signal, so the signals have to be sent by hand below.
    FailingReply(const QNetworkRequest& request, QNetworkReply::NetworkError code, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::PostOperation);
        open(QIODevice::ReadOnly);
        setError(code, "injected failure");
        // The signals wait for the event loop because the reply is still being built here and the
        // client can connect to it only after createRequest returns. With the reply as context,
        // the timer does nothing if the reply is deleted first.
        QTimer::singleShot(0, this, [this, code]() {
            // Set before the signals, so that a slot which asks isFinished() gets true.
            setFinished(true);
            emit errorOccurred(code);
            emit finished();
        });
    }
    void abort() override { }

protected:
    // There is never a body; -1 tells the reader that no data can be had.
    qint64 readData(char*, qint64) override { return -1; }
};

// Answers each request with a FailingReply, so an error code can be tested without a server or a
// connection. The operation and the outgoing body are ignored.
class FailingManager : public QNetworkAccessManager {
public:
    explicit FailingManager(QNetworkReply::NetworkError code)
        : mCode(code)
    {
    }
    // Requests made so far; tests use it to tell a request that failed from one that was never
    // made.
    int created = 0;

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        ++created;
        // The manager is the parent, so a reply that nobody deletes goes away with it.
        return new FailingReply(request, mCode, this);
    }

private:
    QNetworkReply::NetworkError mCode;
};

// The body is passed on as it is and need not be JSON: tests also use this for HTML and PNG bytes
// and then set contentType themselves where it matters.
WebServiceStandIn::Route Json(const QByteArray& body, int status = 200)
{
    WebServiceStandIn::Route route;
    route.status = status;
    route.body = body;
    return route;
}

// Empty when the log cannot be opened. A check that some text is absent would then pass as well,
// so such a check needs another one that the log has its line.
QByteArray LogBytes()
{
    QFile file(NetworkUtils::logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Posts and waits for the one callback.
QJsonObject PostAndWait(const QString& url, const QMap<QString, QVariant>& parameters = {})
{
    // The callback writes to these locals by reference, so the function has to wait for it before
    // it returns.
    QJsonObject result;
    int calls = 0;
    NetworkUtils::shared()->getPostRequestToJson(
        url,
        [&](const QJsonObject& json) {
            result = json;
            ++calls;
        },
        parameters);
    EXPECT_TRUE(ProcessEventsUntil([&]() { return calls > 0; }));
    // The prompt follows the callback, so one more round of events lets it arrive before the
    // caller counts prompts. A second callback would show up here too.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    return result;
}

// The client's own failure carries its mark: the client prompts for it, so a caller shows no box of its own.
const QJsonObject kTransportFailure{{"errno", -1}, {"errormsg", "network request failed"}, {"clientFailure", true}};

} // namespace

TEST(PluginNetworkUtils, RequestBodyIsIndentedSortedJsonOrEmpty)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        service.route("/web/user/login", Json(R"({"errno":0,"data":{}})"));
        const QMap<QString, QVariant> parameters{{"type", 1}, {"account", "ana"}, {"password", "pw"}};
        // The parameters are given as type, account, password, but QMap keeps its keys sorted, so
        // the body starts with account and ends with type. Numbers stay numbers: 1 is not quoted.
        const QByteArray expected = "{\n    \"account\": \"ana\",\n    \"password\": \"pw\",\n    \"type\": 1\n}\n";
        EXPECT_EQ(NetworkUtils::RequestBody(parameters), expected);
        EXPECT_TRUE(NetworkUtils::RequestBody({}).isEmpty());

        PostAndWait(service.baseUrl() + "web/user/login", parameters);
        // The same address without parameters: the request is still a POST with the JSON content
        // type, but its body is empty rather than "{}".
        PostAndWait(service.baseUrl() + "web/user/login");
        const QList<WebServiceStandIn::Request> requests = service.requests();
        ASSERT_EQ(requests.size(), 2);
        for (const WebServiceStandIn::Request& request : requests) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.headers.value("content-type"), "application/json");
        }
        EXPECT_EQ(requests[0].body, expected);
        EXPECT_TRUE(requests[1].body.isEmpty());
        // The default makes a missing content-length count as 0, so either form is accepted for
        // the empty body.
        EXPECT_EQ(requests[1].headers.value("content-length", "0"), "0");
        EXPECT_TRUE(fixture.prompts.isEmpty());
    });
}

TEST(PluginNetworkUtils, ServiceUrlJoinsWithOneSlash)
{
    RunInChild([](const QString&) {
        ClientFixture fixture;
        EXPECT_TRUE(NetworkUtils::serviceUrl("/web/user/login").isEmpty()) << "no address by default";
        const struct {
            const char* base;
            const char* path;
            const char* url;
        } cases[] = {
            {"https://svc.example/api/", "/web/user/login", "https://svc.example/api/web/user/login"},
            {"https://svc.example/api/", "web/zudezoda/article_list",
                "https://svc.example/api/web/zudezoda/article_list"},
            {"https://svc.example/api", "/web/user/login", "https://svc.example/api/web/user/login"},
        };
        // A slash on both sides is merged into one, and a slash on one side only is kept:
        // ".../api/" with "/web" and ".../api" with "/web" both give ".../api/web". The setting is
        // changed between calls, so serviceUrl has to read it anew each time.
        for (const auto& c : cases) {
            GlobalSettingModel::SetValue("web/serviceAddress", QString(c.base));
            EXPECT_EQ(NetworkUtils::serviceUrl(c.path), c.url) << c.base << " + " << c.path;
        }
    });
}

TEST(PluginNetworkUtils, EachErrorClassGivesFailureObjectThenItsPrompt)
{
    // Each row pairs a Qt error code with the class the client sorts it into and the text shown
    // for that class. Two codes share each class here, so the text alone does not tell which error
    // occurred; the log line does.
    const struct {
        QNetworkReply::NetworkError code;
        NetworkStatusError status;
        const char* prompt;
    } cases[] = {
        {QNetworkReply::HostNotFoundError, NetworkOtherFailure, "Network Connection Failure"},
        {QNetworkReply::ContentNotFoundError, NetworkOtherFailure, "Network Connection Failure"},
        {QNetworkReply::InternalServerError, NetworkServerFailure, "Unable to connect to remote server."},
        {QNetworkReply::ConnectionRefusedError, NetworkServerFailure, "Unable to connect to remote server."},
        {QNetworkReply::TimeoutError, NetworkNoResponse, "The server did not respond to the request you sent."},
        // A handshake that fails without a refused certificate (a server that speaks no TLS).
        {QNetworkReply::SslHandshakeFailedError, NetworkNoResponse,
            "The server did not respond to the request you sent."},
    };
    // A child for each case gives it its own fixture and its own injected manager.
    for (const auto& c : cases) {
        RunInChild([&c](const QString&) {
            ClientFixture fixture;
            auto* manager = new FailingManager(c.code);
            NetworkUtils::setManager(manager);
            QJsonObject result;
            NetworkUtils::shared()->getPostRequestToJson("https://svc.example/web/user/login",
                [&](const QJsonObject& json) {
                    result = json;
                    fixture.events.append("callback");
                },
                {});
            // Waits for the prompt and not for the callback, because the prompt comes last; once
            // it is there, both entries are in the event list.
            ASSERT_TRUE(ProcessEventsUntil([&]() { return !fixture.prompts.isEmpty(); })) << c.code;
            EXPECT_EQ(manager->created, 1);
            EXPECT_EQ(result, kTransportFailure) << c.code;
            EXPECT_EQ(fixture.events, (QStringList{"callback", "prompt"})) << c.code;
            ASSERT_EQ(fixture.prompts.size(), 1);
            EXPECT_EQ(fixture.prompts[0].status, c.status) << c.code;
            EXPECT_EQ(fixture.prompts[0].text, c.prompt) << c.code;
            // The log carries the Qt code and the client's class side by side. The HTTP status is
            // 0 because the injected reply never had one.
            EXPECT_TRUE(
                LogBytes().contains(QString("errCode=%1 | errString=injected failure | netType=%2 | httpStatus=0")
                                        .arg(int(c.code))
                                        .arg(int(c.status))
                                        .toUtf8()))
                << LogBytes().constData();
        });
    }
    // A null reply has a class of its own, which the table above cannot reach because there each
    // request has a reply.
    EXPECT_EQ(NetworkUtils::GetNetWorkError(nullptr), NetworkNoReply);
    EXPECT_EQ(NetworkUtils::PromptText(NetworkNoReply), "No relevant data loaded, please try again later.");
}

TEST(PluginNetworkUtils, ServerErrorStatusIsClassTwoInTheLog)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        // The body is a valid success object, so this shows that the HTTP status decides: with 500
        // the caller gets the failure object and never sees errno 0.
        service.route("/boom", Json(R"({"errno":0})", 500));
        EXPECT_EQ(PostAndWait(service.baseUrl() + "boom"), kTransportFailure);
        ASSERT_EQ(fixture.prompts.size(), 1);
        EXPECT_EQ(fixture.prompts[0].status, NetworkServerFailure);
        EXPECT_TRUE(LogBytes().contains("| netType=2 | httpStatus=500 |")) << LogBytes().constData();
    });
}

TEST(PluginNetworkUtils, NonObjectReplyGivesFailureObjectThenPrompt)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        // An array, plain HTML, an empty body and an object cut off before its closing brace. All
        // arrive with status 200, so only parsing can tell that they are unusable.
        const QByteArray bodies[] = {"[]", "<html>not json</html>", "", "{\"errno\":0"};
        const QJsonObject failure{{"errno", -1}, {"errormsg", "reply is not a JSON object"}, {"clientFailure", true}};
        int i = 0;
        for (const QByteArray& body : bodies) {
            // Routes start with a slash and baseUrl() ends with one, so mid(1) drops the first:
            // "/r0" is requested as base plus "r0".
            const QByteArray path = "/r" + QByteArray::number(i++);
            service.route(path, Json(body));
            // One fixture serves all four bodies, so the prompts of the body before have to go
            // before counting.
            fixture.prompts.clear();
            EXPECT_EQ(PostAndWait(service.baseUrl() + path.mid(1)), failure) << body.constData();
            ASSERT_EQ(fixture.prompts.size(), 1) << body.constData();
            // The transfer itself succeeded, so the class is NetworkNoError, yet the user is shown
            // the connection failure text. The text therefore cannot be looked up from the class
            // alone here.
            EXPECT_EQ(fixture.prompts[0].status, NetworkNoError);
            EXPECT_EQ(fixture.prompts[0].text, "Network Connection Failure");
        }
        // One line for each of the four bodies. The log records the transfer, which had no error,
        // and not the parsing that failed after it.
        EXPECT_EQ(LogBytes().count("| errCode=0 |"), 4);
        EXPECT_EQ(LogBytes().count("| netType=0 | httpStatus=200 |"), 4);
    });
}

TEST(PluginNetworkUtils, SilentOrTricklingServerTimesOutWithTheNoResponsePrompt)
{
    // The silent server sends nothing. The trickling one sends a byte every 100 ms, a gap well
    // below the 500 ms transfer limit set below, so a limit on gaps alone would let it go on.
    const struct {
        const char* name;
        bool silent;
        int trickleMs;
    } cases[] = {{"silent", true, 0}, {"a byte every 100 ms", false, 100}};
    for (const auto& c : cases) {
        RunInChild([&c](const QString& temp) {
            ServiceFixture fixture(temp);
            WebServiceStandIn& service = fixture.service;
            GlobalSettingModel::SetValue("web/transferTimeoutMs", 500);
            GlobalSettingModel::SetValue("web/requestTimeoutMs", 1500);
            // The body is 35 bytes, so at 100 ms a byte it would take about 3.5 s, past the 1500
            // ms request limit. A token of "late" in the result would mean that the client had
            // waited for all of it.
            WebServiceStandIn::Route route = Json(R"({"errno":0,"data":{"token":"late"}})");
            route.silent = c.silent;
            route.trickleMs = c.trickleMs;
            service.route("/slow", route);
            service.route("/slow.png", route);

            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(PostAndWait(service.baseUrl() + "slow"), kTransportFailure) << c.name;
            // A wide margin over both limits: this shows that the request ended, not how exactly
            // the limit was kept.
            EXPECT_LT(clock.elapsed(), 4000) << c.name;
            ASSERT_EQ(fixture.prompts.size(), 1) << c.name;
            EXPECT_EQ(fixture.prompts[0].status, NetworkNoResponse) << c.name;
            EXPECT_EQ(fixture.prompts[0].text, "The server did not respond to the request you sent.");
            EXPECT_TRUE(LogBytes().contains("| errString=transfer timed out | netType=3 |")) << LogBytes().constData();

            // Starts as a real 1 x 1 image, so a null image afterwards proves that the client
            // answered with null; a default QImage would be null anyway.
            QImage got(1, 1, QImage::Format_ARGB32);
            EXPECT_TRUE(ImageLater(service.baseUrl() + "slow.png", &got)) << c.name;
            EXPECT_TRUE(got.isNull()) << c.name;
        });
    }
}

TEST(PluginNetworkUtils, OversizedRepliesAndImagesFail)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        // Valid JSON past the reply cap.
        const QByteArray padding(NetworkUtils::kMaxJsonReplyBytes, 'x');
        // The padding alone is as long as the cap, so the JSON around it takes the body past it
        // while the text stays well-formed.
        service.route("/big", Json("{\"errno\":0,\"data\":{\"token\":\"" + padding + "\"}}"));
        const QJsonObject result = PostAndWait(service.baseUrl() + "big");
        EXPECT_EQ(result.value("errno").toInt(), -1);
        ASSERT_EQ(fixture.prompts.size(), 1);
        EXPECT_TRUE(LogBytes().contains("| errString=reply too large |")) << LogBytes().constData();

        // Two separate limits: the first body is one byte over the cap on downloaded bytes, the
        // second image one column over the cap on pixels, 4097 x 4096 = 16781312 against 4096 x
        // 4096 = 16777216.
        const struct {
            const char* name;
            QByteArray body;
        } images[] = {
            {"body past the image cap", QByteArray(NetworkUtils::kMaxImageReplyBytes + 1, '\x89')},
            {"4097 x 4096 pixels", PluginTest::PngBytes(Qt::red, QSize(4097, 4096))},
        };
        for (const auto& c : images) {
            // The first four letters of the name make the path, here "/body.png" and "/4097.png",
            // so the names must differ within them.
            const QString path = QString("/%1.png").arg(QString::fromLatin1(c.name).left(4));
            WebServiceStandIn::Route route = Json(c.body);
            route.contentType = "image/png";
            service.route(path.toLatin1(), route);
            const QString url = service.baseUrl() + path.mid(1);
            QImage got(1, 1, QImage::Format_ARGB32);
            ASSERT_TRUE(ImageLater(url, &got)) << c.name;
            EXPECT_TRUE(got.isNull()) << c.name;
            // A refused image must leave no file, or a later request would find it in the cache
            // folder.
            EXPECT_FALSE(QFile::exists(CacheUtils::cacheImagePath(url))) << c.name;
        }

        // The same cap holds for a file already in the cache folder: it is dropped and fetched again.
        const QString cached = service.baseUrl() + "cached.png";
        const QString cachePath = CacheUtils::cacheImagePath(cached);
        QFile file(cachePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5000 x 4000 is 20000000 pixels, above the cap of 16777216 though neither file nor
        // address is otherwise unusual. Blue here and green on the server keep the two images
        // apart.
        file.write(PluginTest::PngBytes(Qt::blue, QSize(5000, 4000)));
        // Closed before the client looks, so that the whole file is on disk.
        file.close();
        service.route("/cached.png", Json(PluginTest::PngBytes(Qt::green, QSize(4096, 4096))));
        QImage got;
        ASSERT_TRUE(ImageLater(cached, &got));
        // One GET shows that the planted file was not used; with it the image would have come at
        // once and the server would not have been asked.
        EXPECT_EQ(service.count("/cached.png"), 1);
        EXPECT_EQ(got.size(), QSize(4096, 4096)) << "exactly the pixel cap still decodes";
    });
}

TEST(PluginNetworkUtils, UntrustedOrMisnamedServerIsRefused)
{
    const struct {
        const char* name;
        const char* certificateHost;
        bool trusted;
    } cases[] = {{"certificate of an unknown authority", "", false},
        {"certificate for another host name", "service.invalid", true}};
    for (const auto& c : cases) {
        RunInChild([&c](const QString& temp) {
            ClientFixture fixture;
            // Built by hand on the plain client fixture, because ServiceFixture would trust the
            // authority in each case and leave no choice of certificate host.
            WebServiceStandIn service(temp, QString::fromLatin1(c.certificateHost));
            ASSERT_TRUE(service.listening()) << service.error().toStdString();
            // In the second case the authority is trusted, so only the host name in the
            // certificate is left as a ground for refusal.
            NetworkUtils::setTrustedCertificates(c.trusted ? service.authority() : QList<QSslCertificate>());
            service.route("/web/user/login", Json(R"({"errno":0,"data":{"token":"t"}})"));
            service.route("/a.png", Json(PluginTest::PngBytes(Qt::red, QSize(4, 3))));
            const QJsonObject reply = PostAndWait(service.baseUrl() + "web/user/login");
            EXPECT_EQ(reply, kTransportFailure) << c.name;
            EXPECT_TRUE(NetworkUtils::IsClientFailure(reply));
            ASSERT_EQ(fixture.prompts.size(), 1) << c.name;
            // The Qt code is SslHandshakeFailedError, as in the table of error classes, where it
            // counts as no response. The refused certificate is what moves it to this class, so
            // the code alone is not enough to classify it.
            EXPECT_EQ(fixture.prompts[0].status, NetworkCertificateRefused) << c.name;
            EXPECT_EQ(fixture.prompts[0].text,
                "The server's certificate was refused: the connection would not be safe, so nothing was sent.")
                << c.name;
            EXPECT_TRUE(LogBytes().contains("errString=certificate refused: ")) << LogBytes().constData();
            QImage got(1, 1, QImage::Format_ARGB32);
            EXPECT_TRUE(ImageLater(service.baseUrl() + "a.png", &got)) << c.name;
            EXPECT_TRUE(got.isNull()) << c.name;
            // Read together with the next check: the client did connect, so the empty request list
            // means it stopped during the handshake, not that it never tried.
            EXPECT_GE(service.connections(), 1) << c.name;
            EXPECT_TRUE(service.requests().isEmpty()) << c.name << ": no request got past the handshake";
            EXPECT_TRUE(LogBytes().contains(QString("errCode=%1 |").arg(int(QNetworkReply::SslHandshakeFailedError)).toUtf8()))
                << LogBytes().constData();
        });
    }
}

TEST(PluginNetworkUtils, ErrnoReplyReachesCallbackUnchanged)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        // A reply whose JSON is followed by a zero byte and more text.
        static const char kReply[] = "{\"errno\":7,\"errormsg\":\"no\"}\0trailing";
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. The 1 taken off is the literal's own closing zero, which is not part of the reply.
        service.route("/e", Json(QByteArray(kReply, sizeof(kReply) - 1)));
        // The object before the zero byte is parsed and the rest ignored. An errno from the
        // service is an answer and not a failure of the client, so it arrives without the
        // clientFailure mark and without a prompt.
        EXPECT_EQ(PostAndWait(service.baseUrl() + "e"), (QJsonObject{{"errno", 7}, {"errormsg", "no"}}));
        EXPECT_TRUE(fixture.prompts.isEmpty());
    });
}

TEST(PluginNetworkUtils, LogLineHasItsFieldsAndNoSecrets)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        WebServiceStandIn::Route route = Json(R"({"errno":0,"data":{"token":"srv-token-9d2"}})");
        route.extraHeaders = "Set-Cookie: sid=cookie-secret-41c; HttpOnly\r\n";
        service.route("/web/user/login", route);
        const QString url = service.baseUrl() + "web/user/login";
        // The request carries a password and a token, the reply another token and a cookie, so
        // both directions are covered.
        PostAndWait(url, {{"account", "ana@example.com"}, {"password", "pw-secret-77e"}, {"token", "tok-secret-3a1"}});

        const QByteArray log = LogBytes();
        // Anchored at both ends, so the log must be this one line: a second line would bring more
        // bars, which the last field does not admit. The address is escaped because its dots would
        // match other characters.
        const QRegularExpression line(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| url=" + QRegularExpression::escape(url)
            + " \\| errCode=0 \\| errString=[^|]+ \\| netType=0 \\| httpStatus=200 \\| sslSupported=1 \\| "
              "sslVer=[^|]+\\n$");
        EXPECT_TRUE(line.match(QString::fromUtf8(log)).hasMatch()) << log.constData();
        // Comes after the match above, which proves that the log is not empty; on an empty log
        // these checks would pass without meaning.
        for (const char* secret : {"pw-secret-77e", "tok-secret-3a1", "srv-token-9d2", "cookie-secret-41c"}) {
            EXPECT_FALSE(log.contains(secret)) << secret;
        }
        const QFileInfo folder(QFileInfo(NetworkUtils::logFilePath()).path());
        EXPECT_FALSE(folder.path().startsWith(QDir::tempPath()));
        // On a folder the execute bit is the right to enter it, so others can neither list the
        // folder nor reach a file in it.
        EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    });
}

TEST(PluginNetworkUtils, DiagnosticLogIsPrivateAndBounded)
{
    RunInChild([](const QString& temp) {
        ::umask(022);
        ServiceFixture fixture(temp);
        fixture.service.route("/x", Json(R"({"errno":0})"));
        PostAndWait(fixture.service.baseUrl() + "x");
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(NetworkUtils::logFilePath()).constData(), &info), 0);
        // With the umask at 022 an ordinary new file would be readable by group and others (0644),
        // so 0600 shows that the log's mode does not depend on the umask.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        // Rotation: the log never passes its cap, the older part is kept once beside it.
        const QString log = QDir(temp).filePath("rotating.log");
        const QByteArray line(99, 'a');
        // Each entry is 100 bytes, 99 letters and a digit, so three fit under 350 and a fourth
        // would make 400. The log therefore moves aside before entries 3, 6 and 9.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(AppendPrivateLog(log, line + QByteArray::number(i % 10), 350));
            EXPECT_LE(QFileInfo(log).size(), 350) << i;
        }
        QFile current(log);
        ASSERT_TRUE(current.open(QIODevice::ReadOnly));
        EXPECT_TRUE(current.readAll().endsWith(line + "9"));
        // The entries 6, 7 and 8, three times 100 bytes. Entries 0 to 5 are gone, since each
        // rotation replaces the older part, and the current log holds only entry 9.
        EXPECT_EQ(QFileInfo(log + ".1").size(), 300);
        EXPECT_FALSE(QFile::exists(log + ".2"));

        // A file left readable by others is made private; a symbolic link is not followed.
        const QString open = QDir(temp).filePath("open.log");
        QFile widened(open);
        ASSERT_TRUE(widened.open(QIODevice::WriteOnly));
        widened.close();
        // Set with chmod rather than left to the umask, so the file is certain to be readable by
        // others before the append.
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0644), 0);
        EXPECT_TRUE(AppendPrivateLog(open, "x\n"));
        ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const QString link = QDir(temp).filePath("link.log");
        ASSERT_TRUE(QFile::link(open, link));
        EXPECT_FALSE(AppendPrivateLog(link, "through the link\n"));
        // Still the two bytes of "x\n" from the append above: the refused write did not reach the
        // file behind the link.
        EXPECT_EQ(QFileInfo(open).size(), 2);
    });
}

TEST(PluginNetworkUtils, PlainHttpAndMissingAddressSendNothing)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        service.route("/web/user/login", Json(R"({"errno":0})"));
        service.route("/a.png", Json(PluginTest::PngBytes(Qt::red, QSize(4, 3))));
        const QString plain = QString("http://127.0.0.1:%1/").arg(service.port());

        QJsonObject refused = PostAndWait(plain + "web/user/login");
        EXPECT_EQ(refused.value("errno").toInt(), -1);
        // With no address set, serviceUrl gives an empty string. This failure has its own text and
        // lacks the clientFailure mark, which fits the absence of a prompt: telling the user is
        // left to the caller.
        EXPECT_EQ(PostAndWait(NetworkUtils::serviceUrl("/web/user/login")),
            (QJsonObject{{"errno", -1}, {"errormsg", "web service address is not set"}}));

        // Other schemes are refused as well, even for local files and resources. The refusal still
        // comes later and as a null image, so callers handle it like a failed download.
        for (const QString& url : {plain + "a.png", QString("file:///etc/passwd"), QString("qrc:/icons/about.png")}) {
            QImage got(1, 1, QImage::Format_ARGB32);
            EXPECT_TRUE(ImageLater(url, &got)) << url.toStdString();
            EXPECT_TRUE(got.isNull());
        }
        // A last round of events, so that a connection just started would be seen before the count
        // is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(service.connections(), 0);
        EXPECT_TRUE(fixture.prompts.isEmpty());
    });
}

TEST(PluginNetworkUtils, CallbackAndPromptDroppedWhenReceiverIsGone)
{
    RunInChild([](const QString&) {
        ClientFixture fixture;
        auto* manager = new FailingManager(QNetworkReply::TimeoutError);
        NetworkUtils::setManager(manager);
        int calls = 0;
        auto* receiver = new QObject;
        NetworkUtils::shared()->getPostRequestToJson(
            "https://svc.example/x", [&](const QJsonObject&) { ++calls; }, {}, receiver);
        // Deleted before events are processed, so the reply fails only after its receiver is gone.
        delete receiver;
        Settle(200);
        // The request did go out. Without this check the missing callback could also mean that
        // nothing had been asked.
        EXPECT_EQ(manager->created, 1);
        EXPECT_EQ(calls, 0);
        // The prompt goes with the receiver too, so a closed window leaves no message behind.
        EXPECT_TRUE(fixture.prompts.isEmpty());
    });
}

TEST(PluginNetworkUtils, TwoRequestsBeforeTheDownloadEndMakeOneGet)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        service.route("/a.png", Json(PluginTest::PngBytes(Qt::red, QSize(4, 3))));
        const QString url = service.baseUrl() + "a.png";
        // The number tells which caller was answered, so that the order of the answers can be
        // checked as well.
        QList<QPair<int, QImage>> seen;
        NetworkUtils* client = NetworkUtils::shared();
        EXPECT_TRUE(client->cacheImage(url, [&](const QImage& image) { seen.append({1, image}); }).isNull());
        // Asked while the first download is still running: this caller is added to the waiting
        // ones and no second GET is made. Both get the same image, in the order they asked.
        EXPECT_TRUE(client->cacheImage(url, [&](const QImage& image) { seen.append({2, image}); }).isNull());
        ASSERT_TRUE(ProcessEventsUntil([&]() { return seen.size() == 2; }));
        EXPECT_EQ(service.count("/a.png"), 1);
        EXPECT_EQ(seen[0].first, 1);
        EXPECT_EQ(seen[1].first, 2);
        EXPECT_EQ(seen[0].second.size(), QSize(4, 3));
        EXPECT_EQ(seen[0].second, seen[1].second);
        EXPECT_EQ(seen[0].second.pixelColor(0, 0), QColor(Qt::red));

        // Known now: returned at once, the callback never runs.
        bool called = false;
        EXPECT_EQ(client->cacheImage(url, [&](const QImage&) { called = true; }).size(), QSize(4, 3));
        Settle(100);
        EXPECT_FALSE(called);
        EXPECT_EQ(service.count("/a.png"), 1);
        EXPECT_TRUE(QFile::exists(CacheUtils::cacheImagePath(url)));
    });
}

TEST(PluginNetworkUtils, CachedFileReturnsAtOnceWithoutGet)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        const QString url = service.baseUrl() + "b.png";
        // The file is put where the client would store the download for this address, so the cache
        // folder alone has to answer. No route is set for it.
        QFile file(CacheUtils::cacheImagePath(url));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PluginTest::PngBytes(Qt::blue, QSize(4, 3)));
        file.close();
        bool called = false;
        const QImage image = NetworkUtils::shared()->cacheImage(url, [&](const QImage&) { called = true; });
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
        Settle(100);
        EXPECT_FALSE(called);
        // Counts connections and not GETs, so even a connection opened without a request would
        // fail the test.
        EXPECT_EQ(service.connections(), 0);
    });
}

TEST(PluginNetworkUtils, FailedOrNonImageDownloadIsNotCachedAndRetriedOnlyAfterTheDelay)
{
    // One failure by status and one by content: the second reply is a 200 whose body does not
    // decode as an image. Both must be treated alike.
    const struct {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {{"missing", 404, "gone"}, {"html", 200, "<html>an error page</html>"}};
    for (const auto& c : cases) {
        RunInChild([&c](const QString& temp) {
            ServiceFixture fixture(temp);
            WebServiceStandIn& service = fixture.service;
            GlobalSettingModel::SetValue("web/imageRetryDelayMs", 400);
            WebServiceStandIn::Route route = Json(c.body, c.status);
            route.contentType = "text/html";
            service.route("/c.png", route);
            const QString url = service.baseUrl() + "c.png";
            // gets is the total number of downloads so far, not the number this call adds. An
            // ASSERT that fails in here leaves only the lambda, so the later steps still run.
            const auto askAndExpect = [&](int gets, const char* when) {
                QImage got(1, 1, QImage::Format_ARGB32);
                ASSERT_TRUE(ImageLater(url, &got)) << c.name << " " << when;
                EXPECT_TRUE(got.isNull()) << c.name << " " << when;
                EXPECT_EQ(service.count("/c.png"), gets) << c.name << " " << when;
                EXPECT_FALSE(QFile::exists(CacheUtils::cacheImagePath(url))) << c.name;
            };
            askAndExpect(1, "first");
            // Each repeat still gets its null answer through the callback, but from the remembered
            // failure, so the count stays at 1. All five have to be done within the 400 ms delay.
            for (int again = 0; again < 5; ++again) {
                askAndExpect(1, "within the delay");
            }
            // 500 ms is past the 400 ms delay, so the next request may go to the server again.
            Settle(500);
            askAndExpect(2, "after the delay");
            NetworkUtils::shared()->deleteImage(url);
            // Follows the second failure directly, well within a new delay, so the third GET shows
            // that deleteImage also forgets the failure.
            askAndExpect(3, "after deleteImage");
            // A failed image stays silent, unlike a failed post, which raises a prompt.
            EXPECT_TRUE(fixture.prompts.isEmpty());
        });
    }
}

TEST(PluginNetworkUtils, UploadSendsKeyTokenAndFileInOrder)
{
    RunInChild([](const QString& temp) {
        ServiceFixture fixture(temp);
        WebServiceStandIn& service = fixture.service;
        service.route("/upload", Json(R"({"key":"avatars/ana"})"));
        QiNiuUploadManager uploader(nullptr);
        EXPECT_FALSE(uploader.put("bytes", "k", "t")) << "no upload address by default";
        // Set after the uploader was made and after a refused put, so the address is read at each
        // put and not once in the constructor.
        GlobalSettingModel::SetValue("web/uploadAddress", service.baseUrl() + "upload");
        QList<QByteArray> finished;
        QObject::connect(
            &uploader, &QiNiuUploadManager::uploadFinished, [&](const QByteArray& body) { finished.append(body); });
        // 13 counts the zero byte in the middle; without the length the data would end there after
        // 6 bytes. The zero shows that the upload carries binary data whole.
        const QByteArray file("\x89PNG\r\n\0binary", 13);
        ASSERT_TRUE(uploader.put(file, "avatars/ana.png", "up-token"));
        ASSERT_TRUE(ProcessEventsUntil([&]() { return finished.size() == 1; }));
        EXPECT_EQ(finished[0], R"({"key":"avatars/ana"})");
        ASSERT_EQ(service.count("/upload"), 1);
        const QList<WebServiceStandIn::FormPart> parts = WebServiceStandIn::ParseMultipart(service.requests()[0]);
        // The order is checked through the indexes below: key, then token, then the file.
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0].headers.value("content-disposition"), "form-data; name=\"key\"");
        EXPECT_EQ(parts[0].body, "avatars/ana.png");
        EXPECT_EQ(parts[1].headers.value("content-disposition"), "form-data; name=\"token\"");
        EXPECT_EQ(parts[1].body, "up-token");
        // The file name is fixed and does not follow the key, which here ends in "ana.png". The
        // stored name comes from the key part alone.
        EXPECT_EQ(parts[2].headers.value("content-disposition"), "form-data; name=\"file\"; filename=\"file1.png\"");
        EXPECT_EQ(parts[2].headers.value("content-type"), "application/octet-stream");
        EXPECT_EQ(parts[2].headers.value("content-transfer-encoding"), "binary");
        EXPECT_EQ(parts[2].body, file);
    });
}

TEST(PluginNetworkUtils, PromptIsAnInformationBoxTitledNetworkError)
{
    RunInChild([](const QString&) {
        // Only the application and no ClientFixture, whose handler would record the prompt so that
        // no box appeared.
        PluginTest::MakeApplication();
        // In place before the prompt is raised, so that the box is recorded when it opens.
        PluginTest::MessageBoxCatcher catcher;
        NetworkUtils::shared()->showErrorPromptBox(NetworkNoResponse);
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].title, "Network Error");
        EXPECT_EQ(catcher.boxes()[0].text, "The server did not respond to the request you sent.");
        EXPECT_EQ(catcher.boxes()[0].icon, QMessageBox::Information);
        EXPECT_EQ(catcher.boxes()[0].buttons.size(), 1);
    });
}
