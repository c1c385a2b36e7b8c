// The main window: opened by the host menu command, page switching, closing, and the update check.
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "PluginTestSupport.h"
#include "View/AboutDialog.h"
#include "View/DesignerAccountWidget.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/InitWidget.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"
#include "View/TemplateListView.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "core/corelog.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::BaseTemplateWidget;
using NQVideoEngine::Fennick::Fennick;
using NQVideoEngine::Fennick::GeneralEditSDKTemplateWidget;
using NQVideoEngine::Fennick::MainDialog;
using PluginTest::MessageBoxCatcher;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;
using PluginTest::UrlCatcher;

namespace {

// Answers every request with one fixed HTTP response and keeps the request lines.
class LoopbackService {
public:
    LoopbackService()
    {
        EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost));
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                auto* buffer = new QByteArray();
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (!buffer->contains("\r\n\r\n")) {
                        return;
                    }
                    requests.push_back(buffer->left(buffer->indexOf("\r\n")).toStdString());
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                  "Content-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    buffer->clear();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, [socket, buffer] {
                    socket->deleteLater();
                    delete buffer;
                });
            }
        });
    }
    QString address() const { return QString("http://127.0.0.1:%1/").arg(mServer.serverPort()); }

    QByteArray body;
    std::vector<std::string> requests;

private:
    QTcpServer mServer;
};

// An address on which nothing listens.
QString ClosedAddress()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1").arg(port);
}

bool RequestsDone(MainDialog* window)
{
    return window->findChildren<QNetworkAccessManager*>().isEmpty();
}

MainDialog* OpenWindow(FakeHost& host)
{
    A_Boolean handled = false;
    EXPECT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
    return Fennick::MainDialog();
}

// Runs body in a child with the plug-in started over the host and its main window opened.
void WithMainWindow(const std::function<void(FakeHost& host, MainDialog* window)>& body)
{
    RunInChild([&body](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        body(host, window);
    });
}

void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(MainWindow, MenuCommandOpensSignInPageAndSignInLandsOnTheStartPage)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        EXPECT_EQ(Fennick::MainDialog(), nullptr);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->centralWidget(), window->accountPage());
        EXPECT_EQ(window->menuBar(), window->mainMenu());
        EXPECT_EQ(window->mainMenu()->actions().size(), 1) << "signed out: Help only";

        QTest::mouseClick(window->accountPage()->signInButton(), Qt::LeftButton);
        EXPECT_EQ(window->centralWidget(), window->startPage());
        EXPECT_GT(window->mainMenu()->actions().size(), 1);
    });
}

TEST(MainWindow, KindsSwitchPagesDeletingTheOldPageButNeverTheStartPage)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        window->designerLoginFinished();
        QPointer<QWidget> startPage = window->startPage();
        QPointer<QWidget> accountPage = window->accountPage();

        emit window->startPage()->templateListView->initStickerTemplate();
        QPointer<BaseTemplateWidget> sticker = window->currentTemplateWidget();
        ASSERT_FALSE(sticker.isNull());
        EXPECT_EQ(window->centralWidget(), sticker.data());
        EXPECT_EQ(sticker->templateType(), 128);
        EXPECT_EQ(window->windowTitle(), "Sticker templates");

        emit window->mainMenu()->addEditSDKTemplateWidget(7);
        DeleteLater();
        EXPECT_TRUE(sticker.isNull()) << "the replaced page is deleted";
        EXPECT_EQ(window->currentTemplateWidget(), nullptr);
        QPointer<GeneralEditSDKTemplateWidget> module = window->currentEditSDKTemplateWidget();
        ASSERT_FALSE(module.isNull());
        EXPECT_EQ(module->templateType(), 7);
        EXPECT_EQ(window->windowTitle(), "Text Style");

        const struct {
            void (MainDialog::*open)();
            int type;
            const char* title;
        } kinds[] = {
            {&MainDialog::addNormalTemplateWidget2, 1, "Normal template"},
            {&MainDialog::addDynamicTemplateWidget, 2, "Dynamic template"},
            {&MainDialog::addFilterTemplateWidget, 4, "Filter templates"},
            {&MainDialog::addCameraTemplateWidget, 256, "Camera templates"},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.title);
            QPointer<QWidget> before = window->centralWidget();
            (window->*kind.open)();
            DeleteLater();
            EXPECT_TRUE(before.isNull());
            ASSERT_NE(window->currentTemplateWidget(), nullptr);
            EXPECT_EQ(window->currentTemplateWidget()->templateType(), kind.type);
            EXPECT_EQ(window->currentEditSDKTemplateWidget(), nullptr);
            EXPECT_EQ(window->windowTitle(), kind.title);
        }

        QPointer<QWidget> camera = window->centralWidget();
        window->showStartWindow();
        DeleteLater();
        EXPECT_TRUE(camera.isNull());
        EXPECT_EQ(window->centralWidget(), startPage.data());
        EXPECT_EQ(window->windowTitle(), "Camera templates") << "the title stays";
        window->addFilterTemplateWidget();
        window->showStartWindow();
        window->showStartWindow();
        window->designerLoginFinished();
        DeleteLater();
        EXPECT_FALSE(startPage.isNull());
        EXPECT_FALSE(accountPage.isNull());
        EXPECT_EQ(window->centralWidget(), startPage.data());
    });
}

TEST(MainWindow, ClosingAndRunningTheCommandAgainKeepsPageAndTitle)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        window->designerLoginFinished();
        window->addDynamicTemplateWidget();
        QPointer<QWidget> page = window->centralWidget();
        EXPECT_TRUE(window->close());
        DeleteLater();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(OpenWindow(host), window);
        DeleteLater();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(window->centralWidget(), page.data());
        EXPECT_EQ(window->windowTitle(), "Dynamic template");
    });
}

TEST(MainWindow, UpdateCheckOutcomesAreSilentAtStartAndShownWhenAsked)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        LoopbackService service;
        service.body = R"({"errno":0,"data":{"list":[{"version":"3.7.0","version_log":"a"},)"
                       R"({"version":"3.5.0"},{"version":"3.9.1","version_log":"b"}]}})";
        settings.set(MainDialog::kApiServerKey, service.address());
        MessageBoxCatcher boxes(QMessageBox::No);

        // The check at start names the later of two qualifying versions.
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty() && RequestsDone(window); }));
        ASSERT_EQ(service.requests.size(), 1u);
        EXPECT_EQ(service.requests[0], "GET /sys/check_version?name=zudezoda&version=3.6.4 HTTP/1.1");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Updated version");
        EXPECT_EQ(boxes.boxes()[0].text, "\nNew version detected\ncurrent version 3.6.4\nlatest version 3.9.1\n");
        EXPECT_EQ(boxes.boxes()[0].buttons, QStringList({"Go to update", "Update later"}));

        const QString closed = ClosedAddress();
        const struct {
            const char* name;
            QByteArray body;
            bool refused;
            const char* title;
            const char* text;
        } cases[] = {
            {"network error", "", true, "Point Box", "Network Connection Failure"},
            {"error code", R"({"errno":40001,"data":{"list":[{"version":"9.0.0","version_log":""}]}})", false,
                "Point Box", "Missing parameters"},
            {"empty list", R"({"errno":0,"data":{"list":[]}})", false, "Updated version",
                "Currently the latest version"},
            {"no version log", R"({"errno":0,"data":{"list":[{"version":"9.0.0"}]}})", false, "Updated version",
                "Currently the latest version"},
            {"not JSON", "<html>", false, "Updated version", "Currently the latest version"},
        };
        for (const auto& c : cases) {
            for (bool asked : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (asked ? ", asked" : ", silent"));
                settings.set(MainDialog::kApiServerKey, c.refused ? closed : service.address());
                service.body = c.body;
                boxes.clear();
                const size_t before = service.requests.size();
                window->checkUpdateVersion(asked);
                ASSERT_FALSE(RequestsDone(window));
                ASSERT_TRUE(ProcessEventsUntil([&] { return RequestsDone(window); }));
                QTest::qWait(50);
                EXPECT_EQ(service.requests.size(), before + (c.refused ? 0 : 1));
                if (!asked) {
                    EXPECT_TRUE(boxes.boxes().empty());
                    continue;
                }
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].title.toStdString(), c.title);
                EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.text);
            }
        }
    });
}

TEST(MainWindow, UpdateCheckSendsNothingWithoutAnHttpsOrLoopbackAddress)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        MessageBoxCatcher boxes;
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(RequestsDone(window)) << "no address by default: nothing at start";
        for (const char* address : {"", "http://example.com/", "ftp://127.0.0.1/", "not a url"}) {
            SCOPED_TRACE(address);
            settings.set(MainDialog::kApiServerKey, QString(address));
            window->checkUpdate();
            EXPECT_TRUE(RequestsDone(window));
        }
        QTest::qWait(20);
        EXPECT_TRUE(boxes.boxes().empty());
    });
}

TEST(MainWindow, GoToUpdateAndTheBannerOpenTheirConfiguredPages)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        settings.set(MainDialog::kUpdatePageEnKey, "https://updates.example/en");
        settings.set(MainDialog::kUpdatePageZhKey, "https://updates.example/zh");
        settings.set(MainDialog::kCommunitySiteKey, "https://community.example/");
        UrlCatcher urls;
        MessageBoxCatcher boxes(QMessageBox::Yes);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);

        QJsonObject reply{{"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"version", "4.0.0"},
                                                                {"version_log", ""}}}}}}};
        window->checkVersionFinishBack(reply, false);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        ASSERT_EQ(urls.urls().size(), 1u);
        const bool chinese = QLocale::system().language() == QLocale::Chinese;
        EXPECT_EQ(urls.urls()[0], QUrl(chinese ? "https://updates.example/zh" : "https://updates.example/en"));

        window->designerLoginFinished();
        emit window->startPage()->sig_showActivityUrl();
        ASSERT_EQ(urls.urls().size(), 2u);
        EXPECT_EQ(urls.urls()[1].toString(QUrl::FullyEncoded),
            "https://community.example/page/article_detail?id=219&hmsr=JX%20Zudezoda&hmpl=&hmcu=&hmkw=&hmci=");
    });
}

TEST(MainWindow, ToolBarMenuOffersLogoutOnlyWhenSignedInAndCancelKeepsEverything)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        EXPECT_EQ(window->createPopupMenu(), nullptr) << "signed out: no menu";

        window->designerLoginFinished();
        window->addFilterTemplateWidget();
        std::unique_ptr<QMenu> menu(window->createPopupMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().at(0)->text(), "Designer Logout");

        MessageBoxCatcher boxes(QMessageBox::Cancel);
        QWidget* page = window->centralWidget();
        menu->actions().at(0)->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Designer Logout");
        EXPECT_EQ(boxes.boxes()[0].text,
            "Are you sure you want to logout?\nYour current template will be cleared if logout!");
        EXPECT_EQ(window->centralWidget(), page);
        EXPECT_GT(window->mainMenu()->actions().size(), 1);

        boxes.setAnswer(QMessageBox::Ok);
        menu->actions().at(0)->trigger();
        EXPECT_EQ(window->centralWidget(), window->accountPage());
        EXPECT_EQ(window->accountPage()->state(), 1);
        EXPECT_EQ(window->mainMenu()->actions().size(), 1) << "signed out: Help only";
        EXPECT_EQ(window->createPopupMenu(), nullptr);
    });
}

TEST(MainWindow, AboutBoxShowsPluginAndEngineVersionsAndHighlightedLinks)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        settings.set(MainDialog::kMakerSiteKey, "https://maker.example/");
        NQVideoEngine::Fennick::AboutDialog about(nullptr);
        QStringList texts;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            texts << label->text();
        }
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.width(), 400);
        EXPECT_TRUE(texts.contains("3.6.4.release"));
        EXPECT_TRUE(texts.contains("Core SDK: " + QString::fromStdString(NQVideoEngine::Core::NQVersion())));
        EXPECT_TRUE(texts.contains("Company Name"));
        EXPECT_TRUE(texts.contains(
            "JX Website<a style='color: #2b88cd;' href=\"https://maker.example/\">https://maker.example/</a>"))
            << texts.join(" | ").toStdString();
    });
}

TEST(MainWindow, OpenStartWindowAsksOnlyWithALoadedComposition)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        window->designerLoginFinished();
        MessageBoxCatcher boxes(QMessageBox::Cancel);

        window->addNormalTemplateWidget2();
        window->showStartWindow();
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(window->centralWidget(), window->startPage());

        window->addNormalTemplateWidget2();
        QWidget* page = window->centralWidget();
        NQVideoEngine::Fennick::DOM* dom = NQVideoEngine::Fennick::DocumentModel::DOM();
        NQVideoEngine::Fennick::CompModel main(nullptr, dom, host.pica(), 1, nullptr);
        dom->setMainComp(&main);
        window->showStartWindow();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Unload template");
        EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to clear template and open start window?");
        EXPECT_EQ(window->centralWidget(), page) << "Cancel changes nothing";

        boxes.setAnswer(QMessageBox::Ok);
        window->showStartWindow();
        EXPECT_EQ(window->centralWidget(), window->startPage());
        dom->setMainComp(nullptr);
    });
}

TEST(PluginTestKit, ChildHasItsOwnTempFolderAndIdlePumpRunsOnePostedTaskPerCall)
{
    RunInChild([](const QString& folder) {
        EXPECT_EQ(QDir::tempPath(), QDir(folder).filePath("tmp"));
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        int ran = 0;
        Fennick::IdleQueue()->async([&ran] { ++ran; });
        Fennick::IdleQueue()->async([&ran] { ++ran; });
        PluginTest::PumpIdle(host, 1);
        EXPECT_EQ(ran, 1);
        PluginTest::PumpIdle(host, 2);
        EXPECT_EQ(ran, 2);
    });
}
