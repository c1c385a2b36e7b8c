// The edit-SDK preview player over a handler that fills each frame with a colour from its number, and the
// editing-module preview over the engine's edit with the sample media of the resource bundle (Xvfb).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/DocumentModel.h"
#include "PlayerTestSupport.h"
#include "PluginTestSupport.h"
#include "View/EditSDK/EditGLVideoPlayer.h"
#include "View/EditSDK/EditSDKPlayerPanel.h"
#include "View/TemplateSDK/GLVideoPlayerHandler.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTextTrack.h"
#include "support/UiTestKit.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Fennick::DocumentModel;
using NQVideoEngine::Fennick::EditGLVideoPlayer;
using NQVideoEngine::Fennick::EditGLVideoPlayerHandler;
using NQVideoEngine::Fennick::EditSDKPlayerPanel;

namespace {

// Frame 0 is (10, 250, 90) and frame 29 is (242, 18, 90). Red and green each move by 8 per frame,
// so a tolerance of 2 still tells neighbouring frames apart. The values stay within 0 to 255 up to
// frame 30; at frame 31 red would be 258.
QColor ColourOf(long long frame)
{
    return QColor(int(8 * frame + 10), int(250 - 8 * frame), 90);
}

// A 64x36 source of 30 frames at 30 fps that holds on its last frame, as an edit does; it notes its
// creation and release in a shared log.
class EditColourHandler : public EditGLVideoPlayerHandler {
public:
    // The log is borrowed and has to outlive the handler. Two handlers can share one log, and the
    // name tells their entries apart.
    EditColourHandler(QStringList* log, const QString& name)
        : mLog(log)
        , mName(name)
    {
    }
    // Keeps the number of the texture it is given, so that a test can compare it with the one the
    // widget displays.
    void createRenderContext(bool, unsigned int outputTexture) override
    {
        texture = outputTexture;
        mTarget.create(outputTexture);
        mLog->append("create " + mName);
    }
    void releaseRenderContext() override
    {
        mTarget.destroy();
        mLog->append("release " + mName);
    }
    // No engine edit stands behind this handler; the player has to work from the other methods
    // alone.
    NQEdit::NQJXEditManager* renderManager() override { return nullptr; }
    // Draws the current frame without moving on; step does that. renders is raised last, so
    // whoever sees the new count also finds lastRendered already set.
    void render() override
    {
        mTarget.fill(ColourOf(mFrame), 64, 36);
        lastRendered = mFrame.load();
        ++renders;
    }
    void step() override
    {
        // From 28 this goes to 29, and from 29 it stays there. The frame number therefore never
        // reaches frameCount by stepping, and the player cannot wait for that to find the end.
        if (mFrame + 1 < 30) {
            ++mFrame;
        }
    }
    // Takes the frame as given, without limiting it to the 30 frames.
    void seek(unsigned long long frame) override { mFrame = static_cast<long long>(frame); }
    // Both lock methods are empty: the frame and render counters are atomics, so they can be read
    // from another thread without a lock.
    void lock() override { }
    void unlock() override { }
    int width() override { return 64; }
    int height() override { return 36; }
    double frameRate() override { return 30.0; }
    long long frame() override { return mFrame; }
    long long frameCount() override { return 30; }

    std::atomic<unsigned int> texture{0};
    std::atomic<int> renders{0};
    // -1 means that nothing has been drawn yet, since 0 is a real frame.
    std::atomic<long long> lastRendered{-1};

private:
    QStringList* mLog;
    QString mName;
    std::atomic<long long> mFrame{0};
    PluginTest::ColourTarget mTarget;
};

// The player needs a window that is really on the display before it can draw, hence the wait. A
// failed wait ends this helper and marks the test as failed, but the caller goes on.
void Show(QWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    ASSERT_TRUE(PluginTest::WaitExposed(&widget));
}

// The plug-in over a host whose saved project (in folder) has a 1920x1080 composition, loaded into the
// document model.
struct ModuleHost {
    // The order matters: the project is loaded, its path is pointed into the test's folder, and
    // the plug-in is loaded before the document model reads the composition.
    explicit ModuleHost(const QString& folder)
    {
        QString error;
        EXPECT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/module_preview.json", &error))
            << error.toStdString();
        host.project().path = folder + "/project/project.aep";
        QDir().mkpath(folder + "/project");
        QFile project(folder + "/project/project.aep");
        EXPECT_TRUE(project.open(QIODevice::WriteOnly));
        EXPECT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        EXPECT_TRUE(DocumentModel::Current()->reload([](float) {}, nullptr));
        // The folder beside the project file where the tests look for the sample media that a
        // preview copies.
        cache = folder + "/project/.jx";
    }
    FakeHost host;
    QString cache;
};

// A copy of a package of the engine's tests in folder.
QString CopyPackage(const QString& name, const QString& folder)
{
    const QString from = QString(NQ_TEST_DATA_DIR) + "/jx1/packages/" + name;
    const QString to = folder + "/modules/" + name;
    QDir().mkpath(to);
    // Takes the files directly in the package folder and does not go into subfolders.
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file. A test may copy a package twice into
        // the same folder, as the bubble is for kinds 6 and 7, so the older copy is removed first.
        QFile::remove(to + "/" + file.fileName());
        EXPECT_TRUE(QFile::copy(file.absoluteFilePath(), to + "/" + file.fileName()));
    }
    return to;
}

} // namespace

// Drives the player one frame at a time by calling its timer event directly, so the number of
// frames drawn does not depend on the speed of the machine.
TEST(EditPreviewPlayer, RendersEachOfThirtyFramesWhileTheCallerWaitsIntoOneTexture)
{
    PluginTest::RunWithDisplay([](const QString&) {
        // The handler outlives the player, whose render thread may still reach it if an assertion ends the test.
        QStringList log;
        EditColourHandler handler(&log, "a");
        EditGLVideoPlayer player;
        Show(player, 320, 90);
        // Holds the frame count that playStarted reports, not the number of starts.
        int started = 0;
        int finished = 0;
        QObject::connect(&player, &EditGLVideoPlayer::playStarted, [&](int n) { started = n; });
        QObject::connect(&player, &EditGLVideoPlayer::playFinished, [&] { ++finished; });
        ASSERT_TRUE(player.startRendering(&handler));
        // 1000 ms / 30 fps = 33.3, cut to whole milliseconds.
        EXPECT_EQ(player.frameInterval(), 33);
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return started == 30; }));
        ASSERT_NE(handler.texture, 0u);
        player.pauseRendering();
        // The player's own timer may have drawn the first frames before the pause (a slow machine); each request
        // returns once its frame is drawn: the next frames in order up to 29, each drawn once, then the end.
        const int first = handler.renders;
        ASSERT_LT(first, 30);
        // Frames count from 0: after two renders the last one is frame 1, and with none drawn the
        // value is still -1, so this also holds when first is 0.
        ASSERT_EQ(handler.lastRendered, first - 1);
        for (int frame = first; frame < 30; ++frame) {
            // The player runs just long enough for one request. Pausing again at once keeps its
            // own timer from adding a frame between the call and the checks.
            player.resumeRendering();
            player.frameTimerEvent();
            player.pauseRendering();
            ASSERT_EQ(handler.renders, frame + 1);
            ASSERT_EQ(handler.lastRendered, frame);
        }
        // Drawing frame 29 does not end playback yet; the next tick does, and it draws nothing, so
        // renders stays at 30.
        EXPECT_EQ(finished, 0);
        player.resumeRendering();
        player.frameTimerEvent();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(handler.renders, 30);
        player.pauseRendering();

        // The widget draws the one texture of the edit, however often it paints.
        for (int i = 0; i < 5; ++i) {
            const QImage image = player.grabFramebuffer();
            // The centre of the 320x90 widget. It lies on the picture even if the 64x36 source is
            // shown with bars beside it.
            const QColor middle = image.pixelColor(160, 45);
            EXPECT_LE(std::abs(middle.red() - ColourOf(29).red()), 2);
            EXPECT_LE(std::abs(middle.green() - ColourOf(29).green()), 2);
            ASSERT_NE(player.displayedTexture(), nullptr);
            EXPECT_EQ(player.displayedTexture()->value(), handler.texture);
        }
        // The handler's context is released by the time this returns, because the log is read
        // right after it without waiting.
        player.stopRendering();
        EXPECT_EQ(player.displayedTexture(), nullptr);
        EXPECT_EQ(log, QStringList({"create a", "release a"}));
    });
}

// Changes the handler while the first one is playing. The first context has to be released before
// the second is created, and playback starts over.
TEST(EditPreviewPlayer, NewHandlerStartsAtFrameZeroAfterThePreviousEditIsReleased)
{
    PluginTest::RunWithDisplay([](const QString&) {
        QStringList log;
        // Held by a pointer so that it can be deleted in the middle of the test, as soon as the
        // player no longer uses it.
        auto first = std::make_unique<EditColourHandler>(&log, "a");
        EditColourHandler second(&log, "b");
        EditGLVideoPlayer player;
        Show(player, 64, 36);
        ASSERT_TRUE(player.startRendering(first.get()));
        // Waits until the first edit is well past its beginning; otherwise a frame number carried
        // over to the second one could not be told from a fresh start.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return first->lastRendered >= 3; }));
        ASSERT_TRUE(player.startRendering(&second));
        // The panel deletes its handler as soon as the player has let it go.
        first.reset();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return second.renders > 0; }));
        EXPECT_EQ(second.lastRendered, 0);
        // There is no "release b", since the second handler is still in use here.
        EXPECT_EQ(log, QStringList({"create a", "release a", "create b"}));
        // Starting with no handler is refused and also ends the rendering that was going on.
        EXPECT_FALSE(player.startRendering(nullptr));
        EXPECT_FALSE(player.isRendering());
        EXPECT_EQ(player.lockPlayer(), nullptr);
        // Unlocking has to work as well after a lock that gave no edit.
        player.unlockPlayer();
    });
}

// A sticker and a filter are previewed in a square, while a video effect takes the ratio of the
// composition: 1920x1080 becomes 960x540. The sample video is chosen to match.
TEST(ModulePreview, PreviewSizeFollowsTheKindAndTheCompositionsRatio)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        struct Case {
            int type;
            const char* package;
            int width;
            int height;
            const char* video;
        };
        // The loaded composition is 1920x1080; only transitions, video effects and animations follow it.
        const Case cases[] = {{66, "sticker", 500, 500, "/1_1.mov"}, {3, "videoeffect", 960, 540, "/16_9.mov"},
            {2, "filter", 500, 500, "/1_1.mov"}};
        EditSDKPlayerPanel panel;
        Show(panel, 400, 400);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            panel.resetControls(c.type);
            panel.preparePlayer(CopyPackage(c.package, folder), c.type);
            // The handler, its size and the copied sample video are there as soon as preparePlayer
            // returns. The length of the edit comes later, which is why the slider is waited for.
            ASSERT_NE(panel.handler(), nullptr);
            EXPECT_EQ(panel.handler()->width(), c.width);
            EXPECT_EQ(panel.handler()->height(), c.height);
            EXPECT_TRUE(QFileInfo::exists(host.cache + c.video));
            // The edit holds five seconds of the sample video: 150 frames at 30 fps.
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return panel.progressSlider()->maximum() == 150; }));
            // Five frames further on, to see that the preview plays and was not just prepared.
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return panel.progressSlider()->value() >= 5; }));
            EXPECT_TRUE(panel.player()->isRendering());
            panel.stopPlayer();
            EXPECT_EQ(panel.handler(), nullptr);
        }
        // Looked up once all three kinds have been previewed, and it takes both the square and the
        // 16:9 picture.
        for (const char* sample : {"/video2_1_1.png", "/ExampleSticker/config.json",
                 "/ExampleSticker/assets/asset1.png", "/video2_16_9.png"}) {
            EXPECT_TRUE(QFileInfo::exists(host.cache + sample)) << sample;
        }
    });
}

// Plays a filter for its full 150 frames and into the second round, then previews it again in the
// same project.
TEST(ModulePreview, FilterPlaysItsWholeLengthAndLoopsWithoutCopyingTheSamplesAgain)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        EditSDKPlayerPanel panel;
        Show(panel, 400, 400);
        int exportRequests = 0;
        QObject::connect(&panel, &EditSDKPlayerPanel::shouldExportTemplateForPreview, [&] { ++exportRequests; });
        // Play before any preview asks the workspace for an export.
        panel.shouldTogglePlayer();
        EXPECT_EQ(exportRequests, 1);
        EXPECT_EQ(panel.handler(), nullptr);

        panel.resetControls(2);
        EXPECT_FALSE(panel.durationSlider()->isVisible());
        // A filter hides the duration slider and lasts as long as the five-second sample.
        EXPECT_FLOAT_EQ(panel.effectDuration(), 5.0f);
        const QString module = CopyPackage("filter", folder);
        panel.preparePlayer(module, 2);
        std::vector<long> drawn;
        // Connected before events are processed again, so the list begins with frame 0.
        QObject::connect(panel.player(), &EditGLVideoPlayer::playFrameFinished, [&](long f) { drawn.push_back(f); });
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return panel.progressSlider()->maximum() == 150; }));
        EXPECT_EQ(panel.progressSlider()->minimum(), 0);
        // Frames 0 to 149, then the preview starts over at 0.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return drawn.size() > 150 && drawn.back() >= 2; }));
        // Compares by position, so a skipped, repeated or swapped frame fails at the first index
        // where it shows.
        for (size_t i = 0; i < 150; ++i) {
            ASSERT_EQ(drawn[i], static_cast<long>(i));
        }
        EXPECT_EQ(drawn[150], 0);
        const QImage image = panel.player()->grabFramebuffer();
        // Tells only that something was drawn at the centre, not which colour the filter should
        // give.
        EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::black));

        // A second preview in the same project keeps the copied samples.
        const QString sample = host.cache + "/video2_1_1.png";
        {
            QFile file(sample);
            // Replaces the copied picture with a short text. If the next preview copied its
            // samples again, the text would be gone.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("kept");
        }
        panel.preparePlayer(module, 2);
        QFile file(sample);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept"));
        // Starts the record afresh for the second preview; the connection to the player from
        // before is still in place.
        drawn.clear();
        // A frame the first preview had in flight may still be reported; the new one starts at 0.
        auto start = [&] { return std::find(drawn.begin(), drawn.end(), 0L); };
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return start() != drawn.end() && drawn.end() - start() >= 3; }));
        // Counted from the first 0 in the list. With a leftover frame it may read 7, 0, 1, 2, and
        // start() then points at the second entry. start() searches anew each time because a
        // growing vector invalidates its iterators.
        EXPECT_EQ(*(start() + 1), 1);
        EXPECT_EQ(*(start() + 2), 2);
    });
}

// The play button has to work in two states: right after preparePlayer, when the first tick has
// not yet made the edit, and later in the middle of playback.
TEST(ModulePreview, PlayPausesAndResumesAlsoBeforeTheEditExists)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        EditSDKPlayerPanel panel;
        Show(panel, 400, 400);
        panel.resetControls(2);
        panel.preparePlayer(CopyPackage("filter", folder), 2);
        // Pause and play again before the first tick has made the edit.
        panel.shouldTogglePlayer();
        // No events have been processed since preparePlayer, so this pauses a preview that has no
        // edit yet.
        EXPECT_FALSE(panel.player()->isRendering());
        panel.shouldTogglePlayer();
        EXPECT_TRUE(panel.player()->isRendering());
        std::vector<long> drawn;
        QObject::connect(panel.player(), &EditGLVideoPlayer::playFrameFinished, [&](long f) { drawn.push_back(f); });
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return drawn.size() >= 3; }));
        panel.shouldTogglePlayer();
        EXPECT_FALSE(panel.player()->isRendering());
        // The last frame drawn before the pause. Playing again has to go on with the next one:
        // paused at 3, the first new frame is 4, neither 3 nor 0.
        const long paused = drawn.back();
        drawn.clear();
        panel.shouldTogglePlayer();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return !drawn.empty(); }));
        EXPECT_EQ(drawn[0], paused + 1);
    });
}

// Previews one kind after another in the same panel and counts the tracks of the finished edit and
// the effects on them. Each preview also replaces the one before.
TEST(ModulePreview, EachKindBuildsItsSampleTracksAndAppliesTheModule)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        struct Case {
            int type;
            const char* package;
            size_t tracks;
            // Filters, animations, video effects, track and text animations and transitions on the tracks;
            // -1: not counted (bubbles and text styles).
            int effects;
        };
        // Kinds 6 and 7 share the bubble package. Kind 9 gets a valid package as well, but its
        // edit has to stay empty.
        const Case cases[] = {{1, "transition", 2, 1}, {2, "filter", 1, 1}, {3, "videoeffect", 1, 1},
            {4, "videoanim", 1, 1}, {5, "trackanim", 2, 1}, {6, "bubble", 2, -1}, {7, "bubble", 2, -1},
            {8, "textanim", 2, 1}, {66, "sticker", 2, 0}, {9, "filter", 0, 0}};
        EditSDKPlayerPanel panel;
        Show(panel, 400, 400);
        int built = 0;
        // The signal tells that the edit has been made; until then lockPlayer has nothing useful
        // to give.
        QObject::connect(&panel, &EditSDKPlayerPanel::shouldUpdateTotalProgress, [&] { ++built; });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            // Cleared for each case, or the signal of the previous kind would end the wait below
            // too early.
            built = 0;
            panel.resetControls(c.type);
            panel.preparePlayer(CopyPackage(c.package, folder), c.type);
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return built > 0; }));
            // The edit may be read between this call and unlockPlayer, so all counting happens in
            // between and the lock is given back before the next preview.
            NQEdit::NQJXEditManager* edit = panel.player()->lockPlayer();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->tracks().size(), c.tracks);
            int effects = 0;
            for (const auto& entry : edit->tracks()) {
                auto* track = dynamic_cast<NQEdit::NQJXRenderTrack*>(entry.second);
                ASSERT_NE(track, nullptr);
                std::vector<NQEdit::NQJXFilterEffect*> filters;
                std::vector<NQEdit::NQJXAnimationEffect*> animations;
                std::vector<NQEdit::NQJXVideoEffect*> videoEffects;
                std::vector<NQEdit::NQJXTrackAnimationEffect*> trackAnimations;
                track->getFilters(filters);
                track->getAnimations(animations);
                track->getVideoEffects(videoEffects);
                track->getTrackAnimations(trackAnimations);
                // A transition counts once for each track that has it. Kind 1 has two tracks but
                // expects a total of 1, so the transition must sit on just one of them.
                effects += static_cast<int>(filters.size() + animations.size() + videoEffects.size()
                    + trackAnimations.size() + (track->hasTransition() ? 1 : 0));
                // Text animations are kept by text tracks alone, so they are counted through the
                // more specific type.
                if (auto* text = dynamic_cast<NQEdit::NQJXTextTrack*>(track)) {
                    effects += static_cast<int>(text->getTextAnimations().size());
                }
            }
            if (c.effects >= 0) {
                EXPECT_EQ(effects, c.effects);
            }
            panel.player()->unlockPlayer();
        }
        panel.stopPlayer();
    });
}

// Sets a transition length with the slider and follows it into the length of the finished edit.
TEST(ModulePreview, TransitionOfHalfASecondOverlapsTheSecondSampleByThatMuch)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        EditSDKPlayerPanel panel;
        Show(panel, 400, 400);
        panel.resetControls(1);
        EXPECT_TRUE(panel.durationSlider()->isVisible());
        // The slider counts hundredths of a second, so 50 is 0.5 s.
        panel.durationSlider()->setValue(50);
        EXPECT_FLOAT_EQ(panel.effectDuration(), 0.5f);
        panel.preparePlayer(CopyPackage("transition", folder), 1);
        // Two five-second samples overlapping by 0.5 s: 9.5 s, 285 frames.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return panel.progressSlider()->maximum() == 285; }));
        NQEdit::NQJXEditManager* edit = panel.player()->lockPlayer();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->tracks().size(), 2u);
        // A transition follows the 1920x1080 composition, so its preview is 960 wide and not the
        // 500 of the square kinds.
        EXPECT_EQ(edit->width(), 960);
        panel.player()->unlockPlayer();
        panel.stopPlayer();
    });
}

// Covers two moments at which a preview can be dropped: before the player has made the edit, and
// while frames are being drawn.
TEST(ModulePreview, NewPreviewsBeforeTheEditExistsAndDestructionWhilePlayingLeaveNothingBehind)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        ModuleHost host(folder);
        const QString module = CopyPackage("filter", folder);
        // Created with new because the test deletes it while it is playing.
        auto* panel = new EditSDKPlayerPanel;
        Show(*panel, 400, 400);
        // Each preview stops the previous one, whose handler goes before the player's first tick.
        for (int i = 0; i < 5; ++i) {
            // No events are processed between the rounds, so each of the five previews is replaced
            // before its first tick.
            panel->preparePlayer(module, 2);
        }
        panel->stopPlayer();
        EXPECT_EQ(panel->handler(), nullptr);
        EXPECT_FALSE(panel->player()->isRendering());
        // Lets timers and queued events left over from the stopped previews arrive before the next
        // one starts.
        PluginTest::Wait(100);
        panel->preparePlayer(module, 2);
        int drawn = 0;
        QObject::connect(panel->player(), &EditGLVideoPlayer::playFrameFinished, [&] { ++drawn; });
        // Two drawn frames show that the player is busy at the moment the panel is deleted.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return drawn >= 2; }));
        // Deleted without stopPlayer, so the destructor has to end the rendering itself.
        delete panel;
        // Leaves time for late events; one that still reached the deleted panel or its player
        // would do so here, within the test.
        PluginTest::Wait(100);
    });
}
