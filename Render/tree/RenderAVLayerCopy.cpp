// Copying a RenderAVLayer.
#include "tree/RenderAVLayer.h"

#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSourceTable.h"
#include "properties/NamedGroupStream.h"
#include "tree/MaskGroup.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderLayerStyleManager.h"

namespace NQVideoEngine {
namespace Core {

// Builds a layer from another one in two ways: the reference constructor asks the source table for
// a duplicate under a new id, while the pointer constructor keeps the same id and so refers to the
// same source. Both run copyFrom for settings, groups and composite pass, then cloneStylesOf.
RenderAVLayer::RenderAVLayer(const RenderAVLayer& other)
    : RenderLayer(other)
{
    copyFrom(other);
    if (!other.mSourceID.empty()) {
        AVSourceTable* table = sources();
        // With no table, or an empty id back, neither the id nor the source is assigned here.
        const std::string id = table != nullptr ? table->duplicateSource(other.mSourceID) : std::string();
        if (!id.empty()) {
            mSourceID = id;
            setAVSource(table->source(id));
        }
    }
    cloneStylesOf(other);
}

RenderAVLayer::RenderAVLayer(RenderAVLayer* other)
    : RenderLayer(*other)
{
    copyFrom(*other);
    mSourceID = other->mSourceID;
    AVSourceTable* table = sources();
    // Without a table the other layer's source object is used directly.
    setAVSource(table != nullptr ? table->source(mSourceID) : other->mSource);
    cloneStylesOf(*other);
}

void RenderAVLayer::cloneStylesOf(const RenderAVLayer& other)
{
    for (const auto& entry : other.mStyles) {
        // A null clone is skipped; otherwise the shared pointer takes ownership.
        if (RenderLayerStyle* copy = RenderLayerStyleManager::cloneLayerStyle(entry.second.get(), this)) {
            addLayerStyle(std::shared_ptr<RenderLayerStyle>(copy));
        }
    }
}

void RenderAVLayer::copyFrom(const RenderAVLayer& other)
{
    mReplacedSource = other.mReplacedSource;
    mMatteType = other.mMatteType;
    mBlendMode = other.mBlendMode;
    mBackgroundEnabled = other.mBackgroundEnabled;
    mBackgroundBlurAmount = other.mBackgroundBlurAmount;
    mCompositeUsesScreenTexture = other.mCompositeUsesScreenTexture;
    mLayerStylesGroup = std::make_shared<NamedGroupStream>(*other.mLayerStylesGroup);
    rootStream()->addStream(mLayerStylesGroup);
    mMaskGroup = std::make_shared<MaskGroup>(*other.mMaskGroup);
    mMaskGroup->setParent(this);
    rootStream()->addStream(mMaskGroup->rootStream());
    // Built last, because it takes the blend mode, matte type and screen texture flag copied
    // above.
    mCompositePass = new CompositeRenderPass(this, mBlendMode, mMatteType, 0, 0, mCompositeUsesScreenTexture);
}

} // namespace Core
} // namespace NQVideoEngine
