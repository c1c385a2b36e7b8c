// The local command server: off by default, loopback only, the session token, one client at a time.
#include <memory>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "Model/WebServerInterface.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"

using NQVideoEngine::Fennick::GlobalSettingModel;
using NQVideoEngine::Fennick::WebServerInterface;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;

namespace {

// Runs a WebSocket command server and its clients inside one event loop and watches both ends.
// Each test works in a child process, so stored settings, the shared server and the captured log
// lines start fresh. A fixture opens the server, clients connect with or without the token, and
// the test emits commandFinished itself to play the part of a finished command. Nothing moves
// until events are processed, so the checks on clients follow a ProcessEventsUntil wait.
QStringList gDebugLines;

// Keeps the bare text of each Qt message and drops its type and context; while installed, it
// replaces the normal output.
void Capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gDebugLines.append(message);
}

struct ServerFixture {
    // Members are initialised in declaration order, so the application exists before the server,
    // whose sockets need it.
    QApplication* app = PluginTest::MakeApplication();
    // The tests read the port back through serverPort() instead of assuming a number.
    WebServerInterface server{0, "s3ss10n"};

    QUrl url(const QString& query) const
    {
        return QUrl(QString("ws://127.0.0.1:%1/%2").arg(server.serverPort()).arg(query));
    }
};

// A client that records what it receives and whether it is connected.
struct Client {
    QWebSocket socket;
    QStringList received;
    // Set once by the disconnected signal and not reset, which tells a connection that has ended
    // from one that has not opened yet.
    bool closed = false;

    explicit Client(const QUrl& url)
    {
        // Both handlers are attached before open(), so no early signal is lost; they capture this,
        // so a Client must stay at its address.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) { received.append(m); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this]() { closed = true; });
        socket.open(url);
    }
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
};

} // namespace

TEST(PluginCommandServer, OffByDefaultOneServerWhenOn)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        EXPECT_EQ(WebServerInterface::shared(), nullptr) << "the default is off";
        EXPECT_FALSE(GlobalSettingModel::HasValue("commandServer/enabled")) << "reading the switch stores nothing";
        // The first call to shared() returned null, and the same process must now get a server, so
        // the switch is read again rather than remembered as off.
        GlobalSettingModel::SetValue("commandServer/enabled", true);
        WebServerInterface* server = WebServerInterface::shared();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(WebServerInterface::shared(), server);
        EXPECT_EQ(server->token().size(), 32);
    });
}

TEST(PluginCommandServer, ListensOnLoopbackOnly)
{
    RunInChild([](const QString&) {
        ServerFixture fixture;
        // Without this check, a server that failed to start would also refuse the outside
        // connection and the test would pass for the wrong reason.
        ASSERT_TRUE(fixture.server.isListening());
        QHostAddress outside;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
                outside = address;
            }
        }
        if (outside.isNull()) {
            GTEST_SKIP() << "no non-loopback address on this machine";
        }
        QTcpSocket socket;
        socket.connectToHost(outside, fixture.server.serverPort());
        EXPECT_FALSE(socket.waitForConnected(2000)) << outside.toString().toStdString();
    });
}

TEST(PluginCommandServer, ClientWithoutTheTokenIsRefused)
{
    // The fourth case is the right token short of its last character, so a comparison that accepts
    // a prefix would fail here.
    const struct {
        const char* query;
        bool accepted;
    } cases[] = {
        {"", false}, {"?token=", false}, {"?token=wrong", false}, {"?token=s3ss10", false}, {"?token=s3ss10n", true}};
    for (const auto& c : cases) {
        RunInChild([&c](const QString&) {
            ServerFixture fixture;
            Client client(fixture.url(c.query));
            ProcessEventsUntil([&]() { return client.connected() || client.closed; });
            // The condition is never true, so this just runs events for 200 ms, leaving time for a
            // close to arrive after the handshake.
            ProcessEventsUntil([]() { return false; }, 200);
            emit fixture.server.commandFinished("done");
            // An accepted client hears the command however long it takes; a refused one is closed and hears nothing.
            ProcessEventsUntil([&]() { return !client.received.isEmpty() || !client.connected(); });
            EXPECT_EQ(client.connected(), c.accepted) << c.query;
            EXPECT_EQ(client.received, c.accepted ? QStringList{"done"} : QStringList{}) << c.query;
        });
    }
}

TEST(PluginCommandServer, SecondClientReplacesTheFirst)
{
    RunInChild([](const QString&) {
        ServerFixture fixture;
        qInstallMessageHandler(Capture);
        emit fixture.server.commandFinished("nobody");
        auto first = std::make_unique<Client>(fixture.url("?token=s3ss10n"));
        ASSERT_TRUE(ProcessEventsUntil([&]() { return first->connected(); }));
        // The client can report a connection before the server has handled it; the pause lets the
        // first one be registered before the second arrives.
        ProcessEventsUntil([]() { return false; }, 100);
        Client second(fixture.url("?token=s3ss10n"));
        ASSERT_TRUE(ProcessEventsUntil([&]() { return second.connected() && first->closed; }));
        second.socket.sendTextMessage("hello");
        ASSERT_TRUE(ProcessEventsUntil([]() { return gDebugLines.contains("got socket msg:hello"); }));
        emit fixture.server.commandFinished("result");
        ASSERT_TRUE(ProcessEventsUntil([&]() { return !second.received.isEmpty(); }));
        qInstallMessageHandler(nullptr);
        EXPECT_EQ(second.received, QStringList{"result"});
        EXPECT_TRUE(first->received.isEmpty());
        EXPECT_FALSE(gDebugLines.contains("return msg:nobody"));
        EXPECT_TRUE(gDebugLines.contains("return msg:result"));
    });
}
