#include "tree/MaskPainter.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "shapes/PLBufferUpload.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MaskPainter::kNoSourceProgram = "MaskPainter_no_source";
const char* const MaskPainter::kSourceProgram = "MaskPainter_source";

namespace {

const char kVertexShader[] = "attribute vec2 atPos;\n"
                             "attribute vec2 atCoord;\n"
                             "uniform mat4 umvp;\n"
                             "uniform lowp float anti;\n"
                             "varying vec2 vtCoord;\n"
                             "void main()\n"
                             "{\n"
                             "    vtCoord = anti < 0.5 ? atCoord : vec2(0.5, 1.0);\n"
                             "    vec4 p = umvp * vec4(atPos, 0.0, 1.0);\n"
                             "    gl_Position = vec4(p.x - 1.0, 1.0 - p.y, p.z, p.w);\n"
                             "}\n";

const char kCoverage[]
    = "varying vec2 vtCoord;\n"
      "uniform float strokeMult;\n"
      "uniform float alpha;\n"
      "uniform int type;\n"
      "float coverage()\n"
      "{\n"
      "    float m = min(1.0, (1.0 - abs(vtCoord.x * 2.0 - 1.0)) * strokeMult) * min(1.0, vtCoord.y);\n"
      "    return smoothstep(0.0, 1.0, m);\n"
      "}\n";

const char kNoSourceMain[] = "void main()\n"
                             "{\n"
                             "    gl_FragColor = vec4(0.0, 0.0, 0.0, coverage());\n"
                             "}\n";

const char kSourceMain[] = "uniform vec2 viewPort;\n"
                           "uniform sampler2D jx1_texture;\n"
                           "uniform float flip;\n"
                           "void main()\n"
                           "{\n"
                           "    vec2 c = gl_FragCoord.xy / viewPort;\n"
                           "    c.y = c.y * sign(flip) + step(flip, 0.0);\n"
                           "    gl_FragColor = texture2D(jx1_texture, c) * coverage();\n"
                           "}\n";

} // namespace

MaskPainter::MaskPainter(MaskGroup* owner)
    : mOwner(owner)
{
    registerPrograms();
}

MaskPainter::~MaskPainter()
{
    unprepare();
    mShaderName.clear();
}

void MaskPainter::registerPrograms()
{
    RenderLayer* layer = mOwner != nullptr ? mOwner->parent() : nullptr;
    std::shared_ptr<GLShaderManager> shaders = layer != nullptr ? layer->shaderManager() : nullptr;
    if (!shaders) {
        return;
    }
    GLShaderProperty property;
    property.type = GLShaderTypeES2;
    property.priority = GLShaderCachePriority2;
    property.attributes = {{"atPos", 0}, {"atCoord", 1}};
    property.vertex = kVertexShader;
    property.fragment = std::string(kCoverage) + kNoSourceMain;
    shaders->addShader(kNoSourceProgram, property);
    property.fragment = std::string(kCoverage) + kSourceMain;
    shaders->addShader(kSourceProgram, property);
}

void MaskPainter::prepareArrayBuffer()
{
    const MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    const bool changed = mesh.stateChanged();
    OpenGLSuite* gl = Driver::GL();
    const std::vector<PLVertex>& vertices = mesh.vertices();
    const std::vector<uint32_t>& indices = mesh.indices();
    const int n = static_cast<int>(vertices.size());
    if (n > 0 && mVertexCapacity > 1000 && 2 * n < mVertexCapacity) {
        // Vertex and index storage shrink together.
        gl->glDeleteBuffers(1, &mVertexBuffer);
        gl->glDeleteBuffers(1, &mIndexBuffer);
        mVertexBuffer = 0;
        mIndexBuffer = 0;
        mVertexCapacity = 0;
        mIndexCapacity = 0;
    }
    mVertexCapacity = PLUploadBuffer(GL_ARRAY_BUFFER, mVertexBuffer, mVertexCapacity, vertices, changed);
    mIndexCapacity = PLUploadBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer, mIndexCapacity, indices, changed);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
}

void MaskPainter::prepareAntiArrayBuffer()
{
    const MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    OpenGLSuite* gl = Driver::GL();
    if (!mesh.antiAlias()) {
        if (mFringeBuffer != 0) {
            gl->glDeleteBuffers(1, &mFringeBuffer);
            mFringeBuffer = 0;
        }
        mFringeCapacity = 0;
        return;
    }
    mFringeCapacity
        = PLUploadBuffer(GL_ARRAY_BUFFER, mFringeBuffer, mFringeCapacity, mesh.fringeVertices(), mesh.stateChanged());
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
}

bool MaskPainter::draw(const std::shared_ptr<GLTexture>& source)
{
    RenderLayer* layer = mOwner->parent();
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer != nullptr ? layer->frameBufferManager() : nullptr;
    std::shared_ptr<GLGlobalSettings> settings = layer != nullptr ? layer->glGlobalSettings() : nullptr;
    if (!framebuffers || !settings) {
        return true;
    }
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    if (mesh.vertices().empty()) {
        return true;
    }

    const std::string wanted = source ? kSourceProgram : kNoSourceProgram;
    if (!mShader || mShaderName != wanted) {
        // The layer may have had no shader manager when the painter was made.
        registerPrograms();
        std::shared_ptr<GLShaderManager> shaders = layer->shaderManager();
        mShader = shaders ? shaders->getShader(wanted) : nullptr;
        mShaderName = wanted;
    }
    if (!mShader || !mShader->useProgram()) {
        mesh.handleChanged();
        return true;
    }
    GLShader& shader = *mShader;
    const Vec2i size = mOwner->contentSize(true);
    shader.setUniformMatrix4f("umvp", mOwner->modelViewProjection());
    shader.setUniform2f("viewPort", static_cast<float>(size.x), static_cast<float>(size.y));
    if (source) {
        shader.setUniformTexture("jx1_texture", GL_TEXTURE_2D, static_cast<int>(source->id), 0);
        shader.setUniform1f("flip", PassDrawing::flipValue(*source));
    }

    OpenGLSuite* gl = Driver::GL();
    prepareAntiArrayBuffer();
    if (mFringeBuffer != 0) {
        settings->enableBlend();
        gl->glBlendEquation(GL_MAX);
        gl->glBlendFunc(GL_ONE, GL_ONE);
        shader.setUniform1f("anti", 0.0f);
        shader.setUniform1f("strokeMult", 0.5f);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mesh.fringeVertices().size()));
    }
    shader.setUniform1f("anti", 1.0f);
    shader.setUniform1f("strokeMult", 1.0f);
    prepareArrayBuffer();
    if (mFringeBuffer != 0) {
        gl->glBlendEquation(GL_FUNC_SUBTRACT);
        gl->glBlendFunc(GL_ONE, GL_ONE);
    }
    for (const PLDrawCommand& command : mesh.drawCommands()) {
        if (command.count > 0) {
            gl->glDrawElements(GL_TRIANGLES, command.count, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(command.first) * 4));
        }
    }
    if (mFringeBuffer != 0) {
        // Leave the equation and factors as the shared blend switch sets them.
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        settings->disableBlend();
    }

    mesh.handleChanged();
    shader.unuseProgram();
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (source) {
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    return true;
}

void MaskPainter::unprepare()
{
    OpenGLSuite* gl = Driver::GL();
    for (GLuint* buffer : {&mFringeBuffer, &mVertexBuffer, &mIndexBuffer}) {
        if (*buffer != 0) {
            gl->glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    mVertexCapacity = 0;
    mIndexCapacity = 0;
    mFringeCapacity = 0;
    mShader.reset();
}

} // namespace Core
} // namespace NQVideoEngine
