// The engine-driven video player over files made with the ffmpeg CLI (Xvfb).
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/VideoPlayer.h"
#include "core/TimeUnit.h"
#include "media/VideoSourceMetadata.h"
#include "runtime/RenderContext.h"
#include "support/UiTestKit.h"
#include "template/Config.h"

using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::VideoSourceMetadata;
using NQVideoEngine::Fennick::VideoPlayer;
using NQVideoEngine::Fennick::VideoWidgetDelegate;

namespace {

// Each rendered frame's composition time after the step.
struct FrameRecorder : VideoWidgetDelegate {
    void frameRendered(VideoPlayer*, RenderContext* context) override
    {
        // The player steps the time before this call, so the first frame drawn, number 0, is
        // recorded as 1.
        frames.push_back(context->currentLocalTime().frame(false));
    }
    std::vector<long long> frames;
};

// Returns void because ASSERT_TRUE needs that. The size is set before showing, so the first
// exposure already has the size the test asks for.
void Show(VideoPlayer& player, int width, int height)
{
    player.resize(width, height);
    player.show();
    ASSERT_TRUE(PluginTest::WaitExposed(&player));
}

// Makes a clip of exactly the given number of frames from an ffmpeg lavfi source and returns its
// path. The source goes into the shell command unquoted, so it must hold no spaces or shell
// characters; the path is in single quotes.
QString MakeVideo(const QString& folder, const QString& name, const QString& source, int frames)
{
    const QString path = folder + "/" + name;
    // testsrc and color have no end of their own, so -frames:v is what ends the clip; -nostdin
    // keeps ffmpeg from reading the test's input.
    const std::string command = QString("ffmpeg -nostdin -loglevel error -y -f lavfi -i %1 -frames:v %2 "
                                        "-pix_fmt yuv420p '%3'")
                                    .arg(source)
                                    .arg(frames)
                                    .arg(path)
                                    .toStdString();
    std::string output;
    // EXPECT and not ASSERT, as this function returns a value; ffmpeg's output is printed on
    // failure.
    EXPECT_EQ(PluginTest::RunCommand(command, &output), 0) << output;
    return path;
}

} // namespace

TEST(VideoPlayer, PlaysEveryFrameOfTheFileThenSignalsFinishedOnEveryTick)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString path = MakeVideo(folder, "count.mp4", "testsrc=size=64x36:rate=25", 100);
        VideoPlayer player;
        Show(player, 64, 36);
        FrameRecorder recorder;
        player.setFrameDelegate(&recorder);
        // Holds the indexes announced by newFrameRender, which count from 0, while the recorder
        // holds times after the step, which start at 1.
        std::vector<int> due;
        int finished = 0;
        QObject::connect(&player, &VideoPlayer::newFrameRender, [&](int index) { due.push_back(index); });
        QObject::connect(&player, &VideoPlayer::playFinished, [&] { ++finished; });
        // The UTF-8 bytes are a temporary that lives until the end of this full expression, so the
        // pointer is valid for the length of the call only.
        ASSERT_TRUE(player.startWithFile(path.toUtf8().constData()));
        // 1000 ms / 25 fps = 40 ms.
        EXPECT_EQ(player.frameInterval(), 40);
        ASSERT_NE(player.getRenderConfig(), nullptr);
        EXPECT_EQ(player.getRenderContext()->durationFrame(), 100);
        // Waiting for three signals shows that the finish repeats, and gives a frame wrongly drawn
        // after the end time to appear in due and in the recorder.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return finished >= 3; }));
        std::vector<int> expected;
        for (int i = 0; i < 100; ++i) {
            expected.push_back(i);
        }
        // Comparing the whole list catches a skipped, repeated or reordered frame, which a count
        // of 100 alone would not.
        EXPECT_EQ(due, expected);
        ASSERT_EQ(recorder.frames.size(), 100u);
        EXPECT_EQ(recorder.frames.front(), 1);
        // Reaching the end does not stop the player: it goes on ticking until stopRendering, which
        // also drops the render context.
        EXPECT_TRUE(player.isRendering());
        player.stopRendering();
        EXPECT_EQ(player.getRenderContext(), nullptr);
    });
}

TEST(VideoPlayer, NtscFilePlaysAtTheWholeRateWithItsInterval)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString path = MakeVideo(folder, "ntsc.mp4", "testsrc=size=64x36:rate=30000/1001", 30);
        VideoPlayer player;
        Show(player, 64, 36);
        ASSERT_TRUE(player.startWithFile(path.toUtf8().constData()));
        ASSERT_NE(player.getRenderConfig(), nullptr);
        // 30000/1001 is about 29.97, and the configuration keeps only the whole part, 29.
        EXPECT_DOUBLE_EQ(player.getRenderConfig()->frameRate(), 29.0);
        // 1000 / 29 = 34.48, cut to 34 ms. The file's own rate would give 33, so this shows that
        // the interval follows the whole rate.
        EXPECT_EQ(player.frameInterval(), 34);
        // The length still is the file's 30 frames; the lowered rate does not shorten it.
        EXPECT_EQ(player.getRenderContext()->durationFrame(), 30);
        player.stopRendering();
    });
}

TEST(VideoPlayer, SeekWhilePausedDrawsTheNewFrameOnce)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString path = MakeVideo(folder, "seek.mp4", "testsrc=size=64x36:rate=25", 100);
        VideoPlayer player;
        Show(player, 64, 36);
        FrameRecorder recorder;
        player.setFrameDelegate(&recorder);
        ASSERT_TRUE(player.startWithFile(path.toUtf8().constData()));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return recorder.frames.size() >= 2; }));
        player.pauseRendering();
        // Lets a draw that was already under way at the pause arrive before the record is cleared,
        // so it cannot be taken for the seek's frame.
        PluginTest::Wait(100);
        recorder.frames.clear();
        player.seekFrame(50);
        // More than seven intervals of 40 ms, long enough for a second draw or a resumed playback
        // to show up in the record.
        PluginTest::Wait(300);
        EXPECT_FALSE(player.isRendering());
        // Drawn at 50, then stepped once.
        EXPECT_EQ(recorder.frames, std::vector<long long>({51}));
        player.stopRendering();
    });
}

TEST(VideoPlayer, WideWidgetShowsTheContentFittedBetweenBars)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString path = MakeVideo(folder, "red.mp4", "color=c=red:size=64x36:rate=25", 25);
        VideoPlayer player;
        player.setBackgroundColor(QColor(0, 0, 255));
        // Twice as wide as the content's aspect: content 72 high and 128 wide in the middle of 256.
        Show(player, 256, 72);
        FrameRecorder recorder;
        player.setFrameDelegate(&recorder);
        ASSERT_TRUE(player.startWithFile(path.toUtf8().constData()));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return recorder.frames.size() >= 2; }));
        // Pausing after two drawn frames keeps the picture still for the grab.
        player.pauseRendering();
        const QImage image = player.grabFramebuffer();
        ASSERT_EQ(image.size(), QSize(256, 72));
        // The content covers x from 64 to 191, as (256 - 128) / 2 = 64. 68 and 188 lie just inside
        // its edges and 128 at its middle.
        for (int x : {68, 128, 188}) {
            const QColor c = image.pixelColor(x, 36);
            // Limits instead of exact values, because conversion to yuv420p and video compression
            // shift the red slightly.
            EXPECT_GT(c.red(), 200) << x;
            EXPECT_LT(c.green(), 40) << x;
            EXPECT_LT(c.blue(), 40) << x;
        }
        // 60 and 196 lie a few pixels outside the content's edges, 2 and 253 near the widget's.
        // The bars are plain background that no codec touched, so the colour must match exactly.
        for (int x : {2, 60, 196, 253}) {
            EXPECT_EQ(image.pixelColor(x, 36), QColor(0, 0, 255)) << x;
        }
        player.stopRendering();
    });
}

TEST(VideoPlayer, FileFramesAreTheFrameCountElseTheDurationRoundedUp)
{
    struct Case {
        long long frameCount;
        double duration;
        double fps;
        long long frames;
    };
    // A frame count above 0 is taken as it is. With 0 the length comes from the duration: 2.05 s *
    // 25 = 51.25 gives 52, 1.0 s * 29.97 gives 30, while 2.0 s * 25 = 50 is whole and gets no
    // extra frame.
    const Case cases[] = {{100, 4.0, 25.0, 100}, {0, 2.05, 25.0, 52}, {0, 2.0, 25.0, 50}, {0, 1.0, 29.97, 30}};
    for (const Case& c : cases) {
        VideoSourceMetadata metadata;
        metadata.frameCount = c.frameCount;
        metadata.duration = c.duration;
        metadata.fps = c.fps;
        EXPECT_EQ(VideoPlayer::fileFrames(metadata), c.frames) << c.duration << " s at " << c.fps;
    }
}

TEST(VideoPlayer, FileWithoutVideoIsRefused)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        VideoPlayer player;
        Show(player, 64, 36);
        // Nothing creates missing.mp4, so the start must return false and leave neither a render
        // context nor a running player.
        EXPECT_FALSE(player.startWithFile((folder + "/missing.mp4").toUtf8().constData()));
        EXPECT_EQ(player.getRenderContext(), nullptr);
        EXPECT_FALSE(player.isRendering());
    });
}
