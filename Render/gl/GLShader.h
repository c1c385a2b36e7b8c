#pragma once

#include <qopengl.h>

#include <map>
#include <string>

#include "core/AffineT.h"
#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "core/Vec4T.h"
#include "gl/GLBase.h"
#include "gl/GLShaderProperty.h"

class QOpenGLContextGroup;

namespace NQVideoEngine {
namespace Core {

// A GLSL program, built lazily from sources in the GLSL ES 1.00 or GLSL 3 style: the build adds a version
// line, a prefix (precision defaults and the JX_DivideAlpha functions) and, for type 2, adapter macros, all
// chosen by the GL version of the current context. A build whose compile or link fails is logged with the
// info log and leaves the shader without a program; it is not retried until the sources change. A build
// attempted without a current context fails (logged) and is tried again at the next build. A program linked
// before from the same texts and bindings in the same share group is taken from the program pool instead, and
// a destroyed shader's program goes back to it.
class GLShader : public GLBase {
public:
    GLShader(const std::string& vertex, const std::string& fragment, GLShaderType type);
    virtual ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;

    // Replaces the sources; affects only a shader that has no program yet.
    void setSource(const std::string& vertex, const std::string& fragment, GLShaderType type);
    // The first binding of a name wins; takes effect at the build.
    void addAttributeBinding(const std::string& name, int location);

    // Builds the program when there is none; true when a program exists afterwards.
    bool buildShader();
    // Builds when needed and makes the program current; false (program 0 bound) when there is none.
    bool useProgram();
    void unuseProgram();

    GLuint program() const { return mProgram; }
    GLShaderType type() const { return mType; }
    const std::string& vertexSource() const { return mVertex; }
    const std::string& fragmentSource() const { return mFragment; }

    // -1 when there is no program or GL has no such name; found locations are cached.
    int getUniformLocation(const std::string& name);
    int getAttributeLocation(const std::string& name);

    // Uniform setters: nothing happens without a program (they never build) or for an unknown name.
    void setUniform1i(const std::string& name, int x);
    void setUniform2i(const std::string& name, int x, int y);
    void setUniform3i(const std::string& name, int x, int y, int z);
    void setUniform4i(const std::string& name, int x, int y, int z, int w);
    void setUniform1f(const std::string& name, float x);
    void setUniform2f(const std::string& name, float x, float y);
    void setUniform3f(const std::string& name, float x, float y, float z);
    void setUniform4f(const std::string& name, float x, float y, float z, float w);
    void setUniform2f(const std::string& name, const Vec2T<float>& v);
    void setUniform3f(const std::string& name, const Vec3T<float>& v);
    void setUniform4f(const std::string& name, const Vec4T<float>& v);
    void setUniform4f(const std::string& name, const ColorT<float>& c);
    void setUniform1iv(const std::string& name, const int* values, int count);
    void setUniform2iv(const std::string& name, const int* values, int count);
    void setUniform3iv(const std::string& name, const int* values, int count);
    void setUniform4iv(const std::string& name, const int* values, int count);
    void setUniform1fv(const std::string& name, const float* values, int count);
    void setUniform2fv(const std::string& name, const float* values, int count);
    void setUniform3fv(const std::string& name, const float* values, int count);
    void setUniform4fv(const std::string& name, const float* values, int count);
    void setUniformMatrix3f(const std::string& name, float* values, int count);
    // Each affine (a, b, tx, c, d, ty) becomes the matrix with rows (a, b, tx), (c, d, ty), (0, 0, 1).
    void setUniformMatrix3f(const std::string& name, AffineT<float>* affines, int count);
    void setUniformMatrix4f(const std::string& name, const Mat4T<float>& matrix);
    // Binds texture to target on unit and points the sampler at the unit; nothing at all without a program.
    void setUniformTexture(const std::string& name, int target, int texture, int unit);

    // Attribute setters: enable the array and point it at data (a byte offset with a bound array buffer).
    void setAttribute1fv(const std::string& name, const float* data, int stride);
    void setAttribute2fv(const std::string& name, const float* data, int stride);
    void setAttribute3fv(const std::string& name, const float* data, int stride);
    void setAttribute4fv(const std::string& name, const float* data, int stride);
    void setAttribute1fv(int location, const float* data, int stride);
    void setAttribute2fv(int location, const float* data, int stride);
    void setAttribute3fv(int location, const float* data, int stride);
    void setAttribute4fv(int location, const float* data, int stride);
    void setAttribute1iv(int location, const int* data, int stride);
    void disableVertexAttributeArray(const std::string& name);
    void disableVertexAttributeArray(int location);

    void print();
    void dumpShaderError(GLuint shader, const char* label);
    void dumpProgramError(GLuint program);

    // The complete vertex and fragment texts a build compiles on a context of that version code; false when
    // the version cannot take the shader's kind.
    static bool composeSources(int versionCode, GLShaderType type, const std::string& vertex,
        const std::string& fragment, std::string& vertexOut, std::string& fragmentOut);

private:
    GLuint compile(GLenum stage, const std::string& source, const char* label);
    void setAttribute(int location, int components, GLenum type, const void* data, int stride);

    GLShaderType mType;
    std::string mVertex;
    std::string mFragment;
    GLuint mProgram;
    std::map<std::string, int> mUniforms;
    std::map<std::string, int> mAttributes;
    bool mBuildFailed;
    // What the program was linked from, and the share group it lives in: it goes back to the program pool.
    std::string mPoolKey;
    QOpenGLContextGroup* mGroup = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
