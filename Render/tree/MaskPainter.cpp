/*
 * Draws the mesh of a mask group into the current framebuffer destination, either as plain alpha
 * or as a source texture scaled by the mask's coverage. draw() picks the program by whether there
 * is a source, sets the uniforms, then draws the anti-alias fringe followed by the interior, or
 * goes through drawLevels() when the mesh is graded. The mesh's changed state decides whether the
 * buffers are filled again, so it may be marked handled only after both the fringe and the
 * interior have been bound.
 */
#include "tree/MaskPainter.h"

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MaskPainter::kNoSourceProgram = "MaskPainter_no_source";
const char* const MaskPainter::kSourceProgram = "MaskPainter_source";

namespace {

// With anti at 1 each vertex gets the fixed coordinate (0.5, 1.0), which coverage() turns into
// exactly 1, so the interior is solid; at 0 the fringe's own coordinates are used. The last line
// moves the origin: p = (0, 0) lands on (-1, 1), the top left corner, with y running down.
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

// Coverage peaks at the strip's centre line, x = 0.5, and falls to 0 at x = 0 and x = 1. With
// strokeMult 0.5 the centre gives 0.5 and x = 0.25 gives 0.25, which smoothstep turns into about
// 0.16.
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
                             "    gl_FragColor = vec4(0.0, 0.0, 0.0, coverage() * alpha);\n"
                             "}\n";

// The source is sampled by window position, not by mesh coordinates, so it lines up with the
// viewport. A flip of 1 leaves c.y alone, while -1 turns it into 1 - c.y, so 0.2 reads at 0.8. All
// four channels are scaled together, as premultiplied colour needs.
const char kSourceMain[] = "uniform vec2 viewPort;\n"
                           "uniform sampler2D jx1_texture;\n"
                           "uniform float flip;\n"
                           "void main()\n"
                           "{\n"
                           "    vec2 c = gl_FragCoord.xy / viewPort;\n"
                           "    c.y = c.y * sign(flip) + step(flip, 0.0);\n"
                           "    gl_FragColor = texture2D(jx1_texture, c) * (coverage() * alpha);\n"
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

// Does nothing when the owner, its layer or the shader manager is absent; draw() calls it again
// before it looks a program up.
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
    // The coverage part goes first because it declares the varying, the uniforms and the function
    // that main() uses.
    property.fragment = std::string(kCoverage) + kNoSourceMain;
    shaders->addShader(kNoSourceProgram, property);
    property.fragment = std::string(kCoverage) + kSourceMain;
    shaders->addShader(kSourceProgram, property);
}

void MaskPainter::prepareArrayBuffer()
{
    const MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    mBuffers.bindInterior(mesh.vertices().data(), static_cast<int>(mesh.vertices().size()), mesh.indices().data(),
        static_cast<int>(mesh.indices().size()), mesh.stateChanged());
}

void MaskPainter::prepareAntiArrayBuffer()
{
    const MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    mBuffers.bindFringe(mesh.fringeVertices().data(), static_cast<int>(mesh.fringeVertices().size()), mesh.antiAlias(),
        mesh.stateChanged());
}

// Returns true on each path, including those where nothing is drawn, so the result does not tell
// whether the mask appeared.
bool MaskPainter::draw(const std::shared_ptr<GLTexture>& source)
{
    RenderLayer* layer = mOwner->parent();
    std::shared_ptr<GLFrameBufferManager> framebuffers = layer != nullptr ? layer->frameBufferManager() : nullptr;
    std::shared_ptr<GLGlobalSettings> settings = layer != nullptr ? layer->glGlobalSettings() : nullptr;
    if (!framebuffers || !settings) {
        return true;
    }
    // Done before the test for an empty mesh, so the destination is selected with a transparent
    // colour even when the mask covers nothing.
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    if (mesh.vertices().empty()) {
        return true;
    }

    const std::string wanted = source ? kSourceProgram : kNoSourceProgram;
    // The program is looked up again only when a source appears or goes away, or when the last
    // lookup found none; the name is stored even then, so the null test is what causes the retry.
    if (!mShader || mShaderName != wanted) {
        // The layer may have had no shader manager when the painter was made.
        registerPrograms();
        // The layer cannot be null here: without one there would be no framebuffer manager and
        // draw() would have returned.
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

    if (mesh.levels().empty()) {
        shader.setUniform1f("alpha", 1.0f);
        prepareAntiArrayBuffer();
        if (mBuffers.hasFringe()) {
            shader.setUniform1f("anti", 0.0f);
            // Half strength makes the strip reach 0.5 on its centre line and fade to 0 on both
            // sides.
            shader.setUniform1f("strokeMult", 0.5f);
            mBuffers.drawFringe(*settings, static_cast<int>(mesh.fringeVertices().size()));
        }
        shader.setUniform1f("anti", 1.0f);
        shader.setUniform1f("strokeMult", 1.0f);
        prepareArrayBuffer();
        mBuffers.beginInterior();
        for (const PLDrawCommand& command : mesh.drawCommands()) {
            mBuffers.drawTriangles(command.first, command.count);
        }
        mBuffers.endInterior(*settings);
    } else {
        drawLevels(*settings);
    }

    // Comes after both buffers are bound, since each bind reads stateChanged() to decide whether
    // its data is new.
    mesh.handleChanged();
    shader.unuseProgram();
    CoverageMeshBuffers::unbind(static_cast<bool>(source));
    return true;
}

// Levels must come in rising alpha. With levels of 0.25 and 0.75, a point in both is first drawn
// at 0.25 and then raised to 0.75, not to their sum.
void MaskPainter::drawLevels(GLGlobalSettings& settings)
{
    // The lowest level is drawn as a single coverage is; each higher one lies inside it and raises what is there
    // to its own alpha (its fringe adds only the outer half of its edge ramp).
    const MaskMeshConstructor& mesh = *mOwner->meshConstructor();
    GLShader& shader = *mShader;
    bool first = true;
    for (const MaskMeshConstructor::Level& level : mesh.levels()) {
        // The buffers hold every level: uploaded with the first.
        const bool changed = first && mesh.stateChanged();
        shader.setUniform1f("alpha", level.alpha);
        // Fringe and interior are bound again for each level because the two take turns; only the
        // vertex and index ranges differ between levels.
        mBuffers.bindFringe(mesh.fringeVertices().data(), static_cast<int>(mesh.fringeVertices().size()),
            mesh.antiAlias(), changed);
        if (mBuffers.hasFringe() && level.fringeCount > 0) {
            shader.setUniform1f("anti", 0.0f);
            shader.setUniform1f("strokeMult", 0.5f);
            mBuffers.drawFringe(settings, level.fringeCount, level.fringeFirst);
        }
        shader.setUniform1f("anti", 1.0f);
        shader.setUniform1f("strokeMult", 1.0f);
        mBuffers.bindInterior(mesh.vertices().data(), static_cast<int>(mesh.vertices().size()), mesh.indices().data(),
            static_cast<int>(mesh.indices().size()), changed);
        // Only the first level starts the interior afresh; the later ones build on what the levels
        // below have drawn.
        if (first) {
            mBuffers.beginInterior();
        } else {
            mBuffers.raiseInterior(settings);
        }
        mBuffers.drawTriangles(level.indexFirst, level.indexCount);
        first = false;
    }
    mBuffers.endInterior(settings, true);
}

// The painter stays usable afterwards: mShaderName keeps its value, but the null mShader makes the
// next draw() fetch the program again.
void MaskPainter::unprepare()
{
    mBuffers.release();
    mShader.reset();
}

} // namespace Core
} // namespace NQVideoEngine
