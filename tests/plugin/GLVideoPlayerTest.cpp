// The OpenGL preview player over a handler that fills each frame with a colour from its number (Xvfb).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QOpenGLFunctions>
#include <QTest>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/GLVideoPlayerHandler.h"
#include "support/UiTestKit.h"

using NQVideoEngine::Core::RenderManager;
using NQVideoEngine::Fennick::GLVideoPlayer;
using NQVideoEngine::Fennick::GLVideoPlayerHandler;

namespace {

QColor ColourOf(long long frame)
{
    return QColor(int(20 * frame + 10), int(250 - 20 * frame), int((60 * frame) % 256));
}

// Counts every call that arrives after the owner has let it go (as if deleted).
class ColourHandler : public GLVideoPlayerHandler, protected QOpenGLFunctions {
public:
    explicit ColourHandler(double rate = 25.0)
        : mRate(rate)
    {
    }

    void createRenderContext(bool, unsigned int outputTexture) override
    {
        note();
        initializeOpenGLFunctions();
        glGenFramebuffers(1, &mFramebuffer);
        attach(outputTexture);
        ++created;
    }
    void releaseRenderContext() override
    {
        note();
        glDeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
        ++released;
    }
    RenderManager* renderManager() override { return note(), nullptr; }
    void render() override
    {
        note();
        ++renders;
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, 64, 36);
        const QColor colour = ColourOf(mFrame);
        glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void step() override { note(), ++mFrame; }
    void seek(unsigned long long frame) override { note(), mFrame = static_cast<long long>(frame); }
    void lock() override { }
    void unlock() override { }
    int width() override { return note(), 64; }
    int height() override { return note(), 36; }
    double frameRate() override { return note(), mRate; }
    long long frame() override { return note(), mFrame.load(); }
    long long frameCount() override { return note(), 10; }
    void setOutputTexture(unsigned int texture, int, int) override
    {
        note();
        attach(texture);
    }

    std::atomic<bool> retired{false};
    std::atomic<int> callsAfterRetire{0};
    std::atomic<int> created{0};
    std::atomic<int> released{0};
    std::atomic<int> renders{0};

private:
    void note()
    {
        if (retired) {
            ++callsAfterRetire;
        }
    }
    void attach(unsigned int texture)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    double mRate;
    std::atomic<long long> mFrame{0};
    unsigned int mFramebuffer = 0;
};

// The player's signals as text, in the order they arrived.
struct SignalLog {
    explicit SignalLog(GLVideoPlayer& player)
    {
        QObject::connect(
            &player, &GLVideoPlayer::playStarted, [this](int n) { lines << QString("started %1").arg(n); });
        QObject::connect(
            &player, &GLVideoPlayer::playFrameBegin, [this](long f) { lines << QString("begin %1").arg(f); });
        QObject::connect(
            &player, &GLVideoPlayer::playFrameFinished, [this](long f) { lines << QString("end %1").arg(f); });
        QObject::connect(&player, &GLVideoPlayer::playFinished, [this] { lines << "finished"; });
    }
    bool has(const QString& line) const { return lines.contains(line); }
    QStringList lines;
};

// Runs body with a GL-capable application on the test display, skipping without one.
void Show(GLVideoPlayer& player, int width, int height)
{
    player.resize(width, height);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
}

// A 320x90 player over a colour handler, its signals logged.
struct PlayerRig {
    explicit PlayerRig(const QColor& background = Qt::black)
        : log(player)
    {
        player.setBackgroundColor(background);
        player.resize(320, 90);
        player.show();
    }
    // Starts playing and waits until the line is logged.
    bool playUntil(const QString& line)
    {
        return QTest::qWaitForWindowExposed(&player) && player.startRendering(&handler)
            && PluginTest::ProcessEventsUntil([&] { return log.has(line); }, 10000);
    }
    GLVideoPlayer player;
    SignalLog log;
    ColourHandler handler;
};

void ExpectColour(const QImage& image, int x, int y, const QColor& expected)
{
    const QColor got = image.pixelColor(x, y);
    EXPECT_LE(std::abs(got.red() - expected.red()), 2) << x << "," << y;
    EXPECT_LE(std::abs(got.green() - expected.green()), 2) << x << "," << y;
    EXPECT_LE(std::abs(got.blue() - expected.blue()), 2) << x << "," << y;
}

} // namespace

TEST(PreviewPlayer, TimerIntervalIsTheTruncatedFramePeriodWithUnusableRatesAtThirty)
{
    PluginTest::RunWithDisplay([](const QString&) {
        struct Case {
            double rate;
            int interval;
        };
        const Case cases[] = {{25.0, 40}, {30.0, 33}, {29.97, 33}, {60.0, 16}, {5000.0, 1}, {0.0, 33}, {-25.0, 33},
            {std::numeric_limits<double>::quiet_NaN(), 33}, {std::numeric_limits<double>::infinity(), 33}};
        GLVideoPlayer player;
        for (const Case& c : cases) {
            ColourHandler handler(c.rate);
            ASSERT_TRUE(player.startRendering(&handler));
            EXPECT_EQ(player.frameInterval(), c.interval) << c.rate;
            EXPECT_TRUE(player.isRendering());
            player.stopRendering();
            EXPECT_FALSE(player.isRendering());
        }
        EXPECT_FALSE(player.startRendering(nullptr));
    });
}

TEST(PreviewPlayer, SignalsStartedThenEachFrameInOrderThenFinishedOnEveryTick)
{
    PluginTest::RunWithDisplay([](const QString&) {
        PlayerRig rig;
        GLVideoPlayer& player = rig.player;
        SignalLog& log = rig.log;
        ColourHandler& handler = rig.handler;
        ASSERT_TRUE(rig.playUntil("finished"));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.count("finished") >= 3; }, 10000));
        player.stopRendering();
        QStringList expected{"started 10"};
        for (int f = 0; f < 10; ++f) {
            expected << QString("begin %1").arg(f) << QString("end %1").arg(f);
        }
        ASSERT_GE(log.lines.size(), expected.size());
        EXPECT_EQ(log.lines.mid(0, expected.size()), expected);
        for (const QString& line : log.lines.mid(expected.size())) {
            EXPECT_EQ(line, "finished");
        }
        EXPECT_EQ(handler.created, 1);
        EXPECT_EQ(handler.released, 1);
    });
}

TEST(PreviewPlayer, PausedSeekAndRefreshShowFrameFittedBetweenBackgroundBars)
{
    PluginTest::RunWithDisplay([](const QString&) {
        const QColor background(0, 0, 255);
        PlayerRig rig(background);
        GLVideoPlayer& player = rig.player;
        SignalLog& log = rig.log;
        ASSERT_TRUE(rig.playUntil("end 2"));
        player.pauseRendering();
        EXPECT_FALSE(player.isRendering());
        player.seekToFrame(7, false);
        player.refreshFrame();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.has("end 7"); }));
        PluginTest::Wait(50);
        EXPECT_FALSE(player.isRendering());
        const QImage image = player.grabFramebuffer();
        ASSERT_EQ(image.size(), QSize(320, 90));
        // 64x36 fitted into 320x90 is 160x90 in the middle.
        for (int x : {82, 160, 238}) {
            ExpectColour(image, x, 45, ColourOf(7));
        }
        for (int x : {2, 77, 243, 317}) {
            ExpectColour(image, x, 45, background);
        }
        player.stopRendering();
    });
}

TEST(PreviewPlayer, StepBackwardDrawsThePreviousFrameAndNothingAtFrameZero)
{
    PluginTest::RunWithDisplay([](const QString&) {
        PlayerRig rig;
        GLVideoPlayer& player = rig.player;
        SignalLog& log = rig.log;
        ASSERT_TRUE(rig.playUntil("end 1"));
        player.pauseRendering();
        // A frame already being drawn when the pause came still finishes.
        PluginTest::Wait(300);
        log.lines.clear();
        player.seekToFrame(3, false);
        player.stepBackward();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.endsWith("end 2"); }));
        player.seekToFrame(0, false);
        player.refreshFrame();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.endsWith("end 0"); }));
        log.lines.clear();
        player.stepBackward();
        PluginTest::Wait(200);
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(", ").toStdString();
        player.stopRendering();
    });
}

TEST(PreviewPlayer, PauseDropsAPlayRequestStillQueuedWhileStepForwardDrawsTheNextFrame)
{
    PluginTest::RunWithDisplay([](const QString&) {
        PlayerRig rig;
        ASSERT_TRUE(rig.playUntil("end 0"));
        for (int i = 0; i < 20; ++i) {
            rig.player.pauseRendering();
            rig.player.resumeRendering();
            rig.player.frameTimerEvent();
            rig.player.pauseRendering();
            const int renders = rig.handler.renders;
            PluginTest::Wait(20);
            EXPECT_EQ(rig.handler.renders, renders) << "round " << i;
        }
        rig.player.seekToFrame(5, false);
        rig.player.refreshFrame();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return rig.log.lines.endsWith("end 5"); }));
        // A forward step draws the current frame, if not drawn yet, then advances.
        rig.player.stepForward();
        rig.player.stepForward();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return rig.log.lines.endsWith("end 6"); }));
        EXPECT_FALSE(rig.player.isRendering());
        rig.player.stopRendering();
    });
}

TEST(PreviewPlayer, StopThenStartBeginsAgainAtFrameZero)
{
    PluginTest::RunWithDisplay([](const QString&) {
        PlayerRig rig;
        GLVideoPlayer& player = rig.player;
        SignalLog& log = rig.log;
        ColourHandler& handler = rig.handler;
        ASSERT_TRUE(rig.playUntil("end 4"));
        player.stopRendering();
        EXPECT_EQ(handler.released, 1);
        PluginTest::Wait(100);
        log.lines.clear();
        ASSERT_TRUE(player.startRendering(&handler));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.has("end 0"); }));
        EXPECT_EQ(log.lines.mid(0, 3), QStringList({"started 10", "begin 0", "end 0"}));
        EXPECT_EQ(handler.created, 2);
        player.stopRendering();
    });
}

TEST(PreviewPlayer, NoHandlerCallAfterAStopBeforeTheEngineExists)
{
    PluginTest::RunWithDisplay([](const QString&) {
        struct Case {
            const char* name;
            bool queueRender;
        };
        const Case cases[] = {{"stop before the first tick", false}, {"stop with a render queued", true}};
        for (const Case& c : cases) {
            auto* player = new GLVideoPlayer;
            Show(*player, 160, 90);
            auto* handler = new ColourHandler;
            ASSERT_TRUE(player->startRendering(handler));
            if (c.queueRender) {
                player->pauseRendering();
                player->refreshFrame();
            }
            player->stopRendering();
            handler->retired = true;
            PluginTest::Wait(300);
            EXPECT_EQ(handler->callsAfterRetire, 0) << c.name;
            EXPECT_FALSE(player->isRendering()) << c.name;
            delete handler;
            PluginTest::Wait(100);
            delete player;
        }
    });
}
