// A local WebSocket channel for commands from outside the host. Off unless the setting
// "commandServer/enabled" is true; listens on loopback only and accepts one client at a time, which must
// give the session token as the "token" query item of its URL.
#pragma once

#include <QObject>
#include <QString>

class QWebSocket;
class QWebSocketServer;

namespace NQVideoEngine {
namespace Fennick {

class WebServerInterface : public QObject {
    Q_OBJECT
public:
    // The process's server on port 6353 with a random session token, made on the first call; null while the
    // setting is off.
    static WebServerInterface* shared();

    WebServerInterface(quint16 port, const QString& token);
    ~WebServerInterface() override;

    bool isListening() const;
    quint16 serverPort() const;
    QString token() const { return mToken; }

signals:
    void commandFinished(const QString& message);

private slots:
    void onNewConnection();
    void processTextMessage(const QString& message);
    void socketDisconnected();
    void handleCommandFinished(const QString& message);

private:
    QWebSocket* mClient = nullptr;
    QWebSocketServer* mServer;
    QString mToken;
};

} // namespace Fennick
} // namespace NQVideoEngine
