#include "PluginTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

#include "ProcessExit.h"
#include "support/LeakCheck.h"
#include "support/Watchdog.h"

namespace PluginTest {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void WriteImage(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(path));
}

bool WriteRedPicture(const QString& path)
{
    std::string output;
    const int status = RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:s=64x64 "
                                  "-frames:v 1 '"
            + path.toStdString() + "' 2>&1",
        &output);
    EXPECT_EQ(status, 0) << output;
    return status == 0;
}

namespace {

// The exit status of a process that a sanitizer's report ends (sanitizer builds).
constexpr int kSanitizerStatus = NQ_SANITIZER_STATUS;

// The child's status when its body skipped and failed nothing: the parent skips too, so that a test never passes
// on what a child did not check.
constexpr int kChildSkipped = 77;

#if defined(__SANITIZE_ADDRESS__)
// The status the child ends with when LeakSanitizer cannot finish its leak check (its tracer crashed): the body's
// own when it failed, else that of no verdict.
int gStatusWithoutLeakVerdict = nqtest::kNoLeakVerdictStatus;
#endif

// Runs body in a child of its own; the child's wait status.
int RunChildOnce(const std::function<void(const QString& tempFolder)>& body)
{
    QTemporaryDir temp;
    EXPECT_TRUE(temp.isValid());
    const QString folder = temp.path();
    std::fflush(stdout);
    std::fflush(stderr);
    // The child reports only its own failures, not those the test recorded before it started.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const int partsBefore = test ? test->result()->total_part_count() : 0;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        nqtest::watchChild(parent);
        QDir(folder).mkpath("config");
        QDir(folder).mkpath("data");
        QDir(folder).mkpath("home");
        QDir(folder).mkpath("tmp");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", QDir(folder).filePath("config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", QDir(folder).filePath("data").toUtf8().constData(), 1);
        setenv("XDG_DATA_DIRS", QDir(folder).filePath("sysdata").toUtf8().constData(), 1);
        setenv("HOME", QDir(folder).filePath("home").toUtf8().constData(), 1);
        setenv("TMPDIR", QDir(folder).filePath("tmp").toUtf8().constData(), 1);
        // No session bus either: Qt's DBus thread would read from whatever bus the machine offers, and libdbus
        // keeps the block it reads into for the process.
        const QString noBus = "unix:path=" + QDir(folder).filePath("no-session-bus");
        setenv("DBUS_SESSION_BUS_ADDRESS", noBus.toUtf8().constData(), 1);
        // The GL driver a body loads stays loaded when its application closes the window-system connection.
        qAddPostRoutine(keepLoadedLibrariesUntilExit);
        const auto failedSoFar = [&] {
            const ::testing::TestResult* result = test ? test->result() : nullptr;
            for (int i = partsBefore; result && i < result->total_part_count(); ++i) {
                if (result->GetTestPartResult(i).failed()) {
                    return true;
                }
            }
            return !test && ::testing::Test::HasFailure();
        };
        int code = 0;
        try {
            body(folder);
            const ::testing::TestResult* result = test ? test->result() : nullptr;
            bool skipped = false;
            for (int i = partsBefore; result && i < result->total_part_count(); ++i) {
                skipped = skipped || result->GetTestPartResult(i).skipped();
            }
            code = failedSoFar() ? 1 : skipped && test ? kChildSkipped : 0;
        } catch (const NoLeakVerdict& e) {
            std::fprintf(stderr, "%s: its leak check had no verdict\n", e.what());
            code = failedSoFar() ? 1 : nqtest::kNoLeakVerdictStatus;
        } catch (int err) {
            std::fprintf(stderr, "the child ended with the integer exception %d\n", err);
            code = 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the child ended with the exception %s\n", e.what());
            code = 2;
        } catch (...) {
            std::fprintf(stderr, "the child ended with an exception\n");
            code = 2;
        }
        std::fflush(stdout);
        std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
        // _exit skips the leak check at exit, so the child's leaks are checked here: leaks end a child whose body
        // passed or skipped with the sanitizers' status. A crash of the tracer leaves no verdict on leaks, never on
        // the body.
        const bool failed = code != 0 && code != kChildSkipped;
        gStatusWithoutLeakVerdict = failed ? code : nqtest::kNoLeakVerdictStatus;
        __sanitizer_set_death_callback([] { _exit(gStatusWithoutLeakVerdict); });
        if (__lsan_do_recoverable_leak_check() != 0 && !failed) {
            code = kSanitizerStatus;
        }
#endif
        _exit(statusAfterReports(code));
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

} // namespace

void RunInChild(const std::function<void(const QString& tempFolder)>& body)
{
    // A crash of LeakSanitizer's tracer in the leak check of a child whose body passed, or of a program it ran, gives
    // no verdict on leaks: the child runs again.
    int status = 0;
    int runs = 0;
    nqtest::untilLeakVerdict([&] {
        if (runs++ > 0) {
            std::fprintf(stderr, "a leak check in the child had no verdict; running the child again\n");
        }
        status = RunChildOnce(body);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the child process had not ended by the test's deadline (its time-out: " << nqtest::testTimeout() << " s)";
    ASSERT_TRUE(WIFEXITED(status)) << "the child process ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == kSanitizerStatus) {
        ADD_FAILURE() << "a sanitizer reported in the child process (above)";
    } else if (WEXITSTATUS(status) == nqtest::kNoLeakVerdictStatus) {
        ADD_FAILURE() << "LeakSanitizer's tracer crashed in every run of the child: no verdict";
    } else if (WEXITSTATUS(status) == kChildSkipped) {
        GTEST_SKIP() << "the child process skipped (above)";
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process reported failures (above)";
    }
}

namespace {

int RunCommandOnce(const std::string& command, std::string* output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        if (output) {
            output->append(buffer, read);
        }
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int RunCommand(const std::string& command, std::string* output)
{
    const size_t kept = output != nullptr ? output->size() : 0;
    // A program whose leak check had no verdict runs again; the last run counts, its output alone is kept.
    return nqtest::untilLeakVerdict([&] {
        if (output != nullptr) {
            output->resize(kept);
        }
        return RunCommandOnce(command, output);
    });
}

std::string ToHex(const unsigned char* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::string ReadFixture(const QString& name)
{
    QFile file(QString(NQ_TEST_DATA_DIR) + "/plugin/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().trimmed().toStdString();
}

std::string CanonicalJson(const std::string& text, int maxDecimals)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return JsonText([&](rapidjson::Writer<rapidjson::StringBuffer>& writer) { document.Accept(writer); }, maxDecimals);
}

} // namespace PluginTest
