/*
 * Turns a vertex and a fragment source into a linked GL program and feeds it uniforms, textures
 * and vertex arrays by name. A build composes the texts for the context's version, asks the
 * program pool for a match, and only then compiles and links. Everything depends on mProgram:
 * while it is 0 the sources can still be replaced and the setters return without effect; once set
 * it stays until destruction, so cached locations never go stale. GL writes uniforms to the
 * current program, so useProgram has to come before the setters.
 */
#include "gl/GLShader.h"

#include <QOpenGLContext>

#include <vector>

#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLProgramPool.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Where GL_ES is not defined the precision words are defined away, so one source serves desktop
// GLSL and GLSL ES; under GL_ES floats default to highp.
const char kVertexPrefix[] = "#ifndef GL_ES\n"
                             "#define highp\n"
                             "#define mediump\n"
                             "#define lowp\n"
                             "#else\n"
                             "precision highp float;\n"
                             "#endif\n";

// GLSL ES 3.00 has no attribute, varying or texture2D. A vertex shader writes its varyings, hence
// out here, while the fragment adapters turn the same word into in.
const char kVertexAdapters[] = "#define attribute in\n"
                               "#define varying out\n"
                               "#define texture2D texture\n";

const char kDivideAlphaFunctions[] = "float JX_DivideAlpha_1(float color_d, float alpha)\n"
                                     "{\n"
                                     "\treturn clamp(color_d / alpha, 0., 1.);\n"
                                     "}\n"
                                     "vec3 JX_DivideAlpha_3(vec3 color_d, float alpha)\n"
                                     "{\n"
                                     "\treturn clamp(color_d / alpha, vec3(0.), vec3(1.));\n"
                                     "}\n"
                                     "vec4 JX_DivideAlpha_4(vec4 color_d)\n"
                                     "{\n"
                                     "\treturn vec4(clamp(color_d.rgb / color_d.a, vec3(0.), vec3(1.)), color_d.a);\n"
                                     "}\n";

// The last line declares the output that gl_FragColor is mapped to, at location 0. ES fragment
// shaders have no default float precision, so this text has to follow the fragment prefix. 2D and
// cube names share a target because the GLSL 3 functions are overloaded by sampler type.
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

// The fragment prefix. A default precision for sampler3D only compiles where 3-D textures are core (GLSL 3);
// under "#version 100" Mesa rejects it, so GLSL ES 1.00 shaders do not get that line.
std::string fragmentPrefix(bool glsl3)
{
    std::string prefix = "#ifndef GL_ES\n"
                         "#define highp\n"
                         "#define mediump\n"
                         "#define lowp\n"
                         "#else\n"
                         "precision highp float;\n";
    if (glsl3) {
        prefix += "precision mediump sampler3D;\n";
    }
    // The closing #endif comes with this piece so that the optional sampler3D line stays inside
    // the GL_ES branch and desktop GLSL never sees it.
    prefix += "precision mediump samplerCube;\n"
              "#endif\n";
    return prefix + kDivideAlphaFunctions;
}

} // namespace

// Makes no GL call, so a shader can be created on a thread without a context; compiling waits for
// a build.
GLShader::GLShader(const std::string& vertex, const std::string& fragment, GLShaderType type)
    : mType(type)
    , mVertex(vertex)
    , mFragment(fragment)
    , mProgram(0)
    , mBuildFailed(false)
{
}

GLShader::~GLShader()
{
    if (mProgram != 0) {
        OpenGLSuite* gl = Driver::GL();
        GLint current = 0;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        // Program names are unique only within a share group: an equal number in another group is
        // a different program and must stay bound. If it is this one, it is unbound before the
        // pool receives it.
        if (static_cast<GLuint>(current) == mProgram && GLProgramPool::currentGroup() == mGroup) {
            gl->glUseProgram(0);
        }
        GLProgramPool::give(mProgram, mPoolKey, mGroup);
    }
}

void GLShader::setSource(const std::string& vertex, const std::string& fragment, GLShaderType type)
{
    // Replacing the texts of a linked program would leave the stored sources describing something
    // other than mProgram and mPoolKey.
    if (mProgram != 0) {
        return;
    }
    mVertex = vertex;
    mFragment = fragment;
    mType = type;
    mBuildFailed = false;
}

void GLShader::addAttributeBinding(const std::string& name, int location)
{
    mAttributes.emplace(name, location);
}

// GLSL fixes the order of the pieces: #version has to come first, and the prefix and adapters must
// precede the source that uses them. No GL call is made, so any version code can be tried without
// a context.
bool GLShader::composeSources(int versionCode, GLShaderType type, const std::string& vertex,
    const std::string& fragment, std::string& vertexOut, std::string& fragmentOut)
{
    const bool glsl3 = type == GLShaderTypeGLSL3 || type == GLShaderTypeES2AsGLSL3;
    std::string header;
    if (glsl3) {
        // Codes 3 to 5 take the ES 3.00 line, 31 and up the desktop 3.30 line. For others, such as
        // 2 or 21, a GLSL 3 shader is refused.
        if (versionCode >= 3 && versionCode <= 5) {
            header = "#version 300 es\n";
        } else if (versionCode >= 31) {
            header = "#version 330\n";
        } else {
            return false;
        }
    } else if ((versionCode >= 3 && versionCode <= 19) || versionCode >= 28) {
        // Codes below 3 and from 20 to 27 get no version line, so for code 21 the text starts with
        // the prefix and the driver's default language version applies.
        header = "#version 100\n";
    }
    const bool adapters = type == GLShaderTypeES2AsGLSL3;
    vertexOut = header + kVertexPrefix + (adapters ? kVertexAdapters : "") + vertex;
    fragmentOut = header + fragmentPrefix(glsl3) + (adapters ? kFragmentAdapters : "") + fragment;
    return true;
}

// Returns a shader object the caller has to delete, or 0; a shader that fails to compile is
// deleted here once its log is read.
GLuint GLShader::compile(GLenum stage, const std::string& source, const char* label)
{
    OpenGLSuite* gl = Driver::GL();
    const GLuint shader = gl->glCreateShader(stage);
    if (shader == 0) {
        return 0;
    }
    const GLchar* text = source.c_str();
    gl->glShaderSource(shader, 1, &text, nullptr);
    gl->glCompileShader(shader);
    GLint status = GL_FALSE;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        dumpShaderError(shader, label);
        gl->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLShader::buildShader()
{
    if (mProgram != 0) {
        return true;
    }
    // useProgram comes through here on each call, so without the mark broken sources would be
    // compiled and logged again at every use.
    if (mBuildFailed) {
        return false;
    }
    // Nothing can be compiled without a context and nothing is learnt of the sources: the next build retries.
    if (QOpenGLContext::currentContext() == nullptr) {
        JXLogError("glsl program build needs a current GL context");
        return false;
    }
    std::string vertex;
    std::string fragment;
    if (!composeSources(GetOpenGLVersion(), mType, mVertex, mFragment, vertex, fragment)) {
        JXLogError("Does Not support 330 shader");
        mBuildFailed = true;
        return false;
    }
    // The texts and the attribute bindings decide the linked program.
    std::string key = vertex;
    // The separator keeps the parts apart: without it the pairs "ab", "c" and "a", "bc" would give
    // one key. Binding position to 0 appends the separator and "position=0"; the map's name order
    // makes the key independent of the order in which bindings were added.
    key += '\x1f';
    key += fragment;
    for (const auto& binding : mAttributes) {
        key += '\x1f' + binding.first + '=' + std::to_string(binding.second);
    }
    if (const GLuint kept = GLProgramPool::take(key)) {
        mProgram = kept;
        mPoolKey = std::move(key);
        mGroup = GLProgramPool::currentGroup();
        return true;
    }
    OpenGLSuite* gl = Driver::GL();
    // Both stages are compiled even if the first fails, so one attempt logs the errors of both.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, "vertex");
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, "fragment");
    GLuint program = 0;
    if (vs != 0 && fs != 0) {
        program = gl->glCreateProgram();
    }
    if (program != 0) {
        gl->glAttachShader(program, vs);
        gl->glAttachShader(program, fs);
        // Attribute locations are fixed by linking, so the bindings have to be set before
        // glLinkProgram.
        for (const auto& binding : mAttributes) {
            gl->glBindAttribLocation(program, static_cast<GLuint>(binding.second), binding.first.c_str());
        }
        gl->glLinkProgram(program);
        GLint status = GL_FALSE;
        gl->glGetProgramiv(program, GL_LINK_STATUS, &status);
        // GL keeps an attached shader alive until its program goes; once detached, the deletes
        // below free it at once. The linked program no longer needs it.
        gl->glDetachShader(program, vs);
        gl->glDetachShader(program, fs);
        if (status != GL_TRUE) {
            dumpProgramError(program);
            gl->glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs != 0) {
        gl->glDeleteShader(vs);
    }
    if (fs != 0) {
        gl->glDeleteShader(fs);
    }
    if (program == 0) {
        JXLogError("glsl program build failed");
        print();
        mBuildFailed = true;
        return false;
    }
    mProgram = program;
    mPoolKey = std::move(key);
    mGroup = GLProgramPool::currentGroup();
    return true;
}

// After a failed build mProgram is 0, and binding it keeps later draws from using whichever
// program was current before.
bool GLShader::useProgram()
{
    const bool built = buildShader();
    Driver::GL()->glUseProgram(mProgram);
    return built;
}

void GLShader::unuseProgram()
{
    Driver::GL()->glUseProgram(0);
}

int GLShader::getUniformLocation(const std::string& name)
{
    if (mProgram == 0) {
        return -1;
    }
    auto it = mUniforms.find(name);
    if (it != mUniforms.end()) {
        return it->second;
    }
    const int location = Driver::GL()->glGetUniformLocation(mProgram, name.c_str());
    if (location != -1) {
        mUniforms[name] = location;
    }
    return location;
}

int GLShader::getAttributeLocation(const std::string& name)
{
    if (mProgram == 0) {
        return -1;
    }
    // Names bound before the build are answered without asking GL; others are queried once and
    // stored in the same map. The build has already turned the map into mPoolKey by then, so these
    // additions do not change the key.
    auto it = mAttributes.find(name);
    if (it != mAttributes.end()) {
        return it->second;
    }
    const int location = Driver::GL()->glGetAttribLocation(mProgram, name.c_str());
    if (location != -1) {
        mAttributes[name] = location;
    }
    return location;
}

// Expects a parameter called name and declares location, which the call text passed in refers to;
// an unknown name gives -1 and skips the call. The declaration is not wrapped in a block, so the
// macro fits once per function.
#define NQ_SHADER_UNIFORM(call)                                                                                        \
    const int location = getUniformLocation(name);                                                                     \
    if (location != -1) {                                                                                              \
        Driver::GL()->call;                                                                                            \
    }

void GLShader::setUniform1i(const std::string& name, int x)
{
    NQ_SHADER_UNIFORM(glUniform1i(location, x))
}

void GLShader::setUniform2i(const std::string& name, int x, int y)
{
    NQ_SHADER_UNIFORM(glUniform2i(location, x, y))
}

void GLShader::setUniform3i(const std::string& name, int x, int y, int z)
{
    NQ_SHADER_UNIFORM(glUniform3i(location, x, y, z))
}

void GLShader::setUniform4i(const std::string& name, int x, int y, int z, int w)
{
    NQ_SHADER_UNIFORM(glUniform4i(location, x, y, z, w))
}

void GLShader::setUniform1f(const std::string& name, float x)
{
    NQ_SHADER_UNIFORM(glUniform1f(location, x))
}

void GLShader::setUniform2f(const std::string& name, float x, float y)
{
    NQ_SHADER_UNIFORM(glUniform2f(location, x, y))
}

void GLShader::setUniform3f(const std::string& name, float x, float y, float z)
{
    NQ_SHADER_UNIFORM(glUniform3f(location, x, y, z))
}

void GLShader::setUniform4f(const std::string& name, float x, float y, float z, float w)
{
    NQ_SHADER_UNIFORM(glUniform4f(location, x, y, z, w))
}

void GLShader::setUniform2f(const std::string& name, const Vec2T<float>& v)
{
    setUniform2f(name, v.x, v.y);
}

void GLShader::setUniform3f(const std::string& name, const Vec3T<float>& v)
{
    setUniform3f(name, v.x, v.y, v.z);
}

void GLShader::setUniform4f(const std::string& name, const Vec4T<float>& v)
{
    setUniform4f(name, v.x, v.y, v.z, v.w);
}

void GLShader::setUniform4f(const std::string& name, const ColorT<float>& c)
{
    setUniform4f(name, c.r, c.g, c.b, c.a);
}

// In the array setters count means array elements, not numbers: setUniform3iv with count 2 reads 6
// ints from values.
void GLShader::setUniform1iv(const std::string& name, const int* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform1iv(location, count, values))
}

void GLShader::setUniform2iv(const std::string& name, const int* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform2iv(location, count, values))
}

void GLShader::setUniform3iv(const std::string& name, const int* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform3iv(location, count, values))
}

void GLShader::setUniform4iv(const std::string& name, const int* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform4iv(location, count, values))
}

void GLShader::setUniform1fv(const std::string& name, const float* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform1fv(location, count, values))
}

void GLShader::setUniform2fv(const std::string& name, const float* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform2fv(location, count, values))
}

void GLShader::setUniform3fv(const std::string& name, const float* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform3fv(location, count, values))
}

void GLShader::setUniform4fv(const std::string& name, const float* values, int count)
{
    NQ_SHADER_UNIFORM(glUniform4fv(location, count, values))
}

void GLShader::setUniformMatrix3f(const std::string& name, float* values, int count)
{
    NQ_SHADER_UNIFORM(glUniformMatrix3fv(location, count, GL_FALSE, values))
}

void GLShader::setUniformMatrix3f(const std::string& name, AffineT<float>* affines, int count)
{
    // A negative count has to stop here, since the cast to size_t below would turn it into a huge
    // reservation.
    if (affines == nullptr || count <= 0) {
        return;
    }
    std::vector<float> matrices;
    matrices.reserve(static_cast<size_t>(count) * 9);
    for (int i = 0; i < count; ++i) {
        // A pure move by (5, 7), with a = d = 1 and b = c = 0, becomes 1, 0, 0, 0, 1, 0, 5, 7, 1.
        const AffineT<float>& m = affines[i];
        // Column by column of the rows (a, b, tx), (c, d, ty), (0, 0, 1).
        matrices.insert(matrices.end(), {m.a, m.c, 0.0f, m.b, m.d, 0.0f, m.tx, m.ty, 1.0f});
    }
    NQ_SHADER_UNIFORM(glUniformMatrix3fv(location, count, GL_FALSE, matrices.data()))
}

void GLShader::setUniformMatrix4f(const std::string& name, const Mat4T<float>& matrix)
{
    NQ_SHADER_UNIFORM(glUniformMatrix4fv(location, 1, GL_FALSE, matrix.data()))
}

#undef NQ_SHADER_UNIFORM

void GLShader::setUniformTexture(const std::string& name, int target, int texture, int unit)
{
    if (mProgram == 0) {
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    // The enum selects the unit, while the sampler takes the plain index: unit 2 activates
    // GL_TEXTURE0 + 2 and puts 2 in the uniform. An unknown sampler name does not prevent the
    // binding, and the unit stays active.
    gl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl->glBindTexture(static_cast<GLenum>(target), static_cast<GLuint>(texture));
    const int location = getUniformLocation(name);
    if (location != -1) {
        gl->glUniform1i(location, unit);
    }
}

// The setAttribute overloads all end here. Values are not normalised and a stride of 0 means
// tightly packed. With no array buffer bound, GL reads data only at the draw, so the memory has to
// live until then.
void GLShader::setAttribute(int location, int components, GLenum type, const void* data, int stride)
{
    if (mProgram == 0 || location == -1) {
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    gl->glEnableVertexAttribArray(static_cast<GLuint>(location));
    gl->glVertexAttribPointer(static_cast<GLuint>(location), components, type, GL_FALSE, stride, data);
}

void GLShader::setAttribute1fv(const std::string& name, const float* data, int stride)
{
    setAttribute(getAttributeLocation(name), 1, GL_FLOAT, data, stride);
}

void GLShader::setAttribute2fv(const std::string& name, const float* data, int stride)
{
    setAttribute(getAttributeLocation(name), 2, GL_FLOAT, data, stride);
}

void GLShader::setAttribute3fv(const std::string& name, const float* data, int stride)
{
    setAttribute(getAttributeLocation(name), 3, GL_FLOAT, data, stride);
}

void GLShader::setAttribute4fv(const std::string& name, const float* data, int stride)
{
    setAttribute(getAttributeLocation(name), 4, GL_FLOAT, data, stride);
}

void GLShader::setAttribute1fv(int location, const float* data, int stride)
{
    setAttribute(location, 1, GL_FLOAT, data, stride);
}

void GLShader::setAttribute2fv(int location, const float* data, int stride)
{
    setAttribute(location, 2, GL_FLOAT, data, stride);
}

void GLShader::setAttribute3fv(int location, const float* data, int stride)
{
    setAttribute(location, 3, GL_FLOAT, data, stride);
}

void GLShader::setAttribute4fv(int location, const float* data, int stride)
{
    setAttribute(location, 4, GL_FLOAT, data, stride);
}

// glVertexAttribPointer converts the ints to float, so the shader receives 7 as 7.0 in a float
// attribute.
void GLShader::setAttribute1iv(int location, const int* data, int stride)
{
    setAttribute(location, 1, GL_INT, data, stride);
}

void GLShader::disableVertexAttributeArray(const std::string& name)
{
    if (mProgram == 0) {
        return;
    }
    const int location = getAttributeLocation(name);
    if (location != -1) {
        Driver::GL()->glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

void GLShader::disableVertexAttributeArray(int location)
{
    if (mProgram != 0 && location >= 0) {
        Driver::GL()->glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

void GLShader::print()
{
    JXLogInfo("********** begin glsl shader **********");
    JXLogInfo("**********Vertex Shader:------->\n%s", mVertex.c_str());
    JXLogInfo("**********Fragment Shader:----->\n%s", mFragment.c_str());
    JXLogInfo("********** end glsl shader **********");
}

namespace {

// Up to 512 characters of an info log.
template <class GetLog> std::string infoLog(GetLog getLog)
{
    char log[513] = {0};
    GLsizei length = 0;
    getLog(512, &length, log);
    // The reported length is brought into the buffer's range before it sizes the string: -1 yields
    // an empty text, 600 yields 512 characters.
    length = length < 0 ? 0 : (length > 512 ? 512 : length);
    return std::string(log, static_cast<size_t>(length));
}

} // namespace

void GLShader::dumpShaderError(GLuint shader, const char* label)
{
    const std::string log = infoLog([&](GLsizei size, GLsizei* length, char* text) {
        Driver::GL()->glGetShaderInfoLog(shader, size, length, text);
    });
    JXLogWarn("Shader %s error:\n%s\n", label ? label : "", log.c_str());
}

void GLShader::dumpProgramError(GLuint program)
{
    const std::string log = infoLog([&](GLsizei size, GLsizei* length, char* text) {
        Driver::GL()->glGetProgramInfoLog(program, size, length, text);
    });
    JXLogWarn("Program error:\n%s\n", log.c_str());
}

} // namespace Core
} // namespace NQVideoEngine
