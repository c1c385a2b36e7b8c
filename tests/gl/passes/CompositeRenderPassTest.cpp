/*
 * Checks the compositing pass against pixel values worked out on the CPU, and checks which shader
 * variant it picks. The fixture's 4 x 4 layer fills a 4 x 4 composition, so a source texel lands
 * on one pixel and results compare by index. The pixel tests make a pass, set its state and call
 * composite, which hands over the source, draws into a fresh target and reads it back bottom row
 * first. The variant tests work on keys and shader text, and look up built shaders in the shader
 * manager of the shared GL settings.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CompositeTestSupport.h"

using namespace passtest;

namespace {

// Keeps the source picture twice, as a texture and as numbers. The numbers come from picture,
// which rounds them to 8-bit steps, so they equal what the texture stores.
class CompositePassTest : public CompositeTest {
protected:
    CompositePassTest()
    {
        // Set in the constructor because the base SetUp builds the layer and the composition from
        // these sizes. Set after that call, they would leave both at the default 8 x 8.
        layerWidth = layerHeight = 4;
        compWidth = compHeight = 4;
    }
    void SetUp() override
    {
        CompositeTest::SetUp();
        // Opaque source with a colour per texel.
        sourcePixels = picture(4, 4, [](int x, int row) {
            // Red grows with x and green falls with the row, so a shifted, mirrored or upside-down
            // read shows as a wrong colour. Texel x = 1, row = 2 is about (0.4, 0.4, 0.5, 1).
            return Rgba{0.2f + 0.2f * x, 0.8f - 0.2f * row, 0.5f, 1.0f};
        });
        source = makeTexture(4, 4, sourcePixels);
    }
    void TearDown() override
    {
        // Runs before the base TearDown, which lets go of the layer and the GL settings.
        DeleteTexture(*source);
        CompositeTest::TearDown();
    }

    // Row by row from the bottom: texel (x, row) is at index row * 4 + x.
    std::vector<Rgba> sourcePixels;
    std::shared_ptr<GLTexture> source;
};

} // namespace

TEST_F(CompositePassTest, VariantKeysAndWarmUpVariants)
{
    // A key is the prefix plus nine fields: blend mode, matte type, then seven switches as 0 or 1.
    // The third field is usePrevious and the last is applyAlpha, which is on by default, hence the
    // closing 1 here.
    CompositeShaderVariant normal;
    normal.usePrevious = true;
    EXPECT_EQ(normal.key("JX_Composite_Pass"), "JX_Composite_Pass_0_0_1_0_0_0_0_0_1");
    CompositeShaderVariant all;
    all.mode = BlendLuminosity;
    all.matteType = 4;
    all.usePrevious = all.oit = all.sourceDepth = all.mask = all.discardTransparent = all.adjustment = true;
    all.applyAlpha = false;
    EXPECT_EQ(all.key("JX_Composite_Pass"), "JX_Composite_Pass_28_4_1_1_1_1_1_1_0");

    // Lines the generated text carries verbatim.
    EXPECT_NE(all.vertexSource().find("result = vec4(result.x, - result.y, result.zw);"), std::string::npos);
    EXPECT_NE(all.fragmentSource().find("if (sign(sourceColor.a) == 0.0){discard;}"), std::string::npos);
    EXPECT_NE(all.fragmentSource().find("layout(location=1) out float jx_depth;"), std::string::npos);
    // Parts that are switched off are left out of the text altogether, not skipped at run time.
    EXPECT_EQ(normal.fragmentSource().find("discard"), std::string::npos);
    EXPECT_EQ(normal.fragmentSource().find("matteTexture"), std::string::npos);

    auto pass = makePass();
    // The eight share normal blending, no matte and applied alpha. They differ in the third, sixth
    // and seventh field, which gives 2 x 2 x 2 keys.
    const char* warmUp[] = {"0_0_0_0_0_0_0_0_1", "0_0_0_0_0_1_0_0_1", "0_0_0_0_0_0_1_0_1", "0_0_0_0_0_1_1_0_1",
        "0_0_1_0_0_0_0_0_1", "0_0_1_0_0_1_0_0_1", "0_0_1_0_0_0_1_0_1", "0_0_1_0_0_1_1_0_1"};
    for (const char* fields : warmUp) {
        std::shared_ptr<GLShader> shader
            = settings->shaderManager()->getShader(std::string("JX_Composite_Pass_") + fields);
        ASSERT_TRUE(shader) << fields;
        EXPECT_EQ(shader->type(), GLShaderTypeES2) << fields;
    }
    // With true as first argument buildShader works through the manager: a known key gives back
    // the manager's own shader, while a new key is stored there and the call returns null.
    EXPECT_EQ(pass->buildShader(true, BlendNormal, 0, true, false, false, false, false, false, true),
        settings->shaderManager()->getShader("JX_Composite_Pass_0_0_1_0_0_0_0_0_1"));
    EXPECT_FALSE(pass->buildShader(true, BlendMultiply, 0, true, false, false, false, false, false, true))
        << "a new variant is registered, not returned";
    EXPECT_TRUE(settings->shaderManager()->getShader("JX_Composite_Pass_3_0_1_0_0_0_0_0_1"));
    // With false the caller gets the shader at once and the manager does not learn of it, so the
    // lookup by its key below finds nothing.
    auto unregistered = pass->buildShader(false, BlendScreen, 1, false, true, false, false, false, false, true);
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->type(), GLShaderTypeES2AsGLSL3);
    EXPECT_FALSE(settings->shaderManager()->getShader("JX_Composite_Pass_10_1_0_1_0_0_0_0_1"));
    EXPECT_EQ(pass->buildShader(false, BlendNormal, 0, false, false, true, false, false, false, true)->type(),
        GLShaderTypeES2AsGLSL3);
}

// Every piece of the generator in combination: all switches with each matte type, and every blend mode with
// each output branch.
TEST_F(CompositePassTest, EveryGeneratedVariantCompilesAndLinks)
{
    std::vector<CompositeShaderVariant> variants;
    // The seven low bits of the counter are the seven switches, so 128 values cover each on/off
    // combination. The mode simply cycles along with the counter.
    for (int bits = 0; bits < 128; ++bits) {
        for (int matte : {0, 1, 2, 3, 4, 5}) {
            // Matte type 0 meets all 128 combinations, the other types about a third each, to
            // limit the number of compilations. For bits = 1 the types 0, 2 and 5 stay, since 1 +
            // 2 and 1 + 5 divide by 3. In all, 341 variants remain.
            if ((bits + matte) % 3 != 0 && matte != 0) {
                continue;
            }
            CompositeShaderVariant v;
            v.mode = static_cast<BlendMode>(bits % BlendModes::kModeCount);
            v.matteType = matte;
            v.usePrevious = bits & 1;
            v.oit = bits & 2;
            v.sourceDepth = bits & 4;
            v.mask = bits & 8;
            v.discardTransparent = bits & 16;
            v.adjustment = bits & 32;
            v.applyAlpha = bits & 64;
            variants.push_back(v);
        }
    }
    // Branch 0 is plain output, 1 turns on adjustment and 2 turns off applyAlpha. The previous
    // picture is on throughout, so that the mode has something to blend with.
    for (int m = 0; m < BlendModes::kModeCount; ++m) {
        for (int branch = 0; branch < 3; ++branch) {
            CompositeShaderVariant v;
            v.mode = static_cast<BlendMode>(m);
            v.usePrevious = true;
            v.adjustment = branch == 1;
            v.applyAlpha = branch != 2;
            variants.push_back(v);
        }
    }
    for (const CompositeShaderVariant& v : variants) {
        // Built straight from the generated text, without pass or manager. The attribute bindings
        // come before buildShader because GL applies attribute locations when a program is linked.
        GLShader shader(v.vertexSource(), v.fragmentSource(), v.shaderType());
        shader.addAttributeBinding("position", 0);
        shader.addAttributeBinding("inCoords", 1);
        EXPECT_TRUE(shader.buildShader()) << v.key("JX_Composite_Pass") << "\n" << v.fragmentSource();
    }
}

TEST_F(CompositePassTest, ShaderIsChosenByKeyAndReusedWhileTheStateHolds)
{
    auto pass = makePass();
    // With no previous texture the third key field is 0, which makes this one of the warm-up
    // variants. The second draw must yield the very same shader object, not just an equal one.
    composite(*pass, source, nullptr);
    const std::shared_ptr<GLShader> first = pass->shader();
    EXPECT_EQ(pass->shaderKey(), "JX_Composite_Pass_0_0_0_0_0_0_0_0_1");
    EXPECT_EQ(first, settings->shaderManager()->getShader(pass->shaderKey())) << "a warm-up variant is shared";
    composite(*pass, source, nullptr);
    EXPECT_EQ(pass->shader(), first);

    // Both the mode and the presence of a previous texture change, so the key moves from 0_0_0 to
    // 7_0_1 at its start.
    pass->setBlendMode(BlendDifference);
    auto previous = makeTexture(4, 4, std::vector<Rgba>(16, Rgba{0.5f, 0.5f, 0.5f, 1.0f}));
    composite(*pass, source, previous);
    EXPECT_EQ(pass->shaderKey(), "JX_Composite_Pass_7_0_1_0_0_0_0_0_1");
    EXPECT_EQ(pass->shader(), settings->shaderManager()->getCompositeShader(pass->shaderKey()))
        << "a variant built on demand goes to the compositing cache";

    // The empty texture of the GL settings counts as no picture below.
    auto empty = std::make_shared<GLTexture>(settings->emptyTexture());
    // The mode stays 7 but the third field falls back to 0, so the source comes out unblended.
    const std::vector<Rgba> pixels = composite(*pass, source, empty);
    EXPECT_EQ(pass->shaderKey(), "JX_Composite_Pass_7_0_0_0_0_0_0_0_1");
    expectPixel(pixels[0], sourcePixels[0], 1.5f / 255, "no blend with the empty texture");
    // A source therefore serves one draw only. The composite helper sets it anew before each draw
    // for this reason.
    EXPECT_FALSE(pass->draw(nullptr, time)) << "the last draw released its source texture";
    DeleteTexture(*previous);
}

// Opacity, mask and track matte on a picture with no previous texture: the output is the source scaled by
// mask alpha, matte factor and opacity.
TEST_F(CompositePassTest, OpacityMaskAndTrackMatte)
{
    // The colour is constant and only alpha varies, so a mask read from a colour channel would not
    // match. Alpha also changes with the row, which lets the flipped case differ from the upright
    // one.
    const std::vector<Rgba> maskPixels = picture(4, 4, [](int x, int row) {
        return Rgba{0.3f, 0.3f, 0.3f, 0.25f * x + 0.05f * row};
    });
    const std::vector<Rgba> mattePixels = picture(4, 4, [](int x, int row) {
        return Rgba{0.9f - 0.2f * row, 0.1f + 0.2f * x, 0.4f, 0.2f + 0.2f * x};
    });
    auto mask = makeTexture(4, 4, maskPixels);
    auto flippedMask = makeTexture(4, 4, maskPixels, true);
    auto matte = makeTexture(4, 4, mattePixels);
    constexpr float kOpacity = 0.75f;
    constexpr float kMatteAlpha = 0.9f;

    // Types 1 and 2 use the matte's alpha and its inverse, 3 and 4 its luma and the inverse, and
    // other types leave the picture alone. For the matte texel x = 1, row = 0, about (0.9, 0.3,
    // 0.4, 0.4), and matteAlpha 0.9, the factors are roughly 0.36, 0.64, 0.44 and 0.56.
    auto matteFactor = [&](int type, const Rgba& m, float matteAlpha) {
        const float luma = 0.299f * m.r + 0.587f * m.g + 0.114f * m.b;
        switch (type) {
        case 1:
            return m.a * matteAlpha;
        case 2:
            return 1 - m.a * matteAlpha;
        case 3:
            return luma * matteAlpha;
        case 4:
            return 1 - luma * matteAlpha;
        default:
            return 1.0f;
        }
    };
    const struct {
        int matteType;
        bool mask;
        bool flippedMask;
        bool matteTexture;
        bool degenerate;
    } cases[] = {
        {0, false, false, false, false},
        {0, true, false, false, false},
        {0, true, true, false, false},
        {1, false, false, true, false},
        {2, false, false, true, false},
        {3, true, false, true, false},
        {4, false, false, true, false},
        {5, false, false, true, false},
        {1, false, false, false, false},
        {2, false, false, false, false},
        {3, false, false, true, true},
        {4, false, false, true, true},
    };
    for (const auto& c : cases) {
        // A new pass per case, so that no mask or matte carries over from the case before.
        auto pass = makePass(BlendNormal, c.matteType);
        pass->setAlpha(kOpacity);
        if (c.mask) {
            pass->setMaskTexture(c.flippedMask ? flippedMask : mask);
        }
        if (c.matteTexture) {
            pass->setMatteTexture(matte);
        }
        pass->setMatteAlpha(kMatteAlpha);
        pass->setMatteSize(Vec2T<float>(4, 4));
        pass->setMatteTransform(c.degenerate ? Mat4T<float>::scaling(0, 1, 1) : Mat4T<float>());
        const std::vector<Rgba> pixels = composite(*pass, source, nullptr);
        // A missing matte texture and a matte squashed to zero width count alike: matte pixel and
        // matte alpha are taken as 0. Types 1 and 3 then give factor 0 and hide the picture, types
        // 2 and 4 give 1 and show it whole.
        const bool matteShown = c.matteTexture && !c.degenerate;
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 4; ++x) {
                const int i = row * 4 + x;
                // The flipped mask holds the same bytes but is read from the other end: output row
                // 0 takes mask row 3, so at x = 1 alpha is about 0.40 instead of 0.25.
                const float maskAlpha = c.mask ? maskPixels[c.flippedMask ? (3 - row) * 4 + x : i].a : 1.0f;
                const float factor
                    = matteFactor(c.matteType, matteShown ? mattePixels[i] : Rgba{}, matteShown ? kMatteAlpha : 0.0f);
                // All four channels are scaled alike, as premultiplied colour needs. For type 1
                // without mask, x = 1, row = 0 gives 0.36 * 0.75 = 0.27, so (0.4, 0.8, 0.5, 1)
                // becomes about (0.108, 0.216, 0.135, 0.27).
                expectPixel(pixels[i], scaled(sourcePixels[i], maskAlpha * factor * kOpacity), 1.5f / 255,
                    "matte " + std::to_string(c.matteType) + " mask " + std::to_string(c.mask) + " flipped "
                        + std::to_string(c.flippedMask) + " texture " + std::to_string(c.matteTexture) + " degenerate "
                        + std::to_string(c.degenerate) + " at " + std::to_string(x) + "," + std::to_string(row));
            }
        }
    }
    for (auto* t : {&mask, &flippedMask, &matte}) {
        DeleteTexture(**t);
    }
}

TEST_F(CompositePassTest, MatteTransformFlags)
{
    auto pass = makePass(BlendNormal, 1);
    // The 1.0005 row shows that unit scale has a tolerance and that a y scale of 3 does not clear
    // it. The last row is degenerate through z alone, while its unit scale still holds.
    const struct {
        Mat4T<float> m;
        bool degenerate;
        bool unitScale;
    } cases[] = {
        {Mat4T<float>::translation(5, 3, 0), false, true},
        {Mat4T<float>::scaling(2, 2, 1), false, false},
        {Mat4T<float>::scaling(1.0005f, 3, 1), false, true},
        {Mat4T<float>::scaling(1, 1, 0.000001f), true, true},
    };
    for (const auto& c : cases) {
        pass->setMatteTransform(c.m);
        EXPECT_EQ(pass->matteDegenerate(), c.degenerate);
        EXPECT_EQ(pass->matteAtUnitScale(), c.unitScale);
    }
    // Element 5 is the y scale on the diagonal, so the inverse of 4 is 0.25. This also leaves a
    // non-identity inverse behind, which the singular matrix below must replace.
    pass->setMatteTransform(Mat4T<float>::scaling(2, 4, 1));
    EXPECT_NEAR(pass->inverseMatteTransform().m[5], 0.25f, 1e-6f);
    pass->setMatteTransform(Mat4T<float>::scaling(0, 1, 1));
    EXPECT_TRUE(pass->inverseMatteTransform().isIdentity()) << "a singular matrix leaves the identity";
}

// The fields the layer writes for a source that covers the whole composition: the previous picture read in
// layer coordinates, and the mask read through its own matrix, clipped to its bounds or not.
TEST_F(CompositePassTest, FullScreenSourceWithLayerCoordinateFields)
{
    const std::vector<Rgba> previousPixels = picture(4, 4, [](int x, int row) {
        return Rgba{0.1f * x, 0.2f * row, 0.9f, 1.0f};
    });
    auto previous = makeTexture(4, 4, previousPixels);
    // Premultiplied: no colour channel exceeds alpha. The expected values start from the quantized
    // copy, because 0.5 is stored as 128/255.
    const Rgba half{0.4f, 0.2f, 0.1f, 0.5f};
    auto translucent = makeTexture(4, 4, std::vector<Rgba>(16, half));
    const Rgba s = quantized(half);
    // The layer mirrored left to right: layer coordinates and screen coordinates differ.
    const Mat4T<float> mirror = Mat4T<float>::translation(4, 0, 0) * Mat4T<float>::scaling(-1, 1, 1);
    for (bool layerCoords : {false, true}) {
        auto pass = makePass();
        pass->setTransform(mirror);
        pass->useTextureCoordsPrevious = layerCoords;
        const std::vector<Rgba> pixels = composite(*pass, translucent, previous);
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 4; ++x) {
                // Screen column 0 is layer column 3. At row 1 the red read there is about 0.3 in
                // layer coordinates and 0 in screen coordinates.
                const Rgba& p = previousPixels[row * 4 + (layerCoords ? 3 - x : x)];
                // Premultiplied source-over: the previous picture shows through by 1 - s.a.
                const Rgba want{
                    s.r + (1 - s.a) * p.r, s.g + (1 - s.a) * p.g, s.b + (1 - s.a) * p.b, s.a + (1 - s.a) * p.a};
                expectPixel(pixels[row * 4 + x], want, 1.5f / 255,
                    "layer coords " + std::to_string(layerCoords) + " at " + std::to_string(x) + ","
                        + std::to_string(row));
            }
        }
    }

    // Mask alpha by column pairs: (0.2, 0.2, 0.8, 0.8); uv = 2 x layer coordinates.
    const std::vector<Rgba> maskPixels = picture(4, 4, [](int x, int) { return Rgba{0, 0, 0, x < 2 ? 0.2f : 0.8f}; });
    auto mask = makeTexture(4, 4, maskPixels);
    for (bool clip : {false, true}) {
        auto pass = makePass();
        pass->setMaskTexture(mask);
        // Elements 0 and 4 are the x and y scale of the 3 x 3 matrix. Pixel centres 0.125 and
        // 0.375 go to 0.25 and 0.75, on the border between two texels of equal alpha, so the
        // filter makes no difference.
        pass->maskUvMatrix[0] = 2;
        pass->maskUvMatrix[4] = 2;
        pass->maskClipBounds = clip;
        const std::vector<Rgba> pixels = composite(*pass, source, nullptr);
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 4; ++x) {
                // Centres from 0.625 on map to 1.25 and more, outside the mask. Without clipping
                // they take the edge value 0.8, with clipping they give 0.
                const float inside = (x < 2 && row < 2) ? 1.0f : 0.0f;
                const float maskAlpha = (x == 0 ? maskPixels[0].a : maskPixels[3].a) * (clip ? inside : 1.0f);
                expectPixel(pixels[row * 4 + x], scaled(sourcePixels[row * 4 + x], maskAlpha), 1.5f / 255,
                    "clip " + std::to_string(clip) + " at " + std::to_string(x) + "," + std::to_string(row));
            }
        }
    }
    for (auto* t : {&previous, &translucent, &mask}) {
        DeleteTexture(**t);
    }
}
