/*
 * Draws one vector shape with OpenGL, using a program chosen by the brush's pattern, its gradient
 * kind, whether depth is wanted and whether a ramp texture is used. A draw finds or builds that
 * program, fills its uniforms from the brush, binds the fringe data and then either blends fringe
 * and interior directly or goes through a parity mask. The transform and the depth switch have to
 * be set before the draw, since both feed the program choice or the uniforms. The program, mesh
 * buffers, fringe count and ramp texture are kept between draws and given back together by
 * unprepare(). The helpers at the top reach the layer's shader manager and framebuffers, and do
 * nothing when there is no framebuffer manager.
 */
#include "shapes/PLPainter.h"

#include <cmath>
#include <vector>

#include "core/corelog.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "shapes/PLBrush.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPattern.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::shared_ptr<GLShaderManager> shadersOf(const PLShape* shape)
{
    // A null shape is looked up as a null layer instead of being dereferenced.
    RenderLayer* layer = shape != nullptr ? shape->layer() : nullptr;
    return PassDrawing::shaderManager(layer);
}

// The result goes into the program name. Brushes that are not gradients all give 1, the same
// filler ProgramName() uses, and a gradient brush without a gradient pattern gives 0.
int gradientTypeOf(const PLBrush& brush)
{
    if (brush.patternType() != PLPatternGradient) {
        return 1;
    }
    const PLGradientPattern* gradient = PLBrushGradient(brush);
    return gradient != nullptr ? gradient->gradientType() : 0;
}

// The answer is part of the program name, so a gradient that starts or stops using a ramp switches
// to another program on its next draw.
bool usesRamp(const PLBrush& brush)
{
    const PLGradientPattern* gradient = brush.patternType() == PLPatternGradient ? PLBrushGradient(brush) : nullptr;
    return gradient != nullptr && gradient->usesRamp();
}

// Each change of the colour attachments below is followed by this call, so that the bound target
// is set up with the new selection before the next draw.
void bindAgain(RenderLayer* layer)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(layer);
    if (framebuffers) {
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    }
}

// Only the destination's own setting changes here; callers follow with bindAgain(). Without a
// current destination the call has no effect.
void enableAttachment(RenderLayer* layer, unsigned char index, bool on)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(layer);
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (destination) {
        destination->setColorAttachmentEnable(index, on);
    }
}

} // namespace

PLPainter::PLPainter(PLShape* shape)
    : mShape(shape)
{
    // The programs without depth and ramp are registered up front. The other variants are built by
    // drawFill() when a brush first asks for them, which also covers a failed registration here,
    // as the results are not looked at.
    buildShader(PLPatternSolid, 1, false);
    buildShader(PLPatternImage, 1, false);
    buildShader(PLPatternGradient, PLGradientLinear, false);
    buildShader(PLPatternGradient, PLGradientRadial, false);
}

PLPainter::~PLPainter()
{
    unprepare();
}

std::string PLPainter::ProgramName(int pattern, int gradient, bool depth, bool ramp)
{
    // For a pattern that is not a gradient the second number is fixed at 1 and the ramp flag is
    // ignored, so callers may pass anything there and still reach the same shared program.
    std::string name
        = "PLPainter_" + std::to_string(pattern) + "_" + std::to_string(pattern == PLPatternGradient ? gradient : 1);
    if (pattern == PLPatternGradient && ramp) {
        name += "_r";
    }
    if (depth) {
        name += "_d";
    }
    return name;
}

bool PLPainter::buildShader(int pattern, int gradient, bool depth, bool ramp)
{
    std::shared_ptr<GLShaderManager> shaders = shadersOf(mShape);
    if (!shaders) {
        return false;
    }
    // The ramp flag matters only for gradients. Either factory can return null for a kind it does
    // not know, and then nothing is registered under the name.
    const std::shared_ptr<PLPatternShader> source = pattern == PLPatternGradient
        ? PLPatternShader::CreateShaderByGradient(gradient, depth, ramp)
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
    // Every program registered here has positions in slot 0 and texture coordinates in slot 1.
    // drawParity() relies on it: it changes from the mask program to the brush program without
    // binding the mesh again.
    property.attributes = {{"avertex", 0}, {"atcoord", 1}};
    shaders->addShader(ProgramName(pattern, gradient, depth, ramp), property);
    return true;
}

// mProgram must be set and in use when this is called. The nine floats of mFrag change meaning
// with the pattern: 0 and 1 hold the texture size, the focal point or the end point, 2 the image
// edge type, 3 and 4 the start point, 5 the radius, 6 the opacity, 7 and 8 the colour and opacity
// counts.
void PLPainter::submitShaderData(const PLBrush& brush)
{
    GLShader& shader = *mProgram;
    shader.setUniformMatrix4f("umvp", mTransform);
    AffineT<float> identity;
    shader.setUniformMatrix3f("local", &identity, 1);
    AffineT<float> paint;
    // Slots that the current pattern does not write must not keep values from the brush drawn
    // before.
    for (float& f : mFrag) {
        f = 0;
    }
    mFrag[2] = 1;
    // Opacities are percentages. The gradient and solid branches multiply the brush's own opacity
    // in: a shape at 50 with a brush at 40 gives 0.5 * 0.4 = 0.2.
    mFrag[6] = mShape->opacity() / 100.0f;
    if (brush.patternType() == PLPatternImage) {
        const PLImagePattern* image = PLBrushImage(brush);
        const std::shared_ptr<GLTexture> texture = image != nullptr ? image->texture() : nullptr;
        if (texture) {
            shader.setUniform1f("flip_tex", texture->flipped ? -1.0f : 1.0f);
            shader.setUniformTexture("tex", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
            // The transform places the image in the shape, while the shader needs the way back
            // from a position to the image, hence the inverse. Without a texture the paint matrix
            // stays the identity.
            paint = image->transform().getInverse();
            mFrag[0] = static_cast<float>(texture->width);
            mFrag[1] = static_cast<float>(texture->height);
            mFrag[2] = static_cast<float>(image->edgeType);
        }
    } else if (brush.patternType() == PLPatternGradient) {
        const PLGradientPattern* gradient = PLBrushGradient(brush);
        if (gradient != nullptr) {
            if (gradient->usesRamp()) {
                uploadRamp(gradient->ramp());
                // The ramp can share texture unit 0 with the image pattern, because a brush has
                // only one of the two.
                shader.setUniformTexture("ramp", GL_TEXTURE_2D, static_cast<int>(mRamp.id), 0);
            } else {
                std::vector<float> colors;
                for (const ColorT<float>& c : gradient->colors()) {
                    // Colours are flattened to r, g, b, a in a row. The count given to
                    // setUniform4fv is in colours, not floats: two colours are eight floats and a
                    // count of 2.
                    colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
                }
                const int numColors = static_cast<int>(gradient->colors().size());
                const int numOpacities = static_cast<int>(gradient->opacities().size());
                shader.setUniform4fv("ucolors", colors.data(), numColors);
                shader.setUniform1fv(
                    "ucolorStops", gradient->colorStops().data(), static_cast<int>(gradient->colorStops().size()));
                shader.setUniform1fv("uopacities", gradient->opacities().data(), numOpacities);
                shader.setUniform1fv("uopacityStops", gradient->opacityStops().data(),
                    static_cast<int>(gradient->opacityStops().size()));
                mFrag[7] = static_cast<float>(numColors);
                mFrag[8] = static_cast<float>(numOpacities);
            }
            mFrag[6] *= brush.opacity() / 100.0f;
            // The start point goes to slots 3 and 4 for both kinds. Slots 0 and 1 take the focal
            // point of a radial gradient but the end point of a linear one, and only the radial
            // kind has a radius.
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
        // White stays in use when the brush is not of the solid class that its type suggests, as
        // the casts below then give null.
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
    // Three vectors of three floats cover all nine entries of mFrag.
    shader.setUniform3fv("ufrag", mFrag, 3);
}

void PLPainter::prepareAntiArrayBuffer()
{
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    const std::vector<PLVertexAnti>& fringe = mesh.antiVertices();
    // Comparing this count after the bind shows whether data was sent even though the mesh was not
    // marked changed.
    const int uploads = mBuffers.uploadCount();
    mBuffers.bindFringe(fringe.data(), static_cast<int>(fringe.size()), mShape->antiAlias(), mesh.changed());
    if (!mShape->antiAlias()) {
        mFringeCount = 0;
    } else if (mesh.changed() || mBuffers.uploadCount() != uploads) {
        // The mesh drops its lists once drawn: the count of the last upload is what the buffer holds.
        mFringeCount = static_cast<int>(fringe.size());
    }
}

void PLPainter::prepareArrayBuffer()
{
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    // The interior does not read the fringe coordinates.
    mBuffers.bindInterior(mesh.vertices().data(), static_cast<int>(mesh.vertices().size()), mesh.indices().data(),
        static_cast<int>(mesh.indices().size()), mesh.changed(), false);
}

void PLPainter::draw()
{
    drawFill();
}

void PLPainter::drawFill()
{
    // Without a brush or layer the mesh keeps its changed mark, so its data is still uploaded by a
    // later draw.
    const std::shared_ptr<PLBrush>& brush = mShape->brush();
    RenderLayer* layer = mShape->layer();
    if (!brush || layer == nullptr) {
        return;
    }
    const int pattern = brush->patternType();
    const int gradient = gradientTypeOf(*brush);
    const bool ramp = usesRamp(*brush);
    const std::string name = ProgramName(pattern, gradient, mDepth, ramp);
    // The program is looked up only when the name differs from the last one or the last lookup
    // failed. A missing program is thus tried again at each draw.
    if (!mProgram || name != mProgramName) {
        mProgramName = name;
        std::shared_ptr<GLShaderManager> shaders = PassDrawing::shaderManager(layer);
        mProgram = shaders ? shaders->getShader(name) : nullptr;
        if (!mProgram && shaders && buildShader(pattern, gradient, mDepth, ramp)) {
            mProgram = shaders->getShader(name);
        }
    }
    PLMeshConstruct& mesh = *mShape->meshConstruct();
    const PLGradientPattern* gradientPattern = pattern == PLPatternGradient ? PLBrushGradient(*brush) : nullptr;
    // Nothing drawn leaves the mesh marked changed, so that the frame which can draw it uploads it.
    if (gradientPattern != nullptr && gradientPattern->colors().empty()) {
        // A colour value that is not a gradient leaves no colours to draw with.
        return;
    }
    if (!mProgram) {
        // An unknown pattern or gradient kind draws nothing.
        return;
    }
    // This program writes only depth and does not depend on the brush, so it is created once and
    // kept until unprepare().
    if (mDepth && !mDepthProgram) {
        mDepthProgram = PLPatternShader::Create(PLPatternShaderRed, true);
    }
    // GL sets uniforms on the program in use, so this has to come before submitShaderData().
    if (!mProgram->useProgram()) {
        return;
    }
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    submitShaderData(*brush);
    prepareAntiArrayBuffer();
    const bool is3D = PassDrawing::is3D(layer);
    if (is3D) {
        if (mDepth) {
            enableAttachment(layer, 1, true);
            bindAgain(layer);
        } else {
            // The offset is meant for the fringe of the direct path. Both branches below turn it
            // off again before they draw the interior, so it does not reach later shapes.
            GLSetFillDepthOffset(true);
        }
    }
    // The parity mask is made in the shape's own cleared target; a shape blended over other pictures is not.
    if (mesh.parity() && settings && !mShape->allowedBlend()) {
        if (is3D && !mDepth) {
            GLSetFillDepthOffset(false);
        }
        // The transfer mode of the two paths differs: the parity path sets its own blend factors,
        // so it must not start from the fringe blending of the other branch.
        drawParity(*brush, *settings, is3D);
    } else {
        if (mBuffers.hasFringe() && settings) {
            // strokeMult is 0.5 for fringe draws and -1 for interior and cover draws, whose
            // vertices carry no fringe coordinates of use.
            mProgram->setUniform1f("strokeMult", 0.5f);
            mBuffers.drawFringe(*settings, mFringeCount);
            mBuffers.endInterior(*settings);
        }
        if (is3D && !mDepth) {
            GLSetFillDepthOffset(false);
        }
        mProgram->setUniform1f("strokeMult", -1.0f);
        prepareArrayBuffer();
        // Overlapping interior triangles would subtract the fringe twice: they are drawn over it instead.
        const bool subtract = mBuffers.hasFringe() && !mShape->allowedBlend() && !mesh.overlapping() && settings;
        if (subtract) {
            settings->enableBlend();
            mBuffers.beginInterior();
            if (mDepth) {
                // The second attachment holds depth, which the subtracting blend would spoil. It
                // is shut out here and written afterwards by drawDepthAttachment() with plain
                // replacement.
                enableAttachment(layer, 1, false);
                bindAgain(layer);
            }
        }
        for (const PLDrawCommand& command : mesh.drawCommands()) {
            mBuffers.drawTriangles(command.first, command.count);
        }
        if (subtract) {
            drawDepthAttachment(mesh.drawCommands().size());
            mBuffers.endInterior(*settings);
        }
    }
    mesh.handleChanged();
    mProgram->unuseProgram();
    CoverageMeshBuffers::unbind(false);
}

// Uses the interior buffers that the caller has left bound. It returns with the first colour
// attachment on, the second off and the blend factors at Replace, so callers set their blending
// again afterwards.
void PLPainter::drawDepthAttachment(size_t commands)
{
    RenderLayer* layer = mShape->layer();
    if (!mDepth || !mDepthProgram || !mDepthProgram->useProgram()) {
        return;
    }
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    mDepthProgram->setUniformMatrix4f("umvp", mTransform);
    AffineT<float> identity;
    mDepthProgram->setUniformMatrix3f("local", &identity, 1);
    enableAttachment(layer, 0, false);
    enableAttachment(layer, 1, true);
    bindAgain(layer);
    GLSetBlendFactors(GLBlendFactors::Replace);
    // The parity path passes 1 here to draw the interior without the cover rectangle that follows
    // it in the list.
    for (size_t i = 0; i < commands && i < mesh.drawCommands().size(); ++i) {
        mBuffers.drawTriangles(mesh.drawCommands()[i].first, mesh.drawCommands()[i].count);
    }
    enableAttachment(layer, 0, true);
    enableAttachment(layer, 1, false);
    bindAgain(layer);
}

// Expects the fringe to be bound already by prepareAntiArrayBuffer(). Command 0 is the interior of
// all groups and command 1 the cover over the mesh's bounds; with fewer than two there is nothing
// to paint through.
void PLPainter::drawParity(const PLBrush& brush, GLGlobalSettings& settings, bool is3D)
{
    RenderLayer* layer = mShape->layer();
    const PLMeshConstruct& mesh = *mShape->meshConstruct();
    if (mesh.drawCommands().size() < 2) {
        return;
    }
    const PLDrawCommand interior = mesh.drawCommands()[0];
    const PLDrawCommand cover = mesh.drawCommands()[1];
    const std::string maskName = ProgramName(PLPatternSolid, 1, false);
    std::shared_ptr<GLShaderManager> shaders = PassDrawing::shaderManager(layer);
    std::shared_ptr<GLShader> mask = shaders ? shaders->getShader(maskName) : nullptr;
    if (!mask && shaders && buildShader(PLPatternSolid, 1, false)) {
        mask = shaders->getShader(maskName);
    }
    // All early returns stand before the first change to depth writes, attachments or blending, so
    // leaving here needs no restoring.
    if (!mask || !mask->useProgram()) {
        return;
    }
    // The mask leaves the depth as it was: fragments of the same plane would fail against each other.
    const bool depthWrites = GLDepthWrites();
    GLSetDepthWrites(false);
    if (mDepth) {
        enableAttachment(layer, 1, false);
        bindAgain(layer);
    }
    // White coverage, every channel alike, toggled: d' = s (1 - d) + d (1 - s), exclusive-or on 0 and 1, which
    // keeps each fringe's ramp on its own and does not depend on the order of the draws.
    mask->setUniformMatrix4f("umvp", mTransform);
    AffineT<float> identity;
    mask->setUniformMatrix3f("local", &identity, 1);
    const float white[4] = {1, 1, 1, 1};
    mask->setUniform4fv("ucolors", white, 1);
    // Same layout as mFrag, with full opacity in slot 6. A local array keeps the brush's values in
    // mFrag intact.
    const float frag[9] = {0, 0, 1, 0, 0, 0, 1, 0, 0};
    mask->setUniform3fv("ufrag", frag, 3);
    settings.enableBlend();
    // Two nested groups show the effect: the outer one takes a pixel from 0 to 1, the inner one
    // from 1 back to 0, which makes a hole. An inner fringe of 0.25 over 1 leaves 0.25 * 0 + 1 *
    // 0.75 = 0.75.
    GLSetBlendFactors(GLBlendFactors::Toggle);
    if (mBuffers.hasFringe()) {
        mask->setUniform1f("strokeMult", 0.5f);
        mBuffers.drawStrip(mFringeCount);
    }
    mask->setUniform1f("strokeMult", -1.0f);
    prepareArrayBuffer();
    mBuffers.drawTriangles(interior.first, interior.count);
    // The brush through the mask: d' = s * mask.
    if (mProgram->useProgram()) {
        // The uniforms are sent a second time because a solid brush without depth uses the very
        // program of the mask, whose white colour and full opacity have just replaced the brush's
        // values.
        submitShaderData(brush);
        mProgram->setUniform1f("strokeMult", -1.0f);
        GLSetBlendFactors(GLBlendFactors::MaskedByTarget);
        mBuffers.drawTriangles(cover.first, cover.count);
    }
    GLSetBlendFactors(GLBlendFactors::Over);
    GLSetDepthWrites(depthWrites);
    // Colour is finished at this point, so the interior is drawn again for depth alone, and only
    // if depth writes were on when the method began.
    if (is3D && depthWrites) {
        // The depth of every group's interior, without colour.
        GLSetColorWrites(false);
        mBuffers.drawTriangles(interior.first, interior.count);
        GLSetColorWrites(true);
    }
    drawDepthAttachment(1);
    // Needed again because drawDepthAttachment() leaves the factors at Replace when it draws.
    GLSetBlendFactors(GLBlendFactors::Over);
    settings.disableBlend();
}

void PLPainter::uploadRamp(const std::vector<float>& ramp)
{
    // The whole ramp is compared by value, so an animated gradient uploads only on frames where
    // its colours really differ.
    if (mRamp.id != 0 && ramp == mUploadedRamp) {
        return;
    }
    DeleteTexture(mRamp);
    // The copy is both the record for the next comparison and the writable memory that the texture
    // call below asks for.
    mUploadedRamp = ramp;
    mRamp = CreateTextureFloat32(PLGradientPattern::kRampTexels, 1, true,
        reinterpret_cast<unsigned char*>(mUploadedRamp.data()));
}

// Frees GL objects, so the GL context has to be current, also when the destructor calls it. The
// object stays usable: with the name and program gone, the next draw looks the program up again
// and uploads a needed ramp anew.
void PLPainter::unprepare()
{
    DeleteTexture(mRamp);
    // An id of 0 makes uploadRamp() create the texture again even for an equal ramp.
    mRamp = GLTexture();
    mUploadedRamp.clear();
    mBuffers.release();
    mFringeCount = 0;
    mProgramName.clear();
    mProgram.reset();
    mDepthProgram.reset();
}

} // namespace Core
} // namespace NQVideoEngine
