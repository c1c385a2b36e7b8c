// Copying a RenderLayer.
#include "tree/RenderLayer.h"

#include "core/corelog.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

// The copy points to the same composition and shares the GL settings, but nothing here adds it to
// the composition's layer list. It also carries the source's id until setLayerId() is called.
RenderLayer::RenderLayer(const RenderLayer& other)
    : RenderPass(other)
    , mParentComp(other.mParentComp)
    , mUIKey(other.mUIKey)
    , mNoCollapse(other.mNoCollapse)
    , mLayerID(other.mLayerID)
    , mLinkedLayerID(other.mLinkedLayerID)
    , mKind(other.mKind)
    , mLayerFlags(other.mLayerFlags)
    , mStretch(other.mStretch)
    , mStartTime(other.mStartTime)
    , mInPoint(other.mInPoint)
    , mDuration(other.mDuration)
    , mLocalInPoint(other.mLocalInPoint)
    , mLocalDuration(other.mLocalDuration)
    , mResampleMode(other.mResampleMode)
    , mLocalAETransform(other.mLocalAETransform)
    , mAccumulatedEffectOffset(other.mAccumulatedEffectOffset)
    , mGLGlobalSettings(other.mGLGlobalSettings)
{
    // The time curves and extend data are optional. Each is duplicated, because sharing the
    // pointer would let a change to one layer retime the other.
    if (other.mTimeMap) {
        mTimeMap = std::make_shared<KeyframeStream>(*other.mTimeMap);
    }
    if (other.mInverseTimeMap) {
        mInverseTimeMap = std::make_shared<KeyframeStream>(*other.mInverseTimeMap);
    }
    if (other.mTimeExtendData) {
        mTimeExtendData = std::make_shared<LayerTimeExtendData>(*other.mTimeExtendData);
    }
    mTimeRemap = rootStream()->addKeyframeStreamByCopy(other.mTimeRemap);
    // Built with this layer as its owner, and before addRootStreams(), which reads it.
    mTransformManager = std::make_shared<TransformManager>(this, *other.mTransformManager);
    // Starts empty under the same names; addEffect() below fills it with the clones' own streams,
    // not those of the source.
    mEffectParade = std::make_shared<IndexedGroupStream>(other.mEffectParade->matchName(), other.mEffectParade->name());
    addRootStreams();
    for (RenderEffect* effect : other.mEffects) {
        // Clones are added in source order. A null clone is left out, so three effects of which
        // one can't be cloned give a layer with two.
        if (RenderEffect* copy = RenderEffectManager::cloneEffect(effect, this)) {
            addEffect(copy);
        } else {
            JXLogWarn("effect %s is not copied with its layer: it has no clone function", effect->matchName().c_str());
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
