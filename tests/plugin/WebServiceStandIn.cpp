#include "WebServiceStandIn.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include "../support/Watchdog.h"

namespace PluginTest {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QByteArray, QByteArray> ParseHeaders(const QList<QByteArray>& lines)
{
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0) {
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
    }
    return headers;
}

const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

struct WebServiceStandIn::Impl : public QTcpServer {
    QSslCertificate certificate;
    QSslKey key;
    QList<QSslCertificate> ca;
    QMap<QByteArray, std::function<Route(const Request&)>> routes;
    QList<Request> requests;
    int connections = 0;
    QString error;

    void incomingConnection(qintptr descriptor) override
    {
        ++connections;
        QSslSocket* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            serve(socket, *buffer);
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
            [socket](const QList<QSslError>&) { socket->ignoreSslErrors(); });
        socket->startServerEncryption();
    }

    // Answers every whole request in buffer.
    void serve(QSslSocket* socket, QByteArray& buffer)
    {
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            QList<QByteArray> lines = buffer.left(end).split('\n');
            for (QByteArray& line : lines) {
                line = line.trimmed();
            }
            const QList<QByteArray> first = lines.takeFirst().split(' ');
            Request request;
            request.method = first.value(0);
            request.path = first.value(1);
            request.headers = ParseHeaders(lines);
            const int length = request.headers.value("content-length", "0").toInt();
            if (buffer.size() < end + 4 + length) {
                return;
            }
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            requests.append(request);

            Route reply;
            reply.status = 404;
            reply.body = "no route";
            reply.contentType = "text/plain";
            const QByteArray bare = request.path.left(request.path.indexOf('?'));
            if (routes.contains(request.path)) {
                reply = routes.value(request.path)(request);
            } else if (routes.contains(bare)) {
                reply = routes.value(bare)(request);
            }
            if (reply.silent) {
                continue;
            }
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + Reason(reply.status)
                + "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: "
                + QByteArray::number(reply.body.size()) + "\r\n" + reply.extraHeaders + "\r\n" + reply.body;
            if (reply.trickleMs > 0) {
                const int head = answer.size() - reply.body.size();
                socket->write(answer.left(head));
                trickle(socket, reply.body, reply.trickleMs);
            } else {
                socket->write(answer);
            }
        }
    }

    // Writes bytes one a tick until they are sent or the socket is gone.
    static void trickle(QSslSocket* socket, const QByteArray& answer, int ms)
    {
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, answer, sent]() {
            if (*sent >= answer.size() || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            socket->write(answer.mid((*sent)++, 1));
        });
        timer->start(ms);
    }
};

WebServiceStandIn::WebServiceStandIn(const QString& folder, const QString& certificateHost)
    : mImpl(new Impl)
{
    const QString names = certificateHost.isEmpty() ? QStringLiteral("IP:127.0.0.1,DNS:localhost")
                                                    : QStringLiteral("DNS:") + certificateHost;
    const QString common = certificateHost.isEmpty() ? QStringLiteral("127.0.0.1") : certificateHost;
    const QString script = "cd '" + folder
        + "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.crt "
          "-days 2 -subj /CN=StandInTestCA >/dev/null 2>&1 && "
          "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
          "-subj /CN="
        + common + " >/dev/null 2>&1 && printf 'subjectAltName=" + names
        + "\\n' > server.ext && "
          "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 "
          "-extfile server.ext >/dev/null 2>&1 && chmod 600 ca.key server.key && echo ok";
    QProcess openssl;
    openssl.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    openssl.waitForFinished(nqtest::waitLimitMilliseconds());
    if (!openssl.readAllStandardOutput().contains("ok")) {
        mImpl->error = QStringLiteral("openssl could not make the test certificates");
        return;
    }
    mImpl->ca = QSslCertificate::fromData(ReadAll(folder + "/ca.crt"), QSsl::Pem);
    mImpl->certificate = QSslCertificate(ReadAll(folder + "/server.crt"), QSsl::Pem);
    mImpl->key = QSslKey(ReadAll(folder + "/server.key"), QSsl::Ec, QSsl::Pem);
    if (mImpl->certificate.isNull() || mImpl->key.isNull()) {
        mImpl->error = QStringLiteral("the test certificate or key does not load");
        return;
    }
    if (!mImpl->listen(QHostAddress::LocalHost, 0)) {
        mImpl->error = QStringLiteral("no loopback port: ") + mImpl->errorString();
    }
}

WebServiceStandIn::~WebServiceStandIn() = default;

QByteArray PngBytes(const QColor& colour, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool WebServiceStandIn::listening() const
{
    return mImpl->isListening();
}

QString WebServiceStandIn::error() const
{
    return mImpl->error;
}

QString WebServiceStandIn::baseUrl() const
{
    return QString("https://127.0.0.1:%1/").arg(port());
}

quint16 WebServiceStandIn::port() const
{
    return mImpl->serverPort();
}

QList<QSslCertificate> WebServiceStandIn::authority() const
{
    return mImpl->ca;
}

void WebServiceStandIn::route(const QByteArray& path, const Route& reply)
{
    mImpl->routes.insert(path, [reply](const Request&) { return reply; });
}

void WebServiceStandIn::route(const QByteArray& path, const std::function<Route(const Request&)>& reply)
{
    mImpl->routes.insert(path, reply);
}

QList<WebServiceStandIn::Request> WebServiceStandIn::requests() const
{
    return mImpl->requests;
}

int WebServiceStandIn::count(const QByteArray& path) const
{
    int n = 0;
    for (const Request& request : mImpl->requests) {
        n += request.path == path ? 1 : 0;
    }
    return n;
}

int WebServiceStandIn::connections() const
{
    return mImpl->connections;
}

QList<WebServiceStandIn::FormPart> WebServiceStandIn::ParseMultipart(const Request& request)
{
    QList<FormPart> parts;
    const QByteArray type = request.headers.value("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0) {
        return parts;
    }
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    int pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (request.body.mid(pos, 2) == "--") {
            break;
        }
        pos += 2; // CRLF
        const int next = request.body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) {
            break;
        }
        const QByteArray chunk = request.body.mid(pos, next - pos);
        const int split = chunk.indexOf("\r\n\r\n");
        FormPart part;
        QList<QByteArray> lines = chunk.left(split).split('\n');
        part.headers = ParseHeaders(lines);
        part.body = chunk.mid(split + 4);
        parts.append(part);
        pos = next + 2;
    }
    return parts;
}

} // namespace PluginTest
