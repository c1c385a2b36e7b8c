/*
 * Checks how far a layer may grow when an effect draws beyond its bounds. The first test feeds
 * boxes to the clamping function alone. The others run one effect at a time through the layer's
 * chain under a small texture budget, then compare the picture read back with the size and offset
 * the layer recorded. Extreme, non-finite and degenerate parameters must end in a visible layer, a
 * cut one or an empty one, with at most one line in the log. The last test pins down the exact
 * window that a cut leaves and how it follows a moving layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/BezierWarpEffect.h"
#include "effects/geometry/CornerPinEffect.h"
#include "effects/geometry/MotionTileEffect.h"
#include "effects/geometry/Reflect.h"
#include "effects/image/CameraBlur.h"
#include "effects/stylize/DynamicFrame.h"
#include "gl/GLLimits.h"
#include "support/LogCapture.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(GrowthBoxClamp, BoxesBeyondTheLimitsKeepTheWindowAroundTheFocus)
{
    const double inf = std::numeric_limits<double>::infinity();
    // box, focus, ratio, side limit, byte limit -> kept box.
    const struct {
        // Boxes are in layer units and the ratio converts them to texels, so a side limit of 1000
        // texels allows 2000 units at ratio 0.5. The byte limit counts four bytes a texel: 400 * 4
        // bytes at height 10 leave a width of 40.
        const char* name;
        GrowthBox box;
        double fx, fy, ratio;
        int side;
        int64_t bytes;
        // A cut window is centred on the focus and then pushed back inside the box. For a box from
        // 0 to 3000 with the focus at 2990, centring would start at 2490, but the last possible
        // start is 2000. Boxes with no usable area, an infinite side or a NaN come back as all
        // zeros, position included.
        GrowthBox kept;
    } cases[] = {
        {"fits", {-10, -5, 100, 50}, 50, 25, 1, 1000, 1 << 30, {-10, -5, 100, 50}},
        {"fractional sides are cut to whole texels", {0, 0, 10.7, 3.2}, 5, 1, 1, 1000, 1 << 30, {0, 0, 10, 3}},
        {"wide: the side limit, centred on the focus", {0, 0, 3e9, 64}, 32, 32, 1, 1000, 1 << 30, {0, 0, 1000, 64}},
        {"focus in the middle of a far box", {-5000, 0, 10000, 64}, 32, 32, 1, 1000, 1 << 30, {-468, 0, 1000, 64}},
        {"focus near the far end", {0, 0, 3000, 10}, 2990, 5, 1, 1000, 1 << 30, {2000, 0, 1000, 10}},
        {"half resolution doubles the side in layer units", {0, 0, 5000, 10}, 0, 5, 0.5, 1000, 1 << 30,
            {0, 0, 2000, 10}},
        {"byte limit shrinks the longer side", {0, 0, 1000, 10}, 0, 5, 1, 4096, 400 * 4, {0, 0, 40, 10}},
        {"byte limit on both long sides gives a square", {0, 0, 1000, 1000}, 500, 500, 1, 4096, 100 * 4,
            {495, 495, 10, 10}},
        {"negative extent is empty", {0, 0, -20, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
        {"a side under one unit is empty", {5, 7, 10, 0.4}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
        {"a side under one texel at quarter resolution", {0, 0, 10, 3}, 0, 0, 0.25, 1000, 1 << 30, {0, 0, 0, 0}},
        {"one texel a side is kept", {0, 0, 10, 4}, 0, 0, 0.25, 1000, 1 << 30, {0, 0, 10, 4}},
        {"infinite extent", {0, 0, inf, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
        {"not a number", {std::nan(""), 0, 10, 10}, 0, 0, 1, 1000, 1 << 30, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const GrowthBox got = ClampGrowthBox(c.box, c.fx, c.fy, c.ratio, c.side, c.bytes);
        EXPECT_EQ(got.x, c.kept.x) << c.name;
        EXPECT_EQ(got.y, c.kept.y) << c.name;
        EXPECT_EQ(got.width, c.kept.width) << c.name;
        EXPECT_EQ(got.height, c.kept.height) << c.name;
    }
}

class GrowingEffectsGL : public UniquePictureGLTest {
protected:
    GrowingEffectsGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }

    // Draws the one effect as the layer's chain does and returns the picture the chain ends with (the input
    // when the effect keeps it), with whether the effect drew.
    Picture chainResult(RenderEffect* effect, bool& drew)
    {
        layer->addEffect(effect);
        // The qualified names call the RenderLayer versions directly, whatever a derived class
        // overrides.
        layer->RenderLayer::prepareForFrame(time);
        drew = layer->RenderLayer::drawSelf(texture, time);
        // The effect belongs to the caller, which holds it in a unique_ptr or on the stack and may
        // pass it in again for a second frame. Removing it must leave the object alive, and it
        // also leaves the chain empty for the next call.
        layer->removeEffect(effect, false);
        return drew && destination->texture() ? readPicture(*destination->texture()) : input;
    }
};

TEST_F(GrowingEffectsGL, ProbeValuesKeepTheGrownLayerWithinTheTextureLimitsAndVisible)
{
    // A small budget keeps the cut textures small: a quarter of it, 1 MiB, is 512 x 512 texels at most.
    settings->textureManager()->setBudget(4 << 20);
    // A quarter of the budget in bytes, divided by four bytes a texel: 262144 texels, which is 512
    // x 512.
    const int64_t maxTexels = (4 << 20) / 4 / 4;
    const int maxSide = GLMaxTextureSide();
    ASSERT_GT(maxSide, 0);
    using Make = std::function<std::unique_ptr<RenderEffect>(RenderLayer*)>;
    // Upper left, upper right, lower left, lower right.
    const auto cornerPin = [](Vec2T<float> ul, Vec2T<float> ur, Vec2T<float> ll, Vec2T<float> lr) {
        // Each builder returns a function that captures its arguments by value, because it runs
        // later, in the loop over the table, once the host layer is at hand.
        return Make([=](RenderLayer* host) {
            auto effect = std::make_unique<CornerPinEffect>(host);
            const Vec2T<float> corners[4] = {ul, ur, ll, lr};
            for (int i = 0; i < 4; ++i) {
                effect->rootStream()
                    ->getKeyframeStreamByMatchName(numberedStreamName("ADBE Corner Pin", i + 1))
                    ->setDefaultValue(PropertyValue(corners[i], true));
            }
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const auto upperRightAt = [&](float x, float y) { return cornerPin({0, 0}, {x, y}, {0, kSide}, {kSide, kSide}); };
    const auto upperLeftAt = [&](float x, float y) {
        return cornerPin({x, y}, {kSide, 0}, {0, kSide}, {kSide, kSide});
    };
    const auto reflect = [](float skew, float blur) {
        return Make([skew, blur](RenderLayer* host) {
            auto effect = std::make_unique<Reflect>(host);
            // Puts the floor on the lower edge of the layer, so the reflection starts where the
            // content ends and the layer has to grow to hold it.
            effect->setFloorPosition(Vec2T<float>(0, kSide));
            effect->setSkew(skew);
            effect->setBlurAmount(blur);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const auto motionTile = [](double widthPercent) {
        return Make([widthPercent](RenderLayer* host) {
            auto effect = std::make_unique<MotionTileEffect>(host);
            effect->rootStream()->getKeyframeStreamByMatchName("ADBE Tile-0001")->setDefaultValue(
                PropertyValue(Vec2T<float>(kSide / 2.0f, kSide / 2.0f), true));
            setNumberStream(*effect, "ADBE Tile-0004", widthPercent);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    // Every vertex and tangent of the mesh on the line y.
    const auto flatWarp = [](float y) {
        return Make([y](RenderLayer* host) {
            auto effect = std::make_unique<BezierWarpEffect>(host);
            // The x values still spread from 0 to 64 in steps of about 5.8, so the points do not
            // coincide. The mesh has width but no height, which is a different way to lose its
            // area than four corners at one point.
            for (int i = 0; i < 12; ++i) {
                const float x = kSide * static_cast<float>(i) / 11.0f;
                effect->rootStream()
                    ->getKeyframeStreamByMatchName(numberedStreamName("ADBE BEZMESH", i + 1))
                    ->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
            }
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    const auto cameraBlur = [](double focalPercent) {
        return Make([focalPercent](RenderLayer* host) {
            auto effect = std::make_unique<CameraBlur>(host);
            setNumberStream(*effect, "JX_Camera_Blur-0014", focalPercent);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    // Top, bottom, left and right margins around the layer (the first sides of them), framed by a layer the
    // composition does not hold.
    const auto dynamicFrame = [](double margin, int sides = 4) {
        return Make([margin, sides](RenderLayer* host) {
            auto effect = std::make_unique<DynamicFrame>(host);
            effect->rootStream()
                ->getKeyframeStreamByMatchName("JX_Dynamic_Frame-0002")
                ->setDefaultValue(PropertyValue(std::string("frame")));
            // The margins are the streams numbered 6 to 9, with the top one first. A row can pass
            // sides = 1 to set the top margin alone.
            for (int id = 6; id < 6 + sides; ++id) {
                setNumberStream(*effect, numberedStreamName("JX_Dynamic_Frame", id), margin);
            }
            setNumberStream(*effect, "JX_Dynamic_Frame-0018", 1);
            return std::unique_ptr<RenderEffect>(std::move(effect));
        });
    };
    // A shown layer has content at its centre and stays within the limits. A cut layer must also
    // fit the widened composition. An empty one keeps its 64 x 64 size with no coverage at all.
    enum Outcome { kShown, kCut, kEmpty };
    const struct {
        const char* name;
        Make make;
        // A null text means the row must log no warning or error. Any other row must log exactly
        // one such line, and it has to contain this text.
        Outcome outcome;
        // What the one line of the log says; none without one.
        const char* logged;
    } cases[] = {
        {"corner at 3e9", upperRightAt(3e9f, 0), kCut, "grown layer of"},
        {"corner at x = 30000", upperRightAt(30000, 0), kCut, "grown layer of"},
        // A corner that is not finite is drawn at its default, (0, 0).
        {"corner at -inf", upperLeftAt(-kInf, 0), kShown, "not a finite number"},
        {"corner not a number", upperLeftAt(kNaN, 0), kShown, "not a finite number"},
        {"all four corners at one point", cornerPin({20, 20}, {20, 20}, {20, 20}, {20, 20}), kEmpty, "no area"},
        {"a pin 0.4 pixels high", cornerPin({0, 10}, {kSide, 10}, {0, 10.4f}, {kSide, 10.4f}), kEmpty, "no area"},
        {"a Bezier-warp mesh folded flat", flatWarp(30), kEmpty, "no area"},
        {"reflection skewed 90 degrees", reflect(90, 0), kCut, "grown layer of"},
        {"reflection blur 1e8", reflect(0, 1e8f), kCut, "grown layer of"},
        {"reflection blur 1e9", reflect(0, 1e9f), kCut, "grown layer of"},
        {"reflection skew not a number", reflect(kNaN, 0), kShown, "not a finite number"},
        {"motion tile output 100000 %", motionTile(100000), kCut, "grown layer of"},
        {"motion tile output not a number", motionTile(std::nan("")), kShown, "not a finite number"},
        {"motion tile output 0 %", motionTile(0), kEmpty, nullptr},
        {"camera-blur focal distance 1e38", cameraBlur(1e38), kShown, "bounded"},
        {"camera-blur focal distance -1e38", cameraBlur(-1e38), kShown, "bounded"},
        // A margin beyond whole numbers in single precision is refused.
        {"dynamic-frame top margin 1e12", dynamicFrame(1e12, 1), kShown, "lies outside"},
        {"dynamic-frame margins -1e6", dynamicFrame(-1e6), kShown, "framed size"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own effect, used for both frames, so anything the effect remembers
        // about having logged lasts for one row.
        std::unique_ptr<RenderEffect> effect = c.make(layer);
        bool drew = false;
        Picture out;
        // Two frames: a value that is refused or cut is logged once.
        const std::string log = nqtest::captureLog([&] {
            chainResult(effect.get(), drew);
            out = chainResult(effect.get(), drew);
        });
        // Read after the second frame, once the effect has left the chain; the layer still holds
        // the extent of its last frame.
        const LayerSizeExtendData& extend = layer->layerSizeExtendData();
        writePng(out, "growth_probe_" + std::to_string(++row) + ".png");
        EXPECT_LE(out.width, maxSide);
        EXPECT_LE(out.height, maxSide);
        EXPECT_LE(static_cast<int64_t>(out.width) * out.height, maxTexels);
        EXPECT_EQ(log.find("incomplete"), std::string::npos) << log;
        size_t lines = 0;
        for (const char* level : {"[WARN]", "[ERROR]"}) {
            // Restarting one character past each hit makes the loop count every occurrence of the
            // tag, over both frames together.
            for (size_t at = log.find(level); at != std::string::npos; at = log.find(level, at + 1)) {
                ++lines;
            }
        }
        EXPECT_EQ(lines, c.logged ? 1u : 0u) << log;
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        EXPECT_EQ(out.width, extend.size.x);
        EXPECT_EQ(out.height, extend.size.y);
        // Recording a failure and moving on, where an ASSERT would end the test, lets the
        // remaining rows run. It also keeps the pixel reads below away from an empty picture.
        if (out.width <= 0 || out.height <= 0) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        if (c.outcome == kEmpty) {
            // Nothing to show: the layer keeps its size and shows nothing at all.
            EXPECT_EQ(extend.size, Vec2i(kSide, kSide));
            size_t covered = 0;
            // Steps through the alpha bytes alone, the fourth of each texel. Colour without
            // coverage would not count.
            for (size_t i = 3; i < out.bytes.size(); i += 4) {
                covered += out.bytes[i] != 0 ? 1 : 0;
            }
            EXPECT_EQ(covered, 0u) << "texels with coverage";
            continue;
        }
        if (c.outcome == kCut) {
            // No more than the 64 x 64 composition widened by a quarter of its side on each side.
            EXPECT_LE(out.width, kSide * 3 / 2);
            EXPECT_LE(out.height, kSide * 3 / 2);
        }
        // The layer still shows where its own content lies (y up in GL rows).
        const int cx = static_cast<int>(std::lround(extend.offset.x)) + kSide / 2;
        // The offset is where the layer's own origin lies inside the grown picture, counted from
        // the top, while the rows run from the bottom. With an offset of 16 and a height of 96 the
        // centre is 48 from the top, which is row 96 - 1 - 48 = 47.
        const int cy = out.height - 1 - (static_cast<int>(std::lround(extend.offset.y)) + kSide / 2);
        if (!(cx >= 0 && cx < out.width && cy >= 0 && cy < out.height)) {
            ADD_FAILURE() << "the content's centre " << cx << ", " << cy << " lies outside";
            continue;
        }
        const uint8_t* centre = out.at(cx, cy);
        // Full coverage alone would also hold for a layer drawn solid black, so the colour is
        // checked as well.
        EXPECT_EQ(centre[3], 255) << "coverage at the content's centre";
        EXPECT_GT(centre[0] + centre[1] + centre[2], 0) << "a black layer";
    }
}

TEST_F(GrowingEffectsGL, ACutWindowHoldsNoMoreThanTheCompositionShowsAroundTheLayer)
{
    // A reflection blurred by 1e9 reaches far past every limit; the 64 x 64 composition's area in the layer's
    // units, widened by a quarter of its longer side each way, is all a 2-D layer's window keeps of it.
    settings->textureManager()->setBudget(4 << 20);
    const struct {
        const char* name;
        Vec3T<float> position;
        float scale;
        bool threeD;
        // The expected window in layer units. In place, the composition runs from 0 to 64 and
        // gains 16 on each side: -16 to 80. At half scale it covers 128 units and the margin is
        // 32, giving -32 and 192. A layer moved right by 100 sees the composition start at -100,
        // so its window starts at -116. The 3-D window is the 512 x 512 budget centred on the
        // content's middle: 32 - 256 = -224.
        GrowthBox window;
    } cases[] = {
        {"in place", {0, 0, 0}, 1, false, {-16, -16, 96, 96}},
        {"at half scale the composition spans twice the units", {0, 0, 0}, 0.5f, false, {-32, -32, 192, 192}},
        {"moved right past the composition's edge", {100, 0, 0}, 1, false, {-116, -16, 96, 96}},
        // Seen through a camera: only the texture budget (a quarter of 4 MiB) bounds the window.
        {"a 3-D layer", {0, 0, 0}, 1, true, {-224, -224, 512, 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setTransform(
            Vec3T<float>(0, 0, 0), c.position, Vec3T<float>(0, 0, 0), Vec3T<float>(c.scale, c.scale, 1));
        if (c.threeD) {
            layer->addLayerFlags(RenderLayer::kFlag3D);
        }
        Reflect effect(layer);
        effect.setFloorPosition(Vec2T<float>(0, kSide));
        effect.setBlurAmount(1e9f);
        bool drew = false;
        const Picture out = chainResult(&effect, drew);
        // Cleared before the checks, so the 3-D row cannot leave its flag on the shared layer. The
        // moving part below needs a 2-D layer.
        layer->removeLayerFlags(RenderLayer::kFlag3D);
        const LayerSizeExtendData& extend = layer->layerSizeExtendData();
        EXPECT_TRUE(drew);
        // The offset points from the window to the layer's origin, so its negative is the window's
        // left edge in layer units.
        EXPECT_EQ(-extend.offset.x, c.window.x);
        EXPECT_EQ(-extend.offset.y, c.window.y);
        EXPECT_EQ(extend.size.x, c.window.width);
        EXPECT_EQ(extend.size.y, c.window.height);
        EXPECT_EQ(out.width, extend.size.x);
        EXPECT_EQ(out.height, extend.size.y);
    }

    // A layer moving across the composition moves its window with it, logged once while it stays cut.
    Reflect effect(layer);
    effect.setFloorPosition(Vec2T<float>(0, kSide));
    effect.setBlurAmount(1e9f);
    std::vector<float> lefts;
    const std::string log = nqtest::captureLog([&] {
        // All three frames use the same effect inside one log capture, so a message repeated for
        // each new window would be counted.
        for (float x : {0.0f, 10.0f, 20.0f}) {
            layer->setTransform(
                Vec3T<float>(0, 0, 0), Vec3T<float>(x, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(1, 1, 1));
            bool drew = false;
            chainResult(&effect, drew);
            lefts.push_back(-layer->layerSizeExtendData().offset.x);
        }
    });
    // Moving the layer right by 10 shifts the composition left by 10 in the layer's own units, so
    // the left edge goes from -16 to -26 and then to -36.
    EXPECT_EQ(lefts, (std::vector<float>{-16, -26, -36}));
    size_t lines = 0;
    for (size_t at = log.find("grown layer of"); at != std::string::npos; at = log.find("grown layer of", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
}

} // namespace
