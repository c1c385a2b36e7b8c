/*
 * Checks the GLSL that Quick3DSceneShader generates for a model, both as text and by running it.
 * The text tests need no GL context and search the strings for function names, the miss distance
 * and the layer variant. The others go through probeProgram, which wraps the functions of model 1
 * in a fragment shader that writes two distances as a colour. Quick3DDistanceProbeTest draws that
 * shader into a single float pixel and reads it back: a test picks a model state, builds, sets the
 * uniforms, then calls at() with a point. Expected values are fixed numbers from plain geometry,
 * or come from the CPU bend function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/quick3d/Quick3DCurveSpace.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "effects/quick3d/Quick3DShaderLib.h"
#include "gl/GLShader.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Indexed by ModelState::bendAxis, so the order must stay X, Y, Z and the axis must lie in 0 to 2.
const char* const kBendCalls[] = {"opCurveSpaceX", "opCurveSpaceY", "opCurveSpaceZ"};

// A program that evaluates model 1's distance functions at a probe point, as the scene does.
std::string probeProgram(const Quick3DSceneShader& scene)
{
    // Index 0 on the C++ side is model 1 in GLSL: the generators append the index plus one, which
    // is why main() below calls sdfPureModel1 and sdfModelData1.
    const Quick3DSceneShader::ModelState& model = scene.modelState(0);
    // GLSL needs a name declared before its use, so the pieces are joined in dependency order and
    // main() comes last. Without edge decay the pure body is emitted a second time under the name
    // sdfModelData, so main() can call both functions whatever the state.
    std::string text = std::string(Quick3DShaderLib::SceneFragmentDefine) + Quick3DShaderLib::SceneFragmentUniform
        + "uniform vec3 probe;\n"
        + Quick3DShaderLib::SceneFragmentFunc + scene.modelPureFunction(0, "sdfPureModel")
        + (model.edgeDecay ? scene.modelEdgeDecayFunction(0) : scene.modelPureFunction(0, "sdfModelData"))
        + "void main()\n{\n    vec3 p = (model1.transform * vec4(probe, 1.0)).xyz;\n";
    // The warp acts on the point after it has been moved into model space and before either
    // distance is taken.
    if (model.bend) {
        text += std::string("    p = ") + kBendCalls[model.bendAxis] + "(p, model1.bendData);\n";
    }
    // Red carries the pure distance and green the model data distance; at() returns them in that
    // order.
    text += "    colourOut = vec4(sdfPureModel1(p, model1), sdfModelData1(p, model1), 0.0, 1.0);\n}\n";
    return text;
}

// Gives the compiling tests a GL context. The text-only tests use TEST under another suite name,
// because GoogleTest rejects TEST and TEST_F in one suite.
class Quick3DSceneShaderTest : public EffectGLTest {};

} // namespace

TEST_F(Quick3DSceneShaderTest, EveryModelKindCompilesWithAndWithoutDecayHoleAndBend)
{
    // A control for the loop below: if buildShader() accepted a misspelt type, the 80 successful
    // builds that follow would prove nothing.
    Quick3DSceneShader broken;
    const std::shared_ptr<GLShader> mistyped = Quick3DSceneShader::NewProgram(probeProgram(broken) + "flaot x;\n");
    ASSERT_FALSE(mistyped->buildShader()) << "a GLSL error must fail the build";
    // Ten types times eight variants. The bits of variant are decay (1), hole (2) and bend (4), so
    // variant 5 is decay and bend without a hole. The axis moves with both counters: type 3 with
    // variant 5 bends on axis (3 + 5) % 3 = 2.
    for (int type = 0; type <= 9; ++type) {
        for (int variant = 0; variant < 8; ++variant) {
            Quick3DSceneShader scene;
            Quick3DSceneShader::ModelState state;
            state.present = true;
            state.type = type;
            state.edgeDecay = (variant & 1) != 0;
            state.hole = (variant & 2) != 0;
            state.bend = (variant & 4) != 0;
            state.bendAxis = (type + variant) % 3;
            scene.setModelState(0, state);
            SCOPED_TRACE(testing::Message() << "type " << type << " decay " << state.edgeDecay << " hole "
                                            << state.hole << " bend " << state.bend);
            const std::shared_ptr<GLShader> shader = Quick3DSceneShader::NewProgram(probeProgram(scene));
            ASSERT_TRUE(shader->buildShader());
            if (type < 1 || type > 8) {
                // A constant distance: the probe and the model uniform are unused.
                continue;
            }
            // A uniform that the linked program doesn't use has location -1, so a valid location
            // shows that the generated code really reads the value and doesn't merely declare it.
            EXPECT_NE(shader->getUniformLocation("probe"), -1);
            EXPECT_NE(shader->getUniformLocation("model1.transform"), -1);
            if (state.bend) {
                EXPECT_NE(shader->getUniformLocation("model1.bendData"), -1);
            }
            // The decayed distance of these types has to depend on the erosion uniforms. For types
            // 2, 3 and 6 nothing is asserted about them.
            if (state.edgeDecay && (type == 1 || type == 4 || type == 5 || type == 7 || type == 8)) {
                EXPECT_NE(shader->getUniformLocation("model1.erosionValue"), -1);
                EXPECT_NE(shader->getUniformLocation("model1.erosionSeed"), -1);
            }
        }
    }
}

TEST(Quick3DSceneShaderRules, FunctionsAreNamedByModelAndUnknownTypesNeverHit)
{
    Quick3DSceneShader scene;
    // 0 and 9 border the valid range of 1 to 8, -1 is negative and 42 is well past the end. All
    // four must give the constant 20000, which reads as a miss.
    for (int type : {0, 9, -1, 42}) {
        Quick3DSceneShader::ModelState state;
        state.type = type;
        // Slot 1 makes the expected suffix 2, so a generator with a fixed suffix of 1 would fail
        // here.
        scene.setModelState(1, state);
        const std::string pure = scene.modelPureFunction(1, "sdfPureModel");
        // rfind with position 0 can match only at the start, so the signature must be the very
        // first text of the function.
        EXPECT_EQ(pure.rfind("float sdfPureModel2(vec3 p, ModelData model)\n", 0), 0u) << type;
        EXPECT_NE(pure.find("return 20000.0;"), std::string::npos) << type;
        EXPECT_EQ(scene.modelEdgeDecayFunction(1).rfind("float sdfModelData2(vec3 p, ModelData model)\n", 0), 0u);
        EXPECT_NE(scene.modelEdgeDecayFunction(1).find("return 20000.0;"), std::string::npos) << type;
    }
}

TEST(Quick3DSceneShaderRules, LayerModelsUseTheVariantOfTheirHoleFlag)
{
    // hole is stored in the model state, while decay only selects which of the two generators is
    // called.
    const struct {
        bool hole;
        bool decay;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hole " << c.hole << " decay " << c.decay);
        Quick3DSceneShader scene;
        Quick3DSceneShader::ModelState state;
        state.type = 1;
        state.hole = c.hole;
        scene.setModelState(0, state);
        // The name "f" doesn't matter, as only the embedded layer function is searched for. The
        // checks below require the variant of the flag and reject the opposite one, so text that
        // held both would fail as well.
        const std::string built = c.decay ? scene.modelEdgeDecayFunction(0) : scene.modelPureFunction(0, "f");
        const std::string expected = c.hole ? scene.layerHoleFunction(c.decay) : scene.layerSolidFunction(c.decay);
        const std::string other = c.hole ? scene.layerSolidFunction(c.decay) : scene.layerHoleFunction(c.decay);
        EXPECT_NE(built.find(expected), std::string::npos);
        EXPECT_EQ(built.find(other), std::string::npos);
        EXPECT_NE(expected, other);
    }
}

namespace {

// Draws a program into one float pixel per call and reads (pure, model data) distances back.
class Quick3DDistanceProbeTest : public EffectGLTest {
protected:
    // The base SetUp comes first because the GL calls need its context. On an incomplete
    // framebuffer the ASSERT leaves this function before the quad exists; GoogleTest then skips
    // the test body but still runs TearDown.
    void SetUp() override
    {
        EffectGLTest::SetUp();
        gl()->glGenTextures(1, &texture);
        gl()->glBindTexture(GL_TEXTURE_2D, texture);
        // Float storage keeps negative distances and large ones such as 20000, which a normalised
        // format would clamp to the range 0 to 1.
        gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
        gl()->glGenFramebuffers(1, &fbo);
        gl()->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl()->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(gl()->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Four clip-space corners in strip order: two triangles that cover the viewport and with
        // it the one pixel.
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl()->glGenVertexArrays(1, &vao);
        gl()->glBindVertexArray(vao);
        gl()->glGenBuffers(1, &vbo);
        gl()->glBindBuffer(GL_ARRAY_BUFFER, vbo);
        gl()->glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        gl()->glEnableVertexAttribArray(0);
        gl()->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    void TearDown() override
    {
        QOpenGLExtraFunctions* gl = nqtest::GLEnvironment::gl();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A name that is still 0 after an early exit from SetUp is ignored by the glDelete calls.
        // The base TearDown runs last, mirroring the order in SetUp.
        gl->glDeleteFramebuffers(1, &fbo);
        gl->glDeleteTextures(1, &texture);
        gl->glDeleteBuffers(1, &vbo);
        gl->glDeleteVertexArrays(1, &vao);
        EffectGLTest::TearDown();
    }
    // Builds a program for model 1 alone and leaves it in use, so the caller can set uniforms
    // right away. Failures are recorded with EXPECT because ASSERT can't be used in a function
    // that returns a value. The default-constructed matrix has to act as the identity, or probe
    // points would not be model coordinates.
    std::shared_ptr<GLShader> build(const Quick3DSceneShader::ModelState& state)
    {
        Quick3DSceneShader scene;
        scene.setModelState(0, state);
        std::shared_ptr<GLShader> shader = Quick3DSceneShader::NewProgram(probeProgram(scene));
        EXPECT_TRUE(shader->buildShader());
        EXPECT_TRUE(shader->useProgram());
        shader->setUniformMatrix4f("model1.transform", Mat4T<float>());
        return shader;
    }
    // Uniforms set earlier on the shader stay in force, so only the probe changes from call to
    // call. Target, viewport and vertex array are bound again each time, so the result doesn't
    // depend on what was bound in between.
    std::pair<float, float> at(GLShader& shader, const Vec3T<float>& p)
    {
        shader.useProgram();
        shader.setUniform3f("probe", p);
        gl()->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl()->glViewport(0, 0, 1, 1);
        gl()->glBindVertexArray(vao);
        gl()->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // If the read fails, -999 stays in the array, a value that no case expects.
        float v[4] = {-999, -999, -999, -999};
        gl()->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, v);
        return {v[0], v[1]};
    }

    GLuint texture = 0;
    GLuint fbo = 0;
    GLuint vbo = 0;
    GLuint vao = 0;
};

} // namespace

TEST_F(Quick3DDistanceProbeTest, PrimitiveDistancesBySignAndSize)
{
    // The distances follow from the sizes set in the loop. Sphere: 80 - 50 = 30 outside and -50 at
    // the centre. Box edge: 15 - 10 and 25 - 20 leave (5, 5), so sqrt(50) = 7.071. Torus: the
    // middle of the hole is 50 - 5 = 45 from the tube. Quad: half of 40 is 20, so x = 25 is 5
    // away. Prism: the base lies at y = -20 and the apex at y = 40, twice the inradius, so y = 70
    // gives 30.
    const struct {
        const char* name;
        int type;
        Vec3T<float> p;
        float distance;
    } cases[] = {
        {"sphere outside", 3, {80, 0, 0}, 30},
        {"sphere centre", 3, {0, 0, 0}, -50},
        {"box face", 4, {15, 0, 0}, 5},
        {"box centre", 4, {0, 0, 0}, -10},
        {"box edge", 4, {15, 25, 0}, 7.0710678f},
        {"cylinder cap", 5, {0, 25, 0}, 5},
        {"cylinder side", 5, {50, 0, 0}, 0},
        {"torus tube centre", 6, {50, 0, 0}, -5},
        {"torus hole", 6, {0, 0, 0}, 45},
        {"quad above", 2, {0, 7, 0}, 7},
        {"quad beside", 2, {25, 0, 0}, 5},
        {"pyramid apex", 7, {0, 30, 0}, 10},
        {"pyramid below", 7, {0, -5, 0}, 5},
        {"prism front", 8, {0, 0, 40}, 10},
        {"prism under the base", 8, {0, -30, 0}, 10},
        {"prism above the apex", 8, {0, 70, 0}, 30},
        {"no model", 0, {0, 0, 0}, 20000},
        {"unknown type", 9, {0, 0, 0}, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DSceneShader::ModelState state;
        state.type = c.type;
        std::shared_ptr<GLShader> shader = build(state);
        // Radius 50 and thickness 5; the size by type: quad 40 on x by 10 on z, box half-extents, cylinder
        // half-height, pyramid base and height, prism inradius 20 and half-depth 30.
        shader->setUniform1f("model1.modelRadius", 50.0f);
        shader->setUniform1f("model1.modelThickness", 5.0f);
        // Indexed by type, so a case with a further type needs an entry here. Types 3 and 6 are
        // sized by radius and thickness instead, and 0 and 9 have no size.
        const Vec3T<float> sizes[] = {{0, 0, 0}, {0, 0, 0}, {40, 10, 0}, {0, 0, 0}, {10, 20, 30}, {0, 20, 0},
            {0, 0, 0}, {20, 20, 0}, {40, 30, 0}, {0, 0, 0}};
        shader->setUniform3f("model1.modelSize", sizes[c.type]);
        const std::pair<float, float> d = at(*shader, c.p);
        EXPECT_NEAR(d.first, c.distance, 1e-3f);
        EXPECT_NEAR(d.second, c.distance, 1e-3f) << "the pure function under the model-data name";
    }
}

TEST_F(Quick3DDistanceProbeTest, DecayOfValueZeroOnlyRoundsEdgesByTheSmallRadius)
{
    // The decayed column differs only where two faces meet. Rounding by r, as shrinking the shape
    // by r and then subtracting r, leaves a face at (5 + r) - r = 5 but moves the edge from 7.071
    // by about 0.414 r. The extra 0.0103 fits an r near 0.025 and is ten times the tolerance. A
    // sphere has no edges, so both of its columns agree.
    const struct {
        const char* name;
        int type;
        Vec3T<float> size;
        Vec3T<float> p;
        float pure;
        float decayed;
    } cases[] = {
        {"box face", 4, {10, 20, 30}, {15, 0, 0}, 5, 5},
        {"box edge", 4, {10, 20, 30}, {15, 25, 0}, 7.0710678f, 7.0813883f},
        {"cylinder rim", 5, {0, 20, 0}, {55, 25, 0}, 7.0710678f, 7.0813883f},
        {"sphere", 3, {0, 0, 0}, {80, 0, 0}, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DSceneShader::ModelState state;
        state.type = c.type;
        state.edgeDecay = true;
        std::shared_ptr<GLShader> shader = build(state);
        shader->setUniform1f("model1.modelRadius", 50.0f);
        shader->setUniform3f("model1.modelSize", c.size);
        // Level, radius and seed are non-zero here, so erosion that didn't vanish with
        // erosionValue could shift the decayed distance.
        shader->setUniform1i("model1.erosionLevel", 3);
        shader->setUniform1f("model1.erosionRadius", 8.0f);
        shader->setUniform1f("model1.erosionValue", 0.0f);
        shader->setUniform1f("model1.erosionSeed", 2.5f);
        const std::pair<float, float> d = at(*shader, c.p);
        EXPECT_NEAR(d.first, c.pure, 1e-3f);
        EXPECT_NEAR(d.second, c.decayed, 1e-3f);
    }
}

TEST_F(Quick3DDistanceProbeTest, SceneBendWarpMatchesTheCpuWarpWithoutTwist)
{
    // A sphere of radius 0 reads the length of the warped point.
    const struct {
        int axis;
        float amount;
        float degrees;
        Vec3T<float> p;
    } cases[] = {{0, 4, 0, {30, 40, -20}}, {1, -6, 30, {-50, 20, 10}}, {2, 8, -45, {10, -30, 60}},
        {1, 0, 0, {25, 35, 45}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " amount " << c.amount);
        Quick3DSceneShader::ModelState state;
        state.type = 3;
        state.bend = true;
        state.bendAxis = c.axis;
        std::shared_ptr<GLShader> shader = build(state);
        shader->setUniform1f("model1.modelRadius", 0.0f);
        // The amount is scaled to a curvature: 4 becomes 4 / 1024, about 0.0039.
        const float k = c.amount / 1024.0f;
        // The shader takes the angle in radians and opCurveSpaceAxis takes it in degrees, so the
        // same angle is passed in two units. The third component is the twist, 0 on both sides.
        shader->setUniform3f("model1.bendData", k, c.degrees * static_cast<float>(M_PI / 180.0), 0.0f);
        const Vec3T<float> cpu = opCurveSpaceAxis(c.p, Vec3T<float>(k, c.degrees, 0.0f), c.axis);
        const float expected = std::sqrt(cpu.x * cpu.x + cpu.y * cpu.y + cpu.z * cpu.z);
        // Only lengths are compared, so a difference that merely turned the warped point about the
        // origin would not show.
        EXPECT_NEAR(at(*shader, c.p).first, expected, 0.05f);
        // This also ties the CPU result to a known number: sqrt(625 + 1225 + 2025) is about 62.25,
        // the length of the unwarped point.
        if (c.amount == 0) {
            EXPECT_NEAR(expected, std::sqrt(25.0f * 25 + 35 * 35 + 45 * 45), 0.05f) << "no curvature is almost no bend";
        }
    }
}

TEST_F(Quick3DDistanceProbeTest, LayerShapeSolidAndHoleWallsFollowTheOutline)
{
    // The layer fills z from 0 down to -40, so z = -50 is 10 behind it and z = 7 is 7 in front.
    // Inside the solid the expected distance is 0, not a negative number. A hole wall with corner
    // 5 follows |outline| - 5: an outline distance of 0 gives -5, and both 10 and -10 give 5.
    const struct {
        const char* name;
        bool hole;
        float corner;
        float outline;
        Vec3T<float> p;
        float distance;
    } cases[] = {
        {"solid inside the outline", false, 0, -10, {0, 0, -20}, 0},
        {"solid side wall", false, 0, 10, {0, 0, -20}, 10},
        {"solid behind the back", false, 0, -10, {0, 0, -50}, 10},
        {"solid in front of a flat face", false, 0, -10, {0, 0, 7}, 7},
        {"hole wall centre", true, 5, 0, {0, 0, -25}, -5},
        {"hole wall outside", true, 5, 10, {0, 0, -25}, 5},
        {"hole wall inside", true, 5, -10, {0, 0, -25}, 5},
    };
    // One texture serves all the cases; the loop refills it with the outline distance of the case.
    GLuint map = 0;
    gl()->glGenTextures(1, &map);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A height map of one distance to the outline and no relief.
        const float texel[16] = {c.outline / 1024.0f, 0, 0, 1, c.outline / 1024.0f, 0, 0, 1, c.outline / 1024.0f, 0,
            0, 1, c.outline / 1024.0f, 0, 0, 1};
        gl()->glActiveTexture(GL_TEXTURE0);
        gl()->glBindTexture(GL_TEXTURE_2D, map);
        gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, texel);
        // The default minifying filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and would not return these texels.
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        Quick3DSceneShader::ModelState state;
        state.type = 1;
        state.hole = c.hole;
        std::shared_ptr<GLShader> shader = build(state);
        // Index 0 selects modelMap[0], and that sampler reads unit 0, where the map was bound
        // above.
        shader->setUniform1i("model1.index", 0);
        shader->setUniform1i("modelMap[0]", 0);
        shader->setUniform4f("model1.heightMapBounds", 0.0f, 0.0f, 100.0f, 100.0f);
        shader->setUniform1f("model1.shapeRange", 1024.0f);
        shader->setUniform1f("model1.depth", 40.0f);
        shader->setUniform1f("model1.frontCorner", c.corner);
        shader->setUniform1f("model1.backCorner", c.corner);
        shader->setUniform1f("model1.frontType", 1.0f);
        shader->setUniform1f("model1.backType", 1.0f);
        shader->setUniform1f("model1.holeThickness", 0.0f);
        // With faceHeight 0 the front face stays flat at z = 0, which the case 7 in front of it
        // relies on.
        shader->setUniform1f("model1.faceHeight", 0.0f);
        shader->setUniform1f("model1.faceGamma", 1.0f);
        EXPECT_NEAR(at(*shader, c.p).first, c.distance, 1e-3f);
    }
    gl()->glDeleteTextures(1, &map);
}
