// The export's copies of a project's files, against file systems and files as they are: modes a file system
// refuses, and a source that another program changes while it is copied.
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <map>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/fanotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FileGate.h"
#include "PluginTestSupport.h"

using PluginTest::Contents;
using PluginTest::ToolRun;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// The designer-edit project with a caption (its picture is copied from the plug-in's cache) and the photo's file
// photo, written to temp/<name>.json; the fixture's path.
QString ProjectWithPhoto(const QString& temp, const QString& name, const QString& photo)
{
    QJsonObject project = PluginTest::ProjectWithEditData(QString());
    PluginTest::EditLayer(project, 1, 11,
        [&](QJsonObject& layer) { PluginTest::AddStream(layer, PluginTest::TextStream("Caption", 40)); });
    PluginTest::EditItem(project, 3, [&](QJsonObject& item) { item["file"] = photo; });
    const QString fixture = temp + "/" + name + ".json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
    return fixture;
}

// From here on every change of a file's mode in this process and the programs it starts fails with EPERM, as
// vfat and exFAT refuse modes outside their mount's mask; false with the reason when the system does not allow it.
bool RefuseModeChanges(std::string* why)
{
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    *why = "no system call filter for this machine";
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__NR_chmod)
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 3, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 3, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

// On a file system that keeps no modes an export with a text picture and a photo succeeds, its copies whole.
TEST(PluginExportSourceCopy, AFileSystemThatRefusesModesTakesTheExport)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString photo = temp + "/photo.png";
        ASSERT_TRUE(QFile::copy(kFixtures + "/render_pixels.png", photo));
        const QString fixture = ProjectWithPhoto(temp, "modes", photo);
        // The runtime folder of the tool's export, private before modes are refused.
        QDir().mkpath(temp + "/runtime");
        ASSERT_EQ(::chmod(QFile::encodeName(temp + "/runtime").constData(), 0700), 0);
        std::string why;
        ASSERT_TRUE(RefuseModeChanges(&why)) << why;
        ASSERT_NE(::chmod(QFile::encodeName(photo).constData(), 0600), 0);
        ASSERT_EQ(errno, EPERM);
        const QString out = temp + "/out";
        const ToolRun run = PluginTest::ExportFixture(temp, "modes", fixture, out);
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::map<QString, QByteArray> written = Contents(out);
        QFile source(photo);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(written.count("assets/a3.png"));
        EXPECT_EQ(written.at("assets/a3.png"), source.readAll());
        ASSERT_TRUE(written.count("assets/a1.png"));
        EXPECT_TRUE(written.at("assets/a1.png").startsWith("\x89PNG")) << "the caption's picture";
        EXPECT_TRUE(run.leftInTemp.isEmpty()) << run.leftInTemp.join(", ").toStdString() << run.errors;
    });
}

// A photo of 40 MB that another program changes while the export copies it (the copy's second read waits while it
// does) fails the export naming the file, the folder as it was; one left alone is copied whole.
TEST(PluginExportSourceCopy, ASourceChangedWhileItIsCopiedFailsTheExport)
{
    PluginTest::RunInChild([](const QString& temp) {
        const long long size = 40ll << 20;
        const struct {
            const char* name;
            long long length; // the file's length after the change; -1 for no change
            long long at; // where 1 MB of 0xff is written, -1 for none
        } cases[] = {
            {"cut short", 2ll << 20, -1},
            {"grown", size + (1 << 20), -1},
            {"rewritten", size, 10ll << 20},
            {"left alone", -1, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString name = QString(c.name).replace(' ', '_');
            // A picture followed by zeros: readers of the picture stop at its end, the copy takes every byte.
            const QString photo = temp + "/" + name + ".png";
            ASSERT_TRUE(QFile::copy(kFixtures + "/render_pixels.png", photo));
            ASSERT_EQ(::truncate(QFile::encodeName(photo).constData(), size), 0);
            const QString fixture = ProjectWithPhoto(temp, name, photo);
            const QString out = temp + "/" + name + "-out";
            PluginTest::EarlierExport(out);
            const std::map<QString, QByteArray> before = Contents(out);
            // Every read of the photo waits for the gate's answer, this process's too, until the gate goes.
            auto gate = std::make_unique<PluginTest::FileGate>(photo, FAN_ACCESS_PERM);
            ASSERT_EQ(gate->error(), "") << "the reads of the photo cannot be held";
            PluginTest::ToolProcess tool(temp, name, fixture, out);
            ASSERT_TRUE(tool.started());
            // The copy is under way: its file in the scratch folder has fewer bytes than the photo.
            const auto copying = [&] {
                const QFileInfo folder(out);
                for (const QString& scratch : QDir(folder.absolutePath())
                                                  .entryList({"." + folder.fileName() + ".export-*"},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
                    const QFileInfo copy(folder.absolutePath() + "/" + scratch + "/assets/a3.png");
                    if (copy.exists() && copy.size() > 0 && copy.size() < size) {
                        return true;
                    }
                }
                return false;
            };
            while (!gate->holding()) {
                ASSERT_TRUE(tool.running()) << "the tool ended before it copied the photo";
                gate->serve(copying);
            }
            QFile file(photo);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            if (c.length >= 0) {
                ASSERT_TRUE(file.resize(c.length));
            }
            if (c.at >= 0) {
                ASSERT_TRUE(file.seek(c.at));
                ASSERT_EQ(file.write(QByteArray(1 << 20, '\xff')), 1 << 20);
            }
            file.close();
            gate->release();
            while (tool.running()) {
                gate->serve([] { return false; });
            }
            gate.reset();
            const ToolRun run = tool.wait();
            if (c.length < 0) {
                EXPECT_EQ(run.status, 0) << run.errors;
                QFile source(photo);
                ASSERT_TRUE(source.open(QIODevice::ReadOnly));
                EXPECT_TRUE(Contents(out).at("assets/a3.png") == source.readAll()) << "the copy is whole";
            } else {
                EXPECT_EQ(run.status, 5) << run.errors;
                EXPECT_NE(run.errors.find(photo.toStdString() + " changed while it was copied"), std::string::npos)
                    << run.errors;
                EXPECT_TRUE(Contents(out) == before) << "the folder is as it was";
            }
            EXPECT_TRUE(run.leftInTemp.isEmpty());
            QFile::remove(photo);
        }
    });
}
