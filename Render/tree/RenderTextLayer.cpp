/*
 * Ties together a text provider, which lays out and draws the text, the source made from it, and
 * the layer's tree of property streams. Both constructors wire the provider's callbacks to the
 * layer before they make the source. In a frame prepareForFrame sets the matrix and lets the base
 * class prepare, after which drawSelf places the provider's picture. The provider can outlive the
 * layer through its source, and some of its callbacks hold a plain pointer to the layer, so the
 * destructor cuts them.
 */
#include "tree/RenderTextLayer.h"

#include "core/Unique.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "text/TextPath.h"
#include "text/TextSourceProvider.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

RenderTextLayer::RenderTextLayer(RenderComp* comp)
    : RenderAVLayer(comp, kKindText)
{
    addLayerFlags(kFlagCollapse);
    // Without a composition the provider works at 30 frames per second.
    mProvider = std::make_shared<TextSourceProvider>(this, comp != nullptr ? comp->frameRate() : 30.0);
    connectProvider();
    attachOwnSource();
}

RenderTextLayer::RenderTextLayer(const RenderTextLayer& other)
    : RenderAVLayer(static_cast<const RenderAVLayer&>(other))
{
    // The base copy attached a duplicate of the other's text source; the copy gets one of its own instead.
    const std::string duplicate = sourceID();
    // Detach before deleting, so that the layer is not left on a source that is gone; the id was
    // saved above because the deletion still needs it after the detach.
    removeSource();
    if (AVSourceTable* table = sources()) {
        table->removeSource(duplicate, true);
    }
    mProvider = std::make_shared<TextSourceProvider>(*other.mProvider);
    // The callbacks are set anew because they have to capture this layer and its mask group, not
    // those of the layer copied from.
    connectProvider();
    attachOwnSource();
}

RenderTextLayer::~RenderTextLayer()
{
    const std::string id = sourceID();
    removeSource();
    if (AVSourceTable* table = sources()) {
        table->removeSource(id, true);
    }
    // A source still held elsewhere must not reach back into this layer.
    mProvider->setParent(nullptr);
    mProvider->setOitBlendQuery(nullptr);
    mProvider->setPartPictureQuery(nullptr);
    mProvider->pathOptions()->setMaskGroup(nullptr);
    mProvider.reset();
}

void RenderTextLayer::connectProvider()
{
    mProvider->setParent(this);
    // Evaluated on each call rather than stored, so a later change of parent or of its blending is
    // seen; without a parent the answer is false.
    mProvider->setOitBlendQuery([this]() { return parentComp() != nullptr && parentComp()->oitBlend(); });
    mProvider->setPartPictureQuery([this]() { return pictureMayBeSized(); });
    // The text may follow one of the layer's masks, chosen by its mask index.
    std::weak_ptr<MaskGroup> weak = maskGroup();
    // Holding the mask group weakly keeps the provider from prolonging its life; once the group is
    // gone the list is empty. The list is built afresh on each call, so masks added or removed
    // later are seen.
    mProvider->pathOptions()->setMaskGroup([weak]() {
        std::vector<TextPathMask> out;
        if (std::shared_ptr<MaskGroup> masks = weak.lock()) {
            for (const std::shared_ptr<MaskPath>& mask : masks->masks()) {
                out.push_back(TextPathMask{mask->maskId(), mask});
            }
        }
        return out;
    });
}

void RenderTextLayer::attachOwnSource()
{
    if (AVSourceTable* table = sources()) {
        setSourceID(table->createTextSource(mProvider, Unique::GenerateID(), ""), true);
    }
    // Done with or without a source table, so the text properties join the layer's streams even
    // when no source could be made.
    rootStream()->addStream(mProvider->rootStream());
}

int RenderTextLayer::width(bool scaled) const
{
    return parentComp() != nullptr ? parentComp()->width(scaled) : 0;
}

int RenderTextLayer::height(bool scaled) const
{
    return parentComp() != nullptr ? parentComp()->height(scaled) : 0;
}

Mat4T<float> RenderTextLayer::mvpMatrix()
{
    return mMVP;
}

// A source that brings a text provider makes it the layer's own, and it is wired again because its
// callbacks must lead to this layer. A null source, or one without a provider, leaves the current
// provider in place.
void RenderTextLayer::setAVSource(AVSource* source)
{
    RenderAVLayer::setAVSource(source);
    if (source != nullptr && source->getTextProvider()) {
        mProvider = source->getTextProvider();
        connectProvider();
    }
}

RectT<float> RenderTextLayer::layerRect()
{
    const TextBuilder& builder = mProvider->getTextBuilder();
    // Box text answers with its box, however much of it the text fills; other text has to be
    // measured.
    if (builder.textType == TextBuilder::kBoxText) {
        return RectT<float>(static_cast<float>(builder.boxX), static_cast<float>(builder.boxY),
            static_cast<float>(builder.boxWidth), static_cast<float>(builder.boxHeight));
    }
    return mProvider->getPureTextRectWithoutAnim();
}

std::shared_ptr<BaseStream> RenderTextLayer::textStream(const std::string& name) const
{
    if (name == TextSourceProvider::kMatchName) {
        return mProvider->rootStream();
    }
    if (name == TextSourceProvider::kDocumentMatchName) {
        return mProvider->documentStream();
    }
    if (name == TextSourceProvider::kAnimatorsMatchName) {
        return mProvider->animatorGroup();
    }
    return nullptr;
}

TextDocument* RenderTextLayer::textDocument() const
{
    std::shared_ptr<KeyframeStream> stream
        = mProvider->rootStream()->getKeyframeStreamByMatchName(TextSourceProvider::kDocumentMatchName);
    if (!stream || !stream->defaultValue()) {
        return nullptr;
    }
    // The cast lets a caller edit the stream's default document in place; documents held in
    // keyframes are not looked at.
    return const_cast<TextDocument*>(stream->defaultValue()->document());
}

void RenderTextLayer::prepareForFrame(const TimeUnit& time)
{
    layerSizeExtendData().baseSize = Vec2i(width(false), height(false));
    if (RenderComp* comp = parentComp()) {
        if (is3D()) {
            if (RenderCameraLayer* camera = comp->cameraLayer()) {
                // Read from the right: layer to world, world to camera, camera to clip space.
                // Without a camera the previous matrix stays.
                mMVP = camera->getProjectionMatrix() * camera->getCurrentWorldAETransformWithLocal().inverse()
                    * getCurrentWorldAETransformWithLocal();
            }
        } else {
            mMVP = comp->compOrthoProjectionMatrix() * getCurrentWorldAETransformWithLocal();
        }
    }
    // Comes after the matrix, so that whatever asks mvpMatrix() during the base preparation gets
    // this frame's value.
    RenderAVLayer::prepareForFrame(time);
}

void RenderTextLayer::unprepare()
{
    mProvider->unprepare();
    RenderAVLayer::unprepare();
}

// Gives the masks the same placement as the text, but split into a projection and a transform,
// where mMVP holds the product of both.
void RenderTextLayer::placeMasks(RenderComp* realComp, bool adjustment)
{
    const std::shared_ptr<MaskGroup>& masks = maskGroup();
    masks->setTransform(Mat4T<float>());
    if (is3D()) {
        RenderCameraLayer* camera = realComp->cameraLayer();
        masks->setProjection(camera->getProjectionMatrix());
        masks->setTransform(
            camera->getCurrentWorldAETransformWithLocal().inverse() * getCurrentWorldAETransformWithLocal());
        return;
    }
    if (adjustment) {
        masks->setProjection(realComp->compOrthoProjectionMatrix());
    } else {
        // The projection the group derives from its content size (the composition size).
        masks->setContentSize(width(false), height(false));
        masks->useContentProjection();
    }
    masks->setTransform(getCurrentWorldAETransformWithLocal());
}

Mat4T<float> RenderTextLayer::placedContentTransform(RenderComp* realComp) const
{
    return areaPlacement(realComp, mProvider->contentArea());
}

bool RenderTextLayer::drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time)
{
    drawPlacedContent(target, time, mProvider->depthTexture());
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
