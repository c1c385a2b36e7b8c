/*
 * Measures the cost of vector shapes in two parts: rebuilding the geometry on the CPU alone, and
 * drawing a filled mask into an offscreen texture. Both use the same generated outline, whose
 * segment count sets the load, and hand it with its brushes to a drawable shape as raw pointers
 * that must outlive the shape. A shape is rebuilt when it has been marked dirty, so the benchmarks
 * choose by that mark what a frame costs. The drawing part needs a current GL context, which
 * main() sets up before it runs any benchmark.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "core/geometry/Shape.h"
#include "gl/Driver.h"
#include "gl/GLContext.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/StencilBuffer.h"
#include "gl/shape/Brush.h"
#include "gl/shape/DrawableShape.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// A mask-like outline: a smooth closed blob of `points` cubic segments around (cx, cy).
Shape* blob(float cx, float cy, float r, int points)
{
    // The caller owns the returned shape; both benchmarks put it into a unique_ptr.
    Shape* shape = Shape::create();
    const float step = 6.2831853f / static_cast<float>(points);
    auto at = [&](int i, float radius) {
        const float a = step * static_cast<float>(i);
        return Vec2T<float>(cx + radius * std::cos(a), cy + radius * std::sin(a));
    };
    shape->moveTo(at(0, r));
    for (int i = 0; i < points; ++i) {
        // Even segments have the first control point outside the circle and the second inside, odd
        // ones the reverse: for r = 300 the radii are 345 and about 261, then 255 and about 353.
        const float wobble = (i % 2 == 0) ? 1.15f : 0.85f;
        const Vec2T<float> c1 = at(i, r * wobble);
        const Vec2T<float> c2 = at(i + 1, r / wobble);
        const Vec2T<float> p = at(i + 1, r);
        shape->bezierTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    shape->closePath();
    return shape;
}

// Rebuilding fill and stroke geometry (flattening, joins, fringes, caps) of an outline of range(0) cubic
// segments, as a frame after an edit does; no GL work.
void BM_ShapeRebuild(benchmark::State& state)
{
    // Locals are destroyed in reverse order, so the drawable shape declared last goes before the
    // outline and brushes it points to.
    std::unique_ptr<Shape> outline(blob(360, 360, 300, static_cast<int>(state.range(0))));
    std::unique_ptr<Brush> fill(Brush::solidColor(ColorT<float>(1, 1, 1, 1)));
    std::unique_ptr<Brush> stroke(Brush::solidColor(ColorT<float>(1, 0, 0, 1)));
    std::unique_ptr<DrawableShape> shape(DrawableShape::create(nullptr, false));
    shape->setSize(720, 720);
    shape->setAntiAlias(true);
    shape->setFillBrush(fill.get());
    shape->setStrokeBrush(stroke.get());
    shape->setLineJoin(DrawableShapeJoinRound);
    shape->setContentShape(outline.get());
    const TimeUnit time;
    for (auto _ : state) {
        // The time never changes here, so this mark is what makes each iteration rebuild.
        shape->markShapeDirty();
        shape->prepareForFrame(time);
    }
    state.counters["vertices"] = static_cast<double>(shape->getVertexBuffer()->vertices().size());
}
// Each size is eight times the one before, so a cost linear in the segments shows as eightfold
// time.
BENCHMARK(BM_ShapeRebuild)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// One mask frame at 1280 x 720: an anti-aliased image-pattern fill of a 64-segment outline into a texture with a
// stencil, finished on the GPU. range(0) 0: the outline is unchanged (no rebuild, no upload); 1: it moves every
// frame (rebuild and upload each time).
void BM_MaskFrame(benchmark::State& state)
{
    const int width = 1280;
    const int height = 720;
    const bool animated = state.range(0) != 0;
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderLayer layer("layer", width, height);
    layer.setGLGlobalSettings(settings);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 13);
    }
    auto source = std::make_shared<GLTexture>(CreateTexture(width, height, true, pixels.data()));
    auto target = std::make_shared<GLTexture>(CreateTexture(width, height, true, nullptr));
    {
        // The inner block ends the life of everything that uses the two textures before they are
        // deleted below it.
        StencilBuffer stencil(width, height);
        auto destination = std::make_shared<GLRenderDestination>(target);
        destination->setAttachment(GLRenderDestination::StencilAttachment, stencil.renderbuffer(), false);
        destination->setAttachmentEnable(false, true);
        settings->frameBufferManager()->pushDestination(destination);

        std::unique_ptr<Shape> outline(blob(640, 360, 300, 64));
        std::unique_ptr<Brush> brush(
            Brush::imagePattern(source, Vec2T<float>(width, height), RectT<float>(), 0.0f, 1.0f));
        std::unique_ptr<DrawableShape> shape(DrawableShape::create(&layer, false));
        shape->setAntiAlias(true);
        shape->setFillBrush(brush.get());
        shape->setContentShape(outline.get());
        const TimeUnit time;
        int frame = 0;
        for (auto _ : state) {
            if (animated) {
                // The shift runs from 0 to 49 pixels and starts again at frame 50. The outline
                // reaches at most 640 + 353 + 49 = 1042, inside the 1280 pixel width.
                shape->setLocalTransform(AffineT<float>(1, 0, static_cast<float>(frame % 50), 0, 1, 0));
                shape->markShapeDirty();
            }
            settings->updateBeforeDraw(time);
            if (!shape->draw(source, time)) {
                state.SkipWithError("the shape did not draw");
                // SkipWithError() does not leave the loop by itself. A break, unlike a return,
                // still reaches the pop of the destination and the texture deletions.
                break;
            }
            settings->updateAfterDraw(time);
            // Waits for the GPU; without it the loop would time little more than the issuing of
            // commands.
            Driver::GL()->glFinish();
            ++frame;
        }
        state.counters["uploads"] = static_cast<double>(shape->getVertexBuffer()->uploadCount());
        // Has to follow the counter above, which reads the shape's vertex buffer.
        shape.reset();
        settings->frameBufferManager()->popDestination();
    }
    DeleteTexture(*source);
    DeleteTexture(*target);
}
// Wall time, because a thread that sleeps in glFinish() uses no CPU time and the GPU's share could
// go missing.
BENCHMARK(BM_MaskFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Checked before the application object exists, since Qt aborts the process when it finds no
    // usable platform. Either variable is enough: QT_QPA_PLATFORM can name one that needs no
    // display.
    if (getenv("DISPLAY") == nullptr && getenv("QT_QPA_PLATFORM") == nullptr) {
        fprintf(stderr, "no DISPLAY: run under xvfb-run\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    void* context = GLContextGet(64, 64, nullptr);
    if (!GLContextMakeCurrent(context)) {
        fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GLContextDoneUse(context);
    return 0;
}
