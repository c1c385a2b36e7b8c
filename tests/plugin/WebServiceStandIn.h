// A loopback HTTPS stand-in of the web service and the object store for the plug-in tests (and the host tool's
// demo service): a certificate from a test CA made with the openssl command in a given folder, routes scripted
// per test, every request kept.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QSize>
#include <QSslCertificate>
#include <QString>

namespace PluginTest {

class WebServiceStandIn {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QByteArray extraHeaders;
        // Never answer: the request is read and the connection left open.
        bool silent = false;
        // Send the head at once, then the body one byte every trickleMs milliseconds (0: all at once).
        int trickleMs = 0;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct FormPart {
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Makes the CA and the server certificate in folder and listens on a free loopback port. The certificate
    // names 127.0.0.1 and localhost, or only the host name given.
    explicit WebServiceStandIn(const QString& folder, const QString& certificateHost = QString());
    ~WebServiceStandIn();

    // False, with the reason in error(), when the certificates could not be made or no port was free.
    bool listening() const;
    QString error() const;
    // "https://127.0.0.1:PORT/".
    QString baseUrl() const;
    quint16 port() const;
    QList<QSslCertificate> authority() const;

    // A path without a route answers 404; a path with a query and no route of its own takes the route of the
    // path without it.
    void route(const QByteArray& path, const Route& reply);
    // The reply to each request of path, made from the request.
    void route(const QByteArray& path, const std::function<Route(const Request&)>& reply);
    QList<Request> requests() const;
    int count(const QByteArray& path) const;
    // Connections accepted, whether or not they spoke TLS.
    int connections() const;

    static QList<FormPart> ParseMultipart(const Request& request);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// A PNG of one colour, as the stand-in serves images.
QByteArray PngBytes(const QColor& colour, const QSize& size);

} // namespace PluginTest
