// The geometry of a RenderAVLayer: bounding boxes, hit tests and the distance to the camera.
#include "tree/RenderAVLayer.h"

#include <algorithm>
#include <limits>

#include "core/Vec4T.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Takes the point through m, divides by c.w and maps the -1..1 range onto a w by h target, with y
// not flipped. With w = 1920, a divided x of 0.5 gives (0.5 + 1) * 1920 * 0.5 = 1440.
Vec2T<float> project(const Mat4T<float>& m, float x, float y, float w, float h)
{
    const Vec4T<float> c = m.mult(Vec4T<float>(x, y, 0, 1));
    return Vec2T<float>((c.x / c.w + 1) * w * 0.5f, (c.y / c.w + 1) * h * 0.5f);
}

// Even-odd crossing test of a point against the quadrilateral.
bool insideQuad(const Vec2T<float> (&c)[4], const Vec2T<float>& p)
{
    bool inside = false;
    // j trails i by one corner and starts at 3, so the closing edge from the last corner to the
    // first is tested too. The corners must run round the outline; a crossed order would describe
    // a bow tie instead of the layer.
    for (int i = 0, j = 3; i < 4; j = i++) {
        // The y comparison comes first because it rejects horizontal edges, which keeps the
        // division below it away from zero. An edge counts only when its ends lie on different
        // sides of p.y, so a corner shared by two edges is not counted twice.
        if ((c[i].y > p.y) != (c[j].y > p.y) && p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

// ---- geometry ----

RectT<float> RenderAVLayer::layerRect()
{
    return RectT<float>(0, 0, static_cast<float>(width(false)), static_cast<float>(height(false)));
}

void RenderAVLayer::getLayerTightBoundingBox(const TimeUnit& time, Vec2T<float>& topLeft, Vec2T<float>& topRight,
    Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, bool convert)
{
    RenderComp* comp = parentComp();
    const Mat4T<float> m = getWorldAETransformNoCollapse(time, true);
    Mat4T<float> p = m;
    // Without a composition both stay 0 and the matrix is the bare world transform, so finite
    // corners all land on (0, 0).
    float W = 0;
    float H = 0;
    if (comp != nullptr) {
        W = static_cast<float>(comp->compWidth(false));
        H = static_cast<float>(comp->compHeight(false));
        RenderCameraLayer* camera = is3D() ? comp->cameraLayer() : nullptr;
        // Read right to left: layer to world, world to camera space by the inverse of the camera's
        // transform, then to clip space. A 2D layer, or a 3D one in a composition without a
        // camera, goes through the orthographic matrix instead.
        p = camera != nullptr
            ? camera->getProjectionMatrix() * camera->getWorldAETransformNoCollapse(time, true).inverse() * m
            : comp->compOrthoProjectionMatrix() * m;
    }
    const float w = static_cast<float>(width(false));
    const float h = static_cast<float>(height(false));
    Vec2T<float>* out[4] = {&topLeft, &topRight, &bottomRight, &bottomLeft};
    // Same order as the out pointers, clockwise from the top left when y points down; insideQuad
    // depends on the corners being neighbours in this order.
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        const Vec2T<float> q = project(p, corners[i][0], corners[i][1], W, H);
        *out[i] = convert ? convertByResolutionRatio(q) : q;
    }
}

void RenderAVLayer::getLayerTightBoundingBox(
    Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, bool convert)
{
    const TimeUnit t = parentComp() != nullptr ? parentComp()->currentLocalTime() : TimeUnit();
    getLayerTightBoundingBox(t, topLeft, topRight, bottomRight, bottomLeft, convert);
}

// Maps the corners out through nested compositions. The chain runs from the outermost layer to the
// innermost one, and time belongs to the composition that holds chain[0]. The incoming alpha is
// multiplied in place, so a start of 1 with two layers at 50 percent ends at 0.25.
void RenderAVLayer::getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, const TimeUnit& time,
    Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, float& alpha,
    bool)
{
    const RectT<float> r = layerRect();
    // The size is cut to whole pixels, so a width of 100.7 is measured as 100.
    const float w = static_cast<float>(static_cast<int>(r.width));
    const float h = static_cast<float>(static_cast<int>(r.height));
    Vec3T<float> corners[4] = {{r.x, r.y, 0}, {r.x + w, r.y, 0}, {r.x + w, r.y + h, 0}, {r.x, r.y + h, 0}};
    // Times[k] is the time in the composition holding chain[k]; the last one is this layer's parent time.
    std::vector<TimeUnit> times{time};
    for (RenderAVLayer* layer : chain) {
        // Each entry builds on the one before, so the times go inwards while the points below go
        // outwards. An empty chain leaves just the time passed in.
        times.push_back(layer->parentTimeToSourceTime(times.back()));
    }
    auto apply = [&](RenderLayer* layer, const TimeUnit& parentTime) {
        // Opacity is read at the layer's source time, while localPointToCompPoint is given the
        // parent time.
        const TimeUnit source = layer->parentTimeToSourceTime(parentTime);
        alpha = static_cast<float>(
            static_cast<double>(alpha) * (static_cast<double>(layer->transformManager()->alphaAtTime(source)) / 100.0));
        for (Vec3T<float>& c : corners) {
            c = layer->localPointToCompPoint(c, parentTime);
        }
    };
    apply(this, times.back());
    // Goes from the innermost holder to the outermost, since each step needs points in the space
    // of the composition that the layer shows. Testing before decrementing lets the unsigned index
    // stop at 0 without wrapping.
    for (size_t k = chain.size(); k-- > 0;) {
        apply(chain[k], times[k]);
    }
    topLeft = Vec2T<float>(corners[0].x, corners[0].y);
    topRight = Vec2T<float>(corners[1].x, corners[1].y);
    bottomRight = Vec2T<float>(corners[2].x, corners[2].y);
    bottomLeft = Vec2T<float>(corners[3].x, corners[3].y);
}

void RenderAVLayer::getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, Vec2T<float>& topLeft,
    Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, float& alpha, bool convert)
{
    // The time has to come from the outermost composition, because the overload called here
    // derives the inner times from it.
    RenderComp* outer = chain.empty() ? parentComp() : chain.front()->parentComp();
    const TimeUnit t = outer != nullptr ? outer->currentLocalTime() : TimeUnit();
    getLayerTightBoundingBox(chain, t, topLeft, topRight, bottomRight, bottomLeft, alpha, convert);
}

// Upright box around the four projected corners, so it is larger than the layer when that is
// rotated: corners (10, 0), (20, 10), (10, 20) and (0, 10) give a box at (0, 0) of 20 by 20.
RectT<float> RenderAVLayer::getLayerBoundingBox(bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(c[0], c[1], c[2], c[3], convert);
    float minX = c[0].x;
    float maxX = c[0].x;
    float minY = c[0].y;
    float maxY = c[0].y;
    for (const Vec2T<float>& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(const TimeUnit& time, const Vec2T<float>& point, bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(time, c[0], c[1], c[2], c[3], convert);
    if (!insideQuad(c, point)) {
        return false;
    }
    // The outline has already passed, so a mask can only narrow the hit. hasMask() is tested
    // before the mask group is touched, and for a compatible group the outline alone decides.
    if (hasMask() && !mMaskGroup->compatible()) {
        const Vec3T<float> local = compPointToLocalPoint(Vec3T<float>(point.x, point.y, 0), time);
        return mMaskGroup->meshConstructor()->isPointInPolygon(Vec2T<float>(local.x, local.y));
    }
    return true;
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(const Vec2T<float>& point, bool convert)
{
    const TimeUnit t = parentComp() != nullptr ? parentComp()->currentLocalTime() : TimeUnit();
    return isPointInLayerTightBoundingBox(t, point, convert);
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain,
    std::vector<Vec2T<float>>& corners, const TimeUnit& time, const Vec2T<float>& point, float& alpha, bool convert)
{
    Vec2T<float> c[4];
    getLayerTightBoundingBox(chain, time, c[0], c[1], c[2], c[3], alpha, convert);
    // Appended before the hit test, so the caller receives four more corners on a miss as well;
    // alpha has also been multiplied by then. Corners from earlier calls are kept.
    corners.insert(corners.end(), c, c + 4);
    if (!insideQuad(c, point)) {
        return false;
    }
    if (!hasMask() || mMaskGroup->compatible()) {
        return true;
    }
    Vec3T<float> p(point.x, point.y, 0);
    TimeUnit t = time;
    // The point travels inwards from the outermost layer and needs this layer as the last step.
    // The caller's chain is borrowed for that and put back by the pop_back, so a return added in
    // between would leave an extra entry behind.
    chain.push_back(this);
    for (RenderAVLayer* layer : chain) {
        // The point is converted with the time of the composition holding the layer, so t may move
        // on to the next level only afterwards.
        p = layer->compPointToLocalPoint(p, t);
        t = layer->parentTimeToSourceTime(t);
    }
    chain.pop_back();
    return mMaskGroup->meshConstructor()->isPointInPolygon(Vec2T<float>(p.x, p.y));
}

bool RenderAVLayer::isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain,
    std::vector<Vec2T<float>>& corners, const Vec2T<float>& point, float& alpha, bool convert)
{
    RenderComp* outer = chain.empty() ? parentComp() : chain.front()->parentComp();
    const TimeUnit t = outer != nullptr ? outer->currentLocalTime() : TimeUnit();
    return isPointInLayerTightBoundingBox(chain, corners, t, point, alpha, convert);
}

// Returns the nearest distance in x and the farthest in y, measured along the camera's viewing
// axis and not as a straight line to the camera.
Vec2T<float> RenderAVLayer::getLimitDistanceToCamera(const TimeUnit& time, bool useFinalSize)
{
    const float big = std::numeric_limits<float>::max();
    RenderCameraLayer* camera = is3D() && parentComp() != nullptr ? parentComp()->cameraLayer() : nullptr;
    if (camera == nullptr) {
        // An empty range, with the nearest above the farthest, marks a layer that has no camera
        // distance. Merging it with other ranges by min and max leaves them unchanged.
        return Vec2T<float>(big, -big);
    }
    const Mat4T<float> view = camera->getCurrentWorldAETransform(true).inverse();
    Mat4T<float> m = getCurrentWorldAETransform(true);
    float w = static_cast<float>(width(false));
    float h = static_cast<float>(height(false));
    if (useFinalSize) {
        Mat4T<float> e;
        const LayerSizeExtendData size = calculateFinalSize(time, e);
        w = static_cast<float>(size.size.x);
        h = static_cast<float>(size.size.y);
        // The final size has its own origin, so the local transform and e must be added to place
        // its corners; the new w and h alone would measure the wrong rectangle.
        m = m * getLayerLocalAETransform() * e;
    }
    const Mat4T<float> vm = view * m;
    float nearest = big;
    float farthest = -big;
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& corner : corners) {
        const Vec4T<float> q = vm.mult(Vec4T<float>(corner[0], corner[1], 0, 1));
        // The camera looks along negative z, so the sign is turned to make points in front
        // positive: corners at z = -500 and -800 give 500 and 800.
        nearest = std::min(nearest, -q.z);
        farthest = std::max(farthest, -q.z);
    }
    return Vec2T<float>(nearest, farthest);
}

} // namespace Core
} // namespace NQVideoEngine
