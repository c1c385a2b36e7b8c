// The asset model: names, files and cache renderings of item assets, its queries, and its JSON object.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AssetHostFixture.h"
#include "FakeHost.h"
#include "PluginTestSupport.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentFolders.h"
#include "support/LogCapture.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Root of the art and media files. Cases that need a real path prepend it, while cases that look
// only at the suffix pass a bare relative path such as "art/loop.gif".
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// The base's SetUp runs before each body, so a body starts with assets.json loaded, a cache folder
// installed and an empty bin.
class AssetModelFixture : public PluginTest::AssetHostFixture {
protected:
    AssetModelFixture()
        : AssetHostFixture("assets.json")
    {
    }
    // Everything a render took from the host is given back.
    void expectReleased()
    {
        // Call this inside the child body, since the render calls being counted happen in that
        // process.
        EXPECT_EQ(host.liveRenderOptions(), 0);
        EXPECT_EQ(host.liveFrames(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }
    // The caller owns the returned asset. An fps of 0 stands for no frame rate, and toJson then
    // leaves the key out.
    std::unique_ptr<AssetModel> fileAsset(const QString& file, int itemId = 5, double fps = 0)
    {
        return std::unique_ptr<AssetModel>(
            AssetModel::AVfileAsset(&bin, nullptr, host.itemHandle(itemId), itemId, file, "Item", fps));
    }
};

// The bodies run in child processes: Qt reads the system locale once per process, and later tests set
// their own.
using PluginAssetModel = AssetModelFixture;

TEST_F(PluginAssetModel, LayeredAndUnsupportedImagesAreRenderedIntoTheCache)
{
    PluginTest::RunInChild([&](const QString&) {
        const struct {
            const char* file;
            bool rendered;
        } cases[] = {
            {"art/poster.psd", true},
            {"art/logo.AI", true},
            {"art/scan.tif", true},
            {"art/photo.png", false},
            {"media/clip.mp4", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // Clearing the bin restarts its numbering, so each case can expect "ak0" and "a1"
            // again.
            bin.clear();
            // Without this, the render made for poster.psd would still be counted when photo.png
            // expects none.
            host.clearCalls();
            const QString file = kFixtures + "/" + c.file;
            auto asset = fileAsset(file);
            // Keys and names draw from one counter: the key takes 0 and the name takes 1, which
            // gives "ak0" and then "a1.png".
            EXPECT_EQ(asset->getKey(), "ak0") << "the key is drawn before the name";
            if (!c.rendered) {
                EXPECT_EQ(asset->getFilePath(), file);
                EXPECT_EQ(host.countCalls("AEGP_RenderAndCheckoutFrame"), 0);
                continue;
            }
            EXPECT_EQ(asset->getFilePath(), QDir(cache.path()).filePath("a1.png"));
            EXPECT_EQ(asset->getName(), "a1.png");
            // RGBA8888 fixes the byte order as R, G, B, A whatever format the PNG loads in, so the
            // first four bytes can be compared directly.
            const QImage image = QImage(asset->getFilePath()).convertToFormat(QImage::Format_RGBA8888);
            // This has to stop the body on failure, because an image that did not load has no scan
            // line to read below.
            ASSERT_EQ(image.size(), QSize(3, 2)) << "rendered from a world with padded rows";
            const unsigned char* red = image.constScanLine(0);
            EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{255, 0, 0, 255}));
        }
        expectReleased();
    });
}

TEST_F(PluginAssetModel, CompositionIsNamedByItsIdAndRenderedToThatPng)
{
    PluginTest::RunInChild([&](const QString&) {
        // The name "42" is passed in by the caller, so this file name uses no number from the
        // bin's counter.
        std::unique_ptr<AssetModel> asset(AssetModel::PrecompAsset(&bin, nullptr, host.itemHandle(42), 42, "42", "Scene"));
        EXPECT_EQ(asset->getType(), AssetModel::kTypeComposition);
        EXPECT_EQ(asset->getName(), "42");
        EXPECT_EQ(asset->getDisplayName(), "Scene");
        EXPECT_EQ(asset->getFilePath(), QDir(cache.path()).filePath("42.png"));
        EXPECT_EQ(QImage(asset->getFilePath()).size(), QSize(3, 2));
        EXPECT_DOUBLE_EQ(FakeHost::Seconds(host.lastRender().time), 1.5);
        // The PNG is on disk, as the size check above has just loaded it; the answer is false
        // because of the asset's type.
        EXPECT_FALSE(asset->isFileExist()) << "only file and text assets have files to check";
        expectReleased();
    });
}

TEST_F(PluginAssetModel, SolidIsNamedAndFiledByItsColour)
{
    PluginTest::RunInChild([&](const QString&) {
        // Neither the colour nor the display name is passed in, so both have to come from item 6
        // of the host project.
        AssetModel* asset = bin.addSolidColorAsset(nullptr, host.itemHandle(6), 6, nullptr);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->getName(), "#ff0000");
        // For a solid the file path is just the colour text. It names no file, and no frame is
        // rendered for it.
        EXPECT_EQ(asset->getFilePath(), "#ff0000");
        EXPECT_EQ(asset->getDisplayName(), "Red");
        EXPECT_FALSE(asset->isFileExist());
        EXPECT_EQ(host.countCalls("AEGP_RenderAndCheckoutFrame"), 0);
        expectReleased();
    });
}

TEST_F(PluginAssetModel, QueriesByTypeAndSuffix)
{
    PluginTest::RunInChild([&](const QString&) {
        // These two outlive the table below, which only borrows them through its plain pointer
        // column.
        std::unique_ptr<AssetModel> solid(AssetModel::SolidColorAsset(&bin, nullptr, nullptr, 6, "#ff0000", "Red"));
        std::unique_ptr<AssetModel> comp(AssetModel::PrecompAsset(&bin, nullptr, host.itemHandle(42), 42, "42", "Scene"));
        const struct {
            const char* name;
            // A case fills either owned or asset, and the loop takes owned when it is set. All the
            // file assets are built together with the table, before the first check runs.
            std::unique_ptr<AssetModel> owned;
            AssetModel* asset;
            bool audio, editable, anim;
            AssetValidateResult valid;
        } cases[] = {
            {"mp3", fileAsset("media/song.mp3", 7), nullptr, true, false, true, kAssetFileUsable},
            {"AAC", fileAsset("media/voice.AAC", 7), nullptr, true, false, true, kAssetFileUsable},
            {"png", fileAsset("art/photo.png"), nullptr, false, true, false, kAssetFileUsable},
            {"gif", fileAsset("art/loop.gif"), nullptr, false, true, true, kAssetFileUsable},
            {"mp4", fileAsset("media/clip.mp4", 9), nullptr, false, true, true, kAssetFileUsable},
            {"wav", fileAsset("media/song.wav", 7), nullptr, false, true, false, kAssetFileUnsupportedVideo},
            {"xyz", fileAsset("media/data.xyz"), nullptr, false, true, false, kAssetFileUnknownFormat},
            {"psd rendered to png", fileAsset("art/poster.psd"), nullptr, false, true, false, kAssetFileUsable},
            {"solid", nullptr, solid.get(), false, true, false, kAssetFileUsable},
            {"composition", nullptr, comp.get(), false, false, true, kAssetFileUsable},
        };
        // The wav case is not counted as audio and validates as an unsupported video, unlike mp3
        // and AAC. The psd case validates as usable because fileAsset has already swapped its path
        // for the rendered PNG.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const AssetModel* asset = c.owned ? c.owned.get() : c.asset;
            EXPECT_EQ(asset->isAudioAsset(), c.audio);
            EXPECT_EQ(asset->canBeChangedToEdited(), c.editable);
            EXPECT_EQ(asset->isAnimAsset(), c.anim);
            EXPECT_EQ(asset->validateAssetFile(), c.valid);
        }
        // Built with the constructor and not through AVfileAsset, so no render replaces the path
        // and validation still sees the tiff suffix.
        std::unique_ptr<AssetModel> tiff(new AssetModel(&bin, AssetModel::kTypeFile, 5, "ak9", "a9", "Scan", "scan.tiff"));
        EXPECT_EQ(tiff->validateAssetFile(), kAssetFileUnsupportedImage);
        // A text asset has no file until its picture is rendered.
        std::unique_ptr<AssetModel> text(AssetModel::TextAsset(&bin, nullptr, nullptr, 3, "Title", QString()));
        EXPECT_EQ(text->validateAssetFile(), kAssetFileUsable);
        expectReleased();
    });
}

TEST_F(PluginAssetModel, JsonObjectWritesFpsAsAnIntegerOnlyWhenItIsOne)
{
    PluginTest::RunInChild([&](const QString&) {
        // A rate very close to a whole number is written as that integer: 24.9999995 is 0.0000005
        // away from 25 and becomes 25. 29.97 is 0.03 away from 30 and keeps its fraction.
        const struct {
            double fps;
            const char* fpsText; // nullptr: no "fps" key
        } cases[] = {
            {29.97, "29.97"},
            {30000.0 / 1001.0, "29.97002997002997"},
            {25.0000001, "25"},
            {24.9999995, "25"},
            {23.976, "23.976"},
            {0.0, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fps);
            // Restarts the numbering, so the expected text can hold "ak0" and "a1.mp4" in each
            // case.
            bin.clear();
            auto asset = fileAsset(kFixtures + "/media/clip.mp4", 9, c.fps);
            asset->setSize(64, 36);
            // The fragment carries its own trailing comma, so the expected object stays well
            // formed when the key is absent.
            const std::string fps = c.fpsText ? std::string("\"fps\":") + c.fpsText + "," : "";
            const std::string json = PluginTest::JsonText(
                [&](JsonWriter& writer) {
                    asset->toJson(nullptr, writer, false, false);
                    // With 3 decimals 1.23456 comes out as 1.234, because the writer cuts digits
                    // off and does not round. The fps value above needs more decimals than that,
                    // so toJson must lift the limit and then restore it.
                    writer.Double(1.23456); // the writer's limit is 3 decimals again afterwards
                },
                3);
            EXPECT_EQ(json,
                "{\"key\":\"ak0\",\"ui_key\":\"\",\"ui_extra\":\"\",\"name\":\"a1.mp4\"," + fps
                    + "\"type\":1,\"num\":0,\"size\":[64,36]}1.234");
        }
        expectReleased();
    });
}

TEST_F(PluginAssetModel, WithoutACacheFolderNothingIsRendered)
{
    PluginTest::RunInChild([&](const QString&) {
        // Replaces the folder set by the fixture. It must come before the asset is made, because
        // the rendering happens during creation.
        DocumentFolders::install(nullptr, nullptr);
        std::unique_ptr<AssetModel> asset;
        // The asset is declared outside the capture so that it is still there for the checks on it
        // afterwards.
        const std::string log = nqtest::captureLog([&] { asset = fileAsset("art/poster.psd"); });
        EXPECT_NE(log.find("no cache folder"), std::string::npos) << log;
        EXPECT_EQ(host.countCalls("AEGP_RenderAndCheckoutFrame"), 0);
        EXPECT_FALSE(asset->isFileExist());
        expectReleased();
    });
}

} // namespace
