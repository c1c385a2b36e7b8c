/*
 * Times whole frames of a vector shape layer and splits them into evaluation, meshing and GL
 * drawing. A scene object builds the layer, its offscreen target and a group of paths and brushes,
 * and keeps the target pushed as long as it lives. The frame loop first prepares the group for a
 * time, then draws it, and finally marks its changes as handled, in that order. Meshing happens
 * inside the draw and cannot be clocked there, so it is repeated afterwards for the shapes whose
 * build count went up.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "GLBenchMain.h"
#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLBrush.h"
#include "shapes/PLGroup.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Tied to the grid in Scene: 20 columns of 64 pixels and 10 rows of 72 fill 1280 x 720 exactly,
// and a path past the 200th would land below the layer.
constexpr int kPaths = 200;

// A closed wavy ring of 12 cubic segments.
PLPathData blob(double cx, double cy, double r, double wobble)
{
    const int count = 12;
    PLPathData d;
    // Handle length for a circular arc, 4/3 tan(angle / 4) of the radius. A segment spans 30
    // degrees, so k = 4/3 tan(7.5 degrees), about 0.1755, or 4.6 pixels at a radius of 26.
    const double k = 4.0 / 3.0 * std::tan(M_PI / (2 * count));
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        // 3a advances by 90 degrees per point, so the sine runs 0, 1, 0, -1 and gives three lobes.
        // With r = 26 and wobble 0.4 the radii are 26, 36.4, 26 and 15.6.
        const double rr = r * (1 + wobble * std::sin(3 * a));
        const Vec2T<double> p(cx + rr * std::cos(a), cy + rr * std::sin(a));
        const Vec2T<double> t(-std::sin(a) * rr * k, std::cos(a) * rr * k);
        d.addPathPoint(p, t * -1.0, t);
    }
    d.closePath();
    return d;
}

// Maps layer pixels straight onto the target with a fixed orthographic projection, so the drawing
// depends on no camera or layer transform.
class PixelLayer : public RenderAVLayer {
public:
    PixelLayer()
        : RenderAVLayer("bench shape layer", kWidth, kHeight)
    {
    }
    Mat4T<float> mvpMatrix() override { return Mat4T<float>::ortho(0, kWidth, 0, kHeight, -1, 1); }
};

// A shape layer's tree: 200 paths on a 20 x 10 grid, then a gradient fill and a stroke that draw them all.
struct Scene {
    // The group holds a pointer to the layer, so the layer must stay declared before it: it is
    // then built first and destroyed last.
    PixelLayer layer;
    std::shared_ptr<GLGlobalSettings> settings = std::make_shared<GLGlobalSettings>(nullptr);
    std::shared_ptr<GLRenderDestination> destination;
    PLGroup group{&layer};

    explicit Scene(bool animated)
    {
        settings->updateBeforeDraw(TimeUnit(0.0, 30.0));
        layer.setGLGlobalSettings(settings);
        destination = std::make_shared<GLRenderDestination>(layer.generateTexture(kWidth, kHeight));
        settings->frameBufferManager()->pushDestination(destination);
        for (int i = 0; i < kPaths; ++i) {
            // Centre of the path's grid cell: i = 27 is column 7, row 1, hence (480, 108).
            const double cx = 32 + (i % 20) * 64;
            const double cy = 36 + (i / 20) * 72;
            auto path = std::make_shared<PLPath>();
            if (animated) {
                path->shapeStream()->addKeyframe(0, PropertyValue(blob(cx, cy, 26, 0)), kInterpolatorLinear);
                // Both keys have 12 points, so they match one to one. The second lies far off to
                // keep the outline changing from frame to frame during the run.
                path->shapeStream()->addKeyframe(100000, PropertyValue(blob(cx, cy, 26, 0.4)), kInterpolatorLinear);
            } else {
                path->shapeStream()->setDefaultValue(PropertyValue(blob(cx, cy, 26, 0.2)));
            }
            group.addPath(path);
        }
        auto fill = std::make_shared<PLGradientFillBrush>();
        fill->setStartPoint(Vec2T<double>(0, 0));
        fill->setEndPoint(Vec2T<double>(kWidth, kHeight));
        group.addBrush(fill);
        auto stroke = std::make_shared<PLSolidStrokeBrush>(1, 1, 1);
        stroke->setWidth(3);
        stroke->setLineJoinStyle(2);
        group.addBrush(stroke);
    }
    // Balances the push in the constructor. The library may call a benchmark function several
    // times to settle the iteration count, and each call builds its own Scene.
    ~Scene() { settings->frameBufferManager()->popDestination(); }
};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// One frame per iteration: evaluation and flattening, meshing where the shapes rebuild, then the GL drawing
// (finished before the clock stops). The mesh share is measured by rebuilding the rebuilt meshes once more
// outside the timed region; "gl_ms" is what remains of the frame.
void shapeLayerFrame(benchmark::State& state, bool animated)
{
    Scene scene(animated);
    long long frame = 0;
    double evalSeconds = 0;
    double frameSeconds = 0;
    double meshSeconds = 0;
    for (auto _ : state) {
        // Time advances in the static run too, so that run shows what a frame costs when only the
        // time changes.
        const TimeUnit time(frame++, 30.0);
        const auto t0 = std::chrono::steady_clock::now();
        scene.group.prepareForTime(time);
        const auto t1 = std::chrono::steady_clock::now();
        PLGroup::ShapeCollectData collect;
        std::vector<int> buildsBefore;
        for (const auto& shape : scene.group.shapes()) {
            // Must be read before draw(), which raises the count of each shape it meshes again.
            // This short loop lies between t1 and t2 and so counts towards gl_ms.
            buildsBefore.push_back(shape->meshBuilds());
        }
        scene.group.draw(time, collect);
        Driver::GL()->glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        const std::vector<std::shared_ptr<PLShape>> shapes = scene.group.shapes();
        for (size_t i = 0; i < shapes.size(); ++i) {
            // An unchanged count means that draw() reused the mesh, so there is nothing to
            // measure. A shape without an earlier count is treated as rebuilt.
            if (i < buildsBefore.size() && shapes[i]->meshBuilds() == buildsBefore[i]) {
                continue;
            }
            // Built only to be timed, then dropped; the scene's own meshes stay as they are.
            PLMeshConstruct mesh(nullptr);
            const auto m0 = std::chrono::steady_clock::now();
            if (shapes[i]->brushAttr().brushType == 1) {
                mesh.clipFill(shapes[i]->brushAttr(), shapes[i]->meshOutlines(), true, shapes[i]->getInverseScale());
            } else {
                mesh.clipStroke(shapes[i]->brushAttr(), shapes[i]->meshOutlines(), true, shapes[i]->getInverseScale());
            }
            meshSeconds += seconds(m0, std::chrono::steady_clock::now());
        }
        scene.group.handleChanged();
        state.ResumeTiming();
        evalSeconds += seconds(t0, t1);
        frameSeconds += seconds(t0, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["eval_ms"] = evalSeconds / n * 1000;
    state.counters["mesh_ms"] = meshSeconds / n * 1000;
    // A remainder, not a measurement: a frame of 10 ms with 3 ms evaluation and 2 ms meshing
    // leaves 5 ms. Any difference between the repeated meshing and the real one ends up here.
    state.counters["gl_ms"] = (frameSeconds - evalSeconds - meshSeconds) / n * 1000;
}

void BM_ShapeLayerAnimated(benchmark::State& state)
{
    shapeLayerFrame(state, true);
}
BENCHMARK(BM_ShapeLayerAnimated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The outlines have no keyframes, so meshing is due in the first frame and its share of mesh_ms
// shrinks as the iterations grow.
void BM_ShapeLayerStatic(benchmark::State& state)
{
    shapeLayerFrame(state, false);
}
BENCHMARK(BM_ShapeLayerStatic)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
