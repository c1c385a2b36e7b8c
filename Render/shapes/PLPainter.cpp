#include "shapes/PLPainter.h"

#include <cmath>
#include <vector>

#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "shapes/PLBrush.h"
#include "shapes/PLBufferUpload.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPattern.h"
#include "shapes/PLShape.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::shared_ptr<GLShaderManager> shadersOf(const PLShape* shape)
{
    RenderLayer* layer = shape != nullptr ? shape->layer() : nullptr;
    return layer != nullptr ? layer->shaderManager() : nullptr;
}

int gradientTypeOf(const PLBrush& brush)
{
    if (brush.patternType() != PLPatternGradient) {
        return 1;
    }
    const PLGradientPattern* gradient = PLBrushGradient(brush);
    return gradient != nullptr ? gradient->gradientType() : 0;
}

void bindAgain(RenderLayer* layer)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer != nullptr ? layer->frameBufferManager() : nullptr;
    if (framebuffers) {
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    }
}

void enableAttachment(RenderLayer* layer, unsigned char index, bool on)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer != nullptr ? layer->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (destination) {
        destination->setColorAttachmentEnable(index, on);
    }
}

} // namespace

PLPainter::PLPainter(PLShape* shape)
    : mShape(shape)
{
    buildShader(PLPatternSolid, 1, false);
    buildShader(PLPatternImage, 1, false);
    buildShader(PLPatternGradient, PLGradientLinear, false);
    buildShader(PLPatternGradient, PLGradientRadial, false);
}

PLPainter::~PLPainter()
{
    unprepare();
}

std::string PLPainter::ProgramName(int pattern, int gradient, bool depth)
{
    std::string name
        = "PLPainter_" + std::to_string(pattern) + "_" + std::to_string(pattern == PLPatternGradient ? gradient : 1);
    if (depth) {
        name += "_d";
    }
    return name;
}

bool PLPainter::buildShader(int pattern, int gradient, bool depth)
{
    std::shared_ptr<GLShaderManager> shaders = shadersOf(mShape);
    if (!shaders) {
        return false;
    }
    const std::shared_ptr<PLPatternShader> source = pattern == PLPatternGradient
        ? PLPatternShader::CreateShaderByGradient(gradient, depth)
        : PLPatternShader::CreateShaderByPattern(pattern, depth);
    if (!source) {
        JXLogError("PLPainter: no program for pattern %d gradient %d", pattern, gradient);
        return false;
    }
    GLShaderProperty property;
    property.type = depth ? GLShaderTypeES2AsGLSL3 : GLShaderTypeES2;
    property.vertex = source->getVertexString();
    property.fragment = source->getFragmentString();
    property.priority = GLShaderCachePriority2;
    property.attributes = {{"avertex", 0}, {"atcoord", 1}};
    shaders->addShader(ProgramName(pattern, gradient, depth), property);
    return true;
}

void PLPainter::submitShaderData(const PLBrush& brush)
{
    GLShader& shader = *mProgram;
    shader.setUniformMatrix4f("umvp", mTransform);
    AffineT<float> identity;
    shader.setUniformMatrix3f("local", &identity, 1);
    AffineT<float> paint;
    for (float& f : mFrag) {
        f = 0;
    }
    mFrag[2] = 1;
    mFrag[6] = mShape->opacity() / 100.0f;
    if (brush.patternType() == PLPatternImage) {
        const PLImagePattern* image = PLBrushImage(brush);
        const std::shared_ptr<GLTexture> texture = image != nullptr ? image->texture() : nullptr;
        if (texture) {
            shader.setUniform1f("flip_tex", texture->flipped ? -1.0f : 1.0f);
            shader.setUniformTexture("tex", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
            paint = image->transform().getInverse();
            mFrag[0] = static_cast<float>(texture->width);
            mFrag[1] = static_cast<float>(texture->height);
            mFrag[2] = static_cast<float>(image->edgeType);
        }
    } else if (brush.patternType() == PLPatternGradient) {
        const PLGradientPattern* gradient = PLBrushGradient(brush);
        if (gradient != nullptr) {
            std::vector<float> colors;
            for (const ColorT<float>& c : gradient->colors()) {
                colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
            }
            const int numColors = static_cast<int>(gradient->colors().size());
            const int numOpacities = static_cast<int>(gradient->opacities().size());
            shader.setUniform4fv("ucolors", colors.data(), numColors);
            shader.setUniform1fv(
                "ucolorStops", gradient->colorStops().data(), static_cast<int>(gradient->colorStops().size()));
            shader.setUniform1fv("uopacities", gradient->opacities().data(), numOpacities);
            shader.setUniform1fv(
                "uopacityStops", gradient->opacityStops().data(), static_cast<int>(gradient->opacityStops().size()));
            mFrag[7] = static_cast<float>(numColors);
            mFrag[8] = static_cast<float>(numOpacities);
            mFrag[6] *= brush.opacity() / 100.0f;
            switch (gradient->gradientType()) {
            case PLGradientRadial:
                mFrag[0] = gradient->focalPoint().x;
                mFrag[1] = gradient->focalPoint().y;
                mFrag[3] = gradient->startPoint().x;
                mFrag[4] = gradient->startPoint().y;
                mFrag[5] = static_cast<float>(gradient->radius());
                break;
            case PLGradientLinear:
                mFrag[0] = gradient->endPoint().x;
                mFrag[1] = gradient->endPoint().y;
                mFrag[3] = gradient->startPoint().x;
                mFrag[4] = gradient->startPoint().y;
                break;
            default:
                break;
            }
        }
    } else {
        ColorT<float> color(1, 1, 1, 1);
        if (brush.brushType() == PLBrushFill) {
            if (const auto* fill = dynamic_cast<const PLSolidFillBrush*>(&brush)) {
                color = fill->color();
            }
        } else if (const auto* stroke = dynamic_cast<const PLSolidStrokeBrush*>(&brush)) {
            color = stroke->color();
        }
        const float c[4] = {color.r, color.g, color.b, color.a};
        shader.setUniform4fv("ucolors", c, 1);
        mFrag[6] *= brush.opacity() / 100.0f;
    }
    shader.setUniformMatrix3f("paintMat", &paint, 1);
    shader.setUniform3fv("ufrag", mFrag, 3);
}

void PLPainter::prepareAntiArrayBuffer()
{
    OpenGLSuite* gl = Driver::GL();
    if (!mShape->antiAlias()) {
        if (mFringeBuffer != 0) {
            gl->glDeleteBuffers(1, &mFringeBuffer);
            mFringeBuffer = 0;
        }
        mFringeCapacity = 0;
        mFringeCount = 0;
        return;
    }
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    const std::vector<PLVertexAnti>& fringe = mesh.antiVertices();
    const int n = static_cast<int>(fringe.size());
    const int before = mUploads;
    mFringeCapacity
        = PLUploadBuffer(GL_ARRAY_BUFFER, mFringeBuffer, mFringeCapacity, fringe, mesh.changed(), &mUploads);
    if (mUploads != before || mesh.changed()) {
        mFringeCount = n;
    }
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
}

void PLPainter::prepareArrayBuffer()
{
    OpenGLSuite* gl = Driver::GL();
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    const int n = static_cast<int>(mesh.vertices().size());
    if (n > 0 && mVertexCapacity > 1000 && 2 * n < mVertexCapacity) {
        // Vertex and index storage shrink together.
        gl->glDeleteBuffers(1, &mVertexBuffer);
        gl->glDeleteBuffers(1, &mIndexBuffer);
        mVertexBuffer = 0;
        mIndexBuffer = 0;
        mVertexCapacity = 0;
        mIndexCapacity = 0;
    }
    const bool changed = mesh.changed();
    mVertexCapacity
        = PLUploadBuffer(GL_ARRAY_BUFFER, mVertexBuffer, mVertexCapacity, mesh.vertices(), changed, &mUploads);
    // The index storage follows the vertex storage, so it is not shrunk on its own.
    if (mIndexBuffer == 0) {
        gl->glGenBuffers(1, &mIndexBuffer);
        mIndexCapacity = 0;
    }
    const std::vector<uint32_t>& indices = mesh.indices();
    const int m = static_cast<int>(indices.size());
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    if (mIndexCapacity < m) {
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m) * 4, indices.data(), GL_DYNAMIC_DRAW);
        mIndexCapacity = m;
        ++mUploads;
    } else if (changed && m > 0) {
        gl->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m) * 4, indices.data());
        ++mUploads;
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
}

void PLPainter::draw()
{
    drawFill();
}

void PLPainter::drawFill()
{
    const std::shared_ptr<PLBrush>& brush = mShape->brush();
    RenderLayer* layer = mShape->layer();
    if (!brush || layer == nullptr) {
        return;
    }
    const int pattern = brush->patternType();
    const int gradient = gradientTypeOf(*brush);
    const std::string name = ProgramName(pattern, gradient, mDepth);
    if (!mProgram || name != mProgramName) {
        mProgramName = name;
        std::shared_ptr<GLShaderManager> shaders = layer->shaderManager();
        mProgram = shaders ? shaders->getShader(name) : nullptr;
        if (!mProgram && shaders && buildShader(pattern, gradient, mDepth)) {
            mProgram = shaders->getShader(name);
        }
    }
    PLMeshConstruct& mesh = *mShape->meshConstruct();
    if (!mProgram) {
        // An unknown pattern or gradient kind draws nothing.
        mesh.handleChanged();
        return;
    }
    if (mDepth && !mDepthProgram) {
        mDepthProgram = PLPatternShader::Create(PLPatternShaderRed, true);
    }
    if (!mProgram->useProgram()) {
        mesh.handleChanged();
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    std::shared_ptr<GLGlobalSettings> settings = layer->glGlobalSettings();
    submitShaderData(*brush);
    prepareAntiArrayBuffer();
    const bool is3D = layer->is3D();
    if (is3D) {
        if (mDepth) {
            enableAttachment(layer, 1, true);
            bindAgain(layer);
        } else {
            gl->glEnable(GL_POLYGON_OFFSET_FILL);
            gl->glPolygonOffset(1, 1);
        }
    }
    if (mFringeBuffer != 0 && settings) {
        settings->enableBlend();
        gl->glBlendEquation(GL_MAX);
        gl->glBlendFunc(GL_ONE, GL_ONE);
        mProgram->setUniform1f("strokeMult", 0.5f);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, mFringeCount);
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        settings->disableBlend();
    }
    if (is3D && !mDepth) {
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    mProgram->setUniform1f("strokeMult", -1.0f);
    prepareArrayBuffer();
    gl->glDisableVertexAttribArray(1);
    const bool subtract = mFringeBuffer != 0 && !mShape->allowedBlend() && settings;
    if (subtract) {
        settings->enableBlend();
        gl->glBlendEquation(GL_FUNC_SUBTRACT);
        gl->glBlendFunc(GL_ONE, GL_ONE);
        if (mDepth) {
            enableAttachment(layer, 1, false);
            bindAgain(layer);
        }
    }
    for (const PLDrawCommand& command : mesh.drawCommands()) {
        if (command.count > 0) {
            gl->glDrawElements(GL_TRIANGLES, command.count, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(command.first) * 4));
        }
    }
    if (subtract) {
        if (mDepth && mDepthProgram && mDepthProgram->useProgram()) {
            mDepthProgram->setUniformMatrix4f("umvp", mTransform);
            AffineT<float> identity;
            mDepthProgram->setUniformMatrix3f("local", &identity, 1);
            enableAttachment(layer, 0, false);
            enableAttachment(layer, 1, true);
            bindAgain(layer);
            gl->glBlendFunc(GL_ONE, GL_ZERO);
            for (const PLDrawCommand& command : mesh.drawCommands()) {
                if (command.count > 0) {
                    gl->glDrawElements(GL_TRIANGLES, command.count, GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(command.first) * 4));
                }
            }
            enableAttachment(layer, 0, true);
            enableAttachment(layer, 1, false);
            bindAgain(layer);
        }
        // Leave the equation and factors as the shared blend switch sets them.
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        settings->disableBlend();
    }
    mesh.handleChanged();
    mProgram->unuseProgram();
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void PLPainter::unprepare()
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
    mFringeCount = 0;
    mProgramName.clear();
    mProgram.reset();
    mDepthProgram.reset();
}

} // namespace Core
} // namespace NQVideoEngine
