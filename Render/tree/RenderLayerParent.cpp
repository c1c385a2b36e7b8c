// The parent chain of a RenderLayer: linked layers, collapsing owners and keeping a layer in place.
#include "tree/RenderLayer.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/EulerT.h"
#include "core/LoopGuard.h"
#include "core/QuaternionT.h"
#include "core/Vec4T.h"
#include "core/corelog.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

Vec3T<float> transformPoint(const Mat4T<float>& m, const Vec3T<float>& p)
{
    const Vec4T<float> r = m.mult(Vec4T<float>(p.x, p.y, p.z, 1));
    return Vec3T<float>(r.x, r.y, r.z);
}

} // namespace

// ---- parenting ----

RenderLayer* RenderLayer::linkedLayer() const
{
    return mParentComp != nullptr ? mParentComp->layer(mLinkedLayerID) : nullptr;
}

RenderLayer* RenderLayer::collapseCompLayer() const
{
    RenderLayer* owner = mParentComp != nullptr ? mParentComp->currentOwner() : nullptr;
    return owner != nullptr && owner->isCollapse() ? owner : nullptr;
}

namespace {

// The linked layer, else (withCollapse) the layer showing the composition collapsed.
RenderLayer* parentOf(const RenderLayer& layer, bool withCollapse)
{
    if (RenderLayer* link = layer.linkedLayer()) {
        return link;
    }
    return withCollapse ? layer.collapseCompLayer() : nullptr;
}

} // namespace

namespace WorldTransformFrame {

namespace {

struct Kept {
    unsigned long long serial;
    // What the layer sees above it: the chain of its parents as its own 3-D matrix takes it (flattened above a
    // 2-D layer under a 3-D parent), and every matrix 2-D.
    Mat4T<float> above;
    Mat4T<float> above2d;
    // The chain from the layer up, its own matrix without the anchor offset: 3-D (a) or every matrix 2-D (b).
    Mat4T<float> a;
    Mat4T<float> b;
};

// Trivially destructible, so that layers going away as the thread ends never reach the maps.
thread_local int tDepth = 0;
thread_local unsigned long long tSerial = 1;
thread_local unsigned long long tFrame = 0;
thread_local unsigned long long tFrames = 0;

std::unordered_map<const RenderLayer*, Kept>& keptMap()
{
    thread_local std::unordered_map<const RenderLayer*, Kept> kept;
    return kept;
}

const Kept* keptOf(const RenderLayer* layer)
{
    auto& kept = keptMap();
    auto found = kept.find(layer);
    return found != kept.end() && found->second.serial == tSerial ? &found->second : nullptr;
}

// The linked layer among the composition's listed layers, else the layer showing the composition collapsed.
RenderLayer* listedParentOf(const RenderLayer& layer)
{
    RenderComp* comp = layer.parentComp();
    if (comp != nullptr) {
        if (RenderLayer* link = comp->LayerManager::layer(layer.linkedLayerID())) {
            return link;
        }
    }
    return layer.collapseCompLayer();
}

} // namespace

Scope::Scope()
{
    if (tDepth++ == 0) {
        ++tSerial;
        tFrame = ++tFrames;
    }
}

Scope::~Scope()
{
    if (--tDepth == 0) {
        keptMap().clear();
        tFrame = 0;
    }
}

unsigned long long frame()
{
    return tFrame;
}

void touch()
{
    ++tSerial;
}

void forget(const RenderLayer* layer)
{
    if (tDepth > 0) {
        keptMap().erase(layer);
    }
}

bool world(RenderLayer& layer, bool withAnchor, bool flat, Mat4T<float>& out)
{
    if (tDepth == 0) {
        return false;
    }
    // Up the chain to the first layer already worked out this frame.
    const Kept* kept = keptOf(&layer);
    if (kept == nullptr) {
        std::vector<RenderLayer*> pending;
        RenderLayer* top = &layer;
        LoopGuard<RenderLayer> guard(nullptr);
        while (top != nullptr && keptOf(top) == nullptr) {
            if (guard.repeats(top)) {
                // A loop: the walk of the whole chain cuts it.
                return false;
            }
            pending.push_back(top);
            top = listedParentOf(*top);
        }
        auto& map = keptMap();
        for (size_t i = pending.size(); i-- > 0;) {
            RenderLayer* x = pending[i];
            const RenderLayer* parent = i + 1 < pending.size() ? pending[i + 1] : top;
            Kept entry{tSerial, Mat4T<float>(), Mat4T<float>(), Mat4T<float>(), Mat4T<float>()};
            if (const Kept* above = parent != nullptr ? keptOf(parent) : nullptr) {
                // A 2-D layer under a 3-D parent sees the chain above it flattened.
                entry.above = parent->is3D() && !x->is3D() ? above->b : above->a;
                entry.above2d = above->b;
            }
            entry.a = entry.above * x->getAETransform(false);
            entry.b = entry.above2d * x->getAETransform2d(false);
            map[x] = entry;
        }
        kept = keptOf(&layer);
    }
    out = flat ? kept->above2d * layer.getAETransform2d(withAnchor) : kept->above * layer.getAETransform(withAnchor);
    return true;
}

} // namespace WorldTransformFrame

std::vector<RenderLayer*> RenderLayer::parentChain(bool withCollapse) const
{
    std::vector<RenderLayer*> chain{const_cast<RenderLayer*>(this)};
    // Positions in chain, kept once the chain is too long for a plain search.
    std::unordered_map<const RenderLayer*, size_t> positions;
    const size_t kPlainLength = 16;
    for (;;) {
        RenderLayer* parent = parentOf(*chain.back(), withCollapse);
        if (parent == nullptr) {
            return chain;
        }
        size_t seen = chain.size();
        if (chain.size() < kPlainLength) {
            seen = static_cast<size_t>(std::find(chain.begin(), chain.end(), parent) - chain.begin());
        } else {
            if (positions.empty()) {
                for (size_t i = 0; i < chain.size(); ++i) {
                    positions.emplace(chain[i], i);
                }
            }
            auto found = positions.find(parent);
            if (found != positions.end()) {
                seen = found->second;
            } else {
                positions.emplace(parent, chain.size());
            }
        }
        if (seen < chain.size()) {
            // A loop: the first layer on it gives up its parent, so the chain ends there.
            chain.resize(seen + 1);
            RenderLayer* cut = chain.back();
            if (!cut->mCycleReported) {
                JXLogError("layer %s is its own parent through its parent chain; it is drawn without a parent",
                    cut->mLayerID.c_str());
                cut->mCycleReported = true;
            }
            return chain;
        }
        chain.push_back(parent);
    }
}

RenderLayer* RenderLayer::chainParent(bool withCollapse) const
{
    if (parentOf(*this, withCollapse) == nullptr) {
        return nullptr;
    }
    const std::vector<RenderLayer*> chain = parentChain(withCollapse);
    return chain.size() > 1 ? chain[1] : nullptr;
}

bool RenderLayer::setLinkedLayerID(const std::string& id, bool keepInPlace)
{
    // Only a layer its composition finds by its id can be reached from a parent: one not (yet) listed, as a loader's
    // layer is while it is read, cannot close a loop, and its chain is not walked.
    const bool reachable = mParentComp != nullptr && mParentComp->layer(mLayerID) == this;
    RenderLayer* parent = mParentComp != nullptr && (reachable || keepInPlace) ? mParentComp->layer(id) : nullptr;
    if (parent != nullptr && reachable) {
        std::unordered_set<const RenderLayer*> seen;
        for (const RenderLayer* up = parent; up != nullptr && seen.insert(up).second; up = up->linkedLayer()) {
            if (up == this) {
                JXLogError("layer %s cannot be linked to %s: the link would make it its own parent", mLayerID.c_str(),
                    id.c_str());
                return false;
            }
        }
    }
    if (parent != nullptr && keepInPlace) {
        this->keepInPlace(parent);
    }
    mLinkedLayerID = id;
    mCycleReported = false;
    WorldTransformFrame::touch();
    return true;
}

namespace {

template <class Rewrite>
void rewriteVectorStream(const std::shared_ptr<KeyframeStream>& stream, const Vec3T<float>& current, bool spatial,
    Rewrite rewrite, const std::function<void(const Vec3T<float>&)>& setCurrent)
{
    if (stream->hasAnimation()) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, PropertyValue(rewrite(key.second->value()->vec3()), spatial));
        }
        return;
    }
    setCurrent(rewrite(current));
}

void rewriteAxisStream(const std::shared_ptr<KeyframeStream>& stream, float scale, float offset)
{
    auto rewrite = [scale, offset](double v) { return static_cast<double>(scale * static_cast<float>(v) + offset); };
    // A single keyframe gives the value as well: it is rewritten rather than the default it hides.
    if (stream->keyframeSize() > 0) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, PropertyValue(rewrite(key.second->value()->number())));
        }
        return;
    }
    stream->setDefaultValue(PropertyValue(rewrite(stream->defaultValue()->number())));
}

} // namespace

void RenderLayer::keepInPlace(RenderLayer* parent)
{
    const Mat4T<float> world = parent->getCurrentWorldAETransform(true);
    const Mat4T<float> inverse = world.inverse();
    TransformManager& tm = *mTransformManager;

    if (mKind == kKindCamera) {
        rewriteVectorStream(
            tm.anchorStream(), tm.anchor(), true, [&](const Vec3T<float>& v) { return transformPoint(inverse, v); },
            [&](const Vec3T<float>& v) { tm.setAnchor(v); });
    } else {
        Vec3T<float> translation;
        QuaternionT<float> rotation;
        Vec3T<float> scale;
        world.decompose(translation, rotation, scale);
        const float length = rotation.length();
        const QuaternionT<float> undo = length == 0
            ? QuaternionT<float>()
            : QuaternionT<float>(-rotation.x / length, -rotation.y / length, -rotation.z / length, rotation.w / length);
        auto reorient = [&](const Vec3T<float>& degrees) {
            QuaternionT<float> q;
            q.setWithEuler(EulerT<float>(
                degrees.x * 0.017453292f, degrees.y * 0.017453292f, degrees.z * 0.017453292f, RotationOrderXYZ));
            Mat4T<float> m;
            m.setWithQuaternion(undo * q);
            EulerT<float> e;
            e.setWithMat4(m, RotationOrderXYZ);
            return Vec3T<float>(e.x * 57.29578f, e.y * 57.29578f, e.z * 57.29578f);
        };
        rewriteVectorStream(tm.orientationStream(), tm.orientation(), true, reorient,
            [&](const Vec3T<float>& v) { tm.setOrientation(v); });
        rewriteVectorStream(
            tm.scaleStream(), tm.scale(), false, [&](const Vec3T<float>& v) { return v / scale; },
            [&](const Vec3T<float>& v) { tm.setScale(v); });
    }

    if (!tm.separateDimensions()) {
        rewriteVectorStream(
            tm.positionStream(), tm.position(), true, [&](const Vec3T<float>& v) { return transformPoint(inverse, v); },
            [&](const Vec3T<float>& v) { tm.setPosition(v); });
    } else {
        rewriteAxisStream(tm.positionXStream(), inverse.at(0, 0), inverse.at(0, 3));
        rewriteAxisStream(tm.positionYStream(), inverse.at(1, 1), inverse.at(1, 3));
        rewriteAxisStream(tm.positionZStream(), inverse.at(2, 2), inverse.at(2, 3));
    }
    tm.prepareForTime(currentLocalTime());
}

} // namespace Core
} // namespace NQVideoEngine
