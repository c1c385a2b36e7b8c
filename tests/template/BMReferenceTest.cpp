// Lottie animations drawn by this engine against the web player (lottie-web, SVG renderer, in headless Chromium).
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "support/LottieReference.h"
#include "support/LottieWebPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class BMReferenceTest : public nqtest::GLTest { };

const nqlottie::WebPlayer& webPlayer()
{
    static const nqlottie::WebPlayer player;
    return player;
}

// This engine's frames of one animation and the web player's at the same frames and size.
struct Drawn {
    std::map<long long, nqlottie::Image> ours;
    std::map<long long, nqlottie::Image> theirs;
    double psnr(long long frame) const { return nqlottie::psnr(ours.at(frame), theirs.at(frame)); }
};

// The web player's request for the frames of file that this engine drew in ours.
nqlottie::WebRequest requestFor(const std::string& file, const std::string& folder, const Drawn& drawn)
{
    nqlottie::WebRequest request{file, folder, 0, 0, {}};
    for (const auto& [frame, image] : drawn.ours) {
        request.width = image.width;
        request.height = image.height;
        request.frames.push_back(frame);
    }
    return request;
}

// The web player's frames of the requests, drawn together; a test failure (and empty images) when it cannot draw
// them.
void drawTheirs(const std::vector<nqlottie::WebRequest>& requests, const std::vector<Drawn*>& drawn)
{
    std::string error;
    if (!webPlayer().prepare(requests, error)) {
        ADD_FAILURE() << "the web player did not draw: " << error;
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        for (const long long frame : requests[i].frames) {
            drawn[i]->theirs[frame] = webPlayer().draw(requests[i], frame, error);
            EXPECT_FALSE(drawn[i]->theirs[frame].empty()) << requests[i].file << " frame " << frame << ": " << error;
        }
    }
}

// The frames of an animation, given as text, drawn by this engine and by the web player.
Drawn drawBoth(nqlottie::Engine& engine, const std::string& json, const std::vector<long long>& frames)
{
    Drawn drawn;
    for (const long long frame : frames) {
        drawn.ours[frame] = engine.draw(frame);
        EXPECT_FALSE(drawn.ours[frame].empty()) << "frame " << frame;
    }
    drawTheirs({requestFor(webPlayer().store(json), "/tmp/", drawn)}, {&drawn});
    return drawn;
}

} // namespace

namespace {

// A 100 x 80 animation of one shape layer: a red rectangle left, a half-transparent blue ellipse right.
const char* kTwoShapes = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":100,"h":80,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[0,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"gr","it":[
   {"ty":"rc","s":{"a":0,"k":[30,40]},"p":{"a":0,"k":[25,40]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}},
   {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},
    "o":{"a":0,"k":100}}]},
  {"ty":"gr","it":[
   {"ty":"el","s":{"a":0,"k":[30,30]},"p":{"a":0,"k":[70,40]}},
   {"ty":"fl","c":{"a":0,"k":[0,0,1,1]},"o":{"a":0,"k":50}},
   {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},
    "o":{"a":0,"k":100}}]}]}]})";

nqlottie::Image solid(int width, int height, std::vector<unsigned char> rgba)
{
    nqlottie::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    }
    return image;
}

} // namespace

TEST(BMReferencePsnr, ComparesColourAndCoverageOfEqualSizedFrames)
{
    const nqlottie::Image red = solid(4, 4, {255, 0, 0, 255});
    EXPECT_EQ(nqlottie::psnr(red, red), nqlottie::kIdenticalPsnr);
    // Swapped red and blue, and opaque black against nothing (equal over black, not over white), are far apart.
    EXPECT_LT(nqlottie::psnr(red, solid(4, 4, {0, 0, 255, 255})), 5.0);
    EXPECT_LT(nqlottie::psnr(solid(4, 4, {0, 0, 0, 255}), solid(4, 4, {0, 0, 0, 0})), 5.0);
    // One channel off by one everywhere: 10 log10(255^2 / (2/6)).
    EXPECT_NEAR(nqlottie::psnr(red, solid(4, 4, {254, 0, 0, 255})), 52.9, 0.1);
    EXPECT_EQ(nqlottie::psnr(red, solid(4, 2, {255, 0, 0, 255})), 0.0);
}

TEST(BMReferencePsnr, ReferenceWordsBecomePremultipliedRgbaBytes)
{
    nqlottie::Image image;
    nqlottie::argbToRgba({0x80402010u}, image);
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{0x40, 0x20, 0x10, 0x80}));
}

TEST_F(BMReferenceTest, BothRenderersDrawTheSameShapesInTheSameColours)
{
    nqlottie::Engine engine(kTwoShapes, "/tmp/", 1.0f);
    ASSERT_TRUE(engine.isValid());
    const Drawn drawn = drawBoth(engine, kTwoShapes, {0});
    const nqlottie::Image& ours = drawn.ours.at(0);
    const nqlottie::Image& theirs = drawn.theirs.at(0);
    ASSERT_EQ(ours.width, 100);
    ASSERT_EQ(ours.height, 80);
    ASSERT_EQ(theirs.pixels.size(), ours.pixels.size());
    EXPECT_GT(drawn.psnr(0), 30.0);
    // Inside the rectangle and the ellipse (blue at half opacity, premultiplied) both agree on the colour, and
    // both leave the corner clear.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{25, 40}, {70, 40}, {5, 5}}) {
        const size_t at = (static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours.pixels[at + c], theirs.pixels[at + c], 3) << x << "," << y << " channel " << c;
        }
    }
    EXPECT_NEAR(theirs.pixels[(40 * 100 + 70) * 4 + 2], 128, 3) << "the reference's frame is premultiplied";
}

// A gradient-filled square whose colours animate in the older form: the first keyframe's "e" holds the colours
// of the last keyframe, which has only a time.
const char* kGradientEndsWithTimeOnly = R"({"v":"4.8.0","fr":10,"ip":0,"op":11,"w":40,"h":40,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":11,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[20,20]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[40,40]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"gf","o":{"a":0,"k":100},"r":1,"t":1,"s":{"a":0,"k":[-20,0]},"e":{"a":0,"k":[20,0]},
    "g":{"p":2,"k":{"a":1,"k":[
     {"t":0,"i":{"x":1,"y":1},"o":{"x":0,"y":0},"s":[0,1,0,0,1,1,0,0],"e":[0,0,0,1,1,0,0,1]},
     {"t":10}]}}}]}]})";

TEST_F(BMReferenceTest, GradientKeyframeWithoutColoursTakesThoseOfTheKeyframeBefore)
{
    nqlottie::Engine engine(kGradientEndsWithTimeOnly, "/tmp/", 1.0f);
    ASSERT_TRUE(engine.isValid());
    const Drawn drawn = drawBoth(engine, kGradientEndsWithTimeOnly, {0, 10});
    for (long long frame : {0ll, 10ll}) {
        const nqlottie::Image& ours = drawn.ours.at(frame);
        const nqlottie::Image& theirs = drawn.theirs.at(frame);
        ASSERT_EQ(ours.width, 40);
        ASSERT_EQ(theirs.pixels.size(), ours.pixels.size());
        const size_t centre = (20 * 40 + 20) * 4;
        const std::vector<int> want = frame == 0 ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 255, 255};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours.pixels[centre + c], want[c], 3) << "frame " << frame << " channel " << c;
            EXPECT_NEAR(theirs.pixels[centre + c], want[c], 3) << "reference, frame " << frame << " channel " << c;
        }
        EXPECT_GT(drawn.psnr(frame), 30.0) << "frame " << frame;
    }
}

namespace {

// Corpus animations that use only what the loader builds and reads, with the lowest PSNR (dB) against the web
// player each must reach at 0 %, 50 % and 100 % of its frames, drawn at most kSide pixels on the longer side.
// Every other animation of the corpus uses something the loader leaves out (trim paths, merge paths, repeaters,
// rounded corners, stroke dashes, expressions, auto-orient) and is outside this comparison; tools/lottie_report
// lists what each one uses and how far it is from the web player and from rlottie.
struct Floor {
    const char* file;
    double psnr;
};
// Each floor lies about 3 dB under what was measured. From bell.json on: two files this engine drew wrongly before
// (bell.json, triib_manage.json), then files on which rlottie and the web player disagree and three with images
// (the last draws 43 images at about a ninth of their size), and starts_transparent.json, whose white solid of an
// empty colour ("sc": "") was 0 dB from the web player's black.
const Floor kFloors[]
    = {{"Indicators1.json", 49}, {"balloons_with_string.json", 34}, {"gradient_animated_background.json", 33},
        {"loading_.json", 35}, {"maps.json", 27}, {"mask.json", 41}, {"material_wave_loading.json", 40},
        {"ondas.json", 32}, {"tile_grid_loading_animation.json", 39}, {"StickAndBall.json", 44}, {"anubis.json", 36},
        {"bounching_ball.json", 41}, {"gears.json", 37}, {"glow_loading.json", 41}, {"gradient_sleepy_loader.json", 38},
        {"ripple_loading_animation.json", 43}, {"telegram.json", 36}, {"settings.json", 35}, {"tractor.json", 36},
        {"bell.json", 32}, {"triib_manage.json", 35}, {"matte_two_item_with_lowerlayer.json", 43},
        {"dynamic_path_test.json", 38}, {"waves_.json", 42}, {"peli-canon.json", 29}, {"funky_chicken.json", 27},
        {"personal_character.json", 28}, {"image_test.json", 32}, {"image_embedded.json", 33},
        {"29056-nepenthe-illustration.json", 23}, {"starts_transparent.json", 24}};
constexpr int kSide = 160;

} // namespace

TEST_F(BMReferenceTest, CorpusAnimationsStayNearTheReference)
{
    const std::string folder = nqlottie::corpusFolder(NQ_SOURCE_DIR);
    std::vector<Drawn> drawn(std::size(kFloors));
    std::vector<nqlottie::WebRequest> requests;
    std::vector<Drawn*> targets;
    for (size_t i = 0; i < std::size(kFloors); ++i) {
        const Floor& floor = kFloors[i];
        const std::filesystem::path path = std::filesystem::path(folder) / floor.file;
        const std::string json = nqlottie::readText(path);
        ASSERT_FALSE(json.empty()) << "cannot read " << path << " (the shared data folder lies beside the source)";
        const nqlottie::Summary summary = nqlottie::summary(json);
        const double longer = std::max(summary.width, summary.height);
        ASSERT_GT(longer, 0) << floor.file;
        std::unique_ptr<nqlottie::Engine> engine;
        nqtest::captureLog([&] {
            engine = std::make_unique<nqlottie::Engine>(
                json, path.parent_path().string() + "/", static_cast<float>(std::min(1.0, kSide / longer)));
        });
        ASSERT_TRUE(engine->isValid()) << floor.file;
        for (double position : {0.0, 0.5, 1.0}) {
            const long long frame = nqlottie::frameAt(position, summary.inPoint, summary.outPoint);
            nqtest::captureLog([&] { drawn[i].ours[frame] = engine->draw(frame); });
            ASSERT_FALSE(drawn[i].ours[frame].empty()) << floor.file << " frame " << frame;
        }
        requests.push_back(requestFor(path.string(), path.parent_path().string() + "/", drawn[i]));
        targets.push_back(&drawn[i]);
    }
    // The web player draws the files several at a time.
    drawTheirs(requests, targets);
    for (size_t i = 0; i < std::size(kFloors); ++i) {
        for (const auto& [frame, ours] : drawn[i].ours) {
            const double psnr = drawn[i].psnr(frame);
            std::printf("reference: %s frame %lld: %.1f dB\n", kFloors[i].file, frame, psnr);
            EXPECT_GE(psnr, kFloors[i].psnr) << kFloors[i].file << " frame " << frame;
        }
    }
}

namespace {

// A red 80 x 60 rectangle on a shape layer of a 100 x 80 animation, masked by the rectangle x 20..50, y 20..60
// in the given mode.
std::string maskedShapeLayer(const std::string& mode)
{
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":100,"h":80,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[0,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "hasMask":true,"masksProperties":[{"inv":false,"mode":")"
        + mode + R"(","o":{"a":0,"k":100},"x":{"a":0,"k":0},
   "pt":{"a":0,"k":{"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]],
    "v":[[20,20],[50,20],[50,60],[20,60]],"c":true}}}],
  "shapes":[{"ty":"rc","s":{"a":0,"k":[80,60]},"p":{"a":0,"k":[50,40]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]}]})";
}

} // namespace

TEST_F(BMReferenceTest, MasksOfShapeLayersCutWhereTheirPathLies)
{
    struct Case {
        const char* mode;
        bool insideDrawn;
        bool outsideDrawn;
    };
    for (const Case& c : {Case{"a", true, false}, Case{"s", false, true}}) {
        const std::string json = maskedShapeLayer(c.mode);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.mode;
        const Drawn drawn = drawBoth(engine, json, {0});
        const nqlottie::Image& ours = drawn.ours.at(0);
        ASSERT_EQ(ours.width, 100) << c.mode;
        const auto alphaAt = [&](int x, int y) { return ours.pixels[(static_cast<size_t>(y) * 100 + x) * 4 + 3]; };
        EXPECT_EQ(alphaAt(35, 40), c.insideDrawn ? 255 : 0) << "mode " << c.mode << " inside the mask";
        EXPECT_EQ(alphaAt(70, 40), c.outsideDrawn ? 255 : 0) << "mode " << c.mode << " outside the mask";
        EXPECT_GT(drawn.psnr(0), 30.0) << c.mode;
    }
}

namespace {

// A mask of a 100 x 80 animation: the rectangle x left..right, y 10..70, in the mode, with the opacity (a Lottie
// property).
std::string maskRect(const std::string& mode, int left, int right, const std::string& opacity)
{
    const std::string l = std::to_string(left);
    const std::string r = std::to_string(right);
    return R"({"inv":false,"mode":")" + mode + R"(","o":)" + opacity + R"(,"x":{"a":0,"k":0},
   "pt":{"a":0,"k":{"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]],
    "v":[[)" + l + ",10],[" + r + ",10],[" + r + ",70],[" + l + R"(,70]],"c":true}}})";
}

// A red rectangle x 10..90, y 10..70 on a shape layer of a 100 x 80 animation of frames 0..10, under the masks.
std::string maskedRedRectangle(const std::string& masks)
{
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":11,"w":100,"h":80,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":11,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[0,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "hasMask":true,"masksProperties":[)"
        + masks + R"(],
  "shapes":[{"ty":"rc","s":{"a":0,"k":[80,60]},"p":{"a":0,"k":[50,40]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]}]})";
}

} // namespace

TEST_F(BMReferenceTest, MaskOpacityScalesTheCoverageOfEveryMode)
{
    const std::string opaque = R"({"a":0,"k":100})";
    const std::string half = R"({"a":0,"k":50})";
    // 100 at frame 0 to 0 at frame 10, linearly: 50 at frame 5.
    const std::string fading = R"({"a":1,"k":[{"t":0,"s":[100],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},
        {"t":10,"s":[0]}]})";
    // Under an opaque add mask over x 10..60, a second mask over x 40..90 at half opacity; coverage where only the
    // first lies (x 25), where both do (x 50) and where only the second does (x 75). The web player has no
    // lighten, darken or difference: it draws them as add, so only the other modes are compared with it.
    struct Case {
        const char* name;
        std::string masks;
        long long frame;
        double coverage[3];
        bool asTheWebPlayer;
    };
    const std::string first = maskRect("a", 10, 60, opaque) + ",";
    const std::vector<Case> cases = {
        {"add", first + maskRect("a", 40, 90, half), 0, {1, 1, 0.5}, true},
        {"subtract", first + maskRect("s", 40, 90, half), 0, {1, 0.5, 0}, true},
        {"intersect", first + maskRect("i", 40, 90, half), 0, {0, 0.5, 0}, true},
        {"lighten", first + maskRect("l", 40, 90, half), 0, {1, 1, 0.5}, true},
        {"darken", first + maskRect("d", 40, 90, half), 0, {0, 0.5, 0}, false},
        {"difference", first + maskRect("f", 40, 90, half), 0, {1, 0.5, 0.5}, false},
        {"subtract alone", maskRect("s", 40, 90, half), 0, {1, 0.5, 0.5}, true},
        {"add, animated", first + maskRect("a", 40, 90, fading), 5, {1, 1, 0.5}, true},
    };
    for (const Case& c : cases) {
        const std::string json = maskedRedRectangle(c.masks);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.name;
        const Drawn drawn = drawBoth(engine, json, {c.frame});
        const nqlottie::Image& ours = drawn.ours.at(c.frame);
        const nqlottie::Image& theirs = drawn.theirs.at(c.frame);
        ASSERT_EQ(ours.width, 100) << c.name;
        ASSERT_EQ(theirs.pixels.size(), ours.pixels.size()) << c.name;
        const int xs[3] = {25, 50, 75};
        for (int i = 0; i < 3; ++i) {
            const size_t at = (40 * 100 + static_cast<size_t>(xs[i])) * 4;
            const int want = static_cast<int>(c.coverage[i] * 255 + 0.5);
            // Premultiplied red: red and alpha both carry the coverage.
            EXPECT_NEAR(ours.pixels[at + 3], want, 3) << c.name << " alpha at x " << xs[i];
            EXPECT_NEAR(ours.pixels[at], want, 3) << c.name << " red at x " << xs[i];
            if (c.asTheWebPlayer) {
                EXPECT_NEAR(ours.pixels[at + 3], theirs.pixels[at + 3], 4) << c.name << " web player at x " << xs[i];
            }
        }
        if (c.asTheWebPlayer) {
            EXPECT_GT(drawn.psnr(c.frame), 30.0) << c.name;
        }
    }
}

namespace {

// A 20 x 20 square moving from x 10 to x 90 over frames 0..20 of a 100 x 20 animation, eased by the first
// keyframe's "o" and "i" (slow out, slow in), written as numbers or as arrays; spatial adds the "to"/"ti"
// tangents of a position path.
std::string easedMove(bool spatial, bool arrays)
{
    const std::string tangents = spatial ? R"(,"to":[13.333,0,0],"ti":[-13.333,0,0])" : "";
    const std::string easing = arrays ? R"("o":{"x":[0.8],"y":[0]},"i":{"x":[0.2],"y":[1]})"
                                      : R"("o":{"x":0.8,"y":0},"i":{"x":0.2,"y":1})";
    return R"({"v":"5.7.0","fr":20,"ip":0,"op":21,"w":100,"h":20,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":21,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},
  "p":{"a":1,"k":[{"t":0,"s":[10,10,0],)"
        + easing + tangents + R"(},{"t":20,"s":[90,10,0]}]},
  "a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100}}]}]})";
}

} // namespace

TEST_F(BMReferenceTest, SegmentEasesByTheOutAndInTangentsOfItsFirstKeyframe)
{
    for (bool arrays : {false, true}) {
        for (bool spatial : {false, true}) {
            const std::string json = easedMove(spatial, arrays);
            const std::string name = std::string(spatial ? "spatial" : "plain") + (arrays ? ", arrays" : "");
            nqlottie::Engine engine(json, "/tmp/", 1.0f);
            ASSERT_TRUE(engine.isValid());
            const Drawn drawn = drawBoth(engine, json, {4, 10, 16});
            for (long long frame : {4ll, 10ll, 16ll}) {
                ASSERT_EQ(drawn.ours.at(frame).width, 100);
                EXPECT_GT(drawn.psnr(frame), 30.0) << name << " frame " << frame;
            }
            // Half-way in time the square is half-way along: its centre column x 50 is covered.
            EXPECT_EQ(drawn.ours.at(10).pixels[(10 * 100 + 50) * 4 + 3], 255) << name;
            // A fifth of the way in, the slow start has moved it far less than a fifth of the distance: x 30 is
            // clear.
            EXPECT_EQ(drawn.ours.at(4).pixels[(10 * 100 + 30) * 4 + 3], 0) << name;
        }
    }
}

namespace {

// A 40 x 20 animation: a hidden red 10 x 10 square at (10, 10) and, below it, a visible blue one whose parent is
// the hidden layer, 20 pixels to its right.
const char* kHiddenParent = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":40,"h":20,"layers":[
 {"ty":4,"ind":1,"hd":true,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[10,10]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[10,10]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]},
 {"ty":4,"ind":2,"parent":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[20,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[10,10]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[0,0,1,1]},"o":{"a":0,"k":100}}]}]})";

} // namespace

TEST_F(BMReferenceTest, HiddenLayerIsNotDrawnButStillMovesItsChildren)
{
    nqlottie::Engine engine(kHiddenParent, "/tmp/", 1.0f);
    ASSERT_TRUE(engine.isValid());
    const Drawn drawn = drawBoth(engine, kHiddenParent, {0});
    const nqlottie::Image& ours = drawn.ours.at(0);
    ASSERT_EQ(ours.width, 40);
    const auto pixel = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * 40 + x) * 4;
        return std::vector<int>(ours.pixels.begin() + at, ours.pixels.begin() + at + 4);
    };
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0, 0, 0, 0})) << "the hidden square";
    EXPECT_EQ(pixel(30, 10), (std::vector<int>{0, 0, 255, 255})) << "its child";
    EXPECT_GT(drawn.psnr(0), 30.0);
}

namespace {

// A 20 x 20 square moving linearly from x 10 to x 90 over frames 10..30 of a 100 x 20 animation that starts at
// frame 10.
const char* kLateStart = R"({"v":"5.7.0","fr":20,"ip":10,"op":31,"w":100,"h":20,"layers":[
 {"ty":4,"ind":1,"ip":10,"op":31,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},
  "p":{"a":1,"k":[{"t":10,"s":[10,10,0],"o":{"x":0,"y":0},"i":{"x":1,"y":1}},{"t":30,"s":[90,10,0]}]},
  "a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100}}]}]})";

} // namespace

TEST_F(BMReferenceTest, BothRenderersDrawTheSameFrameOfAnAnimationStartingLate)
{
    nqlottie::Engine engine(kLateStart, "/tmp/", 1.0f);
    ASSERT_TRUE(engine.isValid());
    const Drawn drawn = drawBoth(engine, kLateStart, {10, 20, 25, 30});
    for (const auto& [frame, x] : std::vector<std::pair<long long, int>>{{10, 10}, {20, 50}, {25, 70}, {30, 90}}) {
        const nqlottie::Image& ours = drawn.ours.at(frame);
        const nqlottie::Image& theirs = drawn.theirs.at(frame);
        ASSERT_EQ(ours.width, 100);
        ASSERT_EQ(theirs.pixels.size(), ours.pixels.size());
        EXPECT_EQ(ours.pixels[(10 * 100 + x) * 4 + 3], 255) << "frame " << frame << " centre x " << x;
        EXPECT_EQ(theirs.pixels[(10 * 100 + x) * 4 + 3], 255) << "reference, frame " << frame << " centre x " << x;
        EXPECT_GT(drawn.psnr(frame), 30.0) << "frame " << frame;
    }
}

namespace {

// A file of tests/data/lottie drawn by this engine at a resolution ratio and by the web player at the same size.
struct Fixture {
    Fixture(const std::string& name, float ratio)
        : path(std::string(NQ_TEST_DATA_DIR) + "/lottie/" + name)
        , json(nqlottie::readText(path))
        , engine(json, "/tmp/", ratio)
    {
    }
    // The web player draws theirs in place of the file (the same picture under the host's rules, in a form the
    // player reads).
    void drawnByTheWebPlayerAs(const std::string& theirs) { path = webPlayer().store(theirs); }
    // This engine's frames in the order given (a frame may come again), each with its PSNR against the web
    // player's.
    std::vector<std::pair<nqlottie::Image, double>> draw(const std::vector<long long>& frames)
    {
        Drawn drawn;
        std::vector<nqlottie::Image> sequence;
        for (const long long frame : frames) {
            sequence.push_back(engine.draw(frame));
            drawn.ours[frame] = sequence.back();
        }
        drawTheirs({requestFor(path, "/tmp/", drawn)}, {&drawn});
        std::vector<std::pair<nqlottie::Image, double>> out;
        for (size_t i = 0; i < frames.size(); ++i) {
            out.emplace_back(sequence[i], nqlottie::psnr(sequence[i], drawn.theirs[frames[i]]));
        }
        return out;
    }
    std::string path;
    std::string json;
    nqlottie::Engine engine;
};

size_t coveredPixels(const nqlottie::Image& image)
{
    size_t covered = 0;
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        covered += image.pixels[i] != 0 ? 1 : 0;
    }
    return covered;
}

} // namespace

// Cut down from the corpus' settings.json: a 200 x 100 animation whose precomposition (a dot turning from blue to
// white at frame 30 and back from frame 120) is shown by one layer over frames 0..6 and by another from frame 6 on.
// Each layer leaving its time releases what the precomposition drew; drawn again, by the other layer or after a
// step back in time, the dot is there in its colour of the moment.
TEST_F(BMReferenceTest, PrecompositionShownByLayersInTurnDrawsAfterEachChange)
{
    Fixture f("precomp_shown_in_turn.json", 1.0f);
    ASSERT_TRUE(f.engine.isValid());
    const std::vector<int> blue = {94, 124, 179, 255};
    const std::vector<int> white = {255, 255, 255, 255};
    const std::vector<long long> frames = {0, 71, 0, 142, 71};
    const std::vector<std::vector<int>> centres = {blue, white, blue, blue, white};
    const auto drawn = f.draw(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const long long frame = frames[i];
        const std::vector<int>& centre = centres[i];
        const auto& [ours, psnr] = drawn[i];
        ASSERT_EQ(ours.width, 200);
        const size_t at = (50 * 200 + 100) * 4;
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours.pixels[at + c], centre[c], 3) << "frame " << frame << " channel " << c;
        }
        EXPECT_GT(psnr, 40.0) << "frame " << frame;
    }
}

// Cut down from the corpus' "F Masks_All_01": a shape layer of a 750 x 488 animation whose square and masks lie at
// x 823..1101 of the layer (beyond its 750 pixels, brought into view by its anchor), cut by two intersect masks
// that close in from either side until, from frame 10 to 20, they no longer overlap. The web player leaves out a
// first mask that intersects (the whole square stays); it is given the first mask as added, which under the
// host's rules cuts the same area (the layer's first mask intersects the whole layer).
TEST_F(BMReferenceTest, IntersectMasksCutEachOtherWhereverTheyLieInTheLayer)
{
    Fixture f("intersect_masks_beyond_layer_size.json", 0.5f);
    ASSERT_TRUE(f.engine.isValid());
    std::string added = f.json;
    const size_t first = added.find(R"("mode":"i")");
    ASSERT_NE(first, std::string::npos);
    added.replace(first, 10, R"("mode":"a")");
    f.drawnByTheWebPlayerAs(added);
    const std::vector<long long> frames = {0, 10, 20, 30};
    const std::vector<bool> covered = {true, false, false, true};
    const auto drawn = f.draw(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const long long frame = frames[i];
        const auto& [ours, psnr] = drawn[i];
        ASSERT_EQ(ours.width, 375);
        EXPECT_EQ(coveredPixels(ours) != 0, covered[i]) << "frame " << frame;
        EXPECT_GT(psnr, 35.0) << "frame " << frame;
    }
}

namespace {

// A 100 x 50 animation showing, through a precomposition layer of 80 x h scaled to a quarter, a composition
// filled by a red solid of 80 x 200: a red 20 x 50 column in the middle.
std::string precompositionOfHeight(const std::string& h)
{
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":100,"h":50,"assets":[{"id":"inner","w":80,"h":)" + h
        + R"(,"layers":[{"ty":1,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"sw":80,"sh":200,"sc":"#ff0000",
   "ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[40,100]},"a":{"a":0,"k":[40,100]},"s":{"a":0,"k":[100,100]},
    "r":{"a":0,"k":0}}}]}],
 "layers":[{"ty":0,"ind":1,"refId":"inner","w":80,"h":)"
        + h + R"(,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[50,25]},
  "a":{"a":0,"k":[40,100]},"s":{"a":0,"k":[25,25]},"r":{"a":0,"k":0}}}]})";
}

} // namespace

// Exporters write sizes with a fraction (1128 x 1495.58); the nested composition is drawn whole at the rounded
// size, not cut to the size of the composition that shows it.
TEST_F(BMReferenceTest, PrecompositionWhoseSizeHasAFractionIsDrawnWhole)
{
    for (const char* h : {"200", "199.6"}) {
        const std::string json = precompositionOfHeight(h);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << h;
        const Drawn drawn = drawBoth(engine, json, {0});
        const nqlottie::Image& ours = drawn.ours.at(0);
        ASSERT_EQ(ours.width, 100) << h;
        ASSERT_EQ(ours.height, 50) << h;
        for (const int y : {2, 25, 47}) {
            const size_t at = (static_cast<size_t>(y) * 100 + 50) * 4;
            EXPECT_EQ(std::vector<int>(ours.pixels.begin() + at, ours.pixels.begin() + at + 4),
                (std::vector<int>{255, 0, 0, 255}))
                << "height " << h << ", row " << y;
        }
        EXPECT_GT(drawn.psnr(0), 40.0) << h;
    }
}

namespace {

// A 60 x 40 animation: a red 40 x 20 rectangle whose layer carries the host's Fill effect in the given colour
// value and opacity (a fraction).
std::string hostFill(const std::string& colour, const std::string& opacity)
{
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":11,"w":60,"h":40,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":11,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[30,20]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "ef":[{"ty":21,"nm":"Fill","mn":"ADBE Fill","ix":1,"ef":[
   {"ty":10,"nm":"Fill Mask","mn":"ADBE Fill-0001","ix":1,"v":{"a":0,"k":0}},
   {"ty":7,"nm":"All Masks","mn":"ADBE Fill-0007","ix":2,"v":{"a":0,"k":0}},
   {"ty":2,"nm":"Color","mn":"ADBE Fill-0002","ix":3,"v":)"
        + colour + R"(},
   {"ty":7,"nm":"Invert","mn":"ADBE Fill-0006","ix":4,"v":{"a":0,"k":0}},
   {"ty":0,"nm":"Horizontal Feather","mn":"ADBE Fill-0003","ix":5,"v":{"a":0,"k":0}},
   {"ty":0,"nm":"Vertical Feather","mn":"ADBE Fill-0004","ix":6,"v":{"a":0,"k":0}},
   {"ty":0,"nm":"Opacity","mn":"ADBE Fill-0005","ix":7,"v":{"a":0,"k":)"
        + opacity + R"(}}]}],
  "shapes":[{"ty":"rc","s":{"a":0,"k":[40,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]}]})";
}

} // namespace

// The host's Fill effect paints the layer inside its alpha in its colour, made transparent by its opacity; the
// web player draws it so.
TEST_F(BMReferenceTest, HostFillEffectPaintsTheLayerInItsColour)
{
    const std::string green = R"({"a":0,"k":[0,1,0,1]})";
    const std::string greenToBlue = R"({"a":1,"k":[{"t":0,"s":[0,1,0,1],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},
        {"t":10,"s":[0,0,1,1]}]})";
    const struct {
        std::string colour;
        const char* opacity;
        long long frame;
        std::vector<int> inside;
    } cases[] = {
        {green, "1", 0, {0, 255, 0, 255}},
        {green, "0.5", 0, {0, 128, 0, 128}},
        {greenToBlue, "[0.5]", 10, {0, 0, 128, 128}},
    };
    for (const auto& c : cases) {
        const std::string json = hostFill(c.colour, c.opacity);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid());
        const Drawn drawn = drawBoth(engine, json, {c.frame});
        const nqlottie::Image& ours = drawn.ours.at(c.frame);
        const nqlottie::Image& theirs = drawn.theirs.at(c.frame);
        ASSERT_EQ(ours.width, 60);
        ASSERT_EQ(theirs.pixels.size(), ours.pixels.size());
        const size_t inside = (20 * 60 + 30) * 4;
        const size_t outside = (2 * 60 + 2) * 4;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(ours.pixels[inside + i], c.inside[i], 2) << c.opacity << " channel " << i;
            EXPECT_NEAR(theirs.pixels[inside + i], c.inside[i], 2) << "reference, " << c.opacity << " channel " << i;
            EXPECT_EQ(ours.pixels[outside + i], 0) << c.opacity << " outside, channel " << i;
        }
        EXPECT_GT(drawn.psnr(c.frame), 40.0) << c.opacity;
    }
}

namespace {

// A 60 x 40 animation: a red 20 x 20 square whose fill opacity is keyed from 0 at frame 0 to 100 at frame 10, and
// a blue outline of a 16 x 16 square whose stroke width is keyed from 0 to 4 over the same frames.
const char* kBrushesKeyedFromNothing = R"({"v":"5.7.0","fr":25,"ip":0,"op":21,"w":60,"h":40,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":21,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[0,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[
   {"ty":"gr","it":[{"ty":"rc","s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[15,20]},"r":{"a":0,"k":0}},
    {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":1,"k":[
     {"t":0,"s":[0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":10,"s":[100]}]}},
    {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},
     "o":{"a":0,"k":100}}]},
   {"ty":"gr","it":[{"ty":"rc","s":{"a":0,"k":[16,16]},"p":{"a":0,"k":[45,20]},"r":{"a":0,"k":0}},
    {"ty":"st","c":{"a":0,"k":[0,0,1,1]},"o":{"a":0,"k":100},"lc":2,"lj":1,"w":{"a":1,"k":[
     {"t":0,"s":[0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":10,"s":[4]}]}},
    {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},
     "o":{"a":0,"k":100}}]}]}]})";

} // namespace

// A brush that paints nothing at one frame (opacity or width 0) paints again at a later frame where its keys bring
// it back.
TEST_F(BMReferenceTest, BrushesKeyedUpFromNothingPaintAfterAFrameWithout)
{
    nqlottie::Engine engine(kBrushesKeyedFromNothing, "/tmp/", 1.0f);
    ASSERT_TRUE(engine.isValid());
    const Drawn drawn = drawBoth(engine, kBrushesKeyedFromNothing, {0, 20});
    const nqlottie::Image& first = drawn.ours.at(0);
    const nqlottie::Image& later = drawn.ours.at(20);
    ASSERT_EQ(later.width, 60);
    const auto pixel = [](const nqlottie::Image& image, int x, int y) {
        const size_t at = (static_cast<size_t>(y) * 60 + x) * 4;
        return std::vector<int>(image.pixels.begin() + at, image.pixels.begin() + at + 4);
    };
    EXPECT_EQ(pixel(first, 15, 20), (std::vector<int>{0, 0, 0, 0})) << "the fill at opacity 0";
    EXPECT_EQ(pixel(first, 37, 20), (std::vector<int>{0, 0, 0, 0})) << "the stroke at width 0";
    EXPECT_EQ(pixel(later, 15, 20), (std::vector<int>{255, 0, 0, 255})) << "the fill at opacity 100";
    EXPECT_EQ(pixel(later, 37, 20), (std::vector<int>{0, 0, 255, 255})) << "the stroke at width 4";
    EXPECT_GT(drawn.psnr(0), 40.0);
    EXPECT_GT(drawn.psnr(20), 35.0);
}

namespace {

// A 64 x 64 animation: a 40 x 40 solid of the colour text (none when null) at the centre over a white one.
std::string solidOfColour(const char* colour)
{
    const std::string sc = colour != nullptr ? std::string(",\"sc\":") + nqlottie::jsonString(colour) : "";
    const std::string ks = R"("ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[32,32]},"a":{"a":0,"k":[20,20]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}})";
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":64,"h":64,"layers":[{"ty":1,"ind":1,"ip":0,"op":10,"st":0,"sw":40,"sh":40)"
        + sc + "," + ks
        + R"(},{"ty":1,"ind":2,"ip":0,"op":10,"st":0,"sw":64,"sh":64,"sc":"#ffffff","ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[32,32]},"a":{"a":0,"k":[32,32]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}}}]})";
}

std::vector<int> pixelAt(const nqlottie::Image& image, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return std::vector<int>(image.pixels.begin() + at, image.pixels.begin() + at + 4);
}

} // namespace

// A solid whose colour was empty was drawn white (any text that is no "#" colour likewise, an eight-digit one with
// its alpha first); the web player fills with the colour as a page reads it, and with black where it reads none.
TEST_F(BMReferenceTest, SolidColoursAreReadAsTheWebPlayerFillsWithThem)
{
    const struct {
        const char* colour;
        std::vector<int> centre;
    } cases[] = {
        {"", {0, 0, 0, 255}},
        {nullptr, {0, 0, 0, 255}},
        {"#12zz56", {0, 0, 0, 255}},
        {"#f00", {255, 0, 0, 255}},
        {"#FF0000", {255, 0, 0, 255}},
        {" #00ff00 ", {0, 255, 0, 255}},
        {"#ff000080", {255, 127, 127, 255}},
    };
    for (const auto& c : cases) {
        const char* name = c.colour != nullptr ? c.colour : "(none)";
        const std::string json = solidOfColour(c.colour);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << name;
        const Drawn drawn = drawBoth(engine, json, {0});
        const nqlottie::Image& ours = drawn.ours.at(0);
        ASSERT_EQ(ours.width, 64) << name;
        const std::vector<int> got = pixelAt(ours, 32, 32);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k], c.centre[k], 2) << name << " channel " << k;
        }
        EXPECT_GT(drawn.psnr(0), 40.0) << name;
    }
}

namespace {

// A 64 x 64 animation of frames 0..50 showing, from frame 10 to 40, a precomposition at the given stretch: a red
// 64 x 64 solid shown over the precomposition's frames from..to, and a green 4 x 4 marker at x = t + 32, y = 10
// at the precomposition's time t.
std::string stretchedPrecomposition(const std::string& stretch, int from, int to)
{
    const std::string fixed = R"("o":{"a":0,"k":100},"r":{"a":0,"k":0},"s":{"a":0,"k":[100,100]})";
    return R"({"v":"5.7.0","fr":30,"ip":0,"op":50,"w":64,"h":64,"assets":[{"id":"pre","layers":[
 {"ty":1,"ind":1,"ip":-1000,"op":1000,"st":0,"sw":4,"sh":4,"sc":"#00ff00","ks":{)"
        + fixed + R"(,"a":{"a":0,"k":[2,2]},"p":{"a":1,"k":[{"t":-100,"s":[-68,10],"i":{"x":[1],"y":[1]},
  "o":{"x":[0],"y":[0]}},{"t":100,"s":[132,10]}]}}},
 {"ty":1,"ind":2,"ip":)"
        + std::to_string(from) + R"(,"op":)" + std::to_string(to) + R"(,"st":0,"sw":64,"sh":64,"sc":"#ff0000","ks":{)"
        + fixed + R"(,"a":{"a":0,"k":[32,32]},"p":{"a":0,"k":[32,32]}}}]}],
 "layers":[{"ty":0,"ind":1,"refId":"pre","w":64,"h":64,"ip":10,"op":40,"st":0,"sr":)"
        + stretch + R"(,"ks":{)" + fixed + R"(,"a":{"a":0,"k":[32,32]},"p":{"a":0,"k":[32,32]}}}]})";
}

} // namespace

// A precomposition layer's negative stretch was taken as 1: the web player runs the precomposition's clock backwards
// from the layer's start, so that a precomposition whose layers begin at 0 shows nothing at all, and one whose
// layers reach into negative times shows them backwards. A stretch of 0 it takes as 1.
TEST_F(BMReferenceTest, PrecompositionsStretchedBackwardsOrByZeroRunAsTheWebPlayerRunsThem)
{
    const struct {
        const char* name;
        std::string stretch;
        int from;
        int to;
        bool red;
        int markerFrame20; // the precomposition's time at frame 20
    } cases[] = {
        {"-1 over content from 0", "-1", 0, 100, false, -20},
        {"-1 over content from -100", "-1", -100, 100, true, -20},
        {"0", "0", 0, 100, true, 20},
        {"2", "2", 0, 100, true, 10},
    };
    for (const auto& c : cases) {
        const std::string json = stretchedPrecomposition(c.stretch, c.from, c.to);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << c.name;
        const Drawn drawn = drawBoth(engine, json, {5, 20, 35, 45});
        const nqlottie::Image& ours = drawn.ours.at(20);
        ASSERT_EQ(ours.width, 64) << c.name;
        EXPECT_EQ(pixelAt(ours, 32, 40)[0] > 200, c.red) << c.name;
        const int marker = c.markerFrame20 + 32;
        EXPECT_GT(pixelAt(ours, marker, 10)[1], 200) << c.name << ": the marker at the precomposition's time";
        for (const long long frame : {5, 20, 35, 45}) {
            EXPECT_GT(drawn.psnr(frame), 30.0) << c.name << " frame " << frame;
        }
    }
}

namespace {

// A 100 x 40 animation: a rectangle filled with a linear gradient from x 0 to 100 of stops stops, stop i at
// i / (stops - 1) from red to blue.
std::string gradientOfStops(int stops)
{
    std::string k;
    for (int i = 0; i < stops; ++i) {
        const double f = static_cast<double>(i) / (stops - 1);
        k += (i > 0 ? "," : "") + std::to_string(f) + "," + std::to_string(1 - f) + ",0," + std::to_string(f);
    }
    return R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":100,"h":40,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[0,0]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"gr","it":[{"ty":"rc","s":{"a":0,"k":[100,40]},"p":{"a":0,"k":[50,20]},"r":{"a":0,"k":0}},
   {"ty":"gf","o":{"a":0,"k":100},"r":1,"t":1,"s":{"a":0,"k":[0,20]},"e":{"a":0,"k":[100,20]},
    "g":{"p":)" + std::to_string(stops) + R"(,"k":{"a":0,"k":[)" + k + R"(]}}},
   {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},
    "o":{"a":0,"k":100}}]}]}]})";
}

} // namespace

// Gradient stops were cut to the first 21 without a word, and more than 4,096 were read as opacity stops: a red to
// blue gradient of 1,000 stops drew red, one of 10,000 a dark mixture. Every stop is drawn.
TEST_F(BMReferenceTest, GradientsOfMoreStopsThanTheShaderArraysDrawEveryStop)
{
    for (const int stops : {21, 22, 1000, 10000}) {
        const std::string json = gradientOfStops(stops);
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        ASSERT_TRUE(engine.isValid()) << stops;
        const Drawn drawn = drawBoth(engine, json, {0});
        const nqlottie::Image& ours = drawn.ours.at(0);
        ASSERT_EQ(ours.width, 100) << stops;
        const std::vector<int> middle = pixelAt(ours, 50, 20);
        EXPECT_NEAR(middle[0], 126, 3) << stops;
        EXPECT_NEAR(middle[2], 129, 3) << stops;
        EXPECT_GT(drawn.psnr(0), 40.0) << stops;
    }
}
