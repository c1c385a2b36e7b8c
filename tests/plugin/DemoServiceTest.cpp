// The demo web service of the host tool: the demo designer signs in through the real forms and every account
// page gets its data, and in the window goes on to load the fixture's composition; the tool starts it on
// 127.0.0.1 and leaves nothing behind.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "DemoService.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "HostProjectFile.h"
#include "Model/DesignerModel.h"
#include "Model/NetworkUtils.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/ClickableListWidget.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/MainDialog.h"
#include "View/TemplateListView.h"
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"
#include "WebServiceStandIn.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MessageBoxCatcher;
using PluginTest::PageBoxes;
using PluginTest::PumpAll;
using PluginTest::ValidationAnswer;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::WebServiceStandIn;

TEST(PluginDemoService, DemoDesignerSignsInAndEveryAccountPageGetsItsData)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        ASSERT_TRUE(service.listening()) << service.error().toStdString();
        PluginTest::ServeDemoAccount(service);
        NetworkUtils::setTrustedCertificates(service.authority());
        PluginTest::SettingsSandbox settings;
        settings.set("web/serviceAddress", service.baseUrl());
        settings.set("web/uploadAddress", service.baseUrl() + "upload");
        settings.set(DesignerChangeProfileWidget::kAvatarBaseKey, service.baseUrl() + "uploads/");
        QStringList prompts;
        NetworkUtils::setPromptHandler([&](NetworkStatusError, const QString& text) { prompts << text; });
        MessageBoxCatcher boxes;

        {
            DesignerLoginWidget form;
            bool finished = false;
            QObject::connect(&form, &DesignerLoginWidget::loginFinished, [&](bool) { finished = true; });
            form.accountField()->setText(PluginTest::kDemoAccount);
            form.passwordField()->setText("not the password");
            form.sendLogin();
            ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.boxes().empty(); }));
            EXPECT_EQ(boxes.boxes()[0].title, "Wrong Password");
            form.passwordField()->setText(PluginTest::kDemoPassword);
            form.sendLogin();
            ASSERT_TRUE(ProcessEventsUntil([&] { return finished; }));
        }
        const DesignerModel* designer = DesignerModel::Current();
        EXPECT_FALSE(designer->token.isEmpty());
        EXPECT_EQ(designer->userName, "Demo Designer");

        QImage avatar;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            avatar = NetworkUtils::shared()->cacheImage(designer->userAvatar, [](const QImage&) {});
            return !avatar.isNull();
        }));

        ProductListView products("products", nullptr);
        products.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&] { return products.allLoaded() && !products.loading(); }));
        EXPECT_EQ(products.listWidget()->count(), 14);
        WishlistView wishes(nullptr);
        wishes.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&] { return wishes.listWidget()->count() == 6; }));

        DesignerChangeProfileWidget profile;
        int updated = 0;
        QObject::connect(&profile, &DesignerChangeProfileWidget::profileUpdated, [&] { ++updated; });
        QImage picture(80, 80, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        const QString file = QDir(temp).filePath("me.png");
        ASSERT_TRUE(picture.save(file));
        ASSERT_TRUE(profile.useAvatarFile(file));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !profile.avatarAddress().isEmpty(); }));
        profile.nicknameField()->setText("Demo Two");
        profile.sendChangeProfile();
        ASSERT_TRUE(ProcessEventsUntil([&] { return updated > 0; }));
        EXPECT_EQ(designer->userName, "Demo Two");
        EXPECT_EQ(designer->userAvatar, profile.avatarAddress());
        QImage uploaded;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            uploaded = NetworkUtils::shared()->cacheImage(designer->userAvatar, [](const QImage&) {});
            return !uploaded.isNull();
        }));
        EXPECT_EQ(uploaded.pixelColor(0, 0), QColor(Qt::magenta));
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join("; ").toStdString();
        QStringList reported;
        for (const auto& box : boxes.boxes()) {
            if (box.text != "Uploading Avatar, please wait...") {
                reported << box.title + ": " + box.text;
            }
        }
        EXPECT_EQ(reported, QStringList{"Wrong Password: Wrong password, please check!"});
        NetworkUtils::setPromptHandler({});
    });
}

TEST(PluginDemoService, HostToolStartsItOnLoopbackAndLeavesNothingBehind)
{
    RunInChild([](const QString& temp) {
        QDir(temp).mkpath("config");
        QDir(temp).mkpath("tmp");
        std::string output;
        const std::string command = "cd '" + temp.toStdString() + "' && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='"
            + temp.toStdString() + "/config' TMPDIR='" + temp.toStdString()
            + "/tmp' XDG_DATA_DIRS=/nonexistent '" + std::string(NQ_ZUDEZODA_HOST_TOOL)
            + "' --demo-service --idle-calls 20 2>&1";
        ASSERT_EQ(PluginTest::RunCommand(command, &output), 0) << output;
        EXPECT_NE(output.find("demo web service at https://127.0.0.1:"), std::string::npos) << output;
        EXPECT_NE(output.find(std::string("sign in as ") + PluginTest::kDemoAccount), std::string::npos) << output;
        const auto filesLeft = [&temp]() {
            QStringList left;
            QDirIterator files(temp + "/tmp", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                left << files.next();
            }
            return left.join(", ").toStdString();
        };
        EXPECT_EQ(filesLeft(), "") << "the test authority, the demo settings and cache are removed";

        // Stopped by a signal while it waits for the user, it still removes them.
        output.clear();
        const std::string interrupted = "cd '" + temp.toStdString() + "' && (QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='"
            + temp.toStdString() + "/config' TMPDIR='" + temp.toStdString() + "/tmp' XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL)
            + "' --demo-service > demo.out 2>&1 & tool=$!; for i in $(seq 100); do grep -q 'demo web service' demo.out "
              "&& break; sleep 0.1; done; kill -TERM $tool; wait $tool; echo rc=$?)";
        ASSERT_EQ(PluginTest::RunCommand(interrupted, &output), 0) << output;
        EXPECT_NE(output.find("rc=0"), std::string::npos) << output;
        EXPECT_EQ(filesLeft(), "") << "removed after SIGTERM too";
        QDirIterator it(temp + "/config", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("127.0.0.1")) << "the user's settings keep their addresses";
        }
    });
}

// The README's window command with the demo service, as the designer goes: the fixture's saved project gets its
// project file, the demo designer signs in through the window's form, chooses the normal template and loads the
// fixture's active composition.
TEST(PluginDemoService, TheDemoDesignerSignsInAndLoadsTheFixturesCompositionInTheWindow)
{
    RunInChild([](const QString& temp) {
        HostStandIn::FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/two_comps.json", &error))
            << error.toStdString();
        ASSERT_TRUE(PluginTest::GiveSavedProjectItsFile(host, temp + "/scratch", &error)) << error.toStdString();
        EXPECT_EQ(host.project().path, temp + "/scratch/two_comps.aep");
        EXPECT_TRUE(QFile(host.project().path).size() > 0) << "the project file as the host writes it";
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        QDir(temp).mkpath("authority");
        WebServiceStandIn service(temp + "/authority");
        ASSERT_TRUE(service.listening()) << service.error().toStdString();
        PluginTest::ServeDemoAccount(service);
        NetworkUtils::setTrustedCertificates(service.authority());
        PluginTest::SettingsSandbox settings;
        settings.set("web/serviceAddress", service.baseUrl());
        A_Boolean handled = false;
        ASSERT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();

        DesignerLoginWidget* form = window->findChild<DesignerLoginWidget*>();
        ASSERT_NE(form, nullptr) << "the window opens on the sign-in form";
        QTest::keyClicks(form->accountField(), PluginTest::kDemoAccount);
        QTest::keyClicks(form->passwordField(), PluginTest::kDemoPassword);
        QTest::mouseClick(form->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->findChild<TemplateEntryList*>() != nullptr; }, 10000));
        EXPECT_EQ(DesignerModel::Current()->userName, "Demo Designer");

        // The first entry of the template kinds: the normal template.
        TemplateEntryList* kinds = window->findChild<TemplateEntryList*>();
        QApplication::processEvents();
        ASSERT_GT(kinds->count(), 0);
        QTest::mouseClick(
            kinds->viewport(), Qt::LeftButton, Qt::NoModifier, kinds->visualItemRect(kinds->item(0)).center());
        auto* page = qobject_cast<TemplateWorkspaceWidget*>(window->currentTemplateWidget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->templateType(), kTemplateNormal);
        PageBoxes boxes;
        ValidationAnswer answer(page, true);
        QTest::mouseClick(page->loadCompButton, Qt::LeftButton);
        PumpAll(host);
        QApplication::processEvents();
        EXPECT_EQ(answer.shown(), 0);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        QStringList tabs;
        for (int i = 0; i < page->compTabs->count(); ++i) {
            tabs << page->compTabs->tabText(i);
        }
        EXPECT_EQ(tabs, QStringList({"(Main comp)Main", "Inner"}));
        EXPECT_TRUE(page->compTabs->isVisible());
        NetworkUtils::setTrustedCertificates({});
    });
}
