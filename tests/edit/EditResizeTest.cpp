/*
 * Resizes live edits through resetEditSize and resetOptions and checks what follows and what
 * stays. An accepted call gives the session and its render root the same new config and adapts the
 * tracks, while a refused one logs its name and leaves the config, sizes and tracks as they were.
 * JsonTrack's adapted counter shows how often a track was adapted. Edits made without a usable
 * size or rate are then given one by the same two calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit/JxEditRender.h"
#include "edit/TrackJsonTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/GLGlobalSettings.h"
#include "runtime/RenderManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"

using namespace NQEdit;
using namespace trackjsontest;
using nqtest::GLTest;

namespace {

NQJXOptions options(int width, int height, int fps)
{
    return NQJXOptions(width, height, fps);
}

} // namespace

TEST_F(GLTest, EditResizeKeepsTracksAtTheSameSizeUnlessForcedAndAdaptsThemToANewOne)
{
    NQJXEditManager manager(options(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    JsonTrack* track = addJsonTrack(session, 40, 20);
    track->setTrackPosition(100.0f, 50.0f);

    // A call with the current size succeeds without touching the tracks; only the force flag makes
    // it adapt them.
    EXPECT_TRUE(manager.resetEditSize(320, 240, false));
    EXPECT_EQ(track->adapted, 0) << "same size, not forced";
    EXPECT_TRUE(manager.resetEditSize(320, 240, true));
    EXPECT_EQ(track->adapted, 1) << "forced";

    EXPECT_TRUE(manager.resetEditSize(640, 480, false));
    EXPECT_EQ(track->adapted, 2);
    // Positions scale with the edit: 320 to 640 is a factor of 2, so x goes from 100 to 200, and
    // 240 to 480 takes y from 50 to 100.
    EXPECT_FLOAT_EQ(track->trackPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(track->trackPosition().y, 100.0f);
    EXPECT_EQ(manager.width(), 640);
    EXPECT_EQ(manager.height(), 480);
    EXPECT_EQ(manager.options()->width(false), 640);
    // The pointers are compared, not the contents: a render root left with the previous config
    // would fail here.
    EXPECT_EQ(session->render()->config(), session->config()) << "the render root holds the new config";
    EXPECT_EQ(session->config()->mainCompWidth(), 640);
    EXPECT_EQ(manager.fps(), 30);

    // Zero, negative and too large sides are refused even with force set. The adapted count
    // staying at 2 shows that the track was not touched on the way.
    for (const auto& size : {std::make_pair(0, 480), std::make_pair(640, -1), std::make_pair(16385, 480),
             std::make_pair(640, 2147483647)}) {
        NQVideoEngine::Core::Config* before = session->config();
        const std::string log
            = nqtest::captureLog([&] { EXPECT_FALSE(manager.resetEditSize(size.first, size.second, true)); });
        EXPECT_NE(log.find("resetEditSize"), std::string::npos) << log;
        EXPECT_EQ(session->config(), before);
        EXPECT_EQ(manager.width(), 640);
        EXPECT_EQ(track->adapted, 2);
    }
}

TEST_F(GLTest, EditResizeOptionsBelowOneOrAboveACompositesBoundsAreRefusedAndChangeNothing)
{
    // Each row breaks just one of the three values, so every bound is tested by itself.
    const struct {
        int width, height, fps;
    } cases[] = {{0, 240, 30}, {320, 0, 30}, {320, 240, 0}, {-1, 240, 30}, {320, 240, -30}, {16385, 240, 30},
        {320, 16385, 30}, {320, 240, 9001}, {320, 240, 2147483647}};
    NQJXEditManager manager(options(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    manager.setDuration(4.0);
    JsonTrack* track = addJsonTrack(session, 40, 20);
    for (const auto& c : cases) {
        NQVideoEngine::Core::Config* before = session->config();
        const std::string log = nqtest::captureLog(
            [&] { EXPECT_FALSE(manager.resetOptions(options(c.width, c.height, c.fps))) << c.width << c.fps; });
        EXPECT_NE(log.find("resetOptions"), std::string::npos) << log;
        EXPECT_EQ(session->config(), before);
        EXPECT_EQ(manager.options()->width(false), 320);
        EXPECT_EQ(manager.options()->fps(), 30);
        EXPECT_EQ(manager.width(), 320);
        EXPECT_EQ(manager.fps(), 30);
        // 4 s at 30 fps is still 120 frames, so a refused rate has not leaked into the length.
        EXPECT_EQ(manager.frames(), 120);
        EXPECT_EQ(track->adapted, 0);
        EXPECT_EQ(session->track(track->trackId()), track);
    }
}

TEST_F(GLTest, EditResizeOptionsTakeOnlySizeAndRateAndKeepTheContent)
{
    // The session's own options differ from those passed to resetOptions below in every setting
    // that is expected to stay.
    NQJXOptions mine = options(320, 240, 30);
    mine.setPreviewScale(NQJXPreviewScale50);
    mine.setEnableAudio(false);
    NQJXEditManager manager(mine, false, 0, -1);
    NQEditManagerInternal* session = manager.internal();
    manager.setDuration(4.0);
    JsonTrack* track = addJsonTrack(session, 40, 20);
    track->setTrackPosition(100.0f, 50.0f);
    // Frame 30 at 30 fps is one second in. The reset keeps the time and not the number, which
    // makes it frame 60 at 60 fps.
    ASSERT_TRUE(manager.setCurrentFrame(30));
    manager.draw();

    NQJXOptions other = options(640, 480, 60);
    other.setPreviewScale(NQJXPreviewScale100);
    other.setEnableAudio(true);
    other.setEnableSourceManager(true);
    ASSERT_TRUE(manager.resetOptions(other));
    EXPECT_EQ(manager.options()->width(false), 640);
    EXPECT_EQ(manager.options()->height(false), 480);
    EXPECT_EQ(manager.options()->fps(), 60);
    // Preview scale, audio and source manager keep the session's values although the passed
    // options ask for the opposite.
    EXPECT_EQ(manager.options()->previewScale(), NQJXPreviewScale50);
    EXPECT_FALSE(manager.options()->audioManagerEnabled());
    EXPECT_FALSE(manager.options()->sourceManagerEnabled());

    NQVideoEngine::Core::RenderManager* root = session->render();
    EXPECT_EQ(root->config(), session->config());
    EXPECT_EQ(manager.width(), 640);
    EXPECT_EQ(manager.fps(), 60);
    EXPECT_DOUBLE_EQ(manager.duration(), 4.0) << "the content keeps its length";
    // The length is kept in seconds and the frames are counted again: 4 s * 60 = 240.
    EXPECT_EQ(manager.frames(), 240);
    // The kept 50% preview scale has to arrive here as well, as a ratio of 0.5.
    EXPECT_FLOAT_EQ(root->glGlobalSettings()->renderSettings()->resolutionRatio(), 0.5f)
        << "the GL-side settings are the new config's";
    EXPECT_EQ(root->sourceManager(), nullptr);
    EXPECT_EQ(manager.currentFrame(), 60) << "one second in, counted at the new rate";
    EXPECT_EQ(session->track(track->trackId()), track);
    EXPECT_FLOAT_EQ(track->trackPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(track->trackPosition().y, 100.0f);
    manager.draw();
}

// The source manager follows the options held by the session, which the test edits through
// options(), and not those passed in.
TEST_F(GLTest, EditResizeOptionsStartAndStopTheSourceManagerWithTheSessionsOwnSetting)
{
    NQJXOptions mine = options(320, 240, 30);
    mine.setEnableSourceManager(true);
    NQJXEditManager manager(mine, false, 0, -1);
    NQVideoEngine::Core::RenderManager* root = manager.internal()->render();
    ASSERT_NE(root->sourceManager(), nullptr);

    manager.options()->setEnableSourceManager(false);
    // Size and rate are unchanged, yet the call still puts the edited setting into force and drops
    // the source manager.
    ASSERT_TRUE(manager.resetOptions(options(320, 240, 30)));
    EXPECT_EQ(root->sourceManager(), nullptr);

    manager.options()->setEnableSourceManager(true);
    ASSERT_TRUE(manager.resetOptions(options(320, 240, 25)));
    EXPECT_NE(root->sourceManager(), nullptr);
    EXPECT_TRUE(root->glGlobalSettings()->renderSettings()->sourceCacheEnabled());
}

// An edit made with a side of 0 or beyond a composite's has no size until one is given.
TEST_F(GLTest, EditResizeGivesAnEditMadeWithoutAUsableSizeAUsableRenderRoot)
{
    const struct {
        const char* name;
        // Selects the call that repairs the edit: resetOptions when true, resetEditSize when
        // false.
        bool options;
        int width, height;
    } cases[] = {{"resetOptions", true, 0, 0}, {"resetEditSize", false, 0, 0}, {"resetOptions", true, 16385, 240},
        {"resetEditSize", false, 320, 2147483647}};
    for (const auto& c : cases) {
        // The edit has to be constructed inside the lambda for its log to be captured, and must
        // outlive it.
        std::unique_ptr<NQJXEditManager> made;
        const std::string log = nqtest::captureLog(
            [&] { made = std::make_unique<NQJXEditManager>(options(c.width, c.height, 30), false, 0, -1); });
        NQJXEditManager& manager = *made;
        EXPECT_NE(log.find("is refused"), std::string::npos) << log;
        // One bad side discards both: 320 x 2147483647 gives width 0, and 16385 x 240 gives height
        // 0.
        EXPECT_EQ(manager.width(), 0) << c.name;
        EXPECT_EQ(manager.options()->height(false), 0) << c.name;
        NQVideoEngine::Core::RenderManager* root = manager.internal()->render();
        // Without a size the root is invalid. It is the same root object that must become valid
        // after the reset, so the pointer is kept.
        ASSERT_FALSE(root->isValid()) << c.name;
        ASSERT_TRUE(c.options ? manager.resetOptions(options(320, 240, 30)) : manager.resetEditSize(320, 240, false))
            << c.name;
        EXPECT_TRUE(root->isValid()) << c.name;
        EXPECT_EQ(manager.width(), 320) << c.name;
        int width = 0;
        int height = 0;
        void* frame = manager.drawToMemory(width, height, true);
        EXPECT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(width, 320) << c.name;
        free(frame);
    }

    // A rate beyond a composite's is none: a document or resetOptions gives one.
    for (int fps : {9001, -30, 2147483647}) {
        std::unique_ptr<NQJXEditManager> made;
        nqtest::captureLog([&] { made = std::make_unique<NQJXEditManager>(options(320, 240, fps), false, 0, -1); });
        EXPECT_EQ(made->fps(), 0) << fps;
        EXPECT_EQ(made->width(), 320) << fps;
        // 9000 is accepted where 9001 counted as no rate, so the two together pin the upper limit.
        ASSERT_TRUE(made->resetOptions(options(320, 240, 9000)));
        EXPECT_EQ(made->fps(), 9000);
    }
}
