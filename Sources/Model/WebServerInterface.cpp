/*
 * Runs a WebSocket server on the loopback address and keeps one client, the latest whose URL
 * carried the session token. Text from that client goes to the debug log, while text emitted
 * through commandFinished is sent back to it. The slots share mClient, which is null while nobody
 * is connected, and a socket that is dropped is freed through deleteLater because its own signals
 * may still be running.
 */
#include "Model/WebServerInterface.h"

#include <QDebug>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include "Model/GlobalSettingModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString RandomToken()
{
    // 16 bytes from the system generator become 32 hex digits, which need no escaping in a URL
    // query.
    QByteArray bytes(16, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    }
    return QString::fromLatin1(bytes.toHex());
}

// Compares without stopping at the first difference.
bool SameToken(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Two empty tokens do not match, so a URL without the token item is refused even if the server
    // was made with an empty token.
    if (x.size() != y.size() || x.isEmpty()) {
        return false;
    }
    unsigned char diff = 0;
    for (int i = 0; i < x.size(); ++i) {
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    }
    return diff == 0;
}

} // namespace

WebServerInterface* WebServerInterface::shared()
{
    static WebServerInterface* server = nullptr;
    // The setting is read again on each call until a server exists; after that the same server is
    // returned even if the setting is switched off.
    if (server == nullptr && GlobalSettingModel::BoolValue("commandServer/enabled", false)) {
        server = new WebServerInterface(6353, RandomToken());
    }
    return server;
}

WebServerInterface::WebServerInterface(quint16 port, const QString& token)
    : mServer(new QWebSocketServer(QStringLiteral("RU Vorevuro Revizaz Edevez"), QWebSocketServer::NonSecureMode, this))
    , mToken(token)
{
    // If the port is taken, the object still exists but isListening is false and no client ever
    // arrives.
    if (mServer->listen(QHostAddress::LocalHost, port)) {
        connect(mServer, &QWebSocketServer::newConnection, this, &WebServerInterface::onNewConnection);
    }
    connect(this, &WebServerInterface::commandFinished, this, &WebServerInterface::handleCommandFinished);
}

WebServerInterface::~WebServerInterface()
{
    mServer->close();
    // The socket is a child of the server, so it is deleted while the server still exists; mServer
    // itself goes later as a child of this object.
    delete mClient;
}

bool WebServerInterface::isListening() const
{
    return mServer->isListening();
}

quint16 WebServerInterface::serverPort() const
{
    return mServer->serverPort();
}

void WebServerInterface::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (mServer->hasPendingConnections()) {
        QWebSocket* socket = mServer->nextPendingConnection();
        if (!SameToken(QUrlQuery(socket->requestUrl()).queryItemValue("token"), mToken)) {
            qWarning() << "Refused a command client without the session token";
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("token required"));
            socket->deleteLater();
            continue;
        }
        // A newer client with the right token replaces the present one; a refused client never
        // gets this far and leaves it connected.
        if (mClient != nullptr) {
            mClient->deleteLater();
        }
        mClient = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, &WebServerInterface::processTextMessage);
        connect(socket, &QWebSocket::disconnected, this, &WebServerInterface::socketDisconnected);
    }
}

void WebServerInterface::processTextMessage(const QString& message)
{
    qDebug().noquote() << "got socket msg:" + message;
}

void WebServerInterface::handleCommandFinished(const QString& message)
{
    // With no connected client the message is dropped, not queued.
    if (mClient != nullptr && mClient->state() == QAbstractSocket::ConnectedState) {
        qDebug().noquote() << "return msg:" + message;
        mClient->sendTextMessage(message);
    }
}

void WebServerInterface::socketDisconnected()
{
    // A replaced socket may report its disconnect after mClient already points to its successor,
    // so only the current client is cleared.
    if (sender() == mClient) {
        mClient->deleteLater();
        mClient = nullptr;
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
