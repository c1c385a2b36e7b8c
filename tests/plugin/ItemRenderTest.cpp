// Rendering host items to image files: pixel order, padded rows, render options, and every failure path.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "PluginTestSupport.h"
#include "Helper/BatchAssetHandler.h"
#include "support/LogCapture.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

class ItemRenderFixture : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so a padding, a failing call or a refused suite
    // does not carry over. A failed ASSERT here keeps the test body from running on a host without
    // a project.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/assets.json", &error)) << error.toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    // Everything the render took from the host is given back.
    void expectReleased()
    {
        EXPECT_EQ(host.liveRenderOptions(), 0);
        EXPECT_EQ(host.liveFrames(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }

    FakeHost host;
    QTemporaryDir folder;
};

// The bodies run in child processes: Qt reads the system locale once per process, and later tests set
// their own.
using PluginItemRender = ItemRenderFixture;

TEST_F(PluginItemRender, PaddedArgbWorldBecomesPackedRgbaAtTheCurrentTime)
{
    PluginTest::RunInChild([&](const QString&) {
        // The fixture image: red, green, half-transparent blue; white, a dark grey, a faint colour.
        const unsigned char expected[2][3][4] = {
            {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}},
            {{255, 255, 255, 255}, {10, 20, 30, 255}, {1, 2, 3, 64}},
        };
        // Padding 0 alone would let a copy pass that takes the rows as lying end to end. With the
        // other values such a copy would start the second row at the wrong byte, which is why the
        // picture needs two rows.
        for (int padding : {0, 4, 12, 40}) {
            SCOPED_TRACE(padding);
            host.setRenderRowPadding(padding);
            const QString path = folder.filePath(QString("comp%1.png").arg(padding));
            ASSERT_TRUE(BatchAssetHandler::RenderItemAsImage(host.pica(), 1, host.itemHandle(42), path));
            // In RGBA8888 the bytes lie as red, green, blue, alpha on every platform, so byte x *
            // 4 + c is channel c: for x = 2, c = 3 in row 0 that is byte 11, the alpha 128. If the
            // file cannot be read, the size check below ends the body before a row is touched.
            const QImage image = QImage(path).convertToFormat(QImage::Format_RGBA8888);
            ASSERT_EQ(image.size(), QSize(3, 2));
            for (int y = 0; y < 2; ++y) {
                const unsigned char* line = image.constScanLine(y);
                for (int x = 0; x < 3; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        EXPECT_EQ(line[x * 4 + c], expected[y][x][c]) << "pixel " << x << "," << y << " byte " << c;
                    }
                }
            }
            const FakeHost::RenderOptions& options = host.lastRender();
            EXPECT_DOUBLE_EQ(FakeHost::Seconds(options.time), 1.5) << "the composition's current time";
            EXPECT_EQ(options.worldType, AEGP_WorldType_8);
            EXPECT_EQ(options.downsampleX, 1);
            EXPECT_EQ(options.downsampleY, 1);
            EXPECT_FALSE(options.guideLayers);
            expectReleased();
        }
    });
}

TEST_F(PluginItemRender, AnyFailedHostCallWritesNoFileAndReleasesTheRender)
{
    PluginTest::RunInChild([&](const QString&) {
        const char* calls[] = {"AEGP_GetItemCurrentTime", "AEGP_NewFromItem", "AEGP_SetTime", "AEGP_SetWorldType",
            "AEGP_SetDownsampleFactor", "AEGP_SetRenderGuideLayers", "AEGP_RenderAndCheckoutFrame",
            "AEGP_GetReceiptWorld", "AEGP_GetBaseAddr8", "AEGP_GetSize", "AEGP_GetRowBytes", "AEGP_IterateGeneric"};
        for (const char* call : calls) {
            SCOPED_TRACE(call);
            // The failure of the round before is removed first. Otherwise a render could stop at
            // that earlier call and never reach the one under test.
            host.clearFailures();
            host.failCall(call, A_Err_GENERIC);
            const QString path = folder.filePath(QString(call) + ".png");
            // Starts as true, so that only a false returned by the render can satisfy the check
            // below.
            bool rendered = true;
            const std::string log = nqtest::captureLog(
                [&] { rendered = BatchAssetHandler::RenderItemAsImage(host.pica(), 1, host.itemHandle(42), path); });
            EXPECT_FALSE(rendered);
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_NE(log.find(call), std::string::npos) << log;
            expectReleased();
        }
    });
}

TEST_F(PluginItemRender, EmptyWorldOrUnwritablePathWritesNoFile)
{
    PluginTest::RunInChild([&](const QString&) {
        const QString empty = folder.filePath("empty.png");
        std::string log = nqtest::captureLog(
            [&] { EXPECT_FALSE(BatchAssetHandler::RenderItemAsImage(host.pica(), 1, host.itemHandle(8), empty)); });
        EXPECT_FALSE(QFileInfo::exists(empty));
        // A failed host call also returns false and leaves no file; the message shows that the
        // render got as far as judging the world.
        EXPECT_NE(log.find("empty or malformed world"), std::string::npos) << log;
        expectReleased();

        // Item 42 renders well in the first test, so the only obstacle here is the folder that
        // does not exist. The frame and its options must be given back although the failure comes
        // after the host's part.
        const QString unwritable = folder.filePath("no/such/folder/comp.png");
        log = nqtest::captureLog(
            [&] { EXPECT_FALSE(BatchAssetHandler::RenderItemAsImage(host.pica(), 1, host.itemHandle(42), unwritable)); });
        EXPECT_FALSE(QFileInfo::exists(unwritable));
        EXPECT_NE(log.find("could not be written"), std::string::npos) << log;
        expectReleased();
    });
}

TEST_F(PluginItemRender, MissingSuiteThrowsBeforeAnythingIsRendered)
{
    host.refuseSuite(kAEGPRenderSuite);
    const QString path = folder.filePath("comp.png");
    // A suite that cannot be had is reported by a thrown int, unlike a failed call, which makes
    // the function return false. A caller has to handle both.
    EXPECT_THROW(BatchAssetHandler::RenderItemAsImage(host.pica(), 1, host.itemHandle(42), path), int);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(host.countCalls("AEGP_RenderAndCheckoutFrame"), 0);
    expectReleased();
}

} // namespace
