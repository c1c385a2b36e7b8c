/*
 * Replaces the placeholder picture of a sticker with images and video and checks the result by
 * reading drawn pixels. Test media are made with ffmpeg in the work directory. A Stage holds the
 * player, the context and one enabled sticker; its draw copies a frame to memory, and expectProbes
 * compares chosen pixels with expected colours. The tests cover replacing with and without a crop
 * layer, queued JSON descriptions, video that runs on across loops, the release of sources, and
 * refused media. Descriptions and removals take effect at the next draw, so pixels and source
 * counts are read after one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec4T.h"
#include "media/AVSource.h"
#include "runtime/RenderContext.h"
#include "runtime/StickerManager.h"
#include "runtime/TemplateKindFixtures.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using kindtest::TemplateFolder;
using nqtest::GLTest;

namespace {

struct Rgba {
    int r, g, b, a;
};

const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kYellow{255, 255, 0, 255};
// Transparent black, left wherever nothing covers the player's cleared background.
const Rgba kNone{0, 0, 0, 0};

::testing::AssertionResult near(const Rgba& got, const Rgba& want)
{
    // Applied to each channel separately, alpha included. The colours above differ pairwise by 255
    // in at least one channel, so this margin cannot mix them up.
    const int tolerance = 32; // the video's colours pass through YUV
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") instead of (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

std::string scratch(const std::string& name)
{
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    return std::string(NQ_TEST_WORK_DIR) + "/sticker-" + std::to_string(getpid()) + "-" + name;
}

bool run(const std::string& command)
{
    // Only exit status 0 counts as success. If ffmpeg is missing or fails, the makers below return
    // an empty path, which callers can assert on.
    return std::system(command.c_str()) == 0;
}

// 20 x 20: yellow rows 0..4, blue rows 5..14, red rows 15..19.
std::string bandedImage()
{
    const std::string out = scratch("banded.png");
    // The picture is converted to rgb24 before the boxes are drawn: the bands meet at odd rows, 5
    // and 15, and with 4:2:0 chroma rows 4 and 5 would share one colour sample.
    const bool ok
        = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=blue:s=20x20 -vf "
              "'format=rgb24,drawbox=x=0:y=0:w=20:h=5:color=yellow:t=fill,drawbox=x=0:y=15:w=20:h=5:color=red:t=fill' "
              "-frames:v 1 '"
            + out + "'");
    return ok ? out : std::string();
}

// 20 x 20 of one colour.
std::string plainImage(const std::string& colour)
{
    const std::string out = scratch(colour + ".png");
    // The colour name serves both as ffmpeg's colour and as the file name, so it must be a name
    // ffmpeg knows.
    const bool ok = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=" + colour
        + ":s=20x20 -frames:v 1 '" + out + "'");
    return ok ? out : std::string();
}

// 32 x 32 at 25 fps: red for one second, then blue for one second.
std::string redThenBlueVideo()
{
    const std::string out = scratch("redblue.mp4");
    // Frames 0 to 24 are red and 25 to 49 blue, so the colour alone tells which second is shown.
    const bool ok = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:s=32x32:r=25:d=1 "
                        "-f lavfi -i color=c=blue:s=32x32:r=25:d=1 -filter_complex '[0][1]concat=n=2:v=1' "
                        "-c:v libx264 -pix_fmt yuv420p '"
        + out + "'");
    return ok ? out : std::string();
}

// A 40 x 20 sticker template, frames long, whose one layer shows the green placeholder "photo" at full size.
std::string photoSticker(const std::string& name, int frames, const std::string& sticker)
{
    // The template counts its duration in frames, the layer helper takes seconds: 10 frames are
    // 0.4.
    const double seconds = frames / 25.0;
    std::ostringstream s;
    // The layer refers to the asset by the key photo. It is the one replaceable asset, so the
    // tests address it as index 0.
    s << R"({"config_v":3,"type":128,"fps":25,"size":[40,20],"duration":)" << frames << R"(,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":)" << frames
      << R"(,"size":[40,20],"layers":[)" << kindtest::solidLayer(1, "photo", 40, 20, seconds)
      << R"(]}],"assets":[{"key":"photo","ui_key":"photo","type":4,"name":"#00ff00","size":[40,20],)"
      << R"("ui":{"type":1,"audio":0}}],"sticker":)" << sticker << "}";
    return s.str();
}

// A 100 x 100 player with a transparent background and one sticker at its top-left corner.
struct Stage {
    // Members are destroyed in reverse order, so the player, whose address the context is given,
    // goes last.
    Config player{100, 100, 25.0, 100, "main", TemplateTypeNormal};
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<TemplateFolder> folder;
    std::unique_ptr<Config> config;
    std::string id;
    std::vector<unsigned char> frame;

    // Anchor 1 at 0, 0 makes sticker and player coordinates equal: the sticker covers x 0 to 39
    // and y 0 to 19, which the probes rely on.
    explicit Stage(int frames = 10, const std::string& sticker = R"({"anchor":1,"position":[0,0],"loop":true})")
    {
        player.setBackgroundColor(ColorT<float>(0, 0, 0, 0));
        context = std::make_unique<RenderContext>(&player, false, 0, -1);
        folder = std::make_unique<TemplateFolder>(photoSticker("photosticker", frames, sticker));
        config = folder->config();
        id = stickers()->add(config.get(), 0, false);
        // Without this the sticker would stay hidden and the probes would find only background.
        stickers()->setEnable(id, true);
    }
    StickerManager* stickers() const { return context->stickerManager(); }
    // Compared before and after an operation to see whether sources were added or released.
    size_t sourceCount() const { return context->allSources().size(); }
    void draw(long long f = 0)
    {
        // The time is set before drawing, since the frame drawn belongs to the context's current
        // time.
        context->setCurrentCompTime(TimeUnit(f, 25.0));
        int w = 0;
        int h = 0;
        unsigned char* pixels = context->drawToMemory(w, h, true);
        // Copies 100 * 100 * 4 = 40000 bytes when a frame of the expected size came back, and
        // otherwise leaves frame empty.
        frame.assign(pixels, pixels + (pixels != nullptr && w == 100 && h == 100 ? 100 * 100 * 4 : 0));
        // The returned buffer belongs to the caller; frame keeps its own copy.
        free(pixels);
    }
    // Row 0 is the top of the player.
    Rgba at(int x, int y) const
    {
        if (frame.size() != 100 * 100 * 4) {
            return Rgba{-1, -1, -1, -1};
        }
        // Four bytes per pixel, rows without padding: pixel 25, 2 starts at (2 * 100 + 25) * 4 =
        // 900.
        const unsigned char* p = frame.data() + (y * 100 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    }
};

using Probes = std::vector<std::pair<std::pair<int, int>, Rgba>>;

// Uses EXPECT, so one wrong pixel does not hide the results of the others.
void expectProbes(const Stage& stage, const Probes& probes, const std::string& what)
{
    for (const auto& probe : probes) {
        EXPECT_TRUE(near(stage.at(probe.first.first, probe.first.second), probe.second))
            << what << " at " << probe.first.first << ", " << probe.first.second;
    }
}

// The banded image filling the 40 x 20 placeholder: scale 2 about its centre, the yellow and red bands cut off.
const Probes kFilled = {{{5, 5}, kBlue}, {{35, 15}, kBlue}, {{20, 10}, kBlue}, {{20, 25}, kNone}, {{45, 10}, kNone}};

} // namespace

// The first block follows the crop layer and its transforms, the second the replacement that has
// none.
TEST_F(GLTest, StickerPlaceholderIsReplacedWithAndWithoutCropping)
{
    const std::string image = bandedImage();
    ASSERT_FALSE(image.empty());
    {
        Stage stage;
        ASSERT_FALSE(stage.id.empty());
        ASSERT_EQ(stage.stickers()->getReplaceableAssetCount(stage.id), 1);
        stage.draw();
        expectProbes(stage, {{{5, 2}, kGreen}, {{35, 18}, kGreen}, {{45, 10}, kNone}}, "placeholder");

        // The last argument asks for video to run on across loops; it makes no difference to a
        // still image.
        ASSERT_TRUE(stage.stickers()->replaceSource(stage.id, image, 0, false));
        EXPECT_EQ(stage.stickers()->getReplacedSourcePaths(stage.id).at(0), image);
        RenderAVLayer* crop = stage.stickers()->getCropLayer(stage.id, 0);
        ASSERT_NE(crop, nullptr);
        stage.draw();
        // The fill scale is the larger of 40 / 20 and 20 / 20, so 2. The image becomes 40 x 40
        // around 20, 10 and spans y -10 to 30; the sticker shows its rows 5 to 14, which are all
        // blue.
        expectProbes(stage, kFilled, "filled");

        // The crop layer's image corners, (0, 0) and (20, 20), land 10 pixels above and below the sticker; the
        // world matrix follows the sticker when it moves.
        Mat4T<float> local;
        Mat4T<float> world;
        ASSERT_TRUE(stage.stickers()->getCropLayerTransform(stage.id, 0, local, world));
        // With scale 2 about the image centre 10, 10, placed at 20, 10, the corner 0, 0 goes to 20
        // - 2 * 10 = 0 and 10 - 2 * 10 = -10.
        Vec4T<float> corner = world.mult(Vec4T<float>(0, 0, 0, 1));
        EXPECT_NEAR(corner.x, 0, 1e-3);
        EXPECT_NEAR(corner.y, -10, 1e-3);
        corner = world.mult(Vec4T<float>(20, 20, 0, 1));
        EXPECT_NEAR(corner.x, 40, 1e-3);
        EXPECT_NEAR(corner.y, 30, 1e-3);
        // The translation is the new place of the sticker's centre, not an offset. From 20, 10 to
        // 70, 60 is a move by 50 both ways, so the corner goes from 0, -10 to 50, 40.
        stage.stickers()->setTranslate(stage.id, 70, 60);
        ASSERT_TRUE(stage.stickers()->getCropLayerTransform(stage.id, 0, local, world));
        corner = world.mult(Vec4T<float>(0, 0, 0, 1));
        EXPECT_NEAR(corner.x, 50, 1e-3);
        EXPECT_NEAR(corner.y, 40, 1e-3);
        // Puts the sticker back in the corner, where the pixel probes below expect it.
        stage.stickers()->resetTransform(stage.id);

        // The caller's transform: unscaled, the image's centre at (30, 10) of the sticker, x 20..40.
        Mat4T<float> m;
        // The matrix starts as identity and maps image pixels to sticker pixels, with the
        // translation in the last column. The layer's anchor is the image centre, so its position
        // is 10 + 20 = 30 and 10 + 0 = 10.
        m.at(0, 3) = 20;
        ASSERT_TRUE(stage.stickers()->setCropLayerTransform(stage.id, 0, m));
        EXPECT_NEAR(crop->position().x, 30, 1e-3);
        EXPECT_NEAR(crop->position().y, 10, 1e-3);
        EXPECT_NEAR(crop->scale().x, 1, 1e-3);
        stage.draw();
        // At its own size the image is as high as the sticker, so all three bands are visible. The
        // part at 10, 10 is empty because the green placeholder is no longer drawn.
        expectProbes(stage, {{{25, 2}, kYellow}, {{25, 10}, kBlue}, {{25, 18}, kRed}, {{10, 10}, kNone}}, "moved");
        // A quarter turn about the anchor comes back as a z rotation in degrees.
        Mat4T<float> turn;
        turn.at(0, 0) = 0;
        turn.at(0, 1) = -1;
        turn.at(1, 0) = 1;
        turn.at(1, 1) = 0;
        // The turn sends x, y to -y, x, so the centre 10, 10 would land on -10, 10. Adding 40 and
        // 0 brings it to 30, 10, the same position as before.
        turn.at(0, 3) = 30 + 10;
        turn.at(1, 3) = 10 - 10;
        ASSERT_TRUE(stage.stickers()->setCropLayerTransform(stage.id, 0, turn));
        EXPECT_NEAR(crop->rotation().z, 90, 1e-2);
        EXPECT_NEAR(crop->position().x, 30, 1e-3);
        EXPECT_NEAR(crop->position().y, 10, 1e-3);
    }
    {
        // Without cropping the image keeps its size at the placeholder's corner; the earlier crop layer goes.
        Stage stage;
        // A crop layer is made first, so that the next call has one to take away.
        ASSERT_TRUE(stage.stickers()->replaceSource(stage.id, image, 0, false));
        ASSERT_TRUE(stage.stickers()->replaceSourceWithNoCrop(stage.id, image, 0));
        EXPECT_EQ(stage.stickers()->getCropLayer(stage.id, 0), nullptr);
        Mat4T<float> local;
        Mat4T<float> world;
        // Both transform calls need a crop layer and report false without one.
        EXPECT_FALSE(stage.stickers()->setCropLayerTransform(stage.id, 0, local));
        EXPECT_FALSE(stage.stickers()->getCropLayerTransform(stage.id, 0, local, world));
        stage.draw();
        // The 20 x 20 image covers only the left half of the sticker, so 30, 10 is empty.
        expectProbes(stage, {{{5, 2}, kYellow}, {{5, 10}, kBlue}, {{5, 17}, kRed}, {{30, 10}, kNone}}, "no crop");
    }
}

// Replaces one asset three times, by description and by direct calls, then removes the sticker and
// checks that no source stays behind.
TEST_F(GLTest, StickerReplacementsGoWithTheSticker)
{
    const std::string image = bandedImage();
    ASSERT_FALSE(image.empty());
    Stage stage;
    Config empty(100, 100, 25.0, 100, "other", TemplateTypeNormal);
    RenderContext bare(&empty, false, 0, -1);
    // A context of the same size without a sticker gives the number of sources to return to.
    const size_t baseline = bare.allSources().size();
    const std::string red = plainImage("red");
    ASSERT_FALSE(red.empty());
    // The description shows another image than the later replacements, so that each effect is seen.
    ASSERT_TRUE(stage.stickers()->setReplaceJson(
        stage.id, R"([{"type":1,"main_file":")" + red + R"(","attr":{"adapt_type":1}}])"));
    // The description is only queued until this draw, so red must be on screen before the direct
    // calls replace it.
    stage.draw();
    expectProbes(
        stage, {{{5, 5}, kRed}, {{35, 15}, kRed}, {{20, 10}, kRed}, {{45, 10}, kNone}}, "replaced by a description");
    ASSERT_TRUE(stage.stickers()->replaceSource(stage.id, image, 0, false));
    // The repeated call must release what the first one made; a source left over would show up in
    // the count after removal.
    ASSERT_TRUE(stage.stickers()->replaceSource(stage.id, image, 0, false));
    stage.draw();
    expectProbes(stage, kFilled, "replaced twice after the description");
    stage.stickers()->remove(stage.id);
    stage.draw();
    EXPECT_EQ(stage.sourceCount(), baseline) << "every source made for the sticker is released with it";
    expectProbes(stage, {{{5, 2}, kNone}}, "removed");
}

// Checks that the last description queued before a frame wins, that malformed ones are refused,
// and that one for a missing sticker does no harm.
TEST_F(GLTest, StickerReplaceJsonIsAppliedAtTheNextFrame)
{
    const std::string image = bandedImage();
    ASSERT_FALSE(image.empty());
    Stage stage;
    const std::string json = R"([{"type":1,"main_file":")" + image + R"(","attr":{"adapt_type":1}}])";
    // An empty array is a valid description. If it were the one applied, the green placeholder
    // would still be seen below.
    ASSERT_TRUE(stage.stickers()->setReplaceJson(stage.id, "[]"));
    ASSERT_TRUE(stage.stickers()->setReplaceJson(stage.id, json)) << "replaces the queued one";
    stage.draw();
    expectProbes(stage, kFilled, "description");

    // Refused documents queue nothing and say why.
    for (const char* bad : {"[{\"type\":1,", "{\"type\":1}", "not json"}) {
        // The inputs are a cut-off array, an object where an array is required, and plain text.
        // Each must return false and log the reason.
        const std::string log
            = nqtest::captureLog([&] { EXPECT_FALSE(stage.stickers()->setReplaceJson(stage.id, bad)) << bad; });
        EXPECT_NE(log.find("replace json parse error"), std::string::npos) << bad;
    }

    // A description for a sticker removed before the next frame is dropped with it.
    Stage other;
    const size_t before = other.sourceCount();
    // The sticker is only marked for removal here, so the description queued next arrives before
    // it is really gone.
    other.stickers()->remove(other.id);
    ASSERT_TRUE(other.stickers()->setReplaceJson(other.id, json));
    // True means that the document was read and queued; it does not tell whether the sticker
    // exists.
    ASSERT_TRUE(other.stickers()->setReplaceJson("nosuchsticker", json));
    other.draw();
    // Fewer sources than before shows both that the sticker's own were released and that the
    // description added none.
    EXPECT_LT(other.sourceCount(), before);
    expectProbes(other, {{{5, 2}, kNone}}, "removed");
}

// Compares a video that keeps its own time across sticker loops with one that restarts in each
// loop.
TEST_F(GLTest, StickerContinuousVideoRunsOnAcrossLoops)
{
    const std::string video = redThenBlueVideo();
    ASSERT_FALSE(video.empty());
    // A 10-frame sticker looped forever: player frame 30 is its fourth loop, composition frame 0. Running on,
    // the video shows its second 1.2; started again with each loop, it shows its first frame.
    const struct {
        bool continuous;
        Rgba at5;
        Rgba at30;
    } cases[] = {{true, kRed, kBlue}, {false, kRed, kRed}};
    // Frame 5 is 0.2 seconds into the video and red either way. At frame 30 three loops of 10 have
    // passed: running on gives 1.2 seconds, which is blue, and restarting gives 0, which is red.
    for (const auto& c : cases) {
        Stage stage(10, R"({"anchor":1,"position":[0,0],"loop_type":1,"interval":0,"loop":true})");
        ASSERT_TRUE(stage.stickers()->replaceSource(stage.id, video, 0, c.continuous));
        stage.draw(5);
        // Each draw overwrites the stored frame, so the probe reads the second of the two draws at
        // this time.
        stage.draw(5);
        EXPECT_TRUE(near(stage.at(20, 10), c.at5)) << "continuous " << c.continuous << " at frame 5";
        stage.draw(30);
        stage.draw(30);
        EXPECT_TRUE(near(stage.at(20, 10), c.at30)) << "continuous " << c.continuous << " at frame 30";
        // The composition's clock is 0 in both cases, so the different colours come from the
        // video's time alone.
        EXPECT_EQ(stage.context->comp(stage.id)->currentLocalTime().frame(false), 0);
    }
    // A still never runs on.
    const std::string image = bandedImage();
    Stage still(10, R"({"anchor":1,"position":[0,0],"loop_type":1,"loop":true})");
    // Asks for running on although the source is an image; the picture must be the same as without
    // it.
    ASSERT_TRUE(still.stickers()->replaceSource(still.id, image, 0, true));
    still.draw(30);
    expectProbes(still, kFilled, "still");
}

// Each unusable input is tried with both replacement calls. A refusal must leave sources, paths,
// crop layer and picture as they were.
TEST_F(GLTest, StickerReplacementWithBadMediaIsRefused)
{
    const std::string garbage = scratch("garbage.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is used.
    std::ofstream(garbage) << "this is not an image";
    const struct {
        const char* label;
        std::string path;
        int asset;
        // Tells whether the log must contain the message about media that cannot be shown. A wrong
        // asset index is refused without it, even though the path given there is no image either.
        bool logged;
    } cases[] = {
        {"missing file", "/nonexistent/photo.png", 0, true},
        {"not an image", garbage, 0, true},
        {"empty path", "", 0, true},
        {"no such asset", garbage, 3, false},
        {"negative asset", garbage, -1, false},
    };
    for (const auto& c : cases) {
        for (const bool crop : {true, false}) {
            // A new stage for each attempt, so that nothing from an earlier refusal can affect the
            // counts.
            Stage stage;
            const size_t before = stage.sourceCount();
            // Starts as true, so the check passes only if the call itself returned false.
            bool ok = true;
            const std::string log = nqtest::captureLog([&] {
                ok = crop ? stage.stickers()->replaceSource(stage.id, c.path, c.asset, true)
                          : stage.stickers()->replaceSourceWithNoCrop(stage.id, c.path, c.asset);
            });
            EXPECT_FALSE(ok) << c.label << " crop " << crop;
            EXPECT_EQ(log.find("cannot show") != std::string::npos, c.logged) << c.label << " crop " << crop << log;
            EXPECT_EQ(stage.sourceCount(), before) << c.label << " crop " << crop << ": nothing is left behind";
            EXPECT_TRUE(stage.stickers()->getReplacedSourcePaths(stage.id).empty()) << c.label;
            EXPECT_EQ(stage.stickers()->getCropLayer(stage.id, c.asset), nullptr) << c.label;
            stage.draw();
            expectProbes(
                stage, {{{5, 2}, kGreen}, {{35, 18}, kGreen}}, std::string(c.label) + " keeps the placeholder");
        }
    }
    Stage stage;
    // An unknown sticker id is refused in the same way, by the replacement and by the crop
    // transform.
    EXPECT_FALSE(stage.stickers()->replaceSource("nosuchsticker", garbage, 0, false));
    EXPECT_FALSE(stage.stickers()->setCropLayerTransform("nosuchsticker", 0, Mat4T<float>()));
}
