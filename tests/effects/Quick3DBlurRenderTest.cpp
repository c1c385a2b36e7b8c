#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/quick3d/Quick3DGaussianBlurRender.h"
#include "gl/GLShader.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The three renderers behind one face: rules, sources and the program kind they compile as.
struct Blur {
    const char* name;
    std::function<void(float)> setBlurScale;
    std::function<long long()> sampleRadius;
    std::function<float()> sigma;
    std::function<int()> radius;
    std::function<std::string()> vertex;
    std::function<std::string()> fragment;
    GLShaderType type;
    // What one texture fetch of the blur looks like in its fragment source.
    const char* tap;
};

template <class R> Blur face(const char* name, R& r, GLShaderType type, const char* tap)
{
    return {name, [&r](float s) { r.setBlurScale(s); }, [&r] { return static_cast<long long>(r.sampleRadius()); },
        [&r] { return r.sigma(); }, [&r] { return r.radius(); }, [&r] { return r.getVertexFunction(); },
        [&r] { return r.getFragmentFunction(); }, type, tap};
}

struct Renderers {
    Quick3DGaussianBlurRender full;
    Quick3DGaussianBlur2Render red;
    Neon3DGaussianBlurRender neon{false};
    Neon3DGaussianBlurRender neonThreshold{true};

    std::vector<Blur> all()
    {
        return {face("full", full, GLShaderTypeGLSL3, "texture(videoTexture"),
            face("red", red, GLShaderTypeES2, "readTexture(videoTexture"),
            face("neon", neon, GLShaderTypeES2, "readTexture(videoTexture"),
            face("neon threshold", neonThreshold, GLShaderTypeES2, "readTexture(videoTexture")};
    }
};

} // namespace

TEST(Quick3DBlurRenderRules, RadiusRuleAndRoundingForEveryRenderer)
{
    const struct {
        float scale;
        long long radius;
        float sigma;
    } cases[] = {
        {1, 4, 1},
        {2.4f, 6, 2},
        {1.6f, 6, 2},
        {2.5f, 8, 3},
        {3, 8, 3},
        {4, 10, 4},
        {10, 22, 10},
        {16, 30, 16},
        {30, 46, 30},
        {0.4f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Renderers renderers;
        for (Blur& blur : renderers.all()) {
            SCOPED_TRACE(blur.name);
            // A first step away from the initial scale 2, so that every case is a change.
            blur.setBlurScale(50);
            blur.setBlurScale(c.scale);
            EXPECT_EQ(blur.sampleRadius(), c.radius);
            EXPECT_EQ(blur.sigma(), c.sigma);
            EXPECT_EQ(blur.radius(), static_cast<int>(c.sigma));
        }
    }
}

TEST(Quick3DBlurRenderRules, InitialKernelStaysForScaleTwoThenNineTapsAtThree)
{
    Renderers renderers;
    for (Blur& blur : renderers.all()) {
        SCOPED_TRACE(blur.name);
        blur.setBlurScale(2);
        EXPECT_EQ(blur.sampleRadius(), 4);
        EXPECT_EQ(blur.sigma(), 2.0f);
        EXPECT_EQ(countOf(blur.fragment(), blur.tap), 5);
        blur.setBlurScale(3);
        EXPECT_EQ(blur.sampleRadius(), 8);
        EXPECT_EQ(countOf(blur.fragment(), blur.tap), 9);
    }
}

TEST(Quick3DBlurRenderRules, ScaleSixteenPlacesSevenPairsPerVertexAndEightPerFragment)
{
    Renderers renderers;
    for (Blur& blur : renderers.all()) {
        SCOPED_TRACE(blur.name);
        blur.setBlurScale(16);
        const std::string vertex = blur.vertex();
        const std::string fragment = blur.fragment();
        EXPECT_NE(vertex.find("blurCoordinates[15];"), std::string::npos) << vertex;
        EXPECT_EQ(countOf(vertex, "] = c + d * "), 7);
        EXPECT_EQ(countOf(vertex, "] = c - d * "), 7);
        EXPECT_EQ(countOf(fragment, "blurCoordinates[0] + singlStepOffset * "), 8);
        EXPECT_EQ(countOf(fragment, "blurCoordinates[0] - singlStepOffset * "), 8);
        EXPECT_EQ(countOf(fragment, blur.tap), 31);
    }
}

TEST(Quick3DBlurRenderRules, FullBlurGeneratesGlslThreeAndTheRedBlurKeepsTheOtherChannels)
{
    Quick3DGaussianBlurRender full;
    full.setBlurScale(3);
    EXPECT_NE(full.getVertexFunction().find("in vec2 input_uv;"), std::string::npos);
    EXPECT_NE(full.getFragmentFunction().find("colourOut = sum;"), std::string::npos);
    EXPECT_EQ(full.getFragmentFunction().find("gl_FragColor"), std::string::npos);
    full.setBlurScale(0.4f);
    EXPECT_NE(full.getFragmentFunction().find("colourOut = vec4(c.rgb * c.a, c.a);"), std::string::npos);

    Quick3DGaussianBlur2Render red;
    red.setBlurScale(3);
    EXPECT_NE(red.getFragmentFunction().find("gl_FragColor = vec4(sum, origin.gba);"), std::string::npos);
}

namespace {

class Quick3DBlurRenderDrawing : public EffectGLTest {
protected:
    template <class R> Picture blur(R& renderer, const Picture& input, bool flipped = false)
    {
        Texture texture = upload(input);
        texture->flipped = flipped;
        return drawInto(
            input.width, input.height, [&] { return renderer.draw(layer, Vec2i(input.width, input.height), texture); });
    }
};

// Distinct, premultiplied colours with alpha varying along x.
Picture pattern(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = 95 + (x * 160) / (w - 1);
            const int r = (x * 7 + y * 31) % (a + 1);
            p.set(x, y, r, (y * a) / (h - 1), a / 2, a);
        }
    }
    return p;
}

} // namespace

TEST_F(Quick3DBlurRenderDrawing, SourcesCompileAndDeclareEveryUniformTheDrawSets)
{
    for (float scale : {0.4f, 1.0f, 3.0f, 16.0f, 30.0f}) {
        SCOPED_TRACE(scale);
        Renderers renderers;
        for (Blur& blur : renderers.all()) {
            SCOPED_TRACE(blur.name);
            blur.setBlurScale(50);
            blur.setBlurScale(scale);
            GLShader shader(blur.vertex(), blur.fragment(), blur.type);
            shader.addAttributeBinding("position", 0);
            shader.addAttributeBinding("input_uv", 1);
            shader.addAttributeBinding("inCoords", 1);
            ASSERT_TRUE(shader.buildShader());
            std::vector<std::string> names = {"videoTexture", "flip"};
            if (blur.sampleRadius() > 0) {
                names.insert(names.end(), {"texelOffset", "viewSize"});
            }
            for (const std::string& name : names) {
                EXPECT_NE(shader.getUniformLocation(name), -1) << name;
            }
        }
    }
}

TEST_F(Quick3DBlurRenderDrawing, FullBlurMatchesTheCpuConvolutionUprightForFlippedInput)
{
    const struct {
        float scale;
        bool flipped;
    } cases[] = {{2, false}, {3, true}, {9, false}, {16, true}};
    const Picture input = pattern(48, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Quick3DGaussianBlurRender renderer;
        renderer.setBlurScale(50);
        renderer.setBlurScale(c.scale);
        const Picture got = blur(renderer, input, c.flipped);
        ASSERT_EQ(got.width, input.width);
        FloatImage source(input);
        const FloatImage want
            = gaussianReference(c.flipped ? source.mirrored() : source, renderer.sampleRadius(), renderer.sigma());
        EXPECT_TRUE(matches(got, want.formula(), 2));
    }
}

TEST_F(Quick3DBlurRenderDrawing, FullBlurWithoutRadiusPremultipliesOnce)
{
    Picture input(4, 2);
    for (int x = 0; x < 4; ++x) {
        input.set(x, 0, 200, 100, 40, 128);
        input.set(x, 1, 255, 255, 255, 255);
    }
    Quick3DGaussianBlurRender renderer;
    renderer.setBlurScale(0.4f);
    const Picture got = blur(renderer, input);
    ASSERT_EQ(got.width, 4);
    EXPECT_TRUE(matches(
        got,
        [&](int x, int y, float out[4]) {
            for (int c = 0; c < 3; ++c) {
                out[c] = input.channel(x, y, c) * input.channel(x, y, 3);
            }
            out[3] = input.channel(x, y, 3);
        },
        1));
}

TEST_F(Quick3DBlurRenderDrawing, RedBlurBlursRedOnlyAndKeepsGreenBlueAndAlpha)
{
    const Picture input = pattern(40, 36);
    for (float scale : {3.0f, 16.0f}) {
        SCOPED_TRACE(scale);
        Quick3DGaussianBlur2Render renderer;
        renderer.setBlurScale(scale);
        const Picture got = blur(renderer, input);
        ASSERT_EQ(got.width, input.width);
        const FloatImage want = gaussianReference(FloatImage(input), renderer.sampleRadius(), renderer.sigma());
        EXPECT_TRUE(matches(
            got,
            [&](int x, int y, float out[4]) {
                out[0] = want.at(x, y, 0);
                for (int c = 1; c < 4; ++c) {
                    out[c] = input.channel(x, y, c);
                }
            },
            2));
    }
}

TEST_F(Quick3DBlurRenderDrawing, LentIntermediateReceivesTheFirstPassAndTheProgramIsKept)
{
    const Picture input = pattern(24, 20);
    Quick3DGaussianBlurRender renderer;
    renderer.setBlurScale(4);
    Texture temp = settings->textureManager()->generateTexture(24, 20);
    renderer.setTempTexture(temp);
    const Picture first = blur(renderer, input);
    const Picture second = blur(renderer, input);
    EXPECT_EQ(renderer.programBuilds(), 1);
    EXPECT_EQ(first.bytes, second.bytes);

    FloatImage vertical = convolve(FloatImage(input), fullWeights(renderer.sampleRadius(), renderer.sigma()), 0, 1);
    EXPECT_TRUE(matches(readPicture(*temp), vertical.formula(), 2)) << "the lent texture holds the vertical pass";
}
