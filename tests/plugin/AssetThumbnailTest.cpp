// The thumbnail of a non-editable asset: the information rows by asset kind, previews of files, solids and
// compositions (these from the idle queue, dropped when the selection moved on), and the fitted painting.
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "AssetCanvasTestSupport.h"
#include "FakeHost.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentFolders.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "template/ProcessUtil.h"

using namespace NQVideoEngine::Fennick;
using AssetCanvasTest::MakeAsset;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Both the host's project and the file with a suffix that is neither image nor video are the same
// assets.json in this folder.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Gives true only when ffmpeg ends with status 0. The caller's arguments follow the fixed ones, so
// an output path has to come last in the list, as ffmpeg reads its command line in order.
bool RunFfmpeg(const QStringList& arguments)
{
    // Nothing may wait for a person here: -y overwrites an existing output without asking, and
    // -nostdin keeps ffmpeg from reading the terminal.
    std::vector<std::string> args {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    return nqtest::runProgram("ffmpeg", args).status == 0;
}

// Media of each kind in folder: a 40x20 blue PNG, a 64x36 white MP4 and an MP4 holding only sound.
struct Media {
    // The three paths are set whether or not the files could be written, so a test has to check
    // made before it uses them.
    explicit Media(const QString& folder)
        : png(QDir(folder).filePath("still.png"))
        , video(QDir(folder).filePath("clip.mp4"))
        , soundOnly(QDir(folder).filePath("sound.mp4"))
    {
        QImage blue(40, 20, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // The chain stops at the first failure, and one flag then stands for all three files. The
        // clip lasts 0.2 s at 25 frames a second, which is 5 frames; its sides are even because
        // yuv420p halves the colour planes in both directions.
        made = blue.save(png)
            && RunFfmpeg({"-f", "lavfi", "-i", "color=c=white:s=64x36:r=25:d=0.2", "-pix_fmt", "yuv420p", video})
            && RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.2", "-c:a", "aac", soundOnly});
    }
    QString png, video, soundOnly;
    bool made = false;
};

// Compares colour only, not alpha. The tolerance leaves room for the rounding of a video frame
// that went from RGB to YUV and back; 252 still passes for 255, 251 does not.
void ExpectNear(QRgb got, QRgb expected, int tolerance = 3)
{
    EXPECT_NEAR(qRed(got), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(got), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(got), qBlue(expected), tolerance);
}

// A bin over the fake host's project with its own idle queue and cache folder.
struct HostWorld {
    // A constructor cannot use the fatal ASSERT macros, which return from the function, so the
    // result of loading is kept in loaded for the test to assert.
    explicit HostWorld(const QString& folder)
    {
        QString error;
        loaded = host.loadProject(kFixtures + "/assets.json", &error);
        // The folder is captured by value, since the installed function is called after this
        // constructor's reference parameter has gone out of scope.
        DocumentFolders::install([folder] { return folder; }, nullptr);
        bin.setHost(host.pica(), 1);
        bin.setIdleQueue(&queue);
    }
    // The installed function is not tied to this object's lifetime, so it is taken out again here,
    // before the members are destroyed.
    ~HostWorld() { DocumentFolders::install(nullptr, nullptr); }
    // Runs until the queue is empty, including tasks that are added while others run. A task that
    // kept queuing itself would make this loop endless.
    void runQueue()
    {
        while (queue.hasTask())
            queue.updateQueue();
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // bin goes before the queue and the host it was given pointers to.
    HostStandIn::FakeHost host;
    IdleQueue queue;
    AssetsBin bin;
    bool loaded = false;
};

} // namespace

// The type row of a file does not depend on finding a picture in it, as the MP4 with only sound
// still reads as a video. The file does have to exist: a missing PNG gets a dash, just like a
// suffix that is not known.
TEST(AssetThumbnail, InformationRowsFollowTheAssetKind)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        Media media(folder);
        // A failed ASSERT leaves only this lambda, which is enough to keep the table below from
        // running on files that were not made.
        ASSERT_TRUE(media.made);
        const struct {
            const char* name;
            int type;
            // What this holds depends on the type: a path for a file, a colour string for a solid,
            // an item id for a composition.
            QString file;
            QString expected;
        } cases[] = {
            {"image", AssetModel::kTypeFile, media.png, "Image"},
            {"video", AssetModel::kTypeFile, media.video, "Video"},
            {"video file without video", AssetModel::kTypeFile, media.soundOnly, "Video"},
            {"missing file", AssetModel::kTypeFile, QDir(folder).filePath("gone.png"), "-"},
            {"unknown suffix", AssetModel::kTypeFile, kFixtures + "/assets.json", "-"},
            {"solid", AssetModel::kTypeSolid, "#ff0000", "Solid layer"},
            {"composition", AssetModel::kTypeComposition, "42", "Preomp"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            AssetThumbnailWidget widget;
            // The size 120 x 80 differs from the real media, 40x20 and 64x36, so the dimension row
            // can only have come from the asset and not from the file.
            auto asset = MakeAsset(c.type, c.name, c.file, 120, 80);
            widget.setContentAsset(asset.get());
            EXPECT_EQ(widget.nameText(), c.name);
            EXPECT_EQ(widget.typeText(), c.expected);
            EXPECT_EQ(widget.dimensionText(), "120 x 80");
            // Besides checking the dashes, this lets go of the asset in time: it was declared
            // after the widget and is therefore destroyed first at the end of the round.
            widget.setContentAsset(nullptr);
            EXPECT_EQ(widget.contentAsset(), nullptr);
            EXPECT_EQ(widget.nameText(), "-");
            EXPECT_EQ(widget.typeText(), "-");
            EXPECT_EQ(widget.dimensionText(), "-");
        }
        // Declared before its widget, so it outlives it. Both frames are the same PNG, yet the row
        // must name the sequence and not an image.
        std::unique_ptr<AssetModel> sequence(
            AssetModel::ImageSequenceAsset(nullptr, nullptr, nullptr, 7, {media.png, media.png}, "Frames", 25));
        AssetThumbnailWidget widget;
        widget.setContentAsset(sequence.get());
        EXPECT_EQ(widget.typeText(), "Sequence frame");
    });
}

TEST(AssetThumbnail, FilesAndSolidsArePreviewedAtOnce)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        Media media(folder);
        ASSERT_TRUE(media.made);
        const struct {
            const char* name;
            int type;
            QString file;
            QSize size; // empty: no preview
            // Compared only when a preview is expected; the rows with an empty size leave it at 0.
            QRgb colour;
        } cases[] = {
            {"image", AssetModel::kTypeFile, media.png, QSize(40, 20), qRgb(0, 0, 255)},
            {"first video frame", AssetModel::kTypeFile, media.video, QSize(64, 36), qRgb(255, 255, 255)},
            {"video file without video", AssetModel::kTypeFile, media.soundOnly, QSize(), 0},
            {"missing file", AssetModel::kTypeFile, QDir(folder).filePath("gone.png"), QSize(), 0},
            {"solid", AssetModel::kTypeSolid, "#ff8000", QSize(30, 10), qRgb(255, 128, 0)},
            {"text without a file", AssetModel::kTypeText, QString(), QSize(), 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The asset is 30x10 in every row. A file's preview keeps the size of the picture
            // itself, such as 40x20, while a solid has no picture and takes the asset's 30x10.
            auto asset = MakeAsset(c.type, c.file, c.file, 30, 10);
            bool called = false;
            // The callback captures locals by reference, which works only because it runs before
            // CreatePreviewForAsset returns; the check of called after the call holds that rule.
            AssetThumbnailWidget::CreatePreviewForAsset(asset.get(), [&](AssetModel* got, QImage* image) {
                called = true;
                EXPECT_EQ(got, asset.get());
                // The receiver owns the image. It is wrapped before the first ASSERT, which may
                // return early and would otherwise leak it.
                std::unique_ptr<QImage> owned(image);
                // A default QSize is -1 x -1 and so counts as empty, which marks the rows without
                // a preview. Stopping here on a mismatch also keeps the size check from running
                // when an image turns up where none is expected.
                ASSERT_EQ(image != nullptr, !c.size.isEmpty());
                if (image) {
                    EXPECT_EQ(image->size(), c.size);
                    // The middle pixel is taken because it is farthest from the edges. For the
                    // solid, #ff8000 is (255, 128, 0).
                    ExpectNear(image->pixel(image->width() / 2, image->height() / 2), c.colour);
                }
            });
            EXPECT_TRUE(called) << "before the call returns";
        }
        AssetThumbnailWidget::CreatePreviewForAsset(nullptr, [](AssetModel* asset, QImage* image) {
            EXPECT_EQ(asset, nullptr);
            EXPECT_EQ(image, nullptr);
        });

        AssetThumbnailWidget widget;
        auto still = MakeAsset(AssetModel::kTypeFile, "still", media.png, 40, 20);
        widget.setContentAsset(still.get());
        // Comparing addresses, not pixels, shows that the second call neither built a new preview
        // nor replaced the old one.
        const QImage* first = widget.previewImage();
        ASSERT_NE(first, nullptr);
        widget.setContentAsset(still.get());
        EXPECT_EQ(widget.previewImage(), first) << "the same asset again keeps its preview";
    });
}

TEST(AssetThumbnail, CompositionPreviewComesFromTheIdleQueueForTheAssetStillShown)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        HostWorld world(folder);
        ASSERT_TRUE(world.loaded);
        std::unique_ptr<AssetModel> comp(
            AssetModel::PrecompAsset(&world.bin, nullptr, world.host.itemHandle(42), 42, "42", "Scene"));
        // Taken after the asset is made, so a render done while creating it does not count towards
        // the one expected for the preview.
        const int rendersAtCreation = world.host.countCalls("AEGP_RenderAndCheckoutFrame");
        // The solid is 4x4 and the composition's frame 3x2, so the size alone tells later whose
        // preview the widget holds.
        auto solid = MakeAsset(AssetModel::kTypeSolid, "#00ff00", "#00ff00", 4, 4);

        AssetThumbnailWidget widget;
        // A world with padded rows still gives exact packed RGBA bytes.
        world.host.setRenderRowPadding(12);
        widget.setContentAsset(comp.get());
        EXPECT_EQ(widget.previewImage(), nullptr) << "nothing before the idle call";
        // The request made by setContentAsset waits in the queue until here; this is the call that
        // renders and hands the image to the widget.
        world.runQueue();
        ASSERT_NE(widget.previewImage(), nullptr);
        // Size and format are fatal checks because the loop below reads raw bytes: with a smaller
        // image or another format it would read the wrong bytes or run past the row.
        ASSERT_EQ(widget.previewImage()->size(), QSize(3, 2));
        ASSERT_EQ(widget.previewImage()->format(), QImage::Format_RGBA8888);
        // Indexed as row, pixel, channel in the order R, G, B, A. The half transparent pixels (0,
        // 0, 255, 128) and (1, 2, 3, 64) keep their full colour values, so the preview is not
        // premultiplied by alpha.
        const unsigned char expected[2][3][4] = {
            {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}},
            {{255, 255, 255, 255}, {10, 20, 30, 255}, {1, 2, 3, 64}},
        };
        for (int y = 0; y < 2; ++y) {
            // Each row is fetched by its own scan line, so no stride is assumed. The alpha of the
            // last pixel, for example, is byte 2 * 4 + 3 = 11.
            const uchar* row = widget.previewImage()->constScanLine(y);
            for (int x = 0; x < 3; ++x) {
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(row[x * 4 + c], expected[y][x][c]) << x << "," << y << " channel " << c;
            }
        }
        // One selection costs exactly one render, taken at the start of the composition.
        EXPECT_EQ(world.host.countCalls("AEGP_RenderAndCheckoutFrame"), rendersAtCreation + 1);
        EXPECT_EQ(HostStandIn::FakeHost::Seconds(world.host.lastRender().time), 0.0);

        // Switched away before the render ran: the solid's preview stays.
        widget.setContentAsset(nullptr);
        // Selecting the composition anew puts a second request in the queue; choosing the solid
        // next makes that request stale before it has run.
        widget.setContentAsset(comp.get());
        widget.setContentAsset(solid.get());
        // The solid needs no idle call, so its preview is already there when the stale request is
        // run.
        ASSERT_NE(widget.previewImage(), nullptr);
        world.runQueue();
        ASSERT_NE(widget.previewImage(), nullptr);
        EXPECT_EQ(widget.previewImage()->size(), QSize(4, 4));

        // The widget is gone before the render runs.
        {
            // The inner scope destroys the widget while its request is still queued, so the task
            // must cope with a receiver that no longer exists.
            AssetThumbnailWidget gone;
            gone.setContentAsset(comp.get());
        }
        world.runQueue();
        // Checked after the finished request and the two that were overtaken: on each of these
        // paths, whatever was taken from the host must have been given back.
        EXPECT_EQ(world.host.liveRenderOptions(), 0);
        EXPECT_EQ(world.host.liveFrames(), 0);
    });
}

TEST(AssetThumbnail, PreviewIsStretchedToTheAssetsAspectAndCentredOrNotPaintedAtAll)
{
    RunInChild([](const QString&) {
        MakeApplication();
        AssetThumbnailWidget widget;
        // The asset is 200x100, so fitting it to the width of 300 scales it by 1.5 to 150 high,
        // leaving (300 - 150) / 2 = 75 free above and below.
        widget.resize(300, 300);
        auto wide = MakeAsset(AssetModel::kTypeSolid, "#ff0000", "#ff0000", 200, 100);
        widget.setContentAsset(wide.get());
        // A preview of another shape is stretched to 300 x 150, from y 75.
        auto* square = new QImage(10, 10, QImage::Format_RGB32);
        square->fill(Qt::blue);
        widget.updateThumbnailContent(square);
        QImage shot = widget.grab().toImage();
        // A pixel well above the preview, as a check that the widget's own background is not the
        // blue looked for below.
        const QRgb background = shot.pixel(250, 5);
        EXPECT_EQ(shot.pixel(250, 150), qRgb(0, 0, 255));
        // The preview covers the rows from 75 up to 225. Rows 76 and 224 lie just inside and 73
        // and 226 just outside, which leaves the edge rows themselves untested. A square kept in
        // its own shape would be blue in row 73 too.
        EXPECT_EQ(shot.pixel(250, 76), qRgb(0, 0, 255));
        EXPECT_EQ(shot.pixel(250, 224), qRgb(0, 0, 255));
        EXPECT_NE(shot.pixel(250, 73), qRgb(0, 0, 255));
        EXPECT_NE(shot.pixel(250, 226), qRgb(0, 0, 255));
        EXPECT_NE(background, qRgb(0, 0, 255));

        // With a height of 0 there is no aspect to fit the preview to, as 200 / 0 has no finite
        // value.
        auto flat = MakeAsset(AssetModel::kTypeSolid, "#ff0000", "#ff0000", 200, 0);
        widget.setContentAsset(flat.get());
        auto* again = new QImage(10, 10, QImage::Format_RGB32);
        again->fill(Qt::blue);
        widget.updateThumbnailContent(again);
        // The same pixel was blue in the first picture, so its change shows that the preview was
        // left out and not just moved a little.
        shot = widget.grab().toImage();
        EXPECT_NE(shot.pixel(250, 150), qRgb(0, 0, 255)) << "an asset without height paints no preview";
    });
}
