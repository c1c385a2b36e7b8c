// The main window: opened by the host menu command, page switching, closing, and the update check.
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DesignerModel.h"
#include "Model/DocumentModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AboutDialog.h"
#include "View/AccountBanner.h"
#include "View/AssetExplorer.h"
#include "View/AssetTables.h"
#include "View/CustomizeWidget.h"
#include "View/DesignerAccountWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/InitWidget.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"
#include "View/TemplateListView.h"
#include "View/TemplateSDK/AssetTemplateWidget.h"
#include "View/TemplateSDK/BaseTemplateWidget.h"
#include "WebServiceStandIn.h"
#include "core/corelog.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::BaseTemplateWidget;
using NQVideoEngine::Fennick::DesignerAccountWidget;
using NQVideoEngine::Fennick::DesignerLoginWidget;
using NQVideoEngine::Fennick::DesignerModel;
using NQVideoEngine::Fennick::Fennick;
using NQVideoEngine::Fennick::GeneralEditSDKTemplateWidget;
using NQVideoEngine::Fennick::MainDialog;
using NQVideoEngine::Fennick::NetworkUtils;
using PluginTest::FakeKeyring;
using PluginTest::MessageBoxCatcher;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::SettingsSandbox;
using PluginTest::UrlCatcher;
using PluginTest::WebServiceStandIn;

namespace {

// The stand-in as the trusted web service of the settings.
struct TrustedService {
    explicit TrustedService(const QString& temp)
        : stand(temp)
    {
        NetworkUtils::setTrustedCertificates(stand.authority());
        settings.set("web/serviceAddress", stand.baseUrl());
    }
    // Can be called again between checks to change what the next one receives.
    void answerUpdate(int status, const QByteArray& body)
    {
        WebServiceStandIn::Route route;
        route.status = status;
        route.body = body;
        stand.route(kUpdatePath, route);
    }
    // The query is part of the route and of the path the tests compare. The version 3.6.4 also
    // stands in the expected update message and in the about box text, so a new plug-in version
    // has to be entered in all three places.
    static constexpr const char* kUpdatePath = "/sys/check_version?name=zudezoda&version=3.6.4";
    WebServiceStandIn stand;
    SettingsSandbox settings;
};

// Looks at the pending update checks alone. The sign-in and list tests wait for a page change or
// for a request count instead.
bool RequestsDone(MainDialog* window)
{
    return window->updateChecksPending() == 0;
}

// Runs the first menu command the plug-in registered, so the plug-in must be loaded before this.
// The window is null until the command has run once, and a later run returns the same window
// again.
MainDialog* OpenWindow(FakeHost& host)
{
    A_Boolean handled = false;
    EXPECT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
    return Fennick::MainDialog();
}

// Runs body in a child with the plug-in started over the host and its main window opened.
void WithMainWindow(const std::function<void(FakeHost& host, MainDialog* window)>& body)
{
    // No service address is set here, so the check at start sends nothing. Tests that need the web
    // service or their own settings call RunInChild themselves and prepare those before opening
    // the window.
    RunInChild([&body](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        MainDialog* window = OpenWindow(host);
        // A fatal assertion leaves just this lambda, which is enough to keep body from running
        // with a null window.
        ASSERT_NE(window, nullptr);
        body(host, window);
    });
}

// Runs the deletions that deleteLater() has posted. They would otherwise wait for control to
// return to an event loop, and a test that looks at a QPointer straight after a page switch would
// still find the old page alive.
void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Follows a whole sign-in: the command opens the account page, the form sends the login, the two
// answers fill in the token and the name, and the window moves to the start page with a fuller
// menu.
TEST(MainWindow, MenuCommandOpensSignInPageAndSignInLandsOnTheStartPage)
{
    RunInChild([](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        // The keyring is a local that DesignerModel holds by pointer, so it is installed before
        // the window opens and taken out again with null before this scope ends.
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        TrustedService service(temp);
        // An empty version list keeps the check at start silent, so no message box gets in the way
        // of the sign-in.
        service.answerUpdate(200, R"({"errno":0,"data":{"list":[]}})");
        WebServiceStandIn::Route login;
        // This token is what must end up in the keyring. The name in the banner comes from the
        // second answer, so both requests have to succeed for the test to pass.
        login.body = R"({"errno":0,"data":{"token":"tok-3"}})";
        service.stand.route("/web/user/login", login);
        WebServiceStandIn::Route info;
        info.body = R"({"errno":0,"data":{"info":{"user_name":"Ana"}}})";
        service.stand.route("/web/user/login_info", info);
        // Loading the plug-in alone creates no window; the menu command does.
        EXPECT_EQ(Fennick::MainDialog(), nullptr);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->centralWidget(), window->accountPage());
        EXPECT_EQ(window->menuBar(), window->mainMenu());
        EXPECT_EQ(window->mainMenu()->actions().size(), 1) << "signed out: Help only";
        ASSERT_NE(window->banner(), nullptr);
        EXPECT_EQ(window->toolBarArea(window->banner()), Qt::TopToolBarArea);
        EXPECT_EQ(window->banner()->nameLabel()->text(), "Please Login");

        auto* form = qobject_cast<DesignerLoginWidget*>(window->accountPage()->currentPage());
        ASSERT_NE(form, nullptr);
        form->accountField()->setText("ana@example.com");
        form->passwordField()->setText("pw");
        form->sendLogin();
        // The login is answered through the event loop, so the page change has to be waited for.
        // The checks below rely on it having happened.
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->centralWidget() == window->startPage(); }));
        EXPECT_GT(window->mainMenu()->actions().size(), 1);
        EXPECT_EQ(window->banner()->nameLabel()->text(), "Ana");
        EXPECT_EQ(keyring.stored, "tok-3") << "the credentials are stored";
        QString email;
        QString password;
        // The stored data is read back through the out parameters, which shows that the e-mail was
        // kept along with the token.
        EXPECT_TRUE(DesignerModel::LoadDesignerData(email, password));
        EXPECT_EQ(email, "ana@example.com");
        DesignerModel::SetKeyring(nullptr);
    });
}

TEST(MainWindow, KindsSwitchPagesDeletingTheOldPageButNeverTheStartPage)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        // Called directly, this stands for a finished sign-in: it brings up the start page without
        // a web request.
        window->designerLoginFinished();
        // A QPointer turns null when its widget is destroyed, so the test can tell a deleted page
        // from a kept one without touching freed memory.
        QPointer<QWidget> startPage = window->startPage();
        QPointer<QWidget> accountPage = window->accountPage();

        // Emitting the signal of the list inside the start page tests its connection to the window
        // as well as the page switch. The menu signal further down does the same for module pages.
        emit window->startPage()->templateListView->initStickerTemplate();
        QPointer<BaseTemplateWidget> sticker = window->currentTemplateWidget();
        ASSERT_FALSE(sticker.isNull());
        EXPECT_EQ(window->centralWidget(), sticker.data());
        EXPECT_EQ(sticker->templateType(), 128);
        EXPECT_EQ(window->windowTitle(), "Sticker templates");

        emit window->mainMenu()->addEditSDKTemplateWidget(7);
        DeleteLater();
        EXPECT_TRUE(sticker.isNull()) << "the replaced page is deleted";
        // A template page and a module page exclude each other: while one is shown, the getter for
        // the other returns null. The loop below checks the opposite direction.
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
            // Taken before the switch, this is the page that must go. In the first pass it is the
            // module page, and in later passes the template page opened by the pass before, so
            // both kinds are seen being replaced.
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
        // The start page is left once more, then asked for twice and once again through the
        // sign-in. The repeated requests meet a start page that is already shown, which must not
        // be treated as an old page and deleted.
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

TEST(MainWindow, EveryNewPageStartsFromAnEmptyDocumentAndExportCurrentTemplateReachesThePageShown)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        window->designerLoginFinished();
        using NQVideoEngine::Fennick::AssetModel;
        using NQVideoEngine::Fennick::AssetsBin;
        // Returns the number of assets after adding one, so a result of 1 also proves that the
        // document was empty before. The bin is asked for on every call instead of being kept
        // across page switches.
        auto addAsset = [] {
            AssetsBin* bin = NQVideoEngine::Fennick::DocumentModel::AssetsBin();
            bin->insertAsset(new AssetModel(bin, AssetModel::kTypeSolid, 9, "left", "#f00", "Left", "#f00"));
            return bin->assets(false).size();
        };
        // The order matters, since each entry starts from the page the one before it left open.
        // The sticker page comes third so that the fourth entry has a template page to leave.
        const struct {
            const char* name;
            std::function<void()> open;
        } pages[] = {
            {"a module page from the start page", [window] { window->addEditSDKTemplateWidget(7); }},
            {"a module page from a module page", [window] { window->addEditSDKTemplateWidget(3); }},
            {"a template page", [window] { window->addStickerTemplateWidget(); }},
            {"a module page from a template page", [window] { window->addEditSDKTemplateWidget(2); }},
        };
        for (const auto& page : pages) {
            SCOPED_TRACE(page.name);
            ASSERT_EQ(addAsset(), 1u) << "the document holds what the last page loaded";
            // The page left behind is reset after the document is cleared: its explorer lists nothing freed.
            QPointer<NQVideoEngine::Fennick::AssetTemplateWidget> left
                = qobject_cast<NQVideoEngine::Fennick::AssetTemplateWidget*>(window->currentTemplateWidget());
            page.open();
            EXPECT_TRUE(NQVideoEngine::Fennick::DocumentModel::AssetsBin()->assets(false).empty());
            // Null in the first three passes, where no template page is being left. The table has
            // to be looked at before DeleteLater() below, while the replaced page still exists and
            // could still show rows of assets that are gone.
            if (left) {
                auto* table = left->assetExplorer->findChild<NQVideoEngine::Fennick::AssetTableWidget*>();
                ASSERT_NE(table, nullptr);
                EXPECT_EQ(table->rowCount(), 0);
            }
            DeleteLater();
        }

        // The module page is shown: its export runs (and is answered by the scan of an empty document).
        int moduleExports = 0;
        // The export can end in two ways, as an invalid document or as finished. Both signals
        // raise the same counter, because the test asks that one outcome arrives and not which
        // one.
        QObject::connect(window->currentEditSDKTemplateWidget(),
            &GeneralEditSDKTemplateWidget::notifyEditSDKDOMInvalidWhenExport, [&] { ++moduleExports; });
        QObject::connect(window->currentEditSDKTemplateWidget(), &GeneralEditSDKTemplateWidget::exportDocumentFinished,
            [&](bool) { ++moduleExports; });
        MessageBoxCatcher boxes;
        QTimer closer;
        // A modal dialog opened by the export would hold the test in its own event loop. The timer
        // keeps firing inside that loop and rejects the dialog.
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(20);
        window->exportCurrentTemplate(QDir::tempPath(), 1);
        // Export work may be queued for the host's idle calls, so these are pumped before
        // counting. A count of 0 means the page was not reached, and 2 means the end was reported
        // twice.
        PluginTest::PumpIdle(host, 2);
        EXPECT_EQ(moduleExports, 1);
    });
}

// Closing must hide the window and not destroy it, so that the next run of the command shows the
// same window with its page and title.
TEST(MainWindow, ClosingAndRunningTheCommandAgainKeepsPageAndTitle)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        window->designerLoginFinished();
        window->addDynamicTemplateWidget();
        QPointer<QWidget> page = window->centralWidget();
        EXPECT_TRUE(window->close());
        // Pending deletions are run after the close and again after the reopening, so a page that
        // was merely scheduled for deletion cannot pass as kept.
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
    RunInChild([](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        TrustedService service(temp);
        // With 3.6.4 installed, 3.7.0 and 3.9.1 qualify. 3.5.0 is older and also has no version
        // log. The newest entry comes last, so stopping at the first match would name 3.7.0 and
        // fail.
        service.answerUpdate(200,
            R"({"errno":0,"data":{"list":[{"version":"3.7.0","version_log":"a"},)"
            R"({"version":"3.5.0"},{"version":"3.9.1","version_log":"b"}]}})");
        // Must exist before the window opens, because the check at start already raises a box. The
        // answer No declines the update.
        MessageBoxCatcher boxes(QMessageBox::No);

        // The check at start names the later of two qualifying versions.
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        // Waits for the box and for the pending count to reach zero, so the loop below starts with
        // no check in flight.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty() && RequestsDone(window); }));
        ASSERT_EQ(service.stand.requests().size(), 1);
        EXPECT_EQ(service.stand.requests()[0].method, "GET");
        EXPECT_EQ(service.stand.requests()[0].path, TrustedService::kUpdatePath);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Updated version");
        EXPECT_EQ(boxes.boxes()[0].text, "\nNew version detected\ncurrent version 3.6.4\nlatest version 3.9.1\n");
        EXPECT_EQ(boxes.boxes()[0].buttons, QStringList({"Go to update", "Update later"}));

        // Two cases offer 9.0.0 and still must not announce it: an error code takes precedence
        // over the list, and an entry without a version log does not qualify. A body that is not
        // JSON counts as no newer version, while status 500 is reported as a connection failure.
        const struct {
            const char* name;
            int status;
            QByteArray body;
            const char* title;
            const char* text;
        } cases[] = {
            {"network error", 500, "", "Point Box", "Network Connection Failure"},
            {"error code", 200, R"({"errno":40001,"data":{"list":[{"version":"9.0.0","version_log":""}]}})",
                "Point Box", "Missing parameters"},
            {"empty list", 200, R"({"errno":0,"data":{"list":[]}})", "Updated version", "Currently the latest version"},
            {"no version log", 200, R"({"errno":0,"data":{"list":[{"version":"9.0.0"}]}})", "Updated version",
                "Currently the latest version"},
            {"not JSON", 200, "<html>", "Updated version", "Currently the latest version"},
        };
        for (const auto& c : cases) {
            for (bool asked : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (asked ? ", asked" : ", silent"));
                service.answerUpdate(c.status, c.body);
                boxes.clear();
                const int before = service.stand.requests().size();
                window->checkUpdateVersion(asked);
                // The check has to be counted as pending by the time the call returns. Otherwise
                // the wait on the next line would end at once, before an answer came.
                ASSERT_FALSE(RequestsDone(window));
                ASSERT_TRUE(ProcessEventsUntil([&] { return RequestsDone(window); }));
                // Leaves time for a late box or a second request to appear, which the checks below
                // would otherwise miss.
                QTest::qWait(50);
                EXPECT_EQ(service.stand.requests().size(), before + 1);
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

// Refused addresses are handled inside the call itself: nothing becomes pending, the check at
// start says nothing, and the check the user asked for names the setting to fill in.
TEST(MainWindow, UpdateCheckSendsNothingWithoutAnHttpsServiceAddressAndSaysSoWhenAsked)
{
    RunInChild([](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        WebServiceStandIn service(temp);
        MessageBoxCatcher boxes;
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(RequestsDone(window)) << "no address by default: nothing at start";
        const QString plainLoopback = QString("http://127.0.0.1:%1/").arg(service.port());
        settings.set("web/apiServer", service.baseUrl());
        for (const QString& address : {QString(), plainLoopback, QString("http://example.com/"),
                 QString("ftp://127.0.0.1/"), QString("not a url")}) {
            SCOPED_TRACE(address.toStdString());
            settings.set("web/serviceAddress", address);
            boxes.clear();
            // The silent check and the requested one run one after the other on the same catcher,
            // so the single box expected below has to come from the second.
            window->checkUpdateVersion(false);
            EXPECT_TRUE(boxes.boxes().empty()) << "the check at start stays silent";
            window->checkUpdate();
            EXPECT_TRUE(RequestsDone(window));
            ASSERT_EQ(boxes.boxes().size(), 1u) << "the user asked";
            EXPECT_TRUE(boxes.boxes()[0].text.contains("\"web/serviceAddress\""))
                << boxes.boxes()[0].text.toStdString();
        }
        // A connection would arrive through the event loop, so the count of zero means something
        // only after some waiting.
        QTest::qWait(50);
        EXPECT_EQ(service.connections(), 0) << "neither plain http nor the old setting is used";
    });
}

TEST(MainWindow, GoToUpdateAndTheBannerOpenTheirConfiguredPages)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        // The three addresses are set before the window opens. The update page has one per
        // language, while the community address is a base to which the article's path and query
        // are added.
        settings.set(MainDialog::kUpdatePageEnKey, "https://updates.example/en");
        settings.set(MainDialog::kUpdatePageZhKey, "https://updates.example/zh");
        settings.set(MainDialog::kCommunitySiteKey, "https://community.example/");
        UrlCatcher urls;
        // Yes stands for the "Go to update" button, so catching the box leads on to opening the
        // page.
        MessageBoxCatcher boxes(QMessageBox::Yes);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);

        // Built in the shape of a service answer and handed straight to the handler, so this test
        // needs no web service. 4.0.0 is newer than 3.6.4 and the entry has a version log, so it
        // is announced.
        QJsonObject reply{
            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"version", "4.0.0"}, {"version_log", ""}}}}}}};
        window->checkVersionFinishBack(reply, false);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        ASSERT_EQ(urls.urls().size(), 1u);
        // The expected page depends on the system language, so the test picks it the same way and
        // passes on machines of either language.
        const bool chinese = QLocale::system().language() == QLocale::Chinese;
        EXPECT_EQ(urls.urls()[0], QUrl(chinese ? "https://updates.example/zh" : "https://updates.example/en"));

        window->designerLoginFinished();
        emit window->startPage()->sig_showActivityUrl();
        ASSERT_EQ(urls.urls().size(), 2u);
        // Compared in fully encoded form, so the space in the hmsr value has to appear as %20.
        EXPECT_EQ(urls.urls()[1].toString(QUrl::FullyEncoded),
            "https://community.example/page/article_detail?id=219&hmsr=JX%20Zudezoda&hmpl=&hmcu=&hmkw=&hmci=");
        emit window->banner()->giftLabel()->clicked();
        ASSERT_EQ(urls.urls().size(), 3u) << "the designer banner's gift opens the same page";
        EXPECT_EQ(urls.urls()[2], urls.urls()[1]);
    });
}

TEST(MainWindow, EntriesWithoutAWebAddressSaySoInsteadOfDoingNothing)
{
    RunInChild([](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        // All the address keys are cleared first, so the result does not depend on defaults.
        for (const char* key : {MainDialog::kCommunitySiteKey, MainDialog::kMakerSiteKey, MainDialog::kUpdatePageEnKey,
                 MainDialog::kUpdatePageZhKey, GeneralEditSDKTemplateWidget::kTutorialSiteEnKey,
                 GeneralEditSDKTemplateWidget::kTutorialSiteZhKey})
            settings.set(key, QString());
        UrlCatcher urls;
        MessageBoxCatcher boxes(QMessageBox::Yes);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        window->designerLoginFinished();
        window->addEditSDKTemplateWidget(GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes().front());
        GeneralEditSDKTemplateWidget* module = window->currentEditSDKTemplateWidget();
        ASSERT_NE(module, nullptr);
        const bool chinese = Fennick::IsChinese();
        // The update case captures this by reference, so it has to stay in scope until the loop
        // over the cases is done.
        const QJsonObject newer{
            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"version", "4.0.0"}, {"version_log", ""}}}}}}};
        // Each case pairs an action with the setting its message must name. For the update page
        // and the tutorial the key depends on the language, so it is chosen with the plug-in's own
        // language test.
        const struct {
            const char* name;
            std::function<void()> choose;
            const char* key;
        } cases[] = {
            {"Contact us", [window] { window->showContactUs(); }, MainDialog::kMakerSiteKey},
            {"the community menu", [window] { window->gotoBrevikWebsite(); }, MainDialog::kCommunitySiteKey},
            {"the activity article", [window] { window->showActivityUrl(); }, MainDialog::kCommunitySiteKey},
            {"Go to update", [window, &newer] { window->checkVersionFinishBack(newer, true); },
                chinese ? MainDialog::kUpdatePageZhKey : MainDialog::kUpdatePageEnKey},
            {"Show Tutorial", [module] { module->openTutorialPage(); },
                chinese ? GeneralEditSDKTemplateWidget::kTutorialSiteZhKey
                        : GeneralEditSDKTemplateWidget::kTutorialSiteEnKey},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.clear();
            c.choose();
            ASSERT_FALSE(boxes.boxes().empty());
            // The last box is the one to read. "Go to update" first raises the new-version box,
            // which the catcher answers with Yes, and only then the one about the missing address.
            // For the same reason the check above asks for at least one box and not exactly one.
            const auto& box = boxes.boxes().back();
            EXPECT_EQ(box.text, QString("No web address is set for this entry (setting \"%1\").").arg(c.key));
            EXPECT_EQ(box.format, Qt::PlainText);
        }
        EXPECT_TRUE(urls.urls().empty());

        // Created after the keys were cleared, so its links find no address and appear as disabled
        // labels whose tooltip mentions the setting.
        NQVideoEngine::Fennick::AboutDialog about(nullptr);
        int unset = 0;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (label->text().endsWith("(no address set)")) {
                ++unset;
                EXPECT_FALSE(label->isEnabled());
                EXPECT_TRUE(label->toolTip().contains("setting")) << label->toolTip().toStdString();
            }
        }
        EXPECT_EQ(unset, 2) << "both site links of the about box";
    });
}

TEST(MainWindow, ToolBarMenuOffersProfileAndLogoutOnlyWhenSignedInAndCancelKeepsEverything)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        EXPECT_EQ(window->createPopupMenu(), nullptr) << "signed out: no menu";

        // The designer record is filled in by hand in place of a web login.
        // designerLoginFinished() then takes the name into the banner and the token into the
        // keyring.
        DesignerModel::Current()->email = "ana@example.com";
        DesignerModel::Current()->token = "tok";
        DesignerModel::Current()->userName = "Ana";
        window->designerLoginFinished();
        EXPECT_EQ(window->banner()->nameLabel()->text(), "Ana");
        EXPECT_EQ(keyring.stored, "tok");
        window->addFilterTemplateWidget();
        // The caller owns the menu. It is kept for both logout attempts below, so its actions
        // still have to work after the first one was cancelled.
        std::unique_ptr<QMenu> menu(window->createPopupMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions().at(0)->text(), "Edit Profile");
        EXPECT_EQ(menu->actions().at(1)->text(), "Designer Logout");

        MessageBoxCatcher boxes(QMessageBox::Cancel);
        QWidget* page = window->centralWidget();
        // First attempt, answered with Cancel: page, menu and token must all stay as they were.
        menu->actions().at(1)->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Designer Logout");
        EXPECT_EQ(boxes.boxes()[0].text,
            "Are you sure you want to logout?\nYour current template will be cleared if logout!");
        EXPECT_EQ(window->centralWidget(), page);
        EXPECT_GT(window->mainMenu()->actions().size(), 1);

        EXPECT_EQ(DesignerModel::Current()->token, "tok");

        // The same action with the other answer now clears everything together: page, menu,
        // designer record, keyring and banner.
        boxes.setAnswer(QMessageBox::Ok);
        menu->actions().at(1)->trigger();
        EXPECT_EQ(window->centralWidget(), window->accountPage());
        EXPECT_EQ(window->accountPage()->state(), DesignerAccountWidget::StateLogin);
        EXPECT_EQ(window->mainMenu()->actions().size(), 1) << "signed out: Help only";
        EXPECT_EQ(window->createPopupMenu(), nullptr);
        EXPECT_FALSE(DesignerModel::Current()->isValid()) << "the designer record is cleared";
        EXPECT_TRUE(keyring.stored.isEmpty());
        EXPECT_EQ(window->banner()->nameLabel()->text(), "Please Login");
        DesignerModel::SetKeyring(nullptr);
    });
}

// The profile dialog is created once and reused. It runs modally, and the signal that the profile
// was updated both closes it and refreshes the banner.
TEST(MainWindow, EditProfileRunsOneKeptDialogThatAnAnsweredChangeCloses)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        DesignerModel::Current()->email = "ana@example.com";
        DesignerModel::Current()->token = "tok";
        std::vector<QWidget*> shown;
        for (int i = 0; i < 2; ++i) {
            // Has to be scheduled before editDesignerProfile(), which does not return while the
            // dialog is open. The timer fires inside the dialog's event loop, and the locals it
            // captures by reference are still alive then.
            QTimer::singleShot(50, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                shown.push_back(modal);
                // The name is changed before the signal is sent, so the banner has the new one to
                // read when it refreshes.
                DesignerModel::Current()->userName = "Bo";
                ASSERT_NE(window->designerProfileDialog(), nullptr);
                emit window->designerProfileDialog()->accountWidget->designerProfileUpdated();
            });
            window->editDesignerProfile();
        }
        // Two entries show that the dialog really ran in both passes; the lines below index them.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], window->designerProfileDialog());
        EXPECT_EQ(shown[1], shown[0]) << "the same dialog both times";
        EXPECT_EQ(window->designerProfileDialog()->windowTitle(), "Change Profile");
        EXPECT_EQ(window->designerProfileDialog()->parent(), window);
        EXPECT_FALSE(window->designerProfileDialog()->isVisible());
        EXPECT_EQ(window->banner()->nameLabel()->text(), "Bo") << "the banner is refreshed";
    });
}

TEST(MainWindow, AboutBoxShowsPluginAndEngineVersionsAndHighlightedLinks)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        SettingsSandbox settings;
        // Set before the dialog is created, because its labels are read without the dialog ever
        // being shown.
        settings.set(MainDialog::kMakerSiteKey, "https://maker.example/");
        NQVideoEngine::Fennick::AboutDialog about(nullptr);
        QStringList texts;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            texts << label->text();
        }
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.width(), 400);
        EXPECT_TRUE(texts.contains("3.6.4.release"));
        // The engine version is asked from the engine, so this line needs no change when the
        // engine is updated, unlike the plug-in version above it.
        EXPECT_TRUE(texts.contains("Core SDK: " + QString::fromStdString(NQVideoEngine::Core::NQVersion())));
        EXPECT_TRUE(texts.contains("Company Name"));
        // Compares the whole label text, markup included, so a change to the link colour or to the
        // wording has to be repeated here.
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

        // A page is open but no composition is loaded, so there is nothing to lose and the window
        // goes to the start page without asking.
        window->addNormalTemplateWidget2();
        window->showStartWindow();
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(window->centralWidget(), window->startPage());

        window->addNormalTemplateWidget2();
        QWidget* page = window->centralWidget();
        // Belongs to no document: the unload replaces the document it is set on.
        NQVideoEngine::Fennick::CompModel main(nullptr, nullptr, host.pica(), 1, nullptr);
        // The document now points at a local object. The confirmed unload at the end of the test
        // takes that pointer out again before the object goes out of scope, so new steps must not
        // leave the document holding it.
        NQVideoEngine::Fennick::DocumentModel::DOM()->setMainComp(&main);
        window->showStartWindow();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Unload template");
        EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to clear template and open start window?");
        EXPECT_EQ(window->centralWidget(), page) << "Cancel changes nothing";

        // Asked again with the other answer, the same call now clears the document and changes the
        // page.
        boxes.setAnswer(QMessageBox::Ok);
        window->showStartWindow();
        EXPECT_EQ(window->centralWidget(), window->startPage());
        EXPECT_EQ(NQVideoEngine::Fennick::DocumentModel::DOM()->mainComp(), nullptr) << "the document is cleared";
    });
}

// Checks the helpers the other tests rely on: a temporary folder for each child, and an idle pump
// whose count limits how many queued tasks run.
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
        // Two calls with one task left run just that one, so pumping more often than needed does
        // no harm.
        PluginTest::PumpIdle(host, 2);
        EXPECT_EQ(ran, 2);
    });
}

TEST(MainWindow, StartPageListsAskTheServiceWhenTheirSectionIsChosen)
{
    RunInChild([](const QString& temp) {
        // No plug-in is loaded here, so the application object that widgets need has to be made by
        // the test.
        PluginTest::MakeApplication();
        TrustedService service(temp);
        service.settings.set("user/UILanguage", 1);
        WebServiceStandIn::Route empty;
        empty.body = R"({"errno":0,"data":{"list":[],"total":0}})";
        service.stand.route("/web/zudezoda/article_list", empty);
        service.stand.route("/web/zudezoda/wish_list", empty);
        NQVideoEngine::Fennick::InitWidget page;
        ASSERT_NE(page.sectionList(), nullptr);
        QTest::qWait(50);
        // Counts connections and not requests, so even one opened without sending anything would
        // be noticed.
        EXPECT_EQ(service.stand.connections(), 0) << "nothing is fetched before a list is shown";

        // Rows 1 and 2 ask the same path and differ only in the group sent in the body. The wish
        // list has no group to check, hence the null.
        const struct {
            int row;
            QByteArray path;
            const char* group;
        } sections[] = {{1, "/web/zudezoda/article_list", "products"}, {2, "/web/zudezoda/article_list", "course"},
            {3, "/web/zudezoda/wish_list", nullptr}};
        int requests = 0;
        for (const auto& section : sections) {
            SCOPED_TRACE(section.row);
            page.sectionList()->setCurrentRow(section.row);
            ++requests;
            ASSERT_TRUE(ProcessEventsUntil([&] { return service.stand.requests().size() == requests; }));
            const WebServiceStandIn::Request last = service.stand.requests().last();
            EXPECT_EQ(last.path, section.path);
            if (section.group != nullptr) {
                EXPECT_EQ(QJsonDocument::fromJson(last.body).object().value("group").toString(), section.group);
            }
        }
    });
}

// Emits the menu signals and looks at the modal dialog each one opens: its class, its title and
// that the main window is its parent.
TEST(MainWindow, ListMenuEntriesRunTheirListDialogs)
{
    WithMainWindow([](FakeHost& host, MainDialog* window) {
        const struct {
            void (NQVideoEngine::Fennick::MainMenuBar::*entry)();
            const char* dialog;
            const char* title;
        } entries[] = {
            {&NQVideoEngine::Fennick::MainMenuBar::showProductWindow, "NQVideoEngine::Fennick::ProductListDialog",
                "Product List"},
            {&NQVideoEngine::Fennick::MainMenuBar::showTutorialWindow, "NQVideoEngine::Fennick::TutorialListDialog",
                "Tutorial List"},
            {&NQVideoEngine::Fennick::MainMenuBar::showWhishlist, "NQVideoEngine::Fennick::WishlistDialog",
                "Whishlist"},
        };
        for (const auto& e : entries) {
            SCOPED_TRACE(e.dialog);
            QString shown;
            QString title;
            // Scheduled before the signal is emitted, because the emit returns only after the
            // dialog has closed. The callback notes what it sees and then closes the dialog;
            // without that the test would hang.
            QTimer::singleShot(50, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                shown = typeid(*modal).name();
                title = modal->windowTitle();
                EXPECT_EQ(modal->parentWidget(), window);
                modal->close();
            });
            emit(window->mainMenu()->*e.entry)();
            // The form of a typeid name depends on the compiler, so only the last part of the
            // class name is searched for. "NQVideoEngine::Fennick::ProductListDialog" becomes
            // "ProductListDialog", which is contained in both the plain and the mangled form.
            EXPECT_TRUE(shown.contains(QString(e.dialog).section("::", -1))) << shown.toStdString();
            EXPECT_EQ(title, e.title);
        }
    });
}

TEST(MainWindow, SavingAndClearingEditorDataRunOnTheNextIdleCallAndOnlyWithALoadedComposition)
{
    RunInChild([](const QString& temp) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        MainDialog* window = OpenWindow(host);
        ASSERT_NE(window, nullptr);
        const int saves = host.saves();
        // Without a loaded composition the request must be dropped, not queued. The idle calls
        // that follow would otherwise carry it out.
        window->saveEditData();
        PluginTest::PumpIdle(host, 2);
        EXPECT_EQ(host.saves(), saves) << "nothing is loaded";

        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/export_pipeline.json", &error))
            << error.toStdString();
        // The project gets a path in the child's own folder and an empty file is created there, so
        // that the save concerns a project that already exists on disk.
        QDir().mkpath(temp + "/project");
        host.project().path = temp + "/project/project.aep";
        QFile(host.project().path).open(QIODevice::WriteOnly);
        // Loads the composition into the document, which is the condition the save and the clear
        // depend on.
        ASSERT_TRUE(NQVideoEngine::Fennick::DocumentModel::Current()->reload(nullptr, nullptr));
        // The counts are taken before the request, so the checks below see just what this one save
        // adds: a single project save and a single null layer.
        const int created = host.countCalls("AEGP_CreateNullInComp");
        window->saveEditData();
        EXPECT_EQ(host.saves(), saves) << "the save waits for the idle call";
        PluginTest::PumpIdle(host, 1);
        EXPECT_EQ(host.saves(), saves + 1);
        EXPECT_EQ(host.countCalls("AEGP_CreateNullInComp"), created + 1) << "the data-holder layer";
        const int markers = host.countCalls("AEGP_SetMarkerString");
        window->clearEditData();
        // Like the save, clearing touches nothing in the host until the next idle call.
        EXPECT_EQ(host.countCalls("AEGP_SetMarkerString"), markers);
        PluginTest::PumpIdle(host, 1);
        EXPECT_GT(host.countCalls("AEGP_SetMarkerString"), markers) << "the holder's markers are emptied";
        // The current document outlives this scope while the fake host does not, so it is emptied
        // as long as the host it was loaded from still exists.
        NQVideoEngine::Fennick::DocumentModel::Current()->clear();
    });
}
