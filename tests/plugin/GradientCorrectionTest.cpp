// Re-reading gradient streams after a save under temporary group names: the host sequence, and the
// project left with the user's own names, in memory and on disk.
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "PluginTestSupport.h"
#include "Model/DOM.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Each TEST hands a member function to Run, which builds a fresh fixture in a child process,
// prepares it, runs the body and tears it down. The fixture loads a mock project, reads one
// layer's stream tree and registers two leaves with the DOM under the names to restore. The bodies
// call loadCorrectGradColor, then judge it by the host's recorded calls, its stream names and the
// project file. The host and the DOM are shared state, so the call log is cleared once preparation
// ends.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Capturing a gradient runs a host script, which needs an application object (inside the host the plug-in
// has made one) and reads the locale: every test runs in a child process of its own with one.
class GradientFixture {
public:
    // The class is no gtest fixture, so nothing calls SetUp or TearDown unless this does. A failed
    // ASSERT only returns from SetUp, hence the explicit check before the body; TearDown runs
    // either way. The application is declared before the fixture and so outlives it.
    static void Run(void (GradientFixture::*body)())
    {
        PluginTest::RunInChild([&](const QString&) {
            int argc = 0;
            QCoreApplication application(argc, nullptr);
            GradientFixture fixture;
            fixture.SetUp();
            if (!::testing::Test::HasFatalFailure()) {
                (fixture.*body)();
            }
            fixture.TearDown();
        });
    }
    void SavedProjectKeepsTheUserNames();
    void UnsavedProjectIsNotSaved();
    void FailureWhileReReadingStillRestoresTheNames();
    void EmptyTableDoesNothing();

    void SetUp()
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/gradient.json", &error)) << error.toStdString();
        ASSERT_TRUE(folder.isValid());
        projectFile = folder.filePath("gradient.aep");
        // Only the path is set; no file exists there yet. Tests that need a saved project create
        // it themselves.
        host.project().path = projectFile;
        AEGP_LayerH layer = host.layerHandle(1, 1);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH ref = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        root.reset(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
        root->loadStream(host.pica(), 1, 1.0);
        auto* contents = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Root Vectors Group"));
        ASSERT_TRUE(contents);
        for (const char* group : {"ADBE Vector Graphic - G-Fill", "ADBE Vector Graphic - G-Stroke"}) {
            auto* fill = dynamic_cast<GroupStream*>(contents->getStream(group));
            ASSERT_TRUE(fill) << group;
            // The table holds whatever leaves registered; a plain leaf of the group stands in for the colours.
            colours.push_back(dynamic_cast<PropertyStream*>(fill->getStream("ADBE Vector Grad Type")));
            ASSERT_TRUE(colours.back()) << group;
        }
        dom.setToGradColorStreamMap(colours[0], "Gradient Fill 1");
        dom.setToGradColorStreamMap(colours[1], "Gradient Stroke 1");
        // Drops the calls made while loading, so that counts and order checks see only what the
        // test body causes.
        host.clearCalls();
    }
    void TearDown()
    {
        // The tree holds host stream references, so it has to go before the counts below can reach
        // zero. The pointers in colours dangle from here on.
        root.reset();
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.undoDepth(), 0);
    }
    // Reads the host's own tree, not the plug-in's copy: index 0 is the fill group, 1 the stroke
    // group.
    const HostStandIn::StreamNode& group(int index) { return host.layer(host.layerHandle(1, 1))->streams.children[0].children[index]; }
    QByteArray savedFile()
    {
        QFile file(projectFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    FakeHost host;
    QTemporaryDir folder;
    QString projectFile;
    std::unique_ptr<BaseStream> root;
    // Not owned: the leaves belong to the tree under root. Index 0 is the fill's, 1 the stroke's.
    std::vector<PropertyStream*> colours;
    DOM dom {kDOMTypeJX2};
};

TEST(GradientFixture, SavedProjectKeepsTheUserNames)
{
    GradientFixture::Run(&GradientFixture::SavedProjectKeepsTheUserNames);
}

void GradientFixture::SavedProjectKeepsTheUserNames()
{
    QFile(projectFile).open(QIODevice::WriteOnly); // a saved project
    dom.loadCorrectGradColor(host.pica(), 1);

    // The table is keyed by stream, so the two groups may come in either order.
    for (const char* restored : {"AEGP_SetStreamName(\"ADBE Vector Graphic - G-Fill\", \"Gradient Fill 1\")",
             "AEGP_SetStreamName(\"ADBE Vector Graphic - G-Stroke\", \"Gradient Stroke 1\")"}) {
        // Both renames and a save come before the re-read (layer stretch, keyframe count); the
        // name is restored before the second save, all inside one undo group.
        EXPECT_TRUE(host.callsInOrder({"AEGP_StartUndoGroup(\"loadCorrectGradColor\")", "AEGP_SetStreamName(",
            "AEGP_SetStreamName(", "AEGP_SaveProjectToPath(", "AEGP_GetLayerStretch(", "AEGP_GetStreamNumKFs(",
            restored, "AEGP_SaveProjectToPath(", "AEGP_EndUndoGroup()"}))
            << restored;
    }
    int temporary = 0;
    for (const std::string& call : host.calls()) {
        temporary += call.find("\"GradColor_") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(temporary, 2) << "both groups renamed once";
    EXPECT_EQ(host.saves(), 2);
    EXPECT_EQ(group(0).name, "Gradient Fill 1");
    EXPECT_EQ(group(1).name, "Gradient Stroke 1");
    const QByteArray saved = savedFile();
    EXPECT_FALSE(saved.contains("GradColor_"));
    // The fill's match-name chunk (zero-padded to 40 bytes) is followed by its name chunk.
    QByteArray fill = QByteArray("ADBE Vector Graphic - G-Fill");
    // The match name has 28 characters, so 12 zero bytes follow.
    fill.append(QByteArray(40 - fill.size(), '\0'));
    // The explicit 23 is 4 bytes of tag, 4 of big-endian length (15) and 15 of name; without it
    // the text would end at the first zero byte.
    EXPECT_TRUE(saved.contains(fill + QByteArray("Utf8\0\0\0\x0fGradient Fill 1", 23)));
    EXPECT_EQ(colours[0]->keyframes().size(), 1u) << "re-read in place: one static value, not two";
}

TEST(GradientFixture, UnsavedProjectIsNotSaved)
{
    GradientFixture::Run(&GradientFixture::UnsavedProjectIsNotSaved);
}

void GradientFixture::UnsavedProjectIsNotSaved()
{
    dom.loadCorrectGradColor(host.pica(), 1);
    // The path is the same as in the saved case; only the missing file makes the difference.
    EXPECT_EQ(host.saves(), 0);
    EXPECT_FALSE(QFile::exists(projectFile));
    EXPECT_EQ(group(0).name, "Gradient Fill 1");
    EXPECT_EQ(host.countCalls("AEGP_EndUndoGroup"), 1);
}

TEST(GradientFixture, FailureWhileReReadingStillRestoresTheNames)
{
    GradientFixture::Run(&GradientFixture::FailureWhileReReadingStillRestoresTheNames);
}

void GradientFixture::FailureWhileReReadingStillRestoresTheNames()
{
    QFile(projectFile).open(QIODevice::WriteOnly);
    // The re-read needs the layer suite, so refusing it after the first save makes the failure
    // strike while the temporary names are in the project and on disk.
    host.refuseSuiteAfterCall(kAEGPLayerSuite, "AEGP_SaveProjectToPath");
    EXPECT_THROW(dom.loadCorrectGradColor(host.pica(), 1), int);
    host.clearFailures();
    EXPECT_EQ(group(0).name, "Gradient Fill 1");
    EXPECT_EQ(group(1).name, "Gradient Stroke 1");
    // The first save wrote the temporary names, so this needs a second save on the failure path
    // too.
    EXPECT_FALSE(savedFile().contains("GradColor_"));
    EXPECT_EQ(host.countCalls("AEGP_EndUndoGroup"), 1);
}

TEST(GradientFixture, EmptyTableDoesNothing)
{
    GradientFixture::Run(&GradientFixture::EmptyTableDoesNothing);
}

void GradientFixture::EmptyTableDoesNothing()
{
    // A separate DOM with nothing registered, as the fixture's own already holds two leaves. Not
    // even an undo group may be opened.
    DOM empty(kDOMTypeJX2);
    empty.loadCorrectGradColor(host.pica(), 1);
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
