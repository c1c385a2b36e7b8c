// The OpenGL preview player over a handler that fills each frame with a colour from its number (Xvfb).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QSemaphore>
#include <QWindow>
#include <QTest>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "PlayerTestSupport.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/GLVideoPlayerHandler.h"
#include "runtime/RenderManager.h"
#include "support/UiTestKit.h"
#include "template/Config.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderManager;
using NQVideoEngine::Fennick::GLVideoPlayer;
using NQVideoEngine::Fennick::GLVideoPlayerHandler;

namespace {

QColor ColourOf(long long frame)
{
    return QColor(int(20 * frame + 10), int(250 - 20 * frame), int((60 * frame) % 256));
}

// Counts every call that arrives after the owner has let it go (as if deleted).
class ColourHandler : public GLVideoPlayerHandler {
public:
    // holdsAtEnd: stepping on the last frame stays there, as the engine does.
    explicit ColourHandler(double rate = 25.0, bool holdsAtEnd = false)
        : mRate(rate)
        , mHoldsAtEnd(holdsAtEnd)
    {
    }

    void createRenderContext(bool, unsigned int outputTexture) override
    {
        note();
        mTarget.create(outputTexture);
        ++created;
    }
    void releaseRenderContext() override
    {
        note();
        mTarget.destroy();
        ++released;
    }
    RenderManager* renderManager() override { return note(), nullptr; }
    void render() override
    {
        note();
        ++renders;
        mTarget.fill(ColourOf(mFrame), 64, 36);
    }
    void step() override
    {
        note();
        if (!mHoldsAtEnd || mFrame + 1 < 10) {
            ++mFrame;
        }
    }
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
        mTarget.attach(texture);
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

    double mRate;
    bool mHoldsAtEnd;
    std::atomic<long long> mFrame{0};
    PluginTest::ColourTarget mTarget;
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
    ASSERT_TRUE(PluginTest::WaitExposed(&player));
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
        return PluginTest::WaitExposed(&player) && player.startRendering(&handler)
            && PluginTest::ProcessEventsUntil([&] { return log.has(line); });
    }
    // Declared first, so destroyed last: a player destroyed while it plays still releases the handler's
    // context on its render thread.
    ColourHandler handler;
    GLVideoPlayer player;
    SignalLog log;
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
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.count("finished") >= 3; }));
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

TEST(PreviewPlayer, SourceThatHoldsOnItsLastFrameFinishesAfterItAndRestartsAtZero)
{
    PluginTest::RunWithDisplay([](const QString&) {
        GLVideoPlayer player;
        Show(player, 160, 90);
        SignalLog log(player);
        ColourHandler handler(25.0, true);
        ASSERT_TRUE(player.startRendering(&handler));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.count("finished") >= 2; }));
        EXPECT_EQ(log.lines.count("end 9"), 1);
        EXPECT_EQ(log.lines.indexOf("finished"), log.lines.indexOf("end 9") + 1);
        log.lines.clear();
        player.restart();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.has("end 1"); }));
        EXPECT_EQ(log.lines.mid(0, 4), QStringList({"begin 0", "end 0", "begin 1", "end 1"}));
        player.stopRendering();
    });
}

namespace {

// An engine of its own that asks the painter it is given for two text pictures.
class PaintingManager : public RenderManager {
public:
    PaintingManager(Config* config, unsigned int texture)
        : RenderManager(config, true, texture, -1)
    {
    }
    void handleConfigReplaceJson(TextPainter painter) override
    {
        const rapidjson::Value text;
        answers.push_back(painter(text));
        answers.push_back(painter(text));
    }
    std::vector<std::pair<std::string, bool>> answers;
};

class PaintingHandler : public ColourHandler {
public:
    void createRenderContext(bool flip, unsigned int texture) override
    {
        ColourHandler::createRenderContext(flip, texture);
        manager = std::make_unique<PaintingManager>(&config, texture);
    }
    void releaseRenderContext() override
    {
        ColourHandler::releaseRenderContext();
        answers = manager->answers;
        manager.reset();
    }
    RenderManager* renderManager() override { return manager.get(); }

    Config config{64, 36, 25.0, 10, "painting", NQVideoEngine::Core::TemplateTypeNormal};
    std::unique_ptr<PaintingManager> manager;
    std::vector<std::pair<std::string, bool>> answers;
};

} // namespace

TEST(PreviewPlayer, ReplaceJsonOptionGivesTheNewEngineAFreshPngPathInTheFolderForEachText)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        GLVideoPlayer player;
        Show(player, 64, 36);
        SignalLog log(player);
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(enabled);
            PaintingHandler handler;
            player.setHandleConfigReplaceJson(enabled, folder + "/texts");
            log.lines.clear();
            ASSERT_TRUE(player.startRendering(&handler));
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.has("end 0"); }));
            player.stopRendering();
            if (!enabled) {
                EXPECT_TRUE(handler.answers.empty());
                continue;
            }
            ASSERT_EQ(handler.answers.size(), 2u);
            for (const auto& answer : handler.answers) {
                const QString path = QString::fromStdString(answer.first);
                EXPECT_TRUE(path.startsWith(folder + "/texts/{")) << answer.first;
                EXPECT_TRUE(path.endsWith("}.png")) << answer.first;
                EXPECT_FALSE(answer.second);
            }
            EXPECT_NE(handler.answers[0].first, handler.answers[1].first);
        }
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
        // A frame already being drawn when the pause came still finishes, and its signals arrive after the pause
        // (on a loaded machine long after); the frame drawn last is not drawn again, so the steps below start
        // from frames never drawn: at most frame 2 was.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return player.pendingRequests() == 0; }))
            << log.lines.join(", ").toStdString();
        ASSERT_FALSE(log.has("begin 3")) << log.lines.join(", ").toStdString();
        log.lines.clear();
        player.seekToFrame(5, false);
        player.stepBackward();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.endsWith("end 4"); }))
            << log.lines.join(", ").toStdString();
        EXPECT_EQ(log.lines, QStringList({"begin 4", "end 4"}));
        player.seekToFrame(0, false);
        player.refreshFrame();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return log.lines.endsWith("end 0"); }));
        log.lines.clear();
        player.stepBackward();
        player.refreshFrame();
        // The refresh after the step is answered after it: nothing was drawn for either.
        const int renders = rig.handler.renders;
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return player.pendingRequests() == 0; }));
        EXPECT_EQ(rig.handler.renders, renders);
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(", ").toStdString();
        player.stopRendering();
    });
}

namespace {

// Draws its frame in two halves and waits between them, on the render thread, until the GUI thread has drawn the
// player's window (at most a minute, so that a player that keeps the GUI thread out ends the test).
class HalvingHandler : public ColourHandler {
public:
    void render() override
    {
        ColourHandler::render();
        inFrame = true;
        painted = guiPainted.tryAcquire(1, 60000);
        inFrame = false;
        ColourHandler::render();
    }
    QSemaphore guiPainted;
    std::atomic<bool> inFrame{false};
    std::atomic<bool> painted{false};
};

} // namespace

// The GUI thread draws the player and its window while a frame is being drawn: the render thread holds the
// players' GL lock for its GL calls, not for the frame.
TEST(PreviewPlayer, TheWindowIsDrawnWhileTheRenderThreadIsInTheMiddleOfAFrame)
{
    PluginTest::RunWithDisplay([](const QString&) {
        HalvingHandler handler;
        GLVideoPlayer player;
        Show(player, 160, 90);
        ASSERT_TRUE(player.startRendering(&handler));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return handler.inFrame.load(); }));
        // Paints the player and composes its window at once, each holding the GL lock, while the frame waits.
        player.repaint();
        QEvent compose(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(player.windowHandle(), &compose);
        const bool stillInFrame = handler.inFrame;
        handler.guiPainted.release();
        EXPECT_TRUE(stillInFrame) << "the GUI thread waited for the frame";
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return !handler.inFrame && handler.renders >= 2; }));
        EXPECT_TRUE(handler.painted) << "the frame went on only when the wait for the GUI thread ran out";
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
