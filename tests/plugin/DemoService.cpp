/*
 * Registers handlers and canned replies on a WebServiceStandIn, which together play the web
 * service for one account held in memory. Login and registration put a fresh token into a shared
 * record; the handlers for profile, profile change and upload token compare the token in the
 * request body with it. A profile change edits the same record, so the next profile request
 * returns the new values. A picture upload takes two requests: one fetches the upload token, the
 * next posts the picture with it, and the posted bytes then become a route of their own.
 */
#include "DemoService.h"

#include <memory>

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace PluginTest {

namespace {

using Route = WebServiceStandIn::Route;
using Request = WebServiceStandIn::Request;

Route Answer(const QJsonObject& object)
{
    Route route;
    route.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return route;
}

// The outcome travels in the body as errno, while the HTTP status stays at the Route's default.
// Null data leaves the member out, so Envelope(0) gives {"errno":0}; an empty array is not null
// and is sent.
Route Envelope(int code, const QJsonValue& data = QJsonValue())
{
    QJsonObject envelope{{"errno", code}};
    if (!data.isNull()) {
        envelope.insert("data", data);
    }
    return Answer(envelope);
}

Route Image(const QColor& colour, const QSize& size)
{
    Route route;
    route.body = PngBytes(colour, size);
    route.contentType = "image/png";
    return route;
}

// A body that is no JSON object gives an empty object. Its values then read as empty strings or
// defaults, so the handlers need no parse check of their own.
QJsonObject Body(const Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Empty until the first login or registration. There is one token at a time: a new sign-in
// replaces it, and requests with the former one are refused.
struct DemoState {
    QString token;
    QJsonObject profile;
};

} // namespace

void ServeDemoAccount(WebServiceStandIn& service)
{
    // Paths are appended without a leading slash, so the base address has to end in one.
    const QString base = service.baseUrl();
    // The handlers run after this function has returned; their copies of the pointer keep the
    // record alive.
    auto state = std::make_shared<DemoState>();
    state->profile = QJsonObject{{"user_name", "Demo Designer"}, {"user_sex", 1}, {"user_company", "Demo Studio"},
        {"user_avatar", base + "demo/avatar.png"}};
    // The test for an empty token matters before the first sign-in: a request without a token
    // reads as an empty string and would otherwise equal it.
    const auto signedIn = [state](const Request& request) {
        return !state->token.isEmpty() && Body(request).value("token").toString() == state->token;
    };

    // The account is checked first, so a request with both values wrong gets 40002, not 40003. A
    // refused login leaves the current token valid.
    service.route("/web/user/login", [state](const Request& request) {
        const QJsonObject body = Body(request);
        if (body.value("account").toString() != QLatin1String(kDemoAccount)) {
            return Envelope(40002);
        }
        if (body.value("password").toString() != QLatin1String(kDemoPassword)) {
            return Envelope(40003);
        }
        state->token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return Envelope(0, QJsonObject{{"token", state->token}});
    });
    service.route("/web/user/login_info", [state, signedIn](const Request& request) {
        return signedIn(request) ? Envelope(0, QJsonObject{{"info", state->profile}}) : Envelope(40010);
    });
    // The request is not read: each registration signs in at once, with the profile left as it is.
    service.route("/web/user/register", [state](const Request&) {
        state->token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return Envelope(0, QJsonObject{{"token", state->token}});
    });
    // These replies are fixed and change no state, so after a password reset the login still
    // expects kDemoPassword.
    for (const QByteArray path : {"/web/user/sendsms", "/web/user/send_mail", "/web/user/send_resetpassword_sms",
             "/web/user/send_reset_password_mail", "/web/user/reset_password"}) {
        service.route(path, Envelope(0));
    }
    service.route("/web/userinfo/setting", [state, signedIn](const Request& request) {
        if (!signedIn(request)) {
            return Envelope(40010);
        }
        const QJsonObject body = Body(request);
        // Copying by name keeps other members of the body, such as the token, out of the profile.
        // A key the request leaves out keeps its value.
        for (const char* key : {"user_name", "user_company", "user_avatar", "user_sex"}) {
            if (body.contains(key)) {
                state->profile.insert(key, body.value(key));
            }
        }
        return Envelope(0, QJsonObject{{"user_info", state->profile}});
    });
    // The data is a bare string, not an object, and has to stay equal to the literal that the
    // upload handler compares.
    service.route("/sys/qiniu_token", [signedIn](const Request& request) {
        return signedIn(request) ? Envelope(0, QString("demo-upload-token")) : Envelope(40010);
    });
    // The handler adds routes while the service is running, so the service must still be at this
    // address when an upload arrives.
    WebServiceStandIn* server = &service;
    service.route("/upload", [server](const Request& request) {
        // The parts are expected in the order key, upload token, picture. value(0) copes with an
        // empty list, and the size is tested before parts[1] is read. The key pattern has no
        // slash: "a/b.png" is refused, so a stored object sits directly under "/uploads/".
        const QList<WebServiceStandIn::FormPart> parts = WebServiceStandIn::ParseMultipart(request);
        const QString key = QString::fromLatin1(parts.value(0).body);
        if (parts.size() != 3 || parts[1].body != "demo-upload-token"
            || !QRegularExpression("^[A-Za-z0-9_.!-]+$").match(key).hasMatch()) {
            Route refused;
            refused.status = 401;
            refused.body = R"({"error":"bad upload"})";
            return refused;
        }
        // The route is added before the reply goes out, so the picture can be fetched as soon as
        // the client knows its key. This reply, like the refusal, is plain JSON without an errno
        // envelope.
        Route stored;
        stored.body = parts[2].body;
        stored.contentType = "image/png";
        server->route("/uploads/" + key.toLatin1(), stored);
        return Answer(QJsonObject{{"key", key}});
    });

    service.route("/demo/avatar.png", Image(QColor(43, 136, 205), QSize(64, 64)));
    const QColor colours[] = {QColor(220, 90, 60), QColor(80, 170, 90), QColor(200, 170, 60), QColor(120, 90, 200)};
    // The covers are numbered 0 to 3; the article list picks one with i % 4, so both counts must
    // change together.
    for (int i = 0; i < 4; ++i) {
        service.route(QString("/demo/cover%1.png").arg(i).toLatin1(), Image(colours[i], QSize(240, 180)));
    }
    // Pages count from 1 and hold ten entries; a missing page or one below 1 reads as 1. With 14
    // articles, page 1 gives i = 0 to 9, page 2 gives 10 to 13, and page 3 an empty list with the
    // total still 14.
    service.route("/web/zudezoda/article_list", [base](const Request& request) {
        const QJsonObject body = Body(request);
        const QString group = body.value("group").toString();
        const int page = qMax(1, body.value("page").toInt(1));
        const int total = 14;
        QJsonArray articles;
        for (int i = (page - 1) * 10; i < qMin(total, page * 10); ++i) {
            articles.append(QJsonObject{{"id", 100 + i}, {"title", QString("Demo %1 %2").arg(group).arg(i + 1)},
                {"describe", "A template of the demo service."}, {"author", "Demo Designer"},
                {"avatar", base + "demo/avatar.png"}, {"cover_image", base + QString("demo/cover%1.png").arg(i % 4)},
                {"like_number", 3 * i}});
        }
        return Envelope(0, QJsonObject{{"data", articles}, {"total", total}});
    });
    // Paged like the articles, but the data is an array holding one object, with the entries under
    // "list". All six wishes fit on page 1.
    service.route("/web/zudezoda/wish_list", [base](const Request& request) {
        const int page = qMax(1, Body(request).value("page").toInt(1));
        const int total = 6;
        QJsonArray wishes;
        for (int i = (page - 1) * 10; i < qMin(total, page * 10); ++i) {
            wishes.append(QJsonObject{{"id", 200 + i}, {"title", QString("Wish %1").arg(i + 1)},
                {"content", "A template the demo designers wish for."}, {"type", "Template"},
                {"create_time", "2026-01-01"}, {"status", i % 2}, {"author", "Demo Designer"},
                {"avatar", base + "demo/avatar.png"}});
        }
        return Envelope(0, QJsonArray{QJsonObject{{"list", wishes}, {"total", total}}});
    });
    service.route("/sys/check_version", Envelope(0, QJsonObject{{"list", QJsonArray()}}));
}

} // namespace PluginTest
