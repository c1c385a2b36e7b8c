#include "gl/shape/ShapePainter.h"

#include <algorithm>

#include "core/Mat4T.h"
#include "gl/Driver.h"
#include "gl/GLTexture.h"
#include "gl/shape/Brush.h"
#include "gl/shape/BrushShader.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeFillCache.h"
#include "gl/shape/ShapeStrokeCache.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr GLsizei kStride = static_cast<GLsizei>(sizeof(ShapeBufferVertex));

void pointAttributes()
{
    OpenGLSuite* gl = Driver::GL();
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(0));
    gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
}

void disableAttributes()
{
    OpenGLSuite* gl = Driver::GL();
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
}

} // namespace

ShapePainter::ShapePainter(Brush* brush, DrawableShape* shape, bool fill)
    : RenderPass(shape->parent(), "JX_SHAPE_PAINTER", 0, 0)
    , mShape(shape)
    , mPaths(nullptr)
    , mCoverOffset(0)
    , mCoverCount(0)
    , mRange(nullptr)
    , mMode(fill ? ModeFill : ModeStroke)
    , mEmpty(true)
    , mCollapsed(false)
    , mFill(fill)
    , mAntiAlias(shape->isAntiAlias())
    , mStrokeMult(1.0f)
    , mBrush(brush)
    , mBrushShader(BrushShader::create(BrushShader::getBrushShaderFeatures(brush, mAntiAlias)))
    , mStencilShader(BrushShader::create(BrushShader::FeatureStencil))
    , mFragmentParameters{}
    , mQuadBuffer(0)
{
    updateData(fill);
}

ShapePainter::~ShapePainter()
{
    delete mBrushShader;
    delete mStencilShader;
    if (mQuadBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mQuadBuffer);
    }
}

void ShapePainter::updateData(bool fill)
{
    mFill = fill;
    mCollapsed = false;
    ShapeCache* cache = fill ? static_cast<ShapeCache*>(mShape->getFillCache()) : mShape->getStrokeCache();
    mStrokeMult = fill ? 1.0f : (cache->getStrokeWidth() * 0.5f + cache->getFringeWidth()) / mShape->getInverseScale();
    mPaths = &cache->getCachedPaths();
    if (mPaths->empty()) {
        mEmpty = true;
        mRange = nullptr;
        return;
    }
    mEmpty = false;
    mRange = cache->getRange();
    long long total = 0;
    for (const PathCache& path : *mPaths) {
        total += path.fillCount + path.strokeCount;
    }
    if (!fill) {
        mMode = ModeStroke;
        mEmpty = total == 0;
        return;
    }
    mMode = mPaths->size() == 1 && mPaths->front().convex ? ModeConvexFill : ModeFill;
    if (mMode == ModeConvexFill) {
        mEmpty = total == 0;
    }
    const PathCache& last = mPaths->back();
    mCoverOffset = last.strokeOffset + last.strokeCount;
    if (mCoverOffset == 0) {
        mCoverOffset = last.fillOffset + last.fillCount;
    }
    mCoverCount = 6;
}

void ShapePainter::setCollapsed()
{
    mEmpty = true;
    mRange = nullptr;
    mCollapsed = true;
}

bool ShapePainter::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    OpenGLSuite* gl = Driver::GL();
    if (mEmpty) {
        if (mCollapsed && mFill && mShape->isShapeInverse()) {
            gl->glDisable(GL_STENCIL_TEST);
            mBrushShader->useProgram();
            submitShaderData(mBrushShader);
            drawInverseCover();
            disableAttributes();
            return true;
        }
        gl->glEnable(GL_STENCIL_TEST);
        gl->glClearStencil(0);
        gl->glDisable(GL_STENCIL_TEST);
        return true;
    }
    switch (mMode) {
    case ModeFill:
        drawFill();
        break;
    case ModeConvexFill:
        drawConvexFill();
        break;
    default:
        drawStroke();
        break;
    }
    return true;
}

void ShapePainter::drawFill()
{
    fillThroughStencil(false);
}

void ShapePainter::drawConvexFill()
{
    fillThroughStencil(true);
}

void ShapePainter::fillThroughStencil(bool convex)
{
    OpenGLSuite* gl = Driver::GL();
    const int location = mRange->location;
    gl->glEnable(GL_STENCIL_TEST);
    gl->glClearStencil(0);
    // The write mask also limits the clear, so it opens before it.
    gl->glStencilMask(0xFF);
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    gl->glStencilFunc(GL_ALWAYS, 0, 0xFF);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);

    BrushShader* fans = convex ? mBrushShader : mStencilShader;
    fans->useProgram();
    submitShaderData(fans);
    for (const PathCache& path : *mPaths) {
        gl->glDrawArrays(GL_TRIANGLE_FAN, location + path.fillOffset, path.fillCount);
    }

    if (!convex) {
        disableAttributes();
    }
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (!convex) {
        mBrushShader->useProgram();
        submitShaderData(mBrushShader);
    }

    const bool inverse = mShape->isShapeInverse();
    if (mAntiAlias) {
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl->glStencilFunc(inverse ? GL_NOTEQUAL : GL_EQUAL, 0, 0xFF);
        for (const PathCache& path : *mPaths) {
            gl->glDrawArrays(GL_TRIANGLE_STRIP, location + path.strokeOffset, path.strokeCount);
        }
    }
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!inverse) {
        gl->glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
        gl->glDrawArrays(GL_TRIANGLES, location + mCoverOffset, mCoverCount);
    } else {
        gl->glStencilFunc(GL_EQUAL, 0, 0xFF);
        drawInverseCover();
    }
    disableAttributes();
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDisable(GL_STENCIL_TEST);
}

void ShapePainter::drawInverseCover()
{
    OpenGLSuite* gl = Driver::GL();
    mBrushShader->setUniformMatrix4f("umvp", mShape->getProjection());
    if (mQuadBuffer == 0) {
        gl->glGenBuffers(1, &mQuadBuffer);
    }
    const float w = static_cast<float>(mShape->width(false));
    const float h = static_cast<float>(mShape->height(false));
    const float quad[36] = {
        0, 0, 0, 0.5f, 1, 1, //
        w, 0, 0, 0.5f, 1, 1, //
        0, h, 0, 0.5f, 1, 1, //
        w, 0, 0, 0.5f, 1, 1, //
        w, h, 0, 0.5f, 1, 1, //
        0, h, 0, 0.5f, 1, 1, //
    };
    gl->glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    pointAttributes();
    gl->glDrawArrays(GL_TRIANGLES, 0, 6);
}

void ShapePainter::drawStroke()
{
    OpenGLSuite* gl = Driver::GL();
    mBrushShader->useProgram();
    submitShaderData(mBrushShader);
    for (const PathCache& path : *mPaths) {
        gl->glDrawArrays(GL_TRIANGLE_STRIP, mRange->location + path.strokeOffset, path.strokeCount);
    }
    disableAttributes();
}

void ShapePainter::submitShaderData(GLShader* shader)
{
    shader->setUniformMatrix4f("umvp", mShape->getMVPTransform());
    shader->setUniform2f(
        "viewPort", static_cast<float>(mShape->width(false)), static_cast<float>(mShape->height(false)));
    if (mBrush) {
        const std::vector<ColorT<float>>& colors = mBrush->getColors();
        const size_t count = std::min(colors.size(), Brush::kMaxColorRecords);
        mColors.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            mColors[i * 4] = colors[i].r;
            mColors[i * 4 + 1] = colors[i].g;
            mColors[i * 4 + 2] = colors[i].b;
            mColors[i * 4 + 3] = colors[i].a;
        }
        if (!mColors.empty()) {
            const std::vector<float>& stops = mBrush->getStops();
            shader->setUniform4fv("ucolors", mColors.data(), static_cast<int>(count));
            shader->setUniform1fv(
                "ucolorStops", stops.data(), static_cast<int>(std::min(stops.size(), Brush::kMaxColorRecords)));
        }
        Mat4T<float> paint;
        mBrush->getXform().getInverse(paint);
        shader->setUniformMatrix4f("paintMat", paint);
        const Vec2T<float>& extent = mBrush->getExtent();
        const Vec2T<float>& point = mBrush->getComplexPoint();
        const float parameters[9] = {extent.x, extent.y, mStrokeMult, 0.0f, point.x, point.y, mBrush->getRadius(),
            static_cast<float>(mBrush->getStopIndexCount()), 1.0f};
        std::copy(parameters, parameters + 9, mFragmentParameters);
        shader->setUniform3fv("ufrag", mFragmentParameters, 3);
        const std::shared_ptr<GLTexture> image = mBrush->getImagePattern();
        if (image) {
            shader->setUniform1f("flip_tex", image->flipped ? -1.0f : 1.0f);
            shader->setUniformTexture("tex", GL_TEXTURE_2D, static_cast<int>(image->id), 0);
        }
    }
    mShape->getVertexBuffer()->bindShaderVertexBuffer();
    pointAttributes();
}

} // namespace Core
} // namespace NQVideoEngine
