// The demo web service of the host tool: the demo designer signs in through the real forms and every account
// page gets its data; the tool starts it on 127.0.0.1 and leaves nothing behind; and the README's window command,
// run as a process and driven on the X display, signs the demo designer in and loads the fixture's composition.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "DemoService.h"
#include "Model/DesignerModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/TemplateListView.h"
#include "WebServiceStandIn.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MessageBoxCatcher;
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
            + temp.toStdString() + "/config' TMPDIR='" + temp.toStdString() + "/tmp' XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' --demo-service --idle-calls 20 2>&1";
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
        const std::string interrupted = "cd '" + temp.toStdString()
            + "' && (QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + temp.toStdString() + "/config' TMPDIR='"
            + temp.toStdString() + "/tmp' XDG_DATA_DIRS=/nonexistent '" + std::string(NQ_ZUDEZODA_HOST_TOOL)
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

namespace {

// The command of the host tool's README that shows the window with the demo service, run from the source folder
// with the tool of this build in place of build/bin/zudezoda_host; empty (with a failure) without one.
std::string ReadmeWindowCommand()
{
    QFile readme(QStringLiteral(NQ_SOURCE_DIR "/tools/zudezoda_host/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
    for (const QByteArray& raw : readme.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith("build/bin/zudezoda_host --demo-service ")) {
            QString command = line.section('#', 0, 0).trimmed();
            return command.replace("build/bin/zudezoda_host", "'" NQ_ZUDEZODA_HOST_TOOL "'").toStdString();
        }
    }
    ADD_FAILURE() << "the README shows no window command with the demo service";
    return std::string();
}

// Drives the tool's window on the X display with xdotool, as the designer goes: waits for the window, signs in
// with the keyboard, clicks the first template kind until the window's title names its page, clicks Load comp and
// waits for the host's image of the fixture's precomposition in the project's cache folder and for the tabs of
// its compositions among the texts the tool reports; then stops the tool with SIGTERM. Prints "title=", "loaded=",
// "text=" (one for each text shown), "boxes=" and "rc=" lines.
const char kDriveWindow[] = R"sh(
tool_out="$work/tool.out"
(cd "$source" && eval "exec $command") > "$tool_out" 2>&1 &
tool=$!
window() {
    for w in $(xdotool search --onlyvisible --classname ''); do
        case "$(xdotool getwindowname "$w")" in *"$1"*) echo "$w"; return;; esac
    done
}
for i in $(seq 600); do win=$(window 'DO Vezuderu'); [ -n "$win" ] && break; sleep 0.1; done
xdotool mousemove --window "$win" 640 400 windowfocus --sync "$win"
xdotool type --delay 30 "$account"; xdotool key Tab; xdotool type --delay 30 "$password"; xdotool key Return
# The kinds list stands where the sign-in form was; its first entry opens the normal template's page.
for i in $(seq 300); do
    title=$(xdotool getwindowname "$win")
    case "$title" in "Normal template"*) break;; esac
    xdotool mousemove --window "$win" 464 237 click 1; sleep 0.2
done
echo "title=$title"
xdotool mousemove --window "$win" 53 592 click 1
loaded=
for i in $(seq 600); do
    loaded=$(find "$TMPDIR" -path '*/project/.jx/*.png' | head -1); [ -n "$loaded" ] && break; sleep 0.1
done
echo "loaded=${loaded##*/}"
# The texts the window shows, asked of the tool until the loaded composition's tabs are among them.
report="$work/texts.txt"
for i in $(seq 300); do
    rm -f "$report"; kill -USR1 "$tool" || break
    for j in $(seq 100); do [ -e "$report" ] && break; sleep 0.1; done
    [ -e "$report" ] || break
    grep -qP "\\tInner$" "$report" && break; sleep 0.2
done
[ -e "$report" ] && sed 's/^/text=/' "$report"
sleep 1
kill -0 "$tool" && import -window "$win" "$work/window.png"
echo "boxes=$(window 'Unable to load')$(window 'Fail to load')"
kill -TERM "$tool"; wait "$tool"; echo "rc=$?"
)sh";

} // namespace

// The README's window command with the demo service, run as a newcomer runs it, on an X display of its own: the window
// shows the sign-in form, the demo designer signs in with the account and password the tool prints, chooses the
// standard template and loads the fixture's active composition; SIGTERM then ends the tool, which leaves nothing
// behind.
TEST(PluginDemoService, TheReadmesWindowCommandSignsTheDemoDesignerInAndLoadsTheFixturesComposition)
{
    std::string output;
    ASSERT_EQ(PluginTest::RunCommand("command -v xdotool import xvfb-run", &output), 0)
        << "xdotool and ImageMagick's import drive and photograph the window on an X server of its own";
    const std::string command = ReadmeWindowCommand();
    ASSERT_FALSE(command.empty());
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string work = temp.path().toStdString();
    for (const char* folder : {"home", "config", "tmp", "runtime"}) {
        QDir(temp.path()).mkpath(folder);
    }
    QFile::setPermissions(temp.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString scriptFile = temp.path() + "/drive.sh";
    PluginTest::WriteFile(scriptFile,
        QByteArray::fromStdString("work='" + work + "'\nsource='" NQ_SOURCE_DIR "'\ncommand=\"" + command
            + "\"\naccount='" + PluginTest::kDemoAccount + "'\npassword='" + PluginTest::kDemoPassword
            + "'\nexport HOME='" + work + "/home' XDG_CONFIG_HOME='" + work + "/config' TMPDIR='" + work
            + "/tmp' XDG_RUNTIME_DIR='" + work + "/runtime' XDG_DATA_DIRS=/nonexistent ZUDEZODA_WIDGET_TEXTS='" + work
            + "/texts.txt'\nunset QT_QPA_PLATFORM\n"
            + kDriveWindow));
    output.clear();
    // A display of its own: another program's window of the same title would take the designer's keys.
    ASSERT_EQ(PluginTest::RunCommand("xvfb-run -a -n " + std::to_string(5100 + getpid() % 4000)
                      + " -s '-screen 0 1920x1080x24' bash '" + scriptFile.toStdString() + "' 2>&1",
                  &output),
        0)
        << output;
    std::string toolOutput;
    PluginTest::RunCommand("cat '" + work + "/tool.out'", &toolOutput);
    EXPECT_NE(toolOutput.find(std::string("sign in as ") + PluginTest::kDemoAccount), std::string::npos) << toolOutput;
    EXPECT_NE(output.find("title=Normal template"), std::string::npos) << "signed in, the kinds list opened the page\n"
                                                                       << output << toolOutput;
    EXPECT_NE(output.find("loaded=4.png"), std::string::npos)
        << "Load comp had the host draw the precomposition \"Inner\" (item 4)\n"
        << output << toolOutput;
    // The banner names the signed-in designer; the page shows a tab for each of the fixture's compositions.
    const std::string banner = "text=label\tNQVideoEngine::Fennick::DesignerBannerWidget\tDemo Designer\n";
    EXPECT_NE(output.find(banner), std::string::npos) << "the banner's name\n" << output;
    const std::string tabs = "text=tab\tQTabWidget\t(Main comp)Main\ntext=tab\tQTabWidget\tInner\n";
    EXPECT_NE(output.find(tabs), std::string::npos) << "the two compositions' tabs\n" << output;
    EXPECT_NE(output.find("boxes=\n"), std::string::npos) << "no failed load\n" << output;
    EXPECT_NE(output.find("rc=0"), std::string::npos) << output << toolOutput;
    const QImage window(temp.path() + "/window.png");
    EXPECT_EQ(window.size(), QSize(1280, 800)) << "the window as the designer saw it";
    QStringList left;
    QDirIterator files(temp.path() + "/tmp", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        left << files.next();
    }
    EXPECT_TRUE(left.isEmpty()) << "the tool removes its folders: " << left.join(", ").toStdString();
}
