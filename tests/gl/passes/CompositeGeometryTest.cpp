#include <cmath>
#include <string>
#include <vector>

#include "CompositeTestSupport.h"
#include "core/QuaternionT.h"
#include "gl/passes/AddBackgroundPass.h"

using namespace passtest;

namespace {

// Rotation about the z axis (or the y axis) through (cx, cy).
Mat4T<float> rotation(float radians, float cx, float cy, bool aboutY = false)
{
    const float s = std::sin(radians / 2);
    QuaternionT<float> q(0, aboutY ? s : 0, aboutY ? 0 : s, std::cos(radians / 2));
    Mat4T<float> r;
    r.setWithQuaternion(q);
    return Mat4T<float>::translation(cx, cy, 0) * r * Mat4T<float>::translation(-cx, -cy, 0);
}

// Layer coordinates of the layer point that m maps onto the window pixel centre (px, py) (rows bottom-up), with
// the y negation of the compositing vertex stage; false when the plane is seen edge on.
bool layerPointAt(const Mat4T<float>& m, double px, double py, int width, int height, double& x, double& y)
{
    const double nx = 2 * (px + 0.5) / width - 1;
    const double ny = -(2 * (py + 0.5) / height - 1);
    // Rows x, y, w of m restricted to the z = 0 plane: (X, Y, W) = H (x, y, 1).
    auto h = [&](int row, int col) { return static_cast<double>(m.m[4 * (col == 2 ? 3 : col) + row]); };
    const double a0 = h(0, 0) - nx * h(3, 0), b0 = h(0, 1) - nx * h(3, 1), c0 = h(0, 2) - nx * h(3, 2);
    const double a1 = h(1, 0) - ny * h(3, 0), b1 = h(1, 1) - ny * h(3, 1), c1 = h(1, 2) - ny * h(3, 2);
    const double det = a0 * b1 - a1 * b0;
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    x = (-c0 * b1 + c1 * b0) / det;
    y = (-a0 * c1 + a1 * c0) / det;
    return true;
}

class CompositeGeometryTest : public CompositeTest {
protected:
    CompositeGeometryTest()
    {
        layerWidth = layerHeight = 16;
        compWidth = compHeight = 32;
    }
    void SetUp() override
    {
        CompositeTest::SetUp();
        std::vector<Rgba> pixels;
        for (int row = 0; row < 16; ++row) {
            for (int x = 0; x < 16; ++x) {
                pixels.push_back(quadrant(x < 8, row >= 8));
            }
        }
        source = makeTexture(16, 16, pixels);
        grey = makeTexture(32, 32, std::vector<Rgba>(32 * 32, kGrey));
    }
    void TearDown() override
    {
        DeleteTexture(*source);
        DeleteTexture(*grey);
        CompositeTest::TearDown();
    }

    // Opaque quadrant colours of the source; top is the top half of the picture (GL rows 8..15).
    static Rgba quadrant(bool left, bool top)
    {
        return quantized(Rgba{left ? 0.9f : 0.1f, top ? 0.8f : 0.2f, left == top ? 0.7f : 0.3f, 1.0f});
    }

    static constexpr Rgba kGrey{0.4f, 0.4f, 0.4f, 1.0f};
    std::shared_ptr<GLTexture> source;
    std::shared_ptr<GLTexture> grey;
};

constexpr Rgba CompositeGeometryTest::kGrey;

} // namespace

// A layer turned about its vertical axis under a perspective camera: every pixel shows the quadrant of the
// layer point the matrices map onto it, or the copied picture below where the layer is not.
TEST_F(CompositeGeometryTest, ThreeDimensionalMatrixPlacesTheLayer)
{
    layer->addLayerFlags(RenderLayer::kFlag3D);
    auto pass = makePass();
    const Mat4T<float> projection = Mat4T<float>::perspective(1.0f, 1.0f, 1.0f, 100.0f);
    const Mat4T<float> camera = Mat4T<float>::translation(0, 0, -25);
    const Mat4T<float> transform = rotation(0.7f, 0, 0, true) * Mat4T<float>::translation(-8, -8, 0);
    pass->setProjection(projection);
    pass->setCamera(camera);
    pass->setTransform(transform);
    const std::vector<Rgba> pixels = composite(*pass, source, grey);
    EXPECT_EQ(pass->shaderKey(), "JX_Composite_Pass_0_0_1_0_0_0_1_0_1") << "3-D layers discard transparent fragments";

    const Mat4T<float> m = projection * camera * transform;
    int inside = 0;
    for (int row = 0; row < 32; ++row) {
        for (int px = 0; px < 32; ++px) {
            double x = 0;
            double y = 0;
            ASSERT_TRUE(layerPointAt(m, px, row, 32, 32, x, y));
            // Skip pixels within a texel of an edge or a quadrant border.
            auto near = [](double v, double edge) { return std::fabs(v - edge) < 1.0; };
            if (near(x, 0) || near(x, 8) || near(x, 16) || near(y, 0) || near(y, 8) || near(y, 16)) {
                continue;
            }
            const bool in = x > 0 && x < 16 && y > 0 && y < 16;
            inside += in ? 1 : 0;
            // Layer y runs down, so y < 8 is the top half.
            const Rgba want = in ? quadrant(x < 8, y < 8) : quantized(kGrey);
            expectPixel(
                pixels[row * 32 + px], want, 1.5f / 255, "pixel " + std::to_string(px) + "," + std::to_string(row));
        }
    }
    EXPECT_GT(inside, 60);
}

TEST_F(CompositeGeometryTest, RimAroundRotatedLayersOnly)
{
    const struct {
        float radians;
        bool drawEdge;
        bool rim;
    } cases[] = {{0.5f, true, true}, {0.5f, false, false}, {0.0000005f, true, false}, {0.00001f, true, true}};
    for (const auto& c : cases) {
        auto pass = makePass();
        pass->setDrawEdge(c.drawEdge);
        pass->setTransform(rotation(c.radians, 16, 16) * Mat4T<float>::translation(8, 8, 0));
        EXPECT_EQ(pass->checkRotation(), std::fabs(c.radians) > 1e-6f) << c.radians;
        const std::vector<Rgba> pixels = composite(*pass, source, nullptr);
        EXPECT_EQ(!pass->edgeBuilder().result().empty(), c.rim) << c.radians << " " << c.drawEdge;
        int partial = 0;
        for (const Rgba& p : pixels) {
            partial += (p.a > 0.02f && p.a < 0.98f) ? 1 : 0;
        }
        if (c.rim && c.radians > 0.1f) {
            EXPECT_GT(partial, 16) << "the rim fades the outline out";
        } else if (!c.rim) {
            EXPECT_EQ(partial, 0) << c.radians << " " << c.drawEdge;
        }
    }
}

TEST_F(CompositeGeometryTest, FullScreenCheck)
{
    const struct {
        Mat4T<float> transform;
        bool full;
    } cases[] = {
        {Mat4T<float>::scaling(2, 2, 1), true},
        {Mat4T<float>::scaling(31.0f / 16, 2, 1), false},
        {Mat4T<float>::translation(-1.6f, -1.6f, 0) * Mat4T<float>::scaling(2.2f, 2.2f, 1), true},
        {rotation(0.78f, 16, 16) * Mat4T<float>::scaling(2, 2, 1), false},
        {Mat4T<float>::translation(8, 8, 0), false},
        {Mat4T<float>::scaling(0, 0, 1), false},
    };
    int index = 0;
    for (const auto& c : cases) {
        auto pass = makePass();
        pass->setTransform(c.transform);
        EXPECT_EQ(pass->checkFullScreenDraw(), c.full) << "case " << index++;
    }
}

// The picture below is copied first when the layer does not cover the composition (or is 3-D), not when it
// does, and never when opacity is left to a later step.
TEST_F(CompositeGeometryTest, PictureBelowIsCopiedOnlyWhereNeeded)
{
    const struct {
        bool asFinal;
        bool threeD;
        bool copied;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, true}};
    const Rgba belowColour{0.2f, 0.1f, 0.0f, 0.5f};
    auto below = makeTexture(32, 32, std::vector<Rgba>(32 * 32, belowColour));
    for (const auto& c : cases) {
        layer->setLayerFlags(RenderLayer::kDefaultFlags | (c.threeD ? RenderLayer::kFlag3D : 0));
        auto pass = makePass();
        pass->setTransform(Mat4T<float>::translation(8, 8, 0));
        pass->setDrawAsFinal(c.asFinal);
        const std::vector<Rgba> pixels = composite(*pass, source, below);
        const std::string label = "final " + std::to_string(c.asFinal) + " 3-D " + std::to_string(c.threeD);
        expectPixel(pixels[0], c.copied ? quantized(belowColour) : Rgba{}, 1.5f / 255, "outside, " + label);
        // The opaque layer itself, whether or not its opacity is applied here.
        expectPixel(pixels[10 * 32 + 10], quadrant(true, false), 1.5f / 255, "inside, " + label);
    }
    DeleteTexture(*below);
}

TEST_F(CompositeGeometryTest, SolidAndBlurredBackgroundBehindTheLayer)
{
    layer->setBackgroundEnabled(true);
    auto pass = makePass();
    pass->setTransform(Mat4T<float>::translation(8, 8, 0));
    pass->setSourceTexture(source);
    pass->prepareForFrame(time);
    ASSERT_TRUE(pass->backgroundPass());

    // Solid: white outside the layer, the opaque layer inside.
    pass->backgroundPass()->setType(1);
    std::vector<Rgba> pixels = composite(*pass, source, nullptr);
    expectPixel(pixels[0], Rgba{1, 1, 1, 1}, 1.0f / 255, "solid background");
    expectPixel(pixels[12 * 32 + 12], quadrant(true, false), 1.0f / 255, "layer over the background");

    // Blurred copy of a flat picture at half opacity: the flat colour at half opacity under the layer's.
    pass->backgroundPass()->setType(0);
    const Rgba flat{0.6f, 0.3f, 0.9f, 1.0f};
    auto flatSource = makeTexture(16, 16, std::vector<Rgba>(256, flat));
    pass->setAlpha(0.5f);
    pixels = composite(*pass, flatSource, nullptr);
    ASSERT_TRUE(pass->backgroundPass()->blurEffect());
    EXPECT_EQ(pass->backgroundPass()->blurAmount(), 10) << "the layer's blur amount";
    for (int i : {0, 31, 32 * 31, 32 * 32 - 1}) {
        expectPixel(pixels[i], quantized(scaled(flat, 0.5f)), 2.0f / 255, "blurred flat background");
    }
    // Inside: the half-transparent layer over the half-transparent background.
    const Rgba h = quantized(scaled(flat, 0.5f));
    expectPixel(pixels[16 * 32 + 16], Rgba{h.r + 0.5f * h.r, h.g + 0.5f * h.g, h.b + 0.5f * h.b, 0.75f}, 3.0f / 255,
        "layer over the blurred background");

    // The quadrant picture gives a smooth background: neighbours differ little, values lie between colours.
    pass->setAlpha(1.0f);
    pixels = composite(*pass, source, nullptr);
    for (int x = 1; x < 32; ++x) {
        EXPECT_LT(std::fabs(pixels[x].r - pixels[x - 1].r), 0.12f) << x;
    }
    EXPECT_GT(pixels[16].r, 0.15f);
    EXPECT_LT(pixels[16].r, 0.85f);

    layer->setBackgroundEnabled(false);
    pass->setSourceTexture(source);
    pass->prepareForFrame(time);
    EXPECT_FALSE(pass->backgroundPass());
    DeleteTexture(*flatSource);
}

TEST_F(CompositeGeometryTest, DepthPeelingLeavesBlendingOffAndWritesNearerDepth)
{
    layer->addLayerFlags(RenderLayer::kFlag3D);
    GLTexture lastDepth = CreateTextureR32(32, 32);
    const std::vector<float> ones(32 * 32, 1.0f);
    gl()->glBindTexture(GL_TEXTURE_2D, lastDepth.id);
    gl()->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 32, GL_RED, GL_FLOAT, ones.data());
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    auto depthOut = std::make_shared<GLTexture>(CreateTextureR32(32, 32));
    const std::vector<float> zeros(32 * 32, 0.0f);
    gl()->glBindTexture(GL_TEXTURE_2D, depthOut->id);
    gl()->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 32, GL_RED, GL_FLOAT, zeros.data());
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    auto colour = target(32, 32, Rgba{0, 0, 0, 0});

    auto pass = makePass();
    pass->setTransform(Mat4T<float>::scaling(2, 2, 1));
    pass->setOITLastDepthTexture(lastDepth.id, 3);
    pass->setSourceTexture(source);
    auto destination = std::make_shared<GLRenderDestination>(colour);
    destination->setColorAttachment(1, depthOut);
    destination->setColorAttachmentEnable(1, false);
    settings->frameBufferManager()->pushDestination(destination);
    gl()->glBlendEquation(GL_FUNC_SUBTRACT);
    EXPECT_TRUE(pass->draw(nullptr, time));
    settings->frameBufferManager()->popDestination();
    EXPECT_EQ(pass->shaderKey(), "JX_Composite_Pass_0_0_0_1_0_0_1_0_1");
    EXPECT_EQ(pass->shader()->type(), GLShaderTypeES2AsGLSL3);
    EXPECT_NE(pass->shader()->program(), 0u);
    EXPECT_FALSE(gl()->glIsEnabled(GL_BLEND));
    GLint equation = 0;
    gl()->glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);

    // Depth 0.5 (z = 0 of the orthographic projection) plus 3 * 0.00001 is nearer than 1: written as the depth,
    // transparent black as the colour.
    std::vector<float> depth(32 * 32, -1.0f);
    GLuint fbo = 0;
    gl()->glGenFramebuffers(1, &fbo);
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl()->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, depthOut->id, 0);
    gl()->glReadPixels(0, 0, 32, 32, GL_RED, GL_FLOAT, depth.data());
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl()->glDeleteFramebuffers(1, &fbo);
    const float ndcZ = comp->orthoProjection().m[14];
    EXPECT_NEAR(depth[16 * 32 + 16], (ndcZ + 1) / 2 + 3 * 0.00001f, 1e-5f);
    expectPixel(readBack(*colour)[16 * 32 + 16], Rgba{}, 0.5f / 255, "colour");
    DeleteTexture(lastDepth);
    DeleteTexture(*depthOut);
    DeleteTexture(*colour);
}
