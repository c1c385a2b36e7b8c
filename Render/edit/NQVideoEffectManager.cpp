/*
 * Keeps a track's list of video effects and draws them as a chain, in which each effect that can
 * draw takes the picture left by the one before it. mMutex guards the list; draw holds it only
 * while picking the visible effects and then works on its own copy. The manager owns the effects
 * in the list, and new ones enter it through insert, which drops invalid ones. Effects removed
 * singly are handed over for later deletion, while release deletes the rest directly.
 */
#include "edit/NQVideoEffectManager.h"

#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEffectManagerList.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVideoEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "tree/AdjustmentHostContext.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
using VideoEffectList = NQEffectManagerList<NQVideoEffectImpl>;

NQVideoEffectManager::NQVideoEffectManager(NQRenderTrackImpl* track)
    : mTrack(track)
{
}

NQVideoEffectManager::NQVideoEffectManager(NQRenderTrackImpl* track, NQVideoEffectManager* other)
    : mTrack(track)
{
    if (other == nullptr) {
        return;
    }
    // Works on a copy of the list, so the other manager's mutex is not held while the new effects
    // build their renders. A copy that turns out invalid is left out, so this list can be shorter.
    std::vector<NQVideoEffectImpl*> effects;
    other->getVideoEffects(effects);
    for (NQVideoEffectImpl* effect : effects) {
        addVideoEffectByCopy(effect, -1);
    }
}

NQVideoEffectManager::~NQVideoEffectManager()
{
    release();
}

// Takes ownership of the effect, which must not be null. An invalid one is deleted at once, which
// no drawing can notice as it was never in the list, and the caller gets null.
NQVideoEffectImpl* NQVideoEffectManager::insert(NQVideoEffectImpl* effect, int index)
{
    if (!effect->isValid()) {
        delete effect;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    VideoEffectList::insertAt(mEffects, effect, index);
    return effect;
}

NQVideoEffectImpl* NQVideoEffectManager::addVideoEffect(const NQJXResource& resource, int index)
{
    auto* effect = new NQVideoEffectImpl(mTrack);
    // The result is not checked here, because insert decides by isValid whether the effect is
    // kept.
    effect->setResource(resource, nullptr);
    return insert(effect, index);
}

NQVideoEffectImpl* NQVideoEffectManager::addVideoEffect(
    const NQJXResource& resource, NQJXEffectSizeAdaptType adapt, int index)
{
    // The adaptation goes in through the constructor so that the render built by setResource
    // already uses it.
    auto* effect = new NQVideoEffectImpl(mTrack, adapt);
    effect->setResource(resource, nullptr);
    return insert(effect, index);
}

NQVideoEffectImpl* NQVideoEffectManager::addVideoEffectByCopy(NQVideoEffectImpl* other, int index)
{
    return other != nullptr ? insert(new NQVideoEffectImpl(mTrack, other), index) : nullptr;
}

NQVideoEffectImpl* NQVideoEffectManager::addVideoEffectFromJson(const rapidjson::Value& json, int index)
{
    return insert(new NQVideoEffectImpl(mTrack, json), index);
}

bool NQVideoEffectManager::removeVideoEffect(const std::string& uuid)
{
    NQVideoEffectImpl* effect = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        effect = VideoEffectList::unlink(mEffects, [&uuid](NQVideoEffectImpl* e) { return e->uuid() == uuid; });
    }
    if (effect == nullptr) {
        return false;
    }
    // Not deleted on the spot: draw uses plain pointers after it has let go of mMutex and might
    // still be working with this effect.
    VideoEffectList::deleteLater(mTrack != nullptr ? mTrack->editManager() : nullptr, effect);
    return true;
}

NQVideoEffectImpl* NQVideoEffectManager::getVideoEffect(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return VideoEffectList::find(mEffects, uuid);
}

// Appends to out without clearing it. The pointers still belong to the manager.
void NQVideoEffectManager::getVideoEffects(std::vector<NQVideoEffectImpl*>& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    out.insert(out.end(), mEffects.begin(), mEffects.end());
}

size_t NQVideoEffectManager::numVideoEffects()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEffects.size();
}

void NQVideoEffectManager::updateTimeline()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQVideoEffectImpl* effect : mEffects) {
        effect->updateTimeLine();
    }
}

// Returns the input picture itself when no effect draws. With three visible effects of which the
// second has no render, the third reads the output of the first.
std::shared_ptr<GLTexture> NQVideoEffectManager::draw(
    const TimeUnit& t, const std::shared_ptr<GLTexture>& picture, const AdjustmentHostContext* host)
{
    if (mTrack == nullptr) {
        return picture;
    }
    std::vector<NQVideoEffectImpl*> visible;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (NQVideoEffectImpl* effect : mEffects) {
            if (effect->enabled && effect->rawDuration() > 0.0 && effect->visibleAtTime(t.seconds())) {
                visible.push_back(effect);
            } else {
                // Effects out of sight let go of their picture here and have their retired renders
                // deleted, since prepare is not called for them.
                effect->unprepare();
            }
        }
    }
    if (visible.empty()) {
        return picture;
    }
    RenderComp* comp = mTrack->getEffectComp();
    if (comp == nullptr) {
        return picture;
    }
    comp->setCurrentCompTime(t);
    const double fps = comp->frameRate();
    std::shared_ptr<GLTexture> result = picture;
    for (NQVideoEffectImpl* effect : visible) {
        // Comes before currentRender, because it may replace that render and delete the old one.
        effect->prepare();
        NQVideoEffectImpl::RenderData* data = effect->currentRender();
        // Without a package, render or asset there is nothing to draw: the chain goes on with its picture.
        if (!effect->hasPackage() || data == nullptr || data->replaceSource == nullptr) {
            continue;
        }
        data->replaceSource->setMainTexture(result);
        data->layer->setLayerStartTime(TimeUnit(effect->rawStartTime(), fps));
        data->layer->setLayerInPoint(TimeUnit(effect->rawStartTime(), fps));
        data->layer->setLayerDuration(TimeUnit(effect->rawDuration(), fps));
        bool hosted = false;
        // Only an adjustment layer whose template follows the host is placed by the host's
        // geometry instead of the track's. A scale close to zero is left out.
        if (host != nullptr && mTrack->isAdjustmentLayer() && data->followsHost && host->host != nullptr
            && host->scale > 0.0001f) {
            auto package = effect->package();
            const float resW = package ? static_cast<float>(package->resourceWidth()) : 0.0f;
            const float resH = package ? static_cast<float>(package->resourceHeight()) : 0.0f;
            if (resW >= 1.0f && resH >= 1.0f) {
                data->layer->setAnchor(Vec3T<float>(resW * 0.5f, resH * 0.5f, 0.0f));
                data->layer->setPosition(Vec3T<float>(host->position.x, host->position.y, 0.0f));
                // Maps the template's size to the host's drawn size: a host 1080 wide at scale 0.5
                // with a 540 wide template gives 0.5 * 1080 / 540 = 1. The check for at least 1
                // above keeps the division valid.
                data->layer->setScale(Vec3T<float>(host->scale * static_cast<float>(host->width) / resW,
                    host->scale * static_cast<float>(host->height) / resH, 1.0f));
                if (data->mainComp != nullptr) {
                    data->mainComp->setAdjustmentHostContext(*host);
                    hosted = true;
                }
            }
        }
        comp->addLayer(data->layer, false, LayerGroupContent);
        comp->draw(nullptr, t);
        // The effect comp is shared by the whole chain, so this layer has to leave before the next
        // effect adds its own.
        comp->clearLayer();
        if (hosted) {
            // The host pointer was given for this draw only and must not stay behind in the comp.
            data->mainComp->adjustmentHostContext().host = nullptr;
        }
        data->replaceSource->setMainTexture(nullptr);
        std::shared_ptr<GLTexture> output = comp->getOutputTexture();
        // Without an output the chain keeps the picture it had, so one failed draw does not lose
        // the earlier effects.
        if (output) {
            result = output;
        }
        // The next effect reads this output: it must not draw into the same texture.
        comp->releaseDistTexture();
    }
    comp->releaseDistTexture();
    return result;
}

void NQVideoEffectManager::generateSourceTime(
    const TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQVideoEffectImpl* effect : mEffects) {
        effect->generateSourceTime(t.seconds(), sourceTimes);
    }
}

// Rebuilds every effect's render while holding mMutex, so a draw that starts meanwhile waits until
// all are done.
void NQVideoEffectManager::markTrackContentChanged()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQVideoEffectImpl* effect : mEffects) {
        effect->markTrackContentChanged();
    }
}

void NQVideoEffectManager::unprepare()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQVideoEffectImpl* effect : mEffects) {
        effect->unprepare();
    }
}

// Deletes at once, so no draw may be running. The list is emptied under the lock first, which
// makes a second call, such as the destructor's, harmless.
void NQVideoEffectManager::release()
{
    std::list<NQVideoEffectImpl*> effects;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        effects.swap(mEffects);
    }
    for (NQVideoEffectImpl* effect : effects) {
        delete effect;
    }
}

// An empty list still writes the array, as {"v_effs":[]}.
void NQVideoEffectManager::toJson(Writer& writer)
{
    std::vector<NQVideoEffectImpl*> effects;
    getVideoEffects(effects);
    writer.StartObject();
    writer.Key("v_effs");
    writer.StartArray();
    for (NQVideoEffectImpl* effect : effects) {
        effect->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

// Adds to the effects already present and does not clear them first. Items that give an invalid
// effect are dropped by insert.
void NQVideoEffectManager::loadFromJson(const rapidjson::Value& json)
{
    NQVideoEngine::Core::JsonMembers(json, "video effects json")
        .eachObject("v_effs", [this](const rapidjson::Value& item) { addVideoEffectFromJson(item, -1); });
}

} // namespace NQEdit
