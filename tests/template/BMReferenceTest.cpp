// Lottie animations drawn by this engine against the rlottie reference renderer.
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "support/LottieReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class BMReferenceTest : public nqtest::GLTest { };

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
    nqlottie::Reference reference(kTwoShapes, "/tmp/", "two-shapes");
    ASSERT_TRUE(engine.isValid());
    ASSERT_TRUE(reference.isValid());
    const nqlottie::Image ours = engine.draw(0);
    ASSERT_EQ(ours.width, 100);
    ASSERT_EQ(ours.height, 80);
    const nqlottie::Image theirs = reference.draw(0, ours.width, ours.height);
    EXPECT_GT(nqlottie::psnr(ours, theirs), 30.0);
    // Inside the rectangle and the ellipse both agree on the colour.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{25, 40}, {70, 40}, {5, 5}}) {
        const size_t at = (static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours.pixels[at + c], theirs.pixels[at + c], 3) << x << "," << y << " channel " << c;
        }
    }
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
    nqlottie::Reference reference(kGradientEndsWithTimeOnly, "/tmp/", "gradient-time-only");
    ASSERT_TRUE(engine.isValid());
    for (long long frame : {0ll, 10ll}) {
        const nqlottie::Image ours = engine.draw(frame);
        ASSERT_EQ(ours.width, 40);
        const nqlottie::Image theirs = reference.draw(frame, ours.width, ours.height);
        const size_t centre = (20 * 40 + 20) * 4;
        const std::vector<int> want = frame == 0 ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 255, 255};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours.pixels[centre + c], want[c], 3) << "frame " << frame << " channel " << c;
            EXPECT_NEAR(theirs.pixels[centre + c], want[c], 3) << "reference, frame " << frame << " channel " << c;
        }
        EXPECT_GT(nqlottie::psnr(ours, theirs), 30.0) << "frame " << frame;
    }
}

namespace {

// Corpus animations that use only what the loader builds and reads, with the lowest PSNR (dB) each must reach
// at 0 %, 50 % and 100 % of its frames, drawn at most kSide pixels on the longer side. Every other animation of
// the corpus uses something the loader leaves out (trim paths, merge paths, repeaters, rounded corners, stroke
// dashes, expressions, auto-orient) and is outside this comparison; tools/lottie_report lists what each one uses and how far it is from the reference.
struct Floor {
    const char* file;
    double psnr;
};
// Each floor lies about 3 dB under what was measured.
const Floor kFloors[] = {{"Indicators1.json", 61}, {"balloons_with_string.json", 36},
    {"gradient_animated_background.json", 28}, {"loading_.json", 35}, {"maps.json", 27}, {"mask.json", 41},
    {"material_wave_loading.json", 42}, {"ondas.json", 37}, {"tile_grid_loading_animation.json", 44},
    {"StickAndBall.json", 49}, {"anubis.json", 40}, {"bounching_ball.json", 46}, {"gears.json", 42},
    {"glow_loading.json", 51}, {"gradient_sleepy_loader.json", 45}, {"ripple_loading_animation.json", 49},
    {"telegram.json", 37}, {"settings.json", 35}, {"tractor.json", 29}};
constexpr int kSide = 160;

} // namespace

TEST_F(BMReferenceTest, CorpusAnimationsStayNearTheReference)
{
    const std::string folder = nqlottie::corpusFolder(NQ_SOURCE_DIR);
    for (const Floor& floor : kFloors) {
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
        const nqlottie::Reference reference(json, path.parent_path().string() + "/", path.string());
        ASSERT_TRUE(reference.isValid()) << floor.file;
        for (double position : {0.0, 0.5, 1.0}) {
            const long long frame = nqlottie::frameAt(position, summary.inPoint, summary.outPoint);
            nqlottie::Image ours;
            nqtest::captureLog([&] { ours = engine->draw(frame); });
            ASSERT_FALSE(ours.empty()) << floor.file << " frame " << frame;
            const double psnr = nqlottie::psnr(ours, reference.draw(frame, ours.width, ours.height));
            std::printf("reference: %s frame %lld: %.1f dB\n", floor.file, frame, psnr);
            EXPECT_GE(psnr, floor.psnr) << floor.file << " frame " << frame;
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
        nqlottie::Reference reference(json, "/tmp/", std::string("masked-shape-") + c.mode);
        ASSERT_TRUE(engine.isValid()) << c.mode;
        const nqlottie::Image ours = engine.draw(0);
        ASSERT_EQ(ours.width, 100) << c.mode;
        const auto alphaAt = [&](int x, int y) { return ours.pixels[(static_cast<size_t>(y) * 100 + x) * 4 + 3]; };
        EXPECT_EQ(alphaAt(35, 40), c.insideDrawn ? 255 : 0) << "mode " << c.mode << " inside the mask";
        EXPECT_EQ(alphaAt(70, 40), c.outsideDrawn ? 255 : 0) << "mode " << c.mode << " outside the mask";
        EXPECT_GT(nqlottie::psnr(ours, reference.draw(0, ours.width, ours.height)), 30.0) << c.mode;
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
            nqlottie::Reference reference(json, "/tmp/", "eased " + name);
            ASSERT_TRUE(engine.isValid());
            for (long long frame : {4ll, 10ll, 16ll}) {
                const nqlottie::Image ours = engine.draw(frame);
                ASSERT_EQ(ours.width, 100);
                const nqlottie::Image theirs = reference.draw(frame, ours.width, ours.height);
                EXPECT_GT(nqlottie::psnr(ours, theirs), 30.0) << name << " frame " << frame;
            }
            // Half-way in time the square is half-way along: its centre column x 50 is covered.
            const nqlottie::Image middle = engine.draw(10);
            EXPECT_EQ(middle.pixels[(10 * 100 + 50) * 4 + 3], 255) << name;
            // A fifth of the way in, the slow start has moved it far less than a fifth of the distance: x 30 is
            // clear.
            const nqlottie::Image early = engine.draw(4);
            EXPECT_EQ(early.pixels[(10 * 100 + 30) * 4 + 3], 0) << name;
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
    nqlottie::Reference reference(kHiddenParent, "/tmp/", "hidden-parent");
    ASSERT_TRUE(engine.isValid());
    const nqlottie::Image ours = engine.draw(0);
    ASSERT_EQ(ours.width, 40);
    const auto pixel = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * 40 + x) * 4;
        return std::vector<int>(ours.pixels.begin() + at, ours.pixels.begin() + at + 4);
    };
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0, 0, 0, 0})) << "the hidden square";
    EXPECT_EQ(pixel(30, 10), (std::vector<int>{0, 0, 255, 255})) << "its child";
    EXPECT_GT(nqlottie::psnr(ours, reference.draw(0, ours.width, ours.height)), 30.0);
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
    nqlottie::Reference reference(kLateStart, "/tmp/", "late-start");
    ASSERT_TRUE(engine.isValid());
    ASSERT_TRUE(reference.isValid());
    for (const auto& [frame, x] : std::vector<std::pair<long long, int>>{{10, 10}, {20, 50}, {25, 70}, {30, 90}}) {
        const nqlottie::Image ours = engine.draw(frame);
        ASSERT_EQ(ours.width, 100);
        EXPECT_EQ(ours.pixels[(10 * 100 + x) * 4 + 3], 255) << "frame " << frame << " centre x " << x;
        const nqlottie::Image theirs = reference.draw(frame, ours.width, ours.height);
        EXPECT_EQ(theirs.pixels[(10 * 100 + x) * 4 + 3], 255) << "reference, frame " << frame << " centre x " << x;
        EXPECT_GT(nqlottie::psnr(ours, theirs), 30.0) << "frame " << frame;
    }
}

namespace {

// A file of tests/data/lottie drawn by this engine at a resolution ratio and by the reference at the same size.
struct Fixture {
    Fixture(const std::string& name, float ratio)
        : json(nqlottie::readText(std::string(NQ_TEST_DATA_DIR) + "/lottie/" + name))
        , engine(json, "/tmp/", ratio)
        , reference(json, "/tmp/", name)
    {
    }
    // This engine's frame; psnr is set to its distance from the reference's.
    nqlottie::Image draw(long long frame, double& psnr)
    {
        nqlottie::Image ours = engine.draw(frame);
        psnr = nqlottie::psnr(ours, reference.draw(frame, ours.width, ours.height));
        return ours;
    }
    std::string json;
    nqlottie::Engine engine;
    nqlottie::Reference reference;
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
    for (const auto& [frame, centre] : std::vector<std::pair<long long, std::vector<int>>>{
             {0, blue}, {71, white}, {0, blue}, {142, blue}, {71, white}}) {
        double psnr = 0;
        const nqlottie::Image ours = f.draw(frame, psnr);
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
// that close in from either side until, from frame 10 to 20, they no longer overlap.
TEST_F(BMReferenceTest, IntersectMasksCutEachOtherWhereverTheyLieInTheLayer)
{
    Fixture f("intersect_masks_beyond_layer_size.json", 0.5f);
    ASSERT_TRUE(f.engine.isValid());
    for (const auto& [frame, drawn] : std::vector<std::pair<long long, bool>>{{0, true}, {10, false}, {20, false},
             {30, true}}) {
        double psnr = 0;
        const nqlottie::Image ours = f.draw(frame, psnr);
        ASSERT_EQ(ours.width, 375);
        EXPECT_EQ(coveredPixels(ours) != 0, drawn) << "frame " << frame;
        EXPECT_GT(psnr, 35.0) << "frame " << frame;
    }
}
