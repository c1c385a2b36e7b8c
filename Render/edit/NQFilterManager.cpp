/*
 * Owns the filters of a track and draws a frame through them. Filters made from a resource, a copy
 * or json all pass through insert, which drops invalid ones. For a frame, draw lets the filters
 * take over new renders, collects the layers that take part and renders them in the effect comp
 * over an input layer holding the track's picture. mMutex guards the list, while the input layer
 * is made on first need and replaced when the track's content changes.
 */
#include "edit/NQFilterManager.h"

#include <set>

#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEffectManagerList.h"
#include "edit/NQFilterEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "runtime/RenderManager.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
using FilterList = NQEffectManagerList<NQFilterEffectImpl>;

NQFilterManager::NQFilterManager(NQRenderTrackImpl* track)
    : mTrack(track)
{
}

NQFilterManager::NQFilterManager(NQRenderTrackImpl* track, NQFilterManager* other)
    : mTrack(track)
{
    if (other == nullptr) {
        return;
    }
    std::vector<NQFilterEffectImpl*> filters;
    other->getFilters(filters);
    for (NQFilterEffectImpl* filter : filters) {
        // Index -1 appends, which keeps the other manager's order. A copy that is not valid is
        // dropped, so this list can end up shorter.
        addFilterByCopy(filter, -1);
    }
}

NQFilterManager::~NQFilterManager()
{
    release();
}

// Takes ownership of the filter. An invalid one can be deleted at once because it has not been in
// the list, so no drawing code can hold it.
NQFilterEffectImpl* NQFilterManager::insert(NQFilterEffectImpl* filter, int index)
{
    if (!filter->isValid()) {
        delete filter;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    FilterList::insertAt(mFilters, filter, index);
    return filter;
}

NQFilterEffectImpl* NQFilterManager::addFilter(const NQJXResource& resource, int index)
{
    auto* filter = new NQFilterEffectImpl(mTrack);
    // The result is not looked at; isValid in insert decides whether the filter stays.
    filter->setResource(resource, nullptr);
    return insert(filter, index);
}

NQFilterEffectImpl* NQFilterManager::addFilterByCopy(NQFilterEffectImpl* other, int index)
{
    if (other == nullptr) {
        return nullptr;
    }
    return insert(new NQFilterEffectImpl(mTrack, other), index);
}

NQFilterEffectImpl* NQFilterManager::addFilterFromJson(const rapidjson::Value& json, int index)
{
    return insert(new NQFilterEffectImpl(mTrack, json), index);
}

bool NQFilterManager::removeFilter(const std::string& uuid)
{
    NQFilterEffectImpl* filter = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        filter = FilterList::unlink(mFilters, [&uuid](NQFilterEffectImpl* f) { return f->uuid() == uuid; });
    }
    if (filter == nullptr) {
        return false;
    }
    // The filter is already out of the list, so the next draw cannot pick it up, and the deletion
    // itself waits for the drawing thread. A caller must not use its pointer after removal.
    FilterList::deleteLater(mTrack != nullptr ? mTrack->editManager() : nullptr, filter);
    return true;
}

// Matches by uuid, not by address. The filter is read for its uuid, so it must still exist.
bool NQFilterManager::removeFilter(NQFilterEffectImpl* filter)
{
    return filter != nullptr && removeFilter(filter->uuid());
}

// The manager keeps ownership; the pointer is good until the filter is removed or the manager
// released.
NQFilterEffectImpl* NQFilterManager::getFilter(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return FilterList::find(mFilters, uuid);
}

// Appends to out and leaves what it already holds, so pass an empty vector to get just these
// filters.
void NQFilterManager::getFilters(std::vector<NQFilterEffectImpl*>& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    out.insert(out.end(), mFilters.begin(), mFilters.end());
}

size_t NQFilterManager::numFilters()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFilters.size();
}

void NQFilterManager::updateTimeline()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQFilterEffectImpl* filter : mFilters) {
        filter->updateTimeLine();
    }
}

void NQFilterManager::unprepare()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQFilterEffectImpl* filter : mFilters) {
        filter->unprepare();
    }
    if (mInputLayer != nullptr) {
        mInputLayer->unprepare();
        if (AVSource* source = mInputLayer->layerSource()) {
            source->setMainTexture(nullptr);
        }
    }
}

bool NQFilterManager::makeInputLayer()
{
    RenderComp* ec = mTrack->getEffectComp();
    RenderManager* render = mTrack->manager();
    if (ec == nullptr || render == nullptr) {
        return false;
    }
    // The source takes the track's size at this moment, which is why a size change needs a new
    // one. The counter keeps the keys of several managers apart.
    const std::string key = render->createTextureSource(nullptr, ColorFormatRGBA, mTrack->trackWidthInner(),
        mTrack->trackHeightInner(), "filter_manager_input_" + Unique::getUniqueCounter());
    if (key.empty()) {
        JXLogError("filter input source could not be made");
        return false;
    }
    // Layer and key are set only once the source exists. After a failure both stay empty, and the
    // next draw that needs them tries again.
    mInputLayer = new RenderAVLayer(ec);
    mInputSourceKey = key;
    mInputLayer->setSourceID(key, true);
    return true;
}

void NQFilterManager::markTrackContentChanged()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (NQFilterEffectImpl* filter : mFilters) {
            filter->markTrackContentChanged();
        }
    }
    if (mInputLayer == nullptr) {
        return;
    }
    RenderAVLayer* old = mInputLayer;
    const std::string oldKey = mInputSourceKey;
    NQEditManagerInternal* edit = mTrack->editManager();
    RenderManager* render = mTrack->manager();
    mInputLayer = nullptr;
    mInputSourceKey.clear();
    // Captures copies and not this: when the task runs, the members may already describe the new
    // layer, or the manager may be gone. The layer is deleted before the source it uses is
    // removed.
    auto retire = [old, oldKey, render]() {
        delete old;
        if (render != nullptr) {
            render->removeSource(oldKey, true);
        }
    };
    if (edit != nullptr) {
        edit->addContextSafeTask(retire);
    } else {
        retire();
    }
    makeInputLayer();
}

void NQFilterManager::generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQFilterEffectImpl* filter : mFilters) {
        filter->generateSourceTime(t.seconds(), sourceTimes);
    }
}

std::shared_ptr<GLTexture> NQFilterManager::draw(const TimeUnit& t, const std::shared_ptr<GLTexture>& input)
{
    RenderComp* ec = mTrack != nullptr ? mTrack->getEffectComp() : nullptr;
    if (ec == nullptr) {
        return input;
    }
    const double fps = ec->frameRate();
    // These pointers are used after the lock is released. With an edit, removeFilter deletes on
    // the drawing thread between draws, so they hold for this frame.
    std::vector<RenderLayer*> taking;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (NQFilterEffectImpl* filter : mFilters) {
            // Runs for disabled and hidden filters too, so their pending renders are also taken
            // over. It must come before currentLayer, which would otherwise give the old layer or
            // none.
            filter->prepare();
            NQBaseEffectLayer* layer = filter->currentLayer();
            if (filter->enabled && filter->hasPackage() && filter->rawDuration() > 0.0
                && filter->visibleAtTime(t.seconds()) && layer != nullptr) {
                layer->setLayerStartTime(TimeUnit(filter->rawStartTime(), fps));
                layer->setLayerInPoint(TimeUnit(filter->rawStartTime(), fps));
                layer->setLayerDuration(TimeUnit(filter->rawDuration(), fps));
                taking.push_back(layer);
            } else {
                filter->unprepare();
            }
        }
    }
    if (taking.empty()) {
        return input;
    }
    if (mInputLayer == nullptr && !makeInputLayer()) {
        return input;
    }
    if (AVSource* source = mInputLayer->layerSource()) {
        source->setMainTexture(input);
    }
    // Set for each frame because the track's duration can change; the picture has to last as long
    // as the track to lie under the filters at any time.
    mInputLayer->setLayerDuration(TimeUnit(mTrack->trackDuration(), t.fps()));
    // The comp holds layers only while drawing. With filters A, B and C and B at opacity 0, it
    // gets the input, then A, then C.
    ec->clearLayer();
    ec->addLayer(mInputLayer, false, LayerGroupContent);
    for (RenderLayer* layer : taking) {
        ec->addLayer(layer, false, LayerGroupContent);
    }
    ec->setCurrentCompTime(t);
    ec->draw(nullptr, t);
    // Leaves the comp without pointers to layers that may be deleted before the next frame.
    ec->clearLayer();
    std::shared_ptr<GLTexture> result = ec->getOutputTexture();
    ec->releaseDistTexture();
    // Without an output the unfiltered picture is shown instead of nothing.
    return result ? result : input;
}

// Deletes at once, not through the edit's tasks, so no draw may be running. The members are
// emptied, which makes a second call harmless, such as the destructor's after an explicit release.
void NQFilterManager::release()
{
    std::list<NQFilterEffectImpl*> filters;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        filters.swap(mFilters);
    }
    for (NQFilterEffectImpl* filter : filters) {
        delete filter;
    }
    delete mInputLayer;
    mInputLayer = nullptr;
    if (!mInputSourceKey.empty() && mTrack != nullptr) {
        if (RenderManager* render = mTrack->manager()) {
            render->removeSource(mInputSourceKey, true);
        }
    }
    mInputSourceKey.clear();
}

void NQFilterManager::toJson(Writer& writer)
{
    std::vector<NQFilterEffectImpl*> filters;
    getFilters(filters);
    writer.StartObject();
    writer.Key("filters");
    writer.StartArray();
    for (NQFilterEffectImpl* filter : filters) {
        filter->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

void NQFilterManager::loadFromJson(const rapidjson::Value& json)
{
    // Items are appended in array order to the filters already there; the list is not cleared
    // first.
    NQVideoEngine::Core::JsonMembers(json, "filters json").eachObject("filters", [this](const rapidjson::Value& item) {
        addFilterFromJson(item, -1);
    });
}

} // namespace NQEdit
