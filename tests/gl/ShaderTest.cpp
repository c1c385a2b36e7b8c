/*
 * Tests the path from shader text to drawn pixel: composing sources for a context version,
 * building, setting uniforms and attributes, and recycling programs. A shader has no program until
 * useProgram, buildShader or the manager's commit builds it. When it is destroyed, its program
 * goes to the static program pool, where a later shader with equal texts, kind and bindings picks
 * it up. The pixel tests share drawQuad, which feeds position and coordinates through attribute
 * slots 0 and 1. Building needs a current context, so tests that switch contexts restore the
 * fixture's one.
 */
#include "gl/GLShader.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "GLTestUtil.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLProgramPool.h"
#include "gl/GLShaderManager.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Expected prefixes, compared as whole strings with what composeSources returns, so a change there
// to any character, even a newline, has to be repeated here.
const char kVertexPrefix[] = "#ifndef GL_ES\n#define highp\n#define mediump\n#define lowp\n#else\n"
                             "precision highp float;\n#endif\n";
// Split in two because the sampler3D precision line, when there is one, goes between the halves,
// inside the GL_ES branch that the tail closes with its #endif.
const char kFragmentPrefixHead[] = "#ifndef GL_ES\n#define highp\n#define mediump\n#define lowp\n#else\n"
                                   "precision highp float;\n";
const char kFragmentPrefixTail[]
    = "precision mediump samplerCube;\n#endif\n"
      "float JX_DivideAlpha_1(float color_d, float alpha)\n{\n\treturn clamp(color_d / alpha, 0., 1.);\n}\n"
      "vec3 JX_DivideAlpha_3(vec3 color_d, float alpha)\n{\n\treturn clamp(color_d / alpha, vec3(0.), vec3(1.));\n}\n"
      "vec4 JX_DivideAlpha_4(vec4 color_d)\n{\n"
      "\treturn vec4(clamp(color_d.rgb / color_d.a, vec3(0.), vec3(1.)), color_d.a);\n}\n";
const char kVertexAdapters[] = "#define attribute in\n#define varying out\n#define texture2D texture\n";
// In a fragment shader varying becomes an input, not an output. Writes to gl_FragColor, which GLSL
// ES 3.00 no longer has, land in the output declared on the last line at location 0.
const char kFragmentAdapters[] = "#define varying in\n"
                                 "#define gl_FragColor jx_fragColor\n"
                                 "#define gl_FragDepthEXT gl_FragDepth\n"
                                 "#define texture2D texture\n"
                                 "#define textureCube texture\n"
                                 "#define texture2DProj textureProj\n"
                                 "#define texture2DLodEXT textureLod\n"
                                 "#define texture2DProjLodEXT textureProjLod\n"
                                 "#define textureCubeLodEXT textureLod\n"
                                 "#define texture2DGradEXT textureGrad\n"
                                 "#define texture2DProjGradEXT textureProjGrad\n"
                                 "#define textureCubeGradEXT textureGrad\n"
                                 "layout(location=0) out vec4 jx_fragColor;\n";

// GLSL ES 1.00 style sources: a full-screen quad filled with the un-premultiplied uniform colour, made opaque.
const char kES2Vertex[] = "attribute vec2 position;\n"
                          "attribute vec2 inCoords;\n"
                          "varying vec2 coords;\n"
                          "void main() {\n"
                          "    coords = inCoords;\n"
                          "    gl_Position = vec4(position, 0.0, 1.0);\n"
                          "}\n";
// The affine term keeps coords and affine in use; a linker may drop unused uniforms, and tests
// read affine back by location. Scaled by 0.000001 it stays far below one 8-bit step, 1/255, so it
// does not show in the pixel.
const char kES2Fragment[] = "varying vec2 coords;\n"
                            "uniform vec4 colour;\n"
                            "uniform mat3 affine;\n"
                            "void main() {\n"
                            "    vec3 p = affine * vec3(coords, 1.0);\n"
                            "    gl_FragColor = vec4(JX_DivideAlpha_4(colour).rgb, 1.0) + vec4(p * 0.000001, 0.0);\n"
                            "}\n";
const char kGLSL3Vertex[] = "in vec2 position;\n"
                            "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char kGLSL3Fragment[] = "uniform vec4 colour;\n"
                              "out vec4 result;\n"
                              "void main() { result = vec4(JX_DivideAlpha_4(colour).rgb, 1.0); }\n";

GLShaderProperty property(GLShaderType type, const std::string& vertex, const std::string& fragment,
    GLShaderCachePriority priority = GLShaderCachePriority0)
{
    GLShaderProperty p;
    p.type = type;
    p.vertex = vertex;
    p.fragment = fragment;
    p.priority = priority;
    p.attributes = {{"position", 0}, {"inCoords", 1}};
    return p;
}

// Draws the quad of the settings with the shader into a fresh 4 x 4 framebuffer; the pixel at (1, 1).
std::vector<uint8_t> drawQuad(GLGlobalSettings& settings, GLShader& shader, const ColorT<float>& colour)
{
    nqtest::TestFramebuffer fb(4, 4);
    fb.bind();
    OpenGLSuite* gl = Driver::GL();
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // The first use builds the shader. If that fails, drawing is skipped and the caller gets the
    // cleared pixel, 0, 0, 0, 0.
    if (shader.useProgram()) {
        shader.setUniform4f("colour", colour);
        gl->glBindBuffer(GL_ARRAY_BUFFER, settings.quadBuffer());
        // With a buffer bound, the pointer argument is a byte offset. A vertex takes 16 bytes: two
        // position floats at offset 0, then two coordinate floats at offset 8.
        shader.setAttribute2fv(0, nullptr, 16);
        shader.setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        shader.disableVertexAttributeArray(0);
        shader.disableVertexAttributeArray(1);
        shader.unuseProgram();
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    const std::vector<uint8_t> pixels = fb.readRGBA();
    return std::vector<uint8_t>(pixels.begin() + (1 * 4 + 1) * 4, pixels.begin() + (1 * 4 + 1) * 4 + 4);
}

// Gives each test its own global settings, whose quad buffer and shader manager the tests use.
// Set-up ends with updateBeforeDraw and tear-down starts with updateAfterDraw, so a test body runs
// as if inside one frame.
class ShaderTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        setLoggerLevel(3);
        settings = std::make_unique<GLGlobalSettings>(nullptr);
        settings->updateBeforeDraw(TimeUnit());
    }
    void TearDown() override
    {
        settings->updateAfterDraw(TimeUnit());
        settings.reset();
    }
    std::unique_ptr<GLGlobalSettings> settings;
};

} // namespace

// Needs no context, as composeSources takes the version as an argument. One version can suit one
// kind and not another: 30 gives the ES2 kind a #version 100 line but is refused for GLSL 3, which
// takes 31 and 33 as #version 330 and 3 and 5 as #version 300 es. For ES2, versions 0, 2 and 27
// get no version line at all.
TEST(ShaderSourceTest, VersionLineFollowsTheKindAndTheContext)
{
    const struct {
        int version;
        GLShaderType type;
        bool accepted;
        const char* header;
    } cases[] = {
        {36, GLShaderTypeES2, true, "#version 100\n"},
        {30, GLShaderTypeES2, true, "#version 100\n"},
        {28, GLShaderTypeES2, true, "#version 100\n"},
        {3, GLShaderTypeES2, true, "#version 100\n"},
        {2, GLShaderTypeES2, true, ""},
        {27, GLShaderTypeES2, true, ""},
        {0, GLShaderTypeES2, true, ""},
        {3, GLShaderTypeGLSL3, true, "#version 300 es\n"},
        {5, GLShaderTypeES2AsGLSL3, true, "#version 300 es\n"},
        {31, GLShaderTypeGLSL3, true, "#version 330\n"},
        {33, GLShaderTypeES2AsGLSL3, true, "#version 330\n"},
        {30, GLShaderTypeGLSL3, false, ""},
        {2, GLShaderTypeES2AsGLSL3, false, ""},
        {27, GLShaderTypeGLSL3, false, ""},
    };
    for (const auto& c : cases) {
        std::string vertex, fragment;
        ASSERT_EQ(GLShader::composeSources(c.version, c.type, "V", "F", vertex, fragment), c.accepted)
            << c.version << " type " << c.type;
        if (!c.accepted) {
            continue;
        }
        const bool glsl3 = c.type != GLShaderTypeES2;
        const bool adapters = c.type == GLShaderTypeES2AsGLSL3;
        EXPECT_EQ(vertex, std::string(c.header) + kVertexPrefix + (adapters ? kVertexAdapters : "") + "V")
            << c.version << " type " << c.type;
        // GLSL ES 1.00 has no 3-D samplers: the default precision line for them is left out there.
        EXPECT_EQ(fragment,
            std::string(c.header) + kFragmentPrefixHead + (glsl3 ? "precision mediump sampler3D;\n" : "")
                + kFragmentPrefixTail + (adapters ? kFragmentAdapters : "") + "F")
            << c.version << " type " << c.type;
    }
}

// No explicit build: useProgram inside drawQuad compiles and links. The colour is divided by its
// alpha, so 0.25 / 0.5 = 0.5 gives 127.5 of 255 and 0.125 / 0.5 = 0.25 gives 63.75; rounding may
// differ between drivers, hence the tolerance of 1.
TEST_F(ShaderTest, EveryKindCompilesLinksAndDrawsOnThisContext)
{
    const struct {
        GLShaderType type;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {GLShaderTypeES2, kES2Vertex, kES2Fragment},
        {GLShaderTypeES2AsGLSL3, kES2Vertex, kES2Fragment},
        {GLShaderTypeGLSL3, kGLSL3Vertex, kGLSL3Fragment},
    };
    for (const auto& c : cases) {
        GLShader shader(c.vertex, c.fragment, c.type);
        // GL applies attribute bindings at link time, so they have to be added before the first
        // use. The GLSL3 source has no inCoords, and binding an absent name is no error.
        shader.addAttributeBinding("position", 0);
        shader.addAttributeBinding("inCoords", 1);
        std::string log;
        const std::vector<uint8_t> pixel = drawQuad(*settings, shader, ColorT<float>(0.25f, 0.0f, 0.125f, 0.5f));
        ASSERT_NE(shader.program(), 0u) << "type " << c.type;
        EXPECT_NEAR(pixel[0], 128, 1) << "type " << c.type;
        EXPECT_EQ(pixel[1], 0) << "type " << c.type;
        EXPECT_NEAR(pixel[2], 64, 1) << "type " << c.type;
        EXPECT_EQ(pixel[3], 255) << "type " << c.type;
        EXPECT_EQ(shader.getAttributeLocation("position"), 0);
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "type " << c.type;
    }
}

// Three failures at different stages: a missing semicolon, an undeclared name, and a coords
// varying that is vec3 on one side and vec4 on the other. Each half of the last pair is valid
// alone and they clash only at link time, which is why that log has the program heading.
TEST_F(ShaderTest, CompileAndLinkFailuresAreLoggedAndLeaveNoProgram)
{
    const struct {
        const char* label;
        const char* vertex;
        const char* fragment;
        const char* log;
    } cases[] = {
        {"fragment", kES2Vertex, "void main() { gl_FragColor = vec4(1.0) }\n", "Shader fragment error:\n"},
        {"vertex", "void main() { gl_Position = undefinedThing; }\n", kES2Fragment, "Shader vertex error:\n"},
        {"link", "varying vec3 coords;\nvoid main() { coords = vec3(0.0); gl_Position = vec4(0.0); }\n",
            "varying vec4 coords;\nvoid main() { gl_FragColor = coords; }\n", "Program error:\n"},
    };
    for (const auto& c : cases) {
        GLShader shader(c.vertex, c.fragment, GLShaderTypeES2);
        std::vector<uint8_t> pixel;
        std::string log = nqtest::captureLog([&] { pixel = drawQuad(*settings, shader, ColorT<float>(1, 1, 1, 1)); });
        EXPECT_EQ(shader.program(), 0u) << c.label;
        EXPECT_NE(log.find("[WARN]"), std::string::npos) << c.label << ": " << log;
        const size_t at = log.find(c.log);
        ASSERT_NE(at, std::string::npos) << c.label << ": " << log;
        EXPECT_NE(log[at + strlen(c.log)], '\n') << c.label << ": the info log follows";
        EXPECT_NE(log.find("]: glsl program build failed\n"), std::string::npos) << c.label << ": " << log;
        EXPECT_NE(log.find("**********Fragment Shader:----->\n"), std::string::npos) << c.label;
        GLint current = -1;
        Driver::GL()->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);

        // Not retried: a second use fails quietly.
        log = nqtest::captureLog([&] { EXPECT_FALSE(shader.useProgram()); });
        EXPECT_EQ(log, "") << c.label;
    }
}

// A missing context, unlike faulty source, is not a lasting failure: the same object must build
// once a context is current. It is also logged as an error, where a compile failure is a warning.
TEST_F(ShaderTest, BuildWithoutACurrentContextFailsAndIsRetriedOnceThereIsOne)
{
    const struct {
        GLShaderType type;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {GLShaderTypeES2, kES2Vertex, kES2Fragment},
        {GLShaderTypeGLSL3, kGLSL3Vertex, kGLSL3Fragment},
    };
    QOpenGLContext* context = nqtest::GLEnvironment::context();
    for (const auto& c : cases) {
        GLShader shader(c.vertex, c.fragment, c.type);
        context->doneCurrent();
        // Starts out true so that the false below can only come from buildShader.
        bool built = true;
        const std::string log = nqtest::captureLog([&] { built = shader.buildShader(); });
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        EXPECT_FALSE(built) << "type " << c.type;
        EXPECT_EQ(shader.program(), 0u) << "type " << c.type;
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << "type " << c.type << ": " << log;

        EXPECT_TRUE(shader.buildShader()) << "type " << c.type;
        EXPECT_NE(shader.program(), 0u) << "type " << c.type;
        EXPECT_TRUE(shader.useProgram()) << "type " << c.type;
        shader.unuseProgram();
    }
}

namespace {

std::unique_ptr<GLShader> boundShader(const char* vertex, const char* fragment, GLShaderType type, int coords = 1)
{
    auto shader = std::make_unique<GLShader>(vertex, fragment, type);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("inCoords", coords);
    return shader;
}

// count must be at least the number of components of the uniform, 4 for a vec4 and 9 for a mat3,
// since glGetUniformfv writes them all. The -1 fill keeps an unwritten value from passing as zero.
std::vector<float> uniformValues(GLuint program, const char* name, int count)
{
    std::vector<float> values(static_cast<size_t>(count), -1.0f);
    Driver::GL()->glGetUniformfv(program, Driver::GL()->glGetUniformLocation(program, name), values.data());
    return values;
}

} // namespace

TEST_F(ShaderTest, ARebuiltShaderTakesTheReleasedProgramOnlyForTheSameTextsAndBindingsWithItsUniformsAtZero)
{
    // The pool is static and may hold programs from earlier tests, so it is emptied to make the
    // sizes below exact.
    GLProgramPool::clear();
    GLuint released = 0;
    {
        auto first = boundShader(kES2Vertex, kES2Fragment, GLShaderTypeES2);
        ASSERT_TRUE(first->useProgram());
        // Both uniforms get non-zero values, or the zeros checked after reuse would prove nothing,
        // as a newly linked program has zero uniforms anyway.
        first->setUniform4f("colour", ColorT<float>(1, 0.5f, 0.25f, 1));
        AffineT<float> affine;
        affine.tx = 3;
        first->setUniformMatrix3f("affine", &affine, 1);
        first->unuseProgram();
        // The name is saved inside the block because leaving it destroys the shader, which moves
        // the program into the pool.
        released = first->program();
    }
    ASSERT_NE(released, 0u);
    EXPECT_EQ(GLProgramPool::size(), 1u);

    // Other texts, kinds or bindings link programs of their own and leave the kept one alone.
    const struct {
        const char* label;
        const char* vertex;
        const char* fragment;
        GLShaderType type;
        int coords;
    } others[] = {
        {"fragment", kES2Vertex, "varying vec2 coords;\nvoid main() { gl_FragColor = vec4(coords, 0.0, 1.0); }\n",
            GLShaderTypeES2, 1},
        {"kind", kES2Vertex, kES2Fragment, GLShaderTypeES2AsGLSL3, 1},
        {"binding", kES2Vertex, kES2Fragment, GLShaderTypeES2, 2},
    };
    // Keeps the other shaders alive: if one died here, its program would join the pool and the
    // size would no longer be 1.
    std::vector<std::unique_ptr<GLShader>> kept;
    for (const auto& c : others) {
        kept.push_back(boundShader(c.vertex, c.fragment, c.type, c.coords));
        ASSERT_TRUE(kept.back()->buildShader()) << c.label;
        EXPECT_NE(kept.back()->program(), released) << c.label;
        EXPECT_EQ(GLProgramPool::size(), 1u) << c.label;
    }

    // Equal to the first shader in texts, kind and bindings, so building takes the kept program
    // out of the pool, which drops from 1 to 0.
    auto again = boundShader(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    ASSERT_TRUE(again->buildShader());
    EXPECT_EQ(again->program(), released);
    EXPECT_EQ(GLProgramPool::size(), 0u);
    EXPECT_EQ(uniformValues(released, "colour", 4), std::vector<float>(4, 0.0f));
    EXPECT_EQ(uniformValues(released, "affine", 9), std::vector<float>(9, 0.0f));
    const std::vector<uint8_t> pixel = drawQuad(*settings, *again, ColorT<float>(0.25f, 0.0f, 0.125f, 0.5f));
    EXPECT_NEAR(pixel[0], 128, 1);
    EXPECT_NEAR(pixel[2], 64, 1);
    EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, LiveShadersNeverShareAProgramAndThePoolKeepsAtMostItsLimit)
{
    GLProgramPool::clear();
    std::vector<std::unique_ptr<GLShader>> shaders;
    // Three more than the pool holds, all with the same texts. As none is released while the loop
    // runs, each build has to link a program of its own.
    for (size_t i = 0; i < GLProgramPool::kMaxPrograms + 3; ++i) {
        shaders.push_back(boundShader(kES2Vertex, kES2Fragment, GLShaderTypeES2));
        ASSERT_TRUE(shaders.back()->buildShader()) << i;
    }
    std::vector<GLuint> programs;
    for (const auto& shader : shaders) {
        programs.push_back(shader->program());
    }
    std::vector<GLuint> distinct = programs;
    // unique removes only neighbouring duplicates, so the names are sorted first; it returns the
    // end when there were none.
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());

    // Destroys all the shaders: the pool fills to its limit and the three programs left over are
    // deleted.
    shaders.clear();
    EXPECT_EQ(GLProgramPool::size(), GLProgramPool::kMaxPrograms);
    size_t alive = 0;
    for (GLuint program : programs) {
        alive += Driver::GL()->glIsProgram(program) == GL_TRUE ? 1 : 0;
    }
    EXPECT_EQ(alive, GLProgramPool::kMaxPrograms) << "the programs past the limit are deleted";
    GLProgramPool::clear();
    for (GLuint program : programs) {
        EXPECT_FALSE(Driver::GL()->glIsProgram(program)) << program;
    }
}

// Program names are unique only within a share group, so the same number can be a different
// program in another context. Deleting by number alone would hit that unrelated program.
TEST_F(ShaderTest, AShaderReleasedUnderAContextOfAnotherShareGroupDeletesNothingThere)
{
    GLProgramPool::clear();
    auto shader = boundShader(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    ASSERT_TRUE(shader->buildShader());
    const GLuint program = shader->program();

    // Created without a share context, so it forms a share group of its own.
    QOpenGLContext other;
    other.setFormat(nqtest::GLEnvironment::context()->format());
    ASSERT_TRUE(other.create());
    QOffscreenSurface surface;
    surface.setFormat(other.format());
    surface.create();
    ASSERT_TRUE(other.makeCurrent(&surface));
    // A program of the same name in the other context.
    std::vector<GLuint> made;
    GLuint same = 0;
    // Creates programs until one gets the wanted name. The bound allows program + 2 attempts, for
    // example 5 when program is 3, so an implementation that numbers differently ends in the
    // assertion below and not in an endless loop.
    for (GLuint i = 0; i <= program + 1 && same == 0; ++i) {
        const GLuint p = Driver::GL()->glCreateProgram();
        made.push_back(p);
        same = p == program ? p : 0;
    }
    ASSERT_EQ(same, program);
    // Released while the other context is current: the shader must neither delete that number here
    // nor put its program in the pool.
    shader.reset();
    EXPECT_TRUE(Driver::GL()->glIsProgram(program)) << "the other context's program of that name is left alone";
    EXPECT_EQ(GLProgramPool::size(), 0u);
    for (GLuint p : made) {
        Driver::GL()->glDeleteProgram(p);
    }
    other.doneCurrent();
    ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
    EXPECT_EQ(GLProgramPool::size(), 0u);
}

// Setters and location queries must not trigger a build as useProgram does; without a program the
// setters return quietly and a location is -1.
TEST_F(ShaderTest, SettersNeverBuildAndDoNothingWithoutAProgram)
{
    GLShader shader(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    shader.setUniform1f("colour", 1.0f);
    shader.setAttribute2fv("position", nullptr, 16);
    EXPECT_EQ(shader.getUniformLocation("colour"), -1);
    EXPECT_EQ(shader.program(), 0u);

    GLuint texture = 0;
    gl()->glGenTextures(1, &texture);
    // GL_TEXTURE_BINDING_2D reports the active unit, so unit 3, the one passed to
    // setUniformTexture, is selected and emptied first.
    gl()->glActiveTexture(GL_TEXTURE3);
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    shader.setUniformTexture("sampler", GL_TEXTURE_2D, static_cast<int>(texture), 3);
    GLint bound = -1;
    gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "without a program not even the texture is bound";

    ASSERT_TRUE(shader.buildShader());
    // The sources have no uniform called sampler, so there is no location to set, yet the texture
    // still lands in unit 3.
    shader.setUniformTexture("sampler", GL_TEXTURE_2D, static_cast<int>(texture), 3);
    gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture) << "with a program the texture is bound, uniform or not";
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    gl()->glActiveTexture(GL_TEXTURE0);
    gl()->glDeleteTextures(1, &texture);

    // Sources change only before the build.
    shader.setSource("broken", "broken", GLShaderTypeGLSL3);
    // setSource on a built shader is ignored: type and text stay those that the program was linked
    // from.
    EXPECT_EQ(shader.type(), GLShaderTypeES2);
    EXPECT_EQ(shader.vertexSource(), kES2Vertex);
    EXPECT_EQ(shader.getUniformLocation("nothing"), -1);
    EXPECT_EQ(shader.getAttributeLocation("nothing"), -1);
}

// An affine has the rows a b tx and c d ty, completed by 0 0 1. GL stores matrices by column, so
// the rows 1 2 3 and 4 5 6 read back as 1 4 0, 2 5 0, 3 6 1.
TEST_F(ShaderTest, MatrixUniformsAreWrittenColumnByColumn)
{
    GLShader shader(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    // glUniform calls write to the program in use, so it has to be current, not merely built.
    ASSERT_TRUE(shader.useProgram());
    AffineT<float> affine;
    affine.a = 1;
    affine.b = 2;
    affine.tx = 3;
    affine.c = 4;
    affine.d = 5;
    affine.ty = 6;
    shader.setUniformMatrix3f("affine", &affine, 1);
    float got[9] = {0};
    gl()->glGetUniformfv(shader.program(), shader.getUniformLocation("affine"), got);
    const float want[9] = {1, 4, 0, 2, 5, 0, 3, 6, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    }
    float raw[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Raw floats are taken as already ordered by column and passed through unchanged: the first
    // stays 9 and the last 1.
    shader.setUniformMatrix3f("affine", raw, 1);
    gl()->glGetUniformfv(shader.program(), shader.getUniformLocation("affine"), got);
    EXPECT_FLOAT_EQ(got[0], 9);
    EXPECT_FLOAT_EQ(got[8], 1);
    shader.unuseProgram();
}

// A registration is identified by name and priority together. A second one with both equal is
// ignored, one with another priority is kept beside it, and a lookup without a priority finds
// priority 1 ahead of 2.
TEST_F(ShaderTest, ManagerKeepsTheFirstRegistrationAndSearchesByPriority)
{
    GLShaderManager& manager = *settings->shaderManager();
    manager.handleChanged();
    manager.addShader("pass", property(GLShaderTypeES2, kES2Vertex, kES2Fragment, GLShaderCachePriority2));
    EXPECT_TRUE(manager.stateChanged());
    std::shared_ptr<GLShader> low = manager.getShader("pass");
    ASSERT_TRUE(low);
    manager.addShader("pass", property(GLShaderTypeGLSL3, kGLSL3Vertex, kGLSL3Fragment, GLShaderCachePriority2));
    EXPECT_EQ(manager.getShader("pass"), low) << "the first registration wins";
    EXPECT_EQ(low->type(), GLShaderTypeES2);

    manager.addShader("pass", property(GLShaderTypeGLSL3, kGLSL3Vertex, kGLSL3Fragment, GLShaderCachePriority1));
    std::shared_ptr<GLShader> high = manager.getShader("pass");
    EXPECT_NE(high, low);
    EXPECT_EQ(high->type(), GLShaderTypeGLSL3);
    EXPECT_EQ(manager.getShader("pass", GLShaderCachePriority2), low);
    // A lookup with a priority does not fall back to the others: nothing was registered at 0, so
    // the result is null.
    EXPECT_EQ(manager.getShader("pass", GLShaderCachePriority0), nullptr);
    EXPECT_EQ(manager.getShader("other"), nullptr);
    EXPECT_EQ(low->getAttributeLocation("inCoords"), -1) << "not built yet";

    // Commit builds what was registered, then stays idle until the next registration.
    settings->commit();
    EXPECT_FALSE(manager.stateChanged());
    EXPECT_NE(low->program(), 0u);
    EXPECT_NE(high->program(), 0u);
    EXPECT_EQ(low->getAttributeLocation("inCoords"), 1);
    // Registering builds nothing by itself; the next updateBeforeDraw does what commit did above.
    manager.addShader("later", property(GLShaderTypeES2, kES2Vertex, kES2Fragment));
    EXPECT_EQ(manager.getShader("later")->program(), 0u);
    settings->updateBeforeDraw(TimeUnit());
    EXPECT_NE(manager.getShader("later")->program(), 0u);
}

// The size is tested before an entry goes in. The 31st call finds 30 entries and adds, leaving 31;
// the 32nd finds 31, empties the cache and stores only its own. That happens even though c30 is
// already a key, so replacing an entry can also drop the others.
TEST_F(ShaderTest, CompositeCacheEmptiesItselfPastThirtyEntries)
{
    GLShaderManager& manager = *settings->shaderManager();
    auto shader = std::make_shared<GLShader>(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    for (int i = 0; i < 31; ++i) {
        manager.addCompositeShader("c" + std::to_string(i), shader);
    }
    EXPECT_EQ(manager.getCompositeShader("c0"), shader);
    EXPECT_EQ(manager.getCompositeShader("c30"), shader);
    auto replacement = std::make_shared<GLShader>(kES2Vertex, kES2Fragment, GLShaderTypeES2);
    manager.addCompositeShader("c30", replacement);
    EXPECT_EQ(manager.getCompositeShader("c30"), replacement);
    EXPECT_EQ(manager.getCompositeShader("c0"), nullptr) << "the 32nd entry emptied the cache";
    EXPECT_EQ(manager.getCompositeShader("c1"), nullptr);
}

// Needs no context, since registering and looking up do not build. Each thread uses its own
// priority t and goes through 25 names four times, so the threads share the manager but not the
// registrations, and the repeats take the duplicate path.
TEST(ShaderManagerThreadsTest, RegistrationAndLookupFromSeveralThreads)
{
    GLShaderManager manager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < 100; ++i) {
                const std::string name = "s" + std::to_string(i % 25);
                manager.addShader(name, property(GLShaderTypeES2, "v", "f", static_cast<GLShaderCachePriority>(t)));
                manager.getShader(name);
                // Name plus thread number gives 100 distinct keys, well past the thirty-entry
                // limit, so the cache also empties itself while other threads may be using it.
                manager.addCompositeShader(name + std::to_string(t), manager.getShader(name));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_TRUE(manager.getShader("s" + std::to_string(i), static_cast<GLShaderCachePriority>(p)));
        }
    }
}
