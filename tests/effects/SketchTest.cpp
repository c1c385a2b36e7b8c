/*
 * Checks the sketch effect, which draws edges as coloured lines on white paper. One test computes
 * the shader uniforms directly; the others render small pictures through a fixture that sets the
 * step and line colour streams, then compare the pixels with values computed from the edge
 * position.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/Sketch.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

constexpr int kW = 16;
constexpr int kH = 6;
constexpr int kEdge = 8;

// Black left of column kEdge, white from it on.
Picture hardEdge()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int v = x < kEdge ? 0 : 255;
            p.set(x, y, v, v, v, 255);
        }
    }
    return p;
}

class SketchGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is assigned before the base SetUp runs, so anything the base prepares from
        // these fields already has the size of the test pictures.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
    }
    Picture draw(const Picture& in, int step, const ColorT<float>& line)
    {
        // Each draw builds a new effect, so no setting or cached state carries over from one case
        // to the next.
        Sketch effect(layer);
        effecttest::setNumberStream(effect, "JX_Sketch-0001", step);
        effect.rootStream()->getKeyframeStreamByMatchName("JX_Sketch-0002")->setDefaultValue(PropertyValue(line));
        return drawEffect(&effect, upload(in));
    }
};

} // namespace

TEST(SketchTest, TheStepIsMeasuredInOutputPixels)
{
    Sketch::Settings s;
    s.step = 2;
    s.lineColor = ColorT<float>(0.1f, 0.2f, 0.3f, 0.4f);
    // The step is divided by the output size on each axis: 2 / 40 = 0.05 and 2 / 10 = 0.2.
    const Sketch::Uniforms u = Sketch::uniformsFor(s, Vec2i(40, 10));
    EXPECT_FLOAT_EQ(u.texelSize.x, 0.05f);
    EXPECT_FLOAT_EQ(u.texelSize.y, 0.2f);
    EXPECT_FLOAT_EQ(u.color.b, 0.3f);
}

// A hard edge is drawn as a line of the line colour 2 x step pixels wide (the pixels within one step of the edge
// on either side), opaque whatever the colour's alpha; everything else is white paper.
TEST_F(SketchGLTest, AHardEdgeGivesALineTwiceTheStepWide)
{
    const struct {
        int step;
        ColorT<float> line;
    } cases[] = {
        {1, ColorT<float>(0, 0, 0, 1)},
        {2, ColorT<float>(1, 0, 0, 0)},
        {3, ColorT<float>(0.2f, 0.6f, 1, 0.5f)},
        {0, ColorT<float>(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const Picture out = draw(hardEdge(), c.step, c.line);
        ASSERT_EQ(out.width, kW);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // A step of 2 expects the line in columns 6 to 9 and a step of 3 in columns 5 to
                // 10, while a step of 0 expects no line at all.
                const bool line = c.step > 0 && x >= kEdge - c.step && x < kEdge + c.step;
                const uint8_t* p = out.at(x, y);
                ASSERT_NEAR(p[0], line ? c.line.r * 255 : 255, 1) << x << ", " << y;
                ASSERT_NEAR(p[1], line ? c.line.g * 255 : 255, 1) << x << ", " << y;
                ASSERT_NEAR(p[2], line ? c.line.b * 255 : 255, 1) << x << ", " << y;
                ASSERT_EQ(p[3], 255) << x << ", " << y;
            }
        }
    }
}

TEST_F(SketchGLTest, FlatAndTransparentAreasAreWhitePaper)
{
    const Picture transparent(kW, kH);
    Picture grey(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            grey.set(x, y, 120, 80, 200, 255);
        }
    }
    // One picture has no coverage and the other a single opaque colour, so neither has an edge
    // inside it. The line is black, which makes a falsely detected edge stand out from the paper.
    for (const Picture* p : std::initializer_list<const Picture*>{&transparent, &grey}) {
        const Picture out = draw(*p, 1, ColorT<float>(0, 0, 0, 1));
        ASSERT_EQ(out.width, kW);
        // Alpha is compared as well, so the paper has to be opaque even where the input was
        // transparent. Dividing by 4 turns the byte index into a pixel index for the message.
        for (size_t i = 0; i < out.bytes.size(); ++i) {
            ASSERT_EQ(out.bytes[i], 255) << i / 4;
        }
    }
}
