/*
 * Puts a media file or custom provider into a slot composition and fits it to the slot's size.
 * setNewSourceFile picks or creates the layer to receive it, makes a new source, then sets timing
 * and scale according to mFillType, adding a blurred copy behind for some types. It also sets
 * mMoving and clears mDrawnOnce, the two flags by which draw decides whether an earlier rendering
 * can stand.
 */
#include "runtime/DynamicSourceComp.h"

#include <algorithm>
#include <cmath>

#include "core/Unique.h"
#include "core/corelog.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/stylize/SuperFrame.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// A layer with this uiKey gets a new source only. One with kDynamicImageKey is also retimed and
// rescaled, unless the fill type is 7.
const char* const kSourceImageKey = "_source_img_";
const char* const kDynamicImageKey = "_dynamic_img_";
constexpr float kBackgroundBlurScale = 20.0f;

RenderLayer* layerWithUIKey(const RenderComp& comp, const char* key)
{
    for (RenderLayer* layer : comp.layers()) {
        if (layer->uiKey() == key) {
            return layer;
        }
    }
    return nullptr;
}

bool isMovingSource(const AVSource* source)
{
    if (source == nullptr) {
        return false;
    }
    // A custom provider counts as moving whatever its file type says.
    if (source->sourceType() == AVSourceTypeCustomProvider) {
        return true;
    }
    return source->fileType() == AVFileTypeVideo || source->fileType() == AVFileTypeVideoSequence;
}

} // namespace

DynamicSourceComp::DynamicSourceComp(RenderComp* parent, const std::string& name)
    : DynamicComp(parent, name, DynamicElementSource)
{
}

bool DynamicSourceComp::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t)
{
    // A still source is drawn once and then kept while a destination exists. A moving one leaves
    // mDrawnOnce false, so it is drawn on each call.
    if (getDestination() && mDrawnOnce) {
        return false;
    }
    mDrawnOnce = !mMoving;
    return DynamicComp::draw(texture, t);
}

void DynamicSourceComp::fillScale(DynamicSourceFillType type, float slotWidth, float slotHeight, float mediaWidth,
    float mediaHeight, float& sx, float& sy)
{
    sx = 1;
    sy = 1;
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes;
    // the scale then stays 1.
    if (!(mediaWidth > 0) || !(mediaHeight > 0)) {
        return;
    }
    const float o = slotWidth / mediaWidth;
    const float t = slotHeight / mediaHeight;
    float s = 1;
    // For a 1000x500 slot and 500x500 media, o is 2 and t is 1. Type 0 takes 2 and covers the
    // slot, types 1 and 2 take 1 and fit inside, 3 and 4 match the width with 2, and 5 and 6 match
    // the height with 1. Other types, 7 among them, keep 1.
    switch (type) {
    case 0:
        s = std::max(o, t);
        break;
    case 1:
    case 2:
        s = std::min(o, t);
        break;
    case 3:
    case 4:
        s = o;
        break;
    case 5:
    case 6:
        s = t;
        break;
    default:
        return;
    }
    sx = s;
    sy = s;
}

bool DynamicSourceComp::fillHasBlurredBackground(DynamicSourceFillType type)
{
    // These scale like types 2, 3 and 5 respectively; the backdrop is the only difference.
    return type == 1 || type == 4 || type == 6;
}

RenderAVLayer* DynamicSourceComp::getReplaceableLayer()
{
    const std::vector<RenderLayer*> list = layers();
    if (list.empty()) {
        return nullptr;
    }
    RenderLayer* layer = layerWithUIKey(*this, kSourceImageKey);
    // A first choice without content gives way to the dynamic layer. The front layer is tried only
    // when no dynamic layer exists, so a dynamic layer without content yields null.
    if (layer == nullptr || !layer->hasContent()) {
        layer = layerWithUIKey(*this, kDynamicImageKey);
    }
    if (layer == nullptr) {
        layer = list.front();
    }
    return layer->hasContent() ? dynamic_cast<RenderAVLayer*>(layer) : nullptr;
}

RenderAVLayer* DynamicSourceComp::frameContentLayer()
{
    // The layer framed by the first solid layer with a frame effect. The frame effect names no content
    // layer yet, so none is found.
    for (RenderLayer* layer : layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        AVSource* source = av != nullptr && layer->hasContent() ? av->layerSource() : nullptr;
        if (source != nullptr && source->sourceType() == AVSourceTypeSolid
            && layer->getEffectByName(SuperFrame::kMatchName) != nullptr) {
            break;
        }
    }
    return nullptr;
}

RenderAVLayer* DynamicSourceComp::setNewSourceFile(const JxReplaceableAssetInfo& info, TimeUnit start)
{
    // Recorded before anything can fail: after a null return, sourceFile() still names this path,
    // and the next draw is not skipped.
    mSourceFile = info.path;
    mDrawnOnce = false;
    mMoving = false;
    RenderManager* owner = manager();
    if (owner == nullptr) {
        return nullptr;
    }

    // A slot laid out by the designer keeps its own transform and timing.
    if (auto* fixed = dynamic_cast<RenderAVLayer*>(layerWithUIKey(*this, kSourceImageKey))) {
        // The generated id gives each replacement its own source, even when the same path is set
        // again.
        const std::string key = owner->createAVFileSource(info.path, Unique::GenerateID(), 0, std::string(), true);
        fixed->setSourceID(key, true);
        AVSource* source = owner->source(key);
        if (source != nullptr) {
            source->setSourceExtraAttribute(info);
        }
        mMoving = isMovingSource(source);
        return fixed;
    }

    RenderLayer* target = layerWithUIKey(*this, kDynamicImageKey);
    if (target == nullptr && layers().empty()) {
        // An empty slot gets a layer that spans the whole composition from frame 0.
        auto* made = new RenderAVLayer(this);
        made->setLayerId(Unique::GenerateID());
        addLayer(made, false, LayerGroupContent);
        made->setLayerStartTime(TimeUnit(0ll, frameRate()));
        made->setLayerInPoint(TimeUnit(0ll, frameRate()));
        made->setLayerDuration(compDuration());
        target = made;
    } else if (target == nullptr && mFillType == 7) {
        RenderAVLayer* content = frameContentLayer();
        if (content == nullptr) {
            JXLogError("Illegal source comp! Replace File:%s", info.path.c_str());
            return nullptr;
        }
        content->setReplacedSource(true);
        target = content;
    } else if (target == nullptr) {
        target = layers().front();
    }
    auto* layer = dynamic_cast<RenderAVLayer*>(target);
    if (layer == nullptr) {
        return nullptr;
    }

    std::string key;
    // The path may be a provider's key instead of a file name. If the config has no such provider,
    // the layer keeps its present source.
    if (ReplaceSourceManager2::mediaNameKind(info.path, false) == ReplaceSourceManager2::MediaNameCustomProvider) {
        Config* config = owner->config();
        auto provider = config != nullptr ? config->getProviderByKey(info.path) : nullptr;
        if (!provider) {
            return nullptr;
        }
        key = owner->createCustomVideoProviderSource(provider, Unique::GenerateID(), 0);
    } else {
        key = owner->createAVFileSource(info.path, Unique::GenerateID(), 0, std::string(), true);
    }
    layer->setSourceID(key, true);
    AVSource* source = owner->source(key);
    if (source != nullptr) {
        source->setSourceExtraAttribute(info);
    }
    // Type 7 stops here, leaving the layer's timing and transform as they are.
    if (mFillType == 7) {
        mMoving = isMovingSource(source);
        return layer;
    }
    // By now the layer already refers to the new source; an invalid one only leaves timing and
    // transform unchanged.
    if (source == nullptr || !source->isValid()) {
        return nullptr;
    }

    // A default start is restated as frame 0 at the composition's rate before the subtraction
    // below. A layer starting at frame 10 is then shifted by -10.
    if (start.fps() == TimeUnit().fps() && start.frame() == 0) {
        start = TimeUnit(0ll, frameRate());
    }
    layer->offsetLayerTime(start - layer->layerStartTime());
    mMoving = isMovingSource(source);
    const float mediaWidth = static_cast<float>(source->width(nullptr));
    const float mediaHeight = static_cast<float>(source->height(nullptr));
    const float slotWidth = static_cast<float>(compWidth(false));
    const float slotHeight = static_cast<float>(compHeight(false));
    float sx = 1;
    float sy = 1;
    fillScale(mFillType, slotWidth, slotHeight, mediaWidth, mediaHeight, sx, sy);
    // The anchor is in media pixels and the position in slot pixels, so the centres coincide at
    // any scale: 500x500 media in a 1000x500 slot gets anchor (250, 250) and position (500, 250).
    const Vec3T<float> anchor(mediaWidth / 2, mediaHeight / 2, 0);
    const Vec3T<float> centre(slotWidth / 2, slotHeight / 2, 0);
    layer->setAnchor(anchor);
    layer->setPosition(centre);
    layer->setScale(Vec3T<float>(sx, sy, 1));

    if (fillHasBlurredBackground(mFillType)) {
        auto* back = new RenderAVLayer(this);
        back->setLayerId(Unique::GenerateID());
        insertLayerAt(back, 0, LayerGroupContent);
        back->setSourceID(key, true);
        // Copied after the offset above, so both layers run over the same time; they also share
        // one source through key.
        back->setLayerStartTime(layer->layerStartTime());
        back->setLayerInPoint(layer->layerInPoint());
        back->setLayerDuration(layer->layerDuration());
        back->setAnchor(anchor);
        back->setPosition(centre);
        float cover = 1;
        float unused = 1;
        // Type 0 makes the backdrop cover the slot whatever the front layer's type. In the
        // 1000x500 example with type 1, the front is scaled by 1 and the back by 2.
        fillScale(0, slotWidth, slotHeight, mediaWidth, mediaHeight, cover, unused);
        back->setScale(Vec3T<float>(cover, cover, 1));
        RenderEffect* blur = RenderEffectManager::createEffect(GaussianBlurEffect::kMatchName, back);
        if (auto* gaussian = dynamic_cast<GaussianBlurEffect*>(blur)) {
            gaussian->setBlurScale(kBackgroundBlurScale);
            back->addEffect(gaussian);
        } else {
            // An effect of another class is not attached to the layer, so it is freed here;
            // deleting null does nothing.
            delete blur;
        }
        back->contentLoaded();
    }
    return layer;
}

} // namespace Core
} // namespace NQVideoEngine
