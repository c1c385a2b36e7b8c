/*
 * Draws a layer through a TrackMatteEffect and checks that each pixel is scaled by the luma or
 * alpha of a matte file. The media are made with the ffmpeg command on first use and cached per
 * process, inside a folder that the fixture creates and allows before a test body runs. Tests set
 * a file and a mode, then draw; the matte source comes into being during the draw, so
 * matteSource() is read only after it. Later tests follow that source through file changes,
 * copying, unprepare and the shared AVSourceTable.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "core/TimeUnit.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/TrackMatteEffect.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::FloatImage;
using effecttest::Picture;

namespace {

// The process id keeps test processes that run side by side out of each other's files. This only
// builds the path; SetUp creates the folder.
std::string mediaFolder()
{
    return std::string(NQ_TEST_WORK_DIR) + "/matte_" + std::to_string(getpid());
}

// True only when the shell command exits with 0. -y overwrites a leftover file without asking, and
// -nostdin keeps ffmpeg from reading the test's input.
bool ffmpeg(const std::string& arguments)
{
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments;
    return std::system(command.c_str()) == 0;
}

// One second each of white, mid grey and black, 10 frames a second.
const std::string& lumaVideo()
{
    // The static runs the encoder once per process, on the first call, which must come after SetUp
    // has made the folder. A failed run is cached too, as an empty path, which the tests assert
    // against. -crf 0 keeps the greys from drifting through lossy coding, and -g 5 puts a keyframe
    // at least every half second for the jumps in time.
    static const std::string path = [] {
        const std::string out = mediaFolder() + "/luma.mp4";
        std::string inputs;
        for (const char* colour : {"white", "0x808080", "black"}) {
            inputs += std::string(" -f lavfi -i color=c=") + colour + ":s=16x8:r=10:d=1";
        }
        return ffmpeg(
                   inputs + " -filter_complex concat=n=3:v=1 -c:v libx264 -crf 0 -g 5 -pix_fmt yuv444p '" + out + "'")
            ? out
            : std::string();
    }();
    return path;
}

// A still of a quarter alpha, smaller than the layer.
const std::string& alphaImage()
{
    // Cached like the video, with an empty path on failure. Its 8 x 4 pixels have to cover a 20 x
    // 10 layer, so a matte that is not stretched shows up in the comparison.
    static const std::string path = [] {
        const std::string out = mediaFolder() + "/quarter.png";
        return ffmpeg("-f lavfi -i color=c=0x3060c0@0.25:s=8x4,format=rgba -frames:v 1 '" + out + "'") ? out
                                                                                                       : std::string();
    }();
    return path;
}

Picture palette(int w, int h)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha runs from 100 to 255, and each colour is taken modulo a + 1 so it never
            // exceeds alpha, as premultiplied pixels require. At (1, 0) alpha is 119 and the
            // colour is (37, 1, 0).
            const int a = 100 + (x * 19 + y * 31) % 156;
            picture.set(x, y, (x * 37) % (a + 1), (y * 53 + x) % (a + 1), (x * y * 7) % (a + 1), a);
        }
    }
    return picture;
}

class TrackMatteTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 20;
        height = 10;
        EffectGLTest::SetUp();
        // mkdir makes one level at a time, so the parent comes first. The results are ignored
        // because both folders already exist from the second test on.
        mkdir(NQ_TEST_WORK_DIR, 0755);
        mkdir(mediaFolder().c_str(), 0755);
        EffectFileAccess::allowFolder(mediaFolder());
        table = std::make_shared<AVSourceTable>();
        comp->setSourceTable(table);
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        picture = palette(width, height);
        input = upload(picture);
    }
    void TearDown() override
    {
        // Only the permission is withdrawn. The files stay, since the cached paths of lumaVideo()
        // and alphaImage() are used again by later tests in the process.
        EffectFileAccess::disallowFolder(mediaFolder());
        EffectGLTest::TearDown();
    }
    // The input scaled by k in every channel.
    effecttest::Expected scaled(float k)
    {
        // The returned function shares ownership of the float image, so it stays valid after this
        // call ends and when it is copied.
        auto in = std::make_shared<FloatImage>(picture);
        return [in, k](int x, int y, float o[4]) {
            for (int c = 0; c < 4; ++c) {
                o[c] = in->at(x, y, c) * k;
            }
        };
    }
    // The matte factor of the source's current (uniform) frame.
    float matteLuma(const TrackMatteEffect& effect)
    {
        // Reads the texture the last draw left in the source, so the effect must have drawn and
        // matteSource() must not be null. The weights add up to 1: a grey of 128 gives 128 / 255,
        // about 0.502.
        const Picture matte = effecttest::readPicture(*effect.matteSource()->glTexture());
        const uint8_t* p = matte.at(matte.width / 2, matte.height / 2);
        return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
    }
    std::shared_ptr<AVSourceTable> table;
    Picture picture;
    Texture input;
};

} // namespace

TEST_F(TrackMatteTest, LumaMatteFollowsTheLayerTime)
{
    ASSERT_FALSE(lumaVideo().empty());
    struct Step {
        double seconds;
        float luma;
    };
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TrackMatteEffect effect(layer);
        effect.setMatteFile(lumaVideo());
        effect.setMatteType(mode);
        // The last step jumps back from 2.5 s to 0.2 s, so the source has to go backwards as well
        // as forwards.
        for (const Step& step : {Step{0.5, 1.0f}, Step{1.5, 128 / 255.0f}, Step{2.5, 0.0f}, Step{0.2, 1.0f}}) {
            SCOPED_TRACE(step.seconds);
            const Picture out = drawEffect(&effect, input, step.seconds);
            ASSERT_EQ(out.width, width);
            ASSERT_TRUE(effect.matteSource());
            ASSERT_TRUE(effect.matteSource()->isValid());
            const float luma = matteLuma(effect);
            EXPECT_NEAR(luma, step.luma, 0.03f) << "the matte frame of the layer's time";
            // The expected factor comes from the decoded frame, not from step.luma, so decoding
            // error stays out of this tight tolerance of 1. Mode 1 inverts: at 2.5 s luma is 0,
            // the factor is 1 and the layer is unchanged.
            EXPECT_TRUE(effecttest::matches(out, scaled(mode == 0 ? luma : 1 - luma), 1));
        }
    }
}

TEST_F(TrackMatteTest, AlphaMatteOfAnImageIsStretchedOverTheLayer)
{
    ASSERT_FALSE(alphaImage().empty());
    struct Case {
        int mode;
        float k;
    };
    // Mode 2 multiplies by the alpha, mode 3 by 1 - 0.25 = 0.75. Values outside 0 to 3 leave the
    // layer as it is.
    for (const Case& c : {Case{2, 0.25f}, Case{3, 0.75f}, Case{7, 1.0f}, Case{-1, 1.0f}}) {
        SCOPED_TRACE(c.mode);
        TrackMatteEffect effect(layer);
        effect.setMatteFile(alphaImage());
        effect.setMatteType(c.mode);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        // A quarter of 255 is 63.75, which 8 bits cannot hold exactly, hence a tolerance of 2.
        EXPECT_TRUE(effecttest::matches(out, scaled(c.k), 2));
    }
}

TEST_F(TrackMatteTest, WithoutAUsableMatteLumaAndAlphaModesClearTheLayer)
{
    const std::string outside = std::string(NQ_TEST_WORK_DIR) + "/outside_" + std::to_string(getpid()) + ".png";
    // A real, readable image, so its refusal can only come from where it lies.
    ASSERT_TRUE(ffmpeg("-f lavfi -i color=c=white:s=8x4 -frames:v 1 '" + outside + "'"));
    struct Case {
        std::string path;
        std::string logged;
    };
    for (const Case& c : {Case{"", ""}, Case{mediaFolder() + "/missing.mp4", "does not exist"},
             Case{outside, "outside the template and package folders"}, Case{"/dev/zero", "outside"},
             // Protocol and playlist forms never reach the demuxer: they name no file of the allowed folders.
             Case{"concat:" + alphaImage() + "|" + alphaImage(), "effect file"},
             Case{"file:" + alphaImage(), "effect file"}}) {
        SCOPED_TRACE(c.path);
        for (int mode : {0, 1, 2, 3, 4}) {
            TrackMatteEffect effect(layer);
            effect.setMatteFile(c.path);
            effect.setMatteType(mode);
            Picture out;
            // setMatteFile ran before the capture began, so the message has to be logged by the
            // draw. A fresh effect per mode makes each one open the path anew.
            const std::string log = nqtest::captureLog([&] { out = drawEffect(&effect, input); });
            ASSERT_EQ(out.width, width);
            // A missing matte counts as 0: modes 0 and 2 clear the layer, while the inverted modes
            // 1 and 3 get 1 - 0 = 1 and keep it. Mode 4 is no matte mode and keeps it too.
            EXPECT_TRUE(effecttest::matches(out, scaled(mode == 0 || mode == 2 ? 0.0f : 1.0f), 1)) << mode;
            EXPECT_FALSE(effect.matteSource() && effect.matteSource()->isValid());
            if (!c.logged.empty()) {
                EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            }
        }
    }
    unlink(outside.c_str());
}

TEST_F(TrackMatteTest, MatteFileChangesReplaceTheSource)
{
    ASSERT_FALSE(lumaVideo().empty());
    ASSERT_FALSE(alphaImage().empty());
    TrackMatteEffect effect(layer);
    effect.setMatteFile(lumaVideo());
    drawEffect(&effect, input, 0.5);
    AVSource* first = effect.matteSource();
    ASSERT_TRUE(first);
    // Copied as a string because the source is deleted after the file change; from then on first
    // must not be dereferenced, and only the key can be looked up.
    const std::string firstKey = first->key();
    EXPECT_EQ(table->source(firstKey), first);
    effect.setMatteFile(lumaVideo());
    drawEffect(&effect, input, 0.6);
    EXPECT_EQ(effect.matteSource(), first) << "the same file keeps its source";

    effect.setMatteFile(alphaImage());
    effect.setMatteType(2);
    const Picture out = drawEffect(&effect, input, 0.7);
    ASSERT_TRUE(effect.matteSource());
    EXPECT_NE(effect.matteSource()->key(), firstKey);
    EXPECT_EQ(table->source(firstKey), nullptr) << "the old source is deleted";
    EXPECT_TRUE(effecttest::matches(out, scaled(0.25f), 2));

    // A copy plays its own source of the same file.
    TrackMatteEffect copy(effect);
    // The copy takes over the file and mode, as the next draw shows, but gets a source only when
    // it draws itself.
    EXPECT_EQ(copy.matteSource(), nullptr);
    EXPECT_TRUE(effecttest::matches(drawEffect(&copy, input), scaled(0.25f), 2));
    ASSERT_TRUE(copy.matteSource());
    EXPECT_NE(copy.matteSource(), effect.matteSource());

    std::map<std::string, std::vector<double>> times;
    std::set<std::string> keys;
    effect.generateSourceTime(TimeUnit(0.5, 30.0), times, keys);
    EXPECT_TRUE(keys.empty());
    const std::string key = effect.matteSource()->key();
    effect.unprepare();
    EXPECT_EQ(table->source(key), effect.matteSource()) << "unprepare keeps the source in the table";
}

TEST_F(TrackMatteTest, VideoMatteTellsThePreloaderItsTimes)
{
    ASSERT_FALSE(lumaVideo().empty());
    TrackMatteEffect effect(layer);
    effect.setMatteFile(lumaVideo());
    // Drawn first because the source, and with it the key looked up below, does not exist until
    // then.
    drawEffect(&effect, input, 1.0);
    ASSERT_TRUE(effect.matteSource());
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> keys;
    effect.generateSourceTime(TimeUnit(1.0, 30.0), times, keys);
    EXPECT_EQ(times.count(effect.matteSource()->key()), 1u);
    EXPECT_TRUE(keys.empty());
}
