// How the stand-alone host's export ends when memory runs out or no display is there, and the removal of scratch
// folders and the host's releases that need no memory.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FakeHost.h"
#include "Helper/TreeRemoval.h"
#include "PluginTestSupport.h"
#include "support/LimitedRun.h"

using PluginTest::ToolRun;

namespace {

// The designer-edit project with the photo's position keyed 100,000 times, written to temp/keys.json.
QString ManyKeysProject(const QString& temp)
{
    QJsonObject project = PluginTest::ProjectWithEditData(QString());
    QJsonArray keys;
    for (int i = 0; i < 100000; ++i) {
        keys.append(QJsonObject{{"time", i * 0.00004}, {"value", QJsonArray{i % 640, 180}}});
    }
    const QJsonObject position{{"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{0, 0}}, {"keys", keys}};
    PluginTest::EditLayer(project, 1, 12, [&](QJsonObject& photo) {
        PluginTest::AddStream(photo,
            QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"}, {"children", QJsonArray{position}}});
    });
    const QString fixture = temp + "/keys.json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson(QJsonDocument::Compact));
    return fixture;
}

// The tool ended before the export began because the plug-in's libraries did not fit the limit (the loader's
// reason as its line, status 1): on a system whose libraries map more, such as a threaded BLAS, the lowest limits
// end there.
bool PluginDidNotFit(const nqtest::LimitedRun& run)
{
    return run.status == 1 && run.signal == 0 && run.out.find("zudezoda_host: ") != std::string::npos
        && (run.out.find("failed to map segment from shared object") != std::string::npos
            || run.out.find("cannot allocate memory") != std::string::npos
            || run.out.find("Cannot allocate memory") != std::string::npos);
}

// The limits of the out-of-memory sweep, in KB.
constexpr int kSweepFrom = 400000;
constexpr int kSweepTo = 620000;

bool Parses(const QString& path)
{
    QFile file(path);
    QJsonParseError error;
    return file.open(QIODevice::ReadOnly) && !QJsonDocument::fromJson(file.readAll(), &error).isNull()
        && error.error == QJsonParseError::NoError;
}

} // namespace

// Exports of the 100,000-key project under address-space limits from 400,000 to 620,000 KB in steps of 2,500 KB, fine
// enough to meet memory running out at each place it can: in the stand-in's call log and its releases (a release
// from a destructor that threw ended the run in std::terminate), in its script engine (which ends the process with a
// fault when an allocation fails) and in the check of the written documents. Each run ends 0 with whole documents
// or 5 naming "out of memory" with nothing written, never by a signal; nothing is left in its temporary folder or
// beside the export folder. One test a band of limits, so that the bands run side by side.
struct LimitBand {
    int from;
    int to;
};

void PrintTo(const LimitBand& band, std::ostream* out)
{
    *out << band.from << " to " << band.to << " KB";
}

class PluginHostToolEndOutOfMemory : public ::testing::TestWithParam<LimitBand> {};

TEST_P(PluginHostToolEndOutOfMemory, RunningOutOfMemoryFailsWithAReasonAndLeavesNothing)
{
    if (const char* why = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << why;
    }
    const LimitBand band = GetParam();
    PluginTest::RunInChild([band](const QString& temp) {
        const QString fixture = ManyKeysProject(temp);
        const QString runtime = temp + "/runtime";
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
        // Where memory runs out depends on what the process holds: no display's driver is loaded.
        ::unsetenv("DISPLAY");
        struct Limited {
            int kilobytes;
            nqtest::LimitedRun run;
        };
        std::vector<Limited> runs;
        for (int kilobytes = band.from; kilobytes <= band.to; kilobytes += 2500) {
            runs.push_back({kilobytes, {}});
        }
        const auto scratchOf = [&temp](int kilobytes) { return QString("%1/tmp%2").arg(temp).arg(kilobytes); };
        const auto outOf = [&temp](int kilobytes) { return QString("%1/out%2").arg(temp).arg(kilobytes); };
        for (const Limited& limited : runs) {
            QDir().mkpath(scratchOf(limited.kilobytes));
            QDir().mkpath(outOf(limited.kilobytes));
        }
        // Each run is a process of its own under its own limit, its temporary folder named in its environment:
        // two at a time.
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 2; ++w) {
            workers.emplace_back([&] {
                for (size_t at = next++; at < runs.size(); at = next++) {
                    const int kilobytes = runs[at].kilobytes;
                    runs[at].run = nqtest::runLimited("/usr/bin/env",
                        {"TMPDIR=" + scratchOf(kilobytes).toStdString(), NQ_ZUDEZODA_HOST_TOOL, fixture.toStdString(),
                            "--export", "normal", outOf(kilobytes).toStdString()},
                        size_t(kilobytes) * 1024);
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const Limited& limited : runs) {
            SCOPED_TRACE(limited.kilobytes);
            const nqtest::LimitedRun& run = limited.run;
            const QString out = outOf(limited.kilobytes);
            const QStringList left = QDir(scratchOf(limited.kilobytes)).entryList(everything);
            const QStringList written = QDir(out).entryList(everything);
            const QStringList beside
                = QDir(temp).entryList({QString(".out%1.export-*").arg(limited.kilobytes)}, everything);
            ASSERT_FALSE(run.killed) << "the run did not end";
            if (run.status == 0) {
                for (const char* document : {"jx.json", "config.json", "datas/animation.json"}) {
                    EXPECT_TRUE(Parses(out + "/" + document)) << document;
                }
            } else if (run.status == 5) {
                EXPECT_NE(run.out.find("out of memory"), std::string::npos) << run.out;
                EXPECT_TRUE(written.isEmpty()) << "nothing is written: " << written.join(", ").toStdString();
            } else if (PluginDidNotFit(run)) {
                EXPECT_TRUE(written.isEmpty()) << "nothing is written: " << written.join(", ").toStdString();
            } else {
                ADD_FAILURE() << "neither exported nor refused: status " << run.status << ", signal " << run.signal
                              << "\n"
                              << run.out;
            }
            EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString() << "\n" << run.out;
            EXPECT_TRUE(beside.isEmpty()) << beside.join(", ").toStdString() << "\n" << run.out;
        }
        // The ends of the sweep: the smallest limit refuses the export, the largest lets it through.
        if (band.from == kSweepFrom) {
            EXPECT_TRUE(runs.front().run.status == 5 || PluginDidNotFit(runs.front().run)) << runs.front().run.out;
        }
        if (band.to == kSweepTo) {
            EXPECT_EQ(runs.back().run.status, 0) << runs.back().run.out;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Limits, PluginHostToolEndOutOfMemory,
    ::testing::Values(LimitBand{kSweepFrom, 452500}, LimitBand{455000, 507500}, LimitBand{510000, 562500},
        LimitBand{565000, kSweepTo}),
    [](const ::testing::TestParamInfo<LimitBand>& info) {
        return std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
    });

// With no memory left at all (the address space at its limit and the heap used up), a folder tree is removed whole.
TEST(PluginHostToolEnd, ScratchFoldersAreRemovedWithNoMemoryLeft)
{
    if (const char* why = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << why;
    }
    PluginTest::RunInChild([](const QString& temp) {
        const QString tree = temp + "/scratch";
        for (int i = 0; i < 40; ++i) {
            PluginTest::WriteFile(QString("%1/project/.jx/datas/deep/er/data%2.json").arg(tree).arg(i), "{}");
            PluginTest::WriteFile(QString("%1/assets/a%2.png").arg(tree).arg(i), "png");
        }
        ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(tree + "/assets/link").constData()), 0);
        const QByteArray path = QFile::encodeName(tree);
        const nqtest::LimitedRun run = nqtest::runWithRoom(size_t(1) << 20, [&path] {
            if (!nqtest::useUpTheHeap()) {
                return 2;
            }
            const bool removed = NQVideoEngine::Fennick::RemoveTree(path.constData());
            struct stat info;
            return removed && ::lstat(path.constData(), &info) != 0 && errno == ENOENT ? 0 : 1;
        });
        EXPECT_EQ(run.status, 0) << "1: the tree stayed; 2: memory was still given";
    });
}

// A plug-in gives back what the host handed out from destructors, also once memory has run out: with no memory
// left, every release of the stand-in acts and returns, a log line it cannot make counted as dropped, where it threw
// before.
TEST(PluginHostToolEnd, TheHostsReleasesActWithNoMemoryLeft)
{
    if (const char* why = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << why;
    }
    PluginTest::RunInChild([](const QString&) {
        HostStandIn::FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/comp_snapshot.json", &error))
            << error.toStdString();
        SPBasicSuite* pica = host.pica();
        // The suites taken, for their release below.
        std::vector<std::pair<const char*, int>> taken;
        const auto suite = [pica, &taken](const char* name, int version) {
            const void* found = nullptr;
            pica->AcquireSuite(name, version, &found);
            taken.emplace_back(name, version);
            return found;
        };
        const auto* streams = static_cast<const AEGP_StreamSuite9*>(suite(kAEGPStreamSuite, 9));
        const auto* effects = static_cast<const AEGP_EffectSuite4*>(suite(kAEGPEffectSuite, 4));
        const auto* masks = static_cast<const AEGP_LayerMaskSuite7*>(suite(kAEGPLayerMaskSuite, 7));
        const auto* memory = static_cast<const AEGP_MemorySuite1*>(suite(kAEGPMemorySuite, 1));
        const auto* markers = static_cast<const AEGP_MarkerSuite2*>(suite(kAEGPMarkerSuite, 2));
        const auto* comps = static_cast<const AEGP_CompSuite18*>(suite(kAEGPCompSuite, 18));
        const auto* collections = static_cast<const AEGP_CollectionSuite2*>(suite(kAEGPCollectionSuite, 2));
        const auto* options = static_cast<const AEGP_RenderOptionsSuite3*>(suite(kAEGPRenderOptionsSuite, 3));
        const auto* render = static_cast<const AEGP_RenderSuite3*>(suite(kAEGPRenderSuite, 3));
        const auto* text = static_cast<const AEGP_TextLayerSuite1*>(suite(kAEGPTextLayerSuite, 1));
        const auto* undo = static_cast<const AEGP_UtilitySuite11*>(suite(kAEGPUtilitySuite, 11));
        const auto* quiet = static_cast<const AEGP_UtilitySuite13*>(suite(kAEGPUtilitySuite, 13));
        const auto* handles = static_cast<const PF_HandleSuite2*>(suite(kPFHandleSuite, 2));
        ASSERT_TRUE(streams && effects && masks && memory && markers && comps && collections && options && render
            && text && undo && quiet && handles);
        const int held = host.acquiredSuites();

        // One of everything a plug-in gives back, taken from the title layer with its effects and mask.
        AEGP_LayerH title = host.layerHandle(1, 13);
        AEGP_ItemH main = host.itemHandle(1);
        const A_Time zero{0, 25};
        AEGP_StreamRefH stream = nullptr;
        AEGP_StreamValue2 value{};
        AEGP_EffectRefH effect = nullptr;
        AEGP_MaskRefH mask = nullptr;
        AEGP_MemHandle block = nullptr;
        void* bytes = nullptr;
        AEGP_MarkerValP marker = nullptr;
        AEGP_CompH comp = nullptr;
        AEGP_Collection2H collection = nullptr;
        AEGP_RenderOptionsH renderOptions = nullptr;
        AEGP_FrameReceiptH frame = nullptr;
        AEGP_TextOutlinesH outlines = nullptr;
        AEGP_ErrReportState state{};
        const std::vector<unsigned char> arbitrary(64, 1);
        PF_Handle arbitraryHandle = host.arbHandle(&arbitrary);
        ASSERT_EQ(streams->AEGP_GetNewLayerStream(1, title, AEGP_LayerStream_POSITION, &stream), A_Err_NONE);
        ASSERT_EQ(
            streams->AEGP_GetNewStreamValue(1, stream, AEGP_LTimeMode_LayerTime, &zero, false, &value), A_Err_NONE);
        ASSERT_EQ(effects->AEGP_GetLayerEffectByIndex(1, title, 0, &effect), A_Err_NONE);
        ASSERT_EQ(masks->AEGP_GetLayerMaskByIndex(title, 0, &mask), A_Err_NONE);
        ASSERT_EQ(memory->AEGP_NewMemHandle(1, "block", 64, 0, &block), A_Err_NONE);
        ASSERT_EQ(memory->AEGP_LockMemHandle(block, &bytes), A_Err_NONE);
        ASSERT_EQ(markers->AEGP_NewMarker(&marker), A_Err_NONE);
        ASSERT_EQ(comps->AEGP_GetCompFromItem(main, &comp), A_Err_NONE);
        ASSERT_EQ(comps->AEGP_GetNewCollectionFromCompSelection(1, comp, &collection), A_Err_NONE);
        ASSERT_EQ(options->AEGP_NewFromItem(1, main, &renderOptions), A_Err_NONE);
        ASSERT_EQ(options->AEGP_SetWorldType(renderOptions, AEGP_WorldType_8), A_Err_NONE);
        ASSERT_EQ(render->AEGP_RenderAndCheckoutFrame(renderOptions, nullptr, nullptr, &frame), A_Err_NONE);
        ASSERT_EQ(text->AEGP_GetNewTextOutlines(host.layerHandle(1, 12), &zero, &outlines), A_Err_NONE);
        ASSERT_EQ(undo->AEGP_StartUndoGroup("undo"), A_Err_NONE);
        ASSERT_EQ(quiet->AEGP_StartQuietErrors(&state), A_Err_NONE);
        ASSERT_NE(handles->host_lock_handle(arbitraryHandle), nullptr);

        const struct {
            const char* name;
            std::function<A_Err()> release;
        } releases[] = {{"AEGP_DisposeStreamValue", [&] { return streams->AEGP_DisposeStreamValue(&value); }},
            {"AEGP_DisposeStream", [&] { return streams->AEGP_DisposeStream(stream); }},
            {"AEGP_DisposeEffect", [&] { return effects->AEGP_DisposeEffect(effect); }},
            {"AEGP_DisposeMask", [&] { return masks->AEGP_DisposeMask(mask); }},
            {"AEGP_UnlockMemHandle", [&] { return memory->AEGP_UnlockMemHandle(block); }},
            {"AEGP_FreeMemHandle", [&] { return memory->AEGP_FreeMemHandle(block); }},
            {"AEGP_DisposeMarker", [&] { return markers->AEGP_DisposeMarker(marker); }},
            {"AEGP_DisposeCollection", [&] { return collections->AEGP_DisposeCollection(collection); }},
            {"AEGP_CheckinFrame", [&] { return render->AEGP_CheckinFrame(frame); }},
            {"AEGP_Dispose", [&] { return options->AEGP_Dispose(renderOptions); }},
            {"AEGP_DisposeTextOutlines", [&] { return text->AEGP_DisposeTextOutlines(outlines); }},
            {"AEGP_EndUndoGroup", [&] { return undo->AEGP_EndUndoGroup(); }},
            {"AEGP_EndQuietErrors", [&] { return quiet->AEGP_EndQuietErrors(false, &state); }},
            {"host_unlock_handle",
                [&] {
                    handles->host_unlock_handle(arbitraryHandle);
                    return static_cast<A_Err>(A_Err_NONE);
                }},
            {"ReleaseSuite", [&] {
                 A_Err err = A_Err_NONE;
                 for (const auto& [name, version] : taken) {
                     err = err ? err : pica->ReleaseSuite(name, version);
                 }
                 return err;
             }}};
        const int count = static_cast<int>(std::size(releases));
        host.clearCalls();
        // The child's status: 0, or 1 + i when release i failed, 101 + i when it threw, 200 when memory was still
        // given, 201 when something was not given back, 202 when a call went neither into the log nor its count.
        const nqtest::LimitedRun run = nqtest::runWithRoom(size_t(1) << 20, [&] {
            if (!nqtest::useUpTheHeap()) {
                return 200;
            }
            for (int i = 0; i < count; ++i) {
                try {
                    if (releases[i].release() != A_Err_NONE) {
                        return 1 + i;
                    }
                } catch (...) {
                    return 101 + i;
                }
            }
            const bool nothingLive = host.liveStreamValues() == 0 && host.liveStreamRefs() == 0
                && host.liveEffectRefs() == 0 && host.liveMemHandles() == 0 && host.liveMarkers() == 0
                && host.liveCollections() == 0 && host.liveFrames() == 0 && host.liveRenderOptions() == 0
                && host.liveTextOutlines() == 0 && host.undoDepth() == 0 && host.lockedHandles() == 0
                && host.acquiredSuites() == held - static_cast<int>(taken.size());
            if (!nothingLive) {
                return 201;
            }
            // Every release is logged or counted, and the first ones found no memory for their lines (what a release
            // frees may serve the lines after it).
            const size_t calls = count - 1 + taken.size();
            return host.droppedCalls() > 0 && host.calls().size() + host.droppedCalls() == calls ? 0 : 202;
        });
        ASSERT_EQ(run.signal, 0) << "a release ended the process";
        const int status = run.status;
        const auto named = [&](int at) { return at >= 0 && at < count ? releases[at].name : "?"; };
        EXPECT_EQ(status, 0) << (status >= 1 && status <= 100 ? std::string(named(status - 1)) + " failed"
                : status >= 101 && status < 200               ? std::string(named(status - 101)) + " threw"
                : status == 200                               ? std::string("memory was still given")
                : status == 201                               ? std::string("something was not given back")
                                                              : std::string("a call was neither logged nor counted"));
    });
}

// Without a display, and without a platform named in the environment, a headless export still writes its template.
TEST(PluginHostToolEnd, AHeadlessExportNeedsNoDisplay)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString fixture = temp + "/project.json";
        PluginTest::WriteFile(fixture, QJsonDocument(PluginTest::ProjectWithEditData(QString())).toJson());
        std::string output;
        const int status = PluginTest::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                                  "XDG_DATA_DIRS=/nonexistent '"
                + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture.toStdString() + "' --export normal '"
                + (temp + "/out").toStdString() + "' 2>&1",
            &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(Parses(temp + "/out/jx.json")) << output;
        EXPECT_TRUE(Parses(temp + "/out/config.json")) << output;
    });
}
