/*
 * Builds one-layer compositions that show a piece of media at a requested size. makeFittingComp
 * checks the size with sizeAllowed, has the manager create the composition, then sets one layer's
 * transform from the Fit value before adding it. Fill, Fit and Stretch share one scheme, source
 * centre on target centre, and differ only in scale; Transform goes through decomposeToLayer
 * instead. contentLoaded comes last, once the layer is complete.
 */
#include "runtime/ReplaceSourceManagerShared.h"

#include <algorithm>

#include "core/EulerT.h"
#include "core/Mat4T.h"
#include "core/QuaternionT.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {
namespace ReplaceShared {

bool sizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxReplaceSize && height <= kMaxReplaceSize;
}

void decomposeToLayer(const Mat4T<float>& m, Vec3T<float>& position, Vec3T<float>& degrees, Vec3T<float>& scale)
{
    // 180 divided by pi; the Euler angles are converted because the layer takes degrees.
    constexpr float kDegreesPerRadian = 57.29578f;
    QuaternionT<float> rotation;
    m.decompose(position, rotation, scale);
    Mat4T<float> r;
    r.setWithQuaternion(rotation);
    EulerT<float> euler;
    euler.setWithMat4(r, RotationOrderNone);
    degrees = Vec3T<float>(euler.x * kDegreesPerRadian, euler.y * kDegreesPerRadian, euler.z * kDegreesPerRadian);
}

RenderComp* makeFittingComp(RenderManager* manager, int width, int height, AVSource* source, Fit fit,
    const std::array<float, 6>& transform, unsigned long frames, double fps)
{
    if (manager == nullptr || source == nullptr) {
        return nullptr;
    }
    if (!sizeAllowed(width, height)) {
        JXLogError("fitting composition of %d x %d refused: allowed 1 to %d", width, height, kMaxReplaceSize);
        return nullptr;
    }
    // A request for 0 frames becomes 1, and the composition and its layer both use the corrected
    // length.
    frames = std::max(frames, 1ul);
    const std::string name = manager->createPreComp(width, height, frames, fps, Unique::GenerateID());
    RenderComp* comp = name.empty() ? nullptr : manager->comp(name);
    if (comp == nullptr) {
        return nullptr;
    }
    auto* layer = new RenderAVLayer(comp);
    layer->setLayerId(Unique::GenerateID());
    layer->setSourceID(source->key(), true);

    const float W = static_cast<float>(source->width(nullptr));
    const float H = static_cast<float>(source->height(nullptr));
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Vec3T<float> centreAnchor(W / 2, H / 2, 0);
    const Vec3T<float> centre(w / 2, h / 2, 0);
    // A source without width or height gets ratio 1, which avoids a division by zero.
    const float sx = W > 0 ? w / W : 1;
    const float sy = H > 0 ? h / H : 1;
    switch (fit) {
    case Fit::Fit: {
        // A 400 x 200 source in 100 x 100 has ratios 0.25 and 0.5; 0.25 gives 100 x 50, so nothing
        // is cut.
        const float s = std::min(sy, sx);
        layer->setTransform(centreAnchor, centre, Vec3T<float>(0, 0, 0), Vec3T<float>(s, s, 1));
        break;
    }
    case Fit::Stretch:
        layer->setTransform(centreAnchor, centre, Vec3T<float>(0, 0, 0), Vec3T<float>(sx, sy, 1));
        break;
    case Fit::Transform: {
        Mat4T<float> m;
        m.at(0, 0) = transform[0];
        m.at(0, 1) = transform[1];
        m.at(0, 3) = transform[2];
        m.at(1, 0) = transform[3];
        m.at(1, 1) = transform[4];
        m.at(1, 3) = transform[5];
        Vec3T<float> position;
        Vec3T<float> degrees;
        Vec3T<float> scale;
        decomposeToLayer(m, position, degrees, scale);
        // The anchor is 0 because the matrix maps the source's own origin; only the turn about z
        // is kept.
        layer->setTransform(Vec3T<float>(0, 0, 0), position, Vec3T<float>(0, 0, degrees.z), scale);
        break;
    }
    case Fit::Fill:
    default: {
        // With the same 400 x 200 source, 0.5 gives 200 x 100: the target is covered and 50 is cut
        // at each side.
        const float s = std::max(sy, sx);
        layer->setTransform(centreAnchor, centre, Vec3T<float>(0, 0, 0), Vec3T<float>(s, s, 1));
        break;
    }
    }
    layer->setLayerDuration(TimeUnit(static_cast<long long>(frames), fps));
    comp->addLayer(layer, false, LayerGroupContent);
    comp->contentLoaded();
    return comp;
}

} // namespace ReplaceShared
} // namespace Core
} // namespace NQVideoEngine
