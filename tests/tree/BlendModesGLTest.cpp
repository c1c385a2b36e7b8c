/*
 * Checks the GLSL text generated for each blend mode by compiling it, drawing with it and
 * comparing the pixels with a reference computed on the CPU. A mode's definition is pasted into a
 * small fragment shader, and one draw into a framebuffer one pixel high evaluates all colour
 * pairs, one pair per pixel. The same definition must also compile as GLSL ES 1.00, though that
 * shader is never run. Two further tests need no GL context: they look at the name table, at modes
 * out of range and at the helper functions a definition has to carry with it.
 */
#include "tree/BlendModes.h"

#include "support/BlendReference.h"
#include "support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using nqtest::TestFramebuffer;

namespace {

using nqtest::RGB;

RGB reference(BlendMode mode, const RGB& b, const RGB& s)
{
    return nqtest::blendReference(mode, b, s);
}

// Both colours are plain, not multiplied by alpha; the test multiplies the layer colour itself
// when it fills the uniforms.
struct Pair {
    RGB base;
    RGB blend;
};

// Chosen away from the thresholds of the piecewise modes; they include s = 1, s = 0, a grey layer colour,
// b = 1, the Phoenix pair 0.2 / 0.7 and the unclamped Add 0.8 + 0.6.
const Pair kPairs[] = {
    {{0.2, 0.5, 0.8}, {0.7, 0.3, 0.1}},
    {{0.8, 0.15, 0.45}, {0.6, 0.9, 0.0}},
    {{0.3, 0.65, 0.9}, {1.0, 0.25, 0.55}},
    {{0.9, 0.2, 0.4}, {0.5, 0.5, 0.5}},
    {{0.0, 1.0, 0.6}, {0.25, 0.75, 1.0}},
};
// Serves as the framebuffer's width, the viewport's width and the length of both uniform arrays,
// so a new pair needs no other change.
constexpr int kPairCount = sizeof(kPairs) / sizeof(kPairs[0]);
// Below 1 so that the shader's division by alpha matters: a layer channel of 0.7 is uploaded as
// 0.35 and must come back as 0.7 before it is blended.
constexpr float kLayerAlpha = 0.5f;

// Builds its corners from the vertex number, so no vertex buffer is needed. Vertices 0, 1 and 2
// land on (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole viewport.
const char kVertexShader[] = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The un-premultiply helper of the engine's shader header.
const char kDivideAlpha[] = R"(vec4 JX_DivideAlpha_4(vec4 c) {
    return c.a > 0.0 ? vec4(clamp(c.rgb / c.a, 0.0, 1.0), c.a) : vec4(0.0);
}
)";

// The pixel's column picks the pair: gl_FragCoord.x is 0.5 in the first column and truncates to 0.
// The result is halved because an 8-bit target clamps at 1: an Add of 0.8 + 0.6 = 1.4 is stored as
// 0.7 and doubled again after reading. The definition stands before main because GLSL wants
// functions declared before they are called.
std::string fragmentShader(BlendMode mode)
{
    const std::string name = BlendModes::GetBlendName(mode);
    return "#version 330 core\nout vec4 fragColor;\n" + std::string(kDivideAlpha) + "uniform vec4 previous["
        + std::to_string(kPairCount) + "];\nuniform vec4 source[" + std::to_string(kPairCount) + "];\n"
        + BlendModes::GetBlendDefineStr(mode) + "void main() {\n    int i = int(gl_FragCoord.x);\n    vec3 r = " + name
        + "(JX_DivideAlpha_4(previous[i]).rgb, JX_DivideAlpha_4(source[i]).rgb);\n"
          "    fragColor = vec4(r * 0.5, 1.0);\n}\n";
}

// The same definition under GLSL ES 1.00, which allows no implicit int-to-float conversions.
std::string es100Shader(BlendMode mode)
{
    // Fragment shaders in GLSL ES have no default precision for floats, so the precision line has
    // to come before the first function that uses them.
    return "#version 100\nprecision highp float;\n" + std::string(kDivideAlpha) + BlendModes::GetBlendDefineStr(mode)
        + "void main() {\n    gl_FragColor = vec4(" + BlendModes::GetBlendName(mode)
        + "(JX_DivideAlpha_4(vec4(0.2, 0.4, 0.6, 1.0)).rgb, vec3(0.7, 0.5, 0.3)), 1.0);\n}\n";
}

class BlendModesGLTest : public GLTest {
protected:
    // Returns 0 on failure with the reason in log; on success log keeps whatever it held before.
    // The caller owns the returned shader.
    GLuint compile(GLenum type, const std::string& source, std::string& log)
    {
        GLuint shader = gl()->glCreateShader(type);
        const char* text = source.c_str();
        gl()->glShaderSource(shader, 1, &text, nullptr);
        gl()->glCompileShader(shader);
        GLint ok = 0;
        gl()->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buffer[4096] = {};
            gl()->glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
            log = buffer;
            gl()->glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint link(GLuint vs, GLuint fs)
    {
        GLuint program = gl()->glCreateProgram();
        gl()->glAttachShader(program, vs);
        gl()->glAttachShader(program, fs);
        gl()->glLinkProgram(program);
        GLint ok = 0;
        gl()->glGetProgramiv(program, GL_LINK_STATUS, &ok);
        // Takes over the fragment shader whether or not linking succeeds: while attached it is
        // only marked, and it goes away with the program. The vertex shader stays with the caller,
        // who links it again for the next mode.
        gl()->glDeleteShader(fs);
        if (!ok) {
            gl()->glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    // Whether this context accepts GLSL ES 1.00 shaders at all.
    bool acceptsEs100()
    {
        std::string log;
        GLuint shader = compile(GL_FRAGMENT_SHADER,
            "#version 100\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n", log);
        // GL ignores the deletion of name 0, so a failed compile needs no branch, and the saved
        // number still tells the outcome.
        gl()->glDeleteShader(shader);
        return shader != 0;
    }
};

} // namespace

TEST_F(BlendModesGLTest, EveryModeCompilesAndMatchesTheReference)
{
    std::string log;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, log);
    ASSERT_NE(vs, 0u) << log;
    ASSERT_TRUE(acceptsEs100());
    // A core profile context refuses to draw without a bound vertex array, even when the shader
    // reads no attributes.
    GLuint vao = 0;
    gl()->glGenVertexArrays(1, &vao);
    gl()->glBindVertexArray(vao);
    TestFramebuffer fb(kPairCount, 1);
    ASSERT_TRUE(fb.complete());
    fb.bind();
    gl()->glViewport(0, 0, kPairCount, 1);

    std::vector<float> previous;
    std::vector<float> source;
    for (const Pair& p : kPairs) {
        // The backdrop is opaque, so its premultiplied and plain colours are the same; only the
        // layer below carries a smaller alpha.
        previous.insert(previous.end(), {float(p.base[0]), float(p.base[1]), float(p.base[2]), 1.0f});
        source.insert(source.end(),
            {float(p.blend[0]) * kLayerAlpha, float(p.blend[1]) * kLayerAlpha, float(p.blend[2]) * kLayerAlpha,
                kLayerAlpha});
    }

    for (int m = 0; m < BlendModes::kModeCount; ++m) {
        const BlendMode mode = static_cast<BlendMode>(m);
        const std::string define = BlendModes::GetBlendDefineStr(mode);
        ASSERT_FALSE(define.empty()) << m;
        EXPECT_EQ(define.back(), '\n') << m;
        // The generated shaders call the function by this name with two vec3 arguments, base
        // first, so the signature is part of what callers depend on.
        EXPECT_NE(define.find("vec3 " + BlendModes::GetBlendName(mode) + "(vec3 base, vec3 blend)"), std::string::npos)
            << m;

        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader(mode), log);
        ASSERT_NE(fs, 0u) << BlendModes::GetBlendName(mode) << ":\n" << log;
        const GLuint es = compile(GL_FRAGMENT_SHADER, es100Shader(mode), log);
        EXPECT_NE(es, 0u) << "GLSL ES 1.00 " << BlendModes::GetBlendName(mode) << ":\n" << log;
        gl()->glDeleteShader(es);
        const GLuint program = link(vs, fs);
        ASSERT_NE(program, 0u) << m;
        gl()->glUseProgram(program);
        // Uniform values belong to the program, and each mode links a new one, so both arrays are
        // uploaded every time and only after glUseProgram.
        gl()->glUniform4fv(gl()->glGetUniformLocation(program, "previous"), kPairCount, previous.data());
        gl()->glUniform4fv(gl()->glGetUniformLocation(program, "source"), kPairCount, source.data());
        gl()->glClearColor(0, 0, 0, 0);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
        gl()->glDrawArrays(GL_TRIANGLES, 0, 3);
        const std::vector<uint8_t> pixels = fb.readRGBA();
        // A program still in use would only be marked for deletion, so it is released first.
        gl()->glUseProgram(0);
        gl()->glDeleteProgram(program);

        for (int i = 0; i < kPairCount; ++i) {
            const RGB expected = reference(mode, kPairs[i].base, kPairs[i].blend);
            for (int c = 0; c < 3; ++c) {
                // Undoes the halving in the shader: 1.4 is stored as about 179, and 179 / 255 * 2
                // gives 1.404. One 8-bit step is therefore worth 2/255 here, which the tolerance
                // of 3/255 leaves room for.
                const double actual = pixels[i * 4 + c] / 255.0 * 2.0;
                EXPECT_NEAR(actual, expected[c], 3.0 / 255.0)
                    << BlendModes::GetBlendName(mode) << " pair " << i << " channel " << c;
            }
        }
    }
    gl()->glDeleteVertexArrays(1, &vao);
    gl()->glDeleteShader(vs);
    // GL keeps an error flag until it is read, so this one check also catches errors raised
    // earlier in the loop.
    EXPECT_EQ(gl()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(BlendModesTest, NamesAndOutOfRangeModes)
{
    for (int m = 0; m < BlendModes::kModeCount; ++m) {
        // The table is indexed by the mode's number, so its entries must stand in the same order
        // as the enum.
        EXPECT_EQ(BlendModes::StaticBlendNames[m].mode, m);
        EXPECT_EQ(BlendModes::GetBlendName(static_cast<BlendMode>(m)), BlendModes::StaticBlendNames[m].name);
        EXPECT_FALSE(BlendModes::GetBlendDisplayName(static_cast<BlendMode>(m)).empty());
    }
    EXPECT_EQ(BlendModes::GetBlendName(BlendOverlay), "BlendOverlay");
    EXPECT_EQ(BlendModes::GetBlendDisplayName(BlendSoftLight), "Soft Light");
    EXPECT_EQ(BlendModes::GetBlendDisplayName(BlendLuminosity), "Luminosity");
    // Numbers on either side of the valid range must give empty strings from all three lookups
    // instead of reading outside the table.
    for (int m : {29, -1, 1000}) {
        const BlendMode mode = static_cast<BlendMode>(m);
        EXPECT_EQ(BlendModes::GetBlendName(mode), "") << m;
        EXPECT_EQ(BlendModes::GetBlendDefineStr(mode), "") << m;
        EXPECT_EQ(BlendModes::GetBlendDisplayName(mode), "") << m;
    }
}

// Some modes are built from the functions of others, so their text must bring those along; hard
// light, for one, is overlay with its arguments swapped. The search only proves that the pieces
// are present, while their order is put to the test when the shaders compile.
TEST(BlendModesTest, DefinitionsDeclareTheirHelpers)
{
    const std::pair<BlendMode, std::vector<std::string>> cases[] = {
        {BlendHardLight, {"float BlendOverlayf(", "vec3 BlendOverlay(", "BlendOverlay(blend, base)"}},
        {BlendGlow, {"float BlendReflectf(", "vec3 BlendReflect(", "BlendReflect(blend, base)"}},
        {BlendLinearLight, {"float BlendLinearBurnf(", "float BlendLinearDodgef(", "float BlendLinearLightf("}},
        {BlendHardMix,
            {"float BlendColorDodgef(", "float BlendColorBurnf(", "float BlendVividLightf(", "float BlendHardMixf("}},
        {BlendPinLight, {"float BlendLightenf(", "float BlendDarkenf(", "float BlendPinLightf("}},
        {BlendHue, {"vec3 RGBToHSL(", "float HueToRGB(", "vec3 HSLToRGB("}},
        {BlendLuminosity, {"vec3 RGBToHSL(", "float HueToRGB(", "vec3 HSLToRGB("}},
    };
    for (const auto& c : cases) {
        const std::string define = BlendModes::GetBlendDefineStr(c.first);
        for (const std::string& helper : c.second) {
            EXPECT_NE(define.find(helper), std::string::npos) << c.first << " " << helper;
        }
    }
}
