/*
 * Keeps one bottom-to-top list of layer pointers and cuts it into groups by storing just the end
 * index of each group in mGroupEnds. addLayer, insertLayerAt and removeLayer work in a fixed
 * order: the list, then mMembers and the id index, then the hook, then the group ends. The calls
 * that place a layer next to a reference turn it into an index within the reference's group and go
 * through insertLayerAt. As the ends are positions in mLayers, a change of its length needs a
 * matching updateGroupIndex or reset, or later look-ups give the wrong group.
 */
#include "tree/LayerManager.h"

#include <algorithm>
#include <iterator>

#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

LayerManager::LayerManager()
{
    resetGroup();
}

LayerManager::~LayerManager()
{
    // The derived part is already gone here, so a virtual hook would reach only this class's own
    // empty version.
    destroyLayers();
}

void LayerManager::destroyLayers()
{
    List layers;
    // List and index are emptied before the first delete: a layer that calls removeLayer from its
    // destructor is no longer listed and gets false, and the loop walks a local list that such a
    // call cannot change.
    layers.swap(mLayers);
    indexCleared();
    for (RenderLayer* layer : layers) {
        delete layer;
    }
    resetGroup();
}

void LayerManager::layerAdded(RenderLayer*) { }

void LayerManager::layerRemoved(RenderLayer*) { }

RenderLayer* LayerManager::layer(const std::string& id) const
{
    if (id.empty()) {
        return nullptr;
    }
    // The lock covers mIds and mIdsStale, which this const method may rebuild; mLayers itself is
    // read without a lock of its own.
    std::lock_guard<std::mutex> lock(mIdLock);
    if (mIdsStale) {
        mIds.clear();
        for (RenderLayer* entry : mLayers) {
            // The first from the bottom wins.
            mIds.emplace(entry->layerID(), entry);
        }
        mIdsStale = false;
    }
    auto found = mIds.find(id);
    return found != mIds.end() ? found->second : nullptr;
}

void LayerManager::indexInserted(RenderLayer* layer, int index, size_t size)
{
    mMembers.insert(layer);
    std::lock_guard<std::mutex> lock(mIdLock);
    if (mIdsStale) {
        return;
    }
    const std::string& id = layer->layerID();
    // At the bottom the new layer takes over its id from whichever layer had it. In the middle,
    // with the id already known, the index cannot tell whether the known layer lies above or
    // below, so the next look-up rebuilds it.
    if (index <= 0) {
        mIds[id] = layer;
    } else if (static_cast<size_t>(index) + 1 >= size || mIds.count(id) == 0) {
        // On top, or the only one with its id: a layer lower down keeps the id.
        mIds.emplace(id, layer);
    } else {
        mIdsStale = true;
    }
}

// Reads the layer's id, so the layer must still be alive. The id must also be the one it was
// indexed under, or have been reported through layerIdChanged; otherwise the old id would keep
// pointing to the removed layer.
void LayerManager::indexRemoved(const RenderLayer* layer)
{
    mMembers.erase(layer);
    std::lock_guard<std::mutex> lock(mIdLock);
    auto found = mIds.find(layer->layerID());
    if (found != mIds.end() && found->second == layer) {
        // Another layer further up may have the same id.
        mIdsStale = true;
    }
}

void LayerManager::indexCleared()
{
    mMembers.clear();
    std::lock_guard<std::mutex> lock(mIdLock);
    mIds.clear();
    mIdsStale = false;
}

void LayerManager::layerIdChanged(const RenderLayer* layer)
{
    if (contains(layer)) {
        std::lock_guard<std::mutex> lock(mIdLock);
        mIdsStale = true;
    }
}

// Accepts indices outside the list: a negative one gives the first entry, one at or past the size
// gives end(). With 10 layers, index 8 is reached by two steps back from end().
LayerManager::List::iterator LayerManager::at(int index)
{
    const int size = static_cast<int>(mLayers.size());
    if (index >= size) {
        return mLayers.end();
    }
    // From the nearer end of the list.
    if (index > size / 2) {
        auto it = mLayers.end();
        std::advance(it, index - size);
        return it;
    }
    auto it = mLayers.begin();
    std::advance(it, std::max(0, index));
    return it;
}

int LayerManager::indexOf(const RenderLayer* layer) const
{
    if (!contains(layer)) {
        return -1;
    }
    int index = 0;
    for (RenderLayer* entry : mLayers) {
        if (entry == layer) {
            return index;
        }
        ++index;
    }
    return -1;
}

// An empty group has equal start and end, so no index falls into it. With ends 2, 2, 5, index 2
// belongs to the third group. An index of -1 or past the last end gives LayerGroupNone.
LayerGroupType LayerManager::groupOfIndex(int index) const
{
    int start = 0;
    for (const auto& entry : mGroupEnds) {
        if (start <= index && index < entry.second) {
            return static_cast<LayerGroupType>(entry.first);
        }
        start = entry.second;
    }
    return LayerGroupNone;
}

std::vector<int> LayerManager::groupRange(LayerGroupType group)
{
    if (group == LayerGroupNone) {
        return {0, 0};
    }
    // The lowest group starts at 0 and has no predecessor; looking up group - 1 for it would add a
    // stray key to the map.
    if (group == LayerGroupLowest) {
        return {0, mGroupEnds[LayerGroupLowest]};
    }
    return {mGroupEnds[group - 1], mGroupEnds[group]};
}

// Moves the end of the group and of the groups above it, which also moves the starts of those
// above. Ends 2, 5, 6 with delta -1 on the second group become 2, 4, 5.
void LayerManager::updateGroupIndex(LayerGroupType group, int delta)
{
    for (auto& entry : mGroupEnds) {
        if (entry.first >= group) {
            entry.second += delta;
        }
    }
}

void LayerManager::resetGroup()
{
    // Every end to 0, each group's entry kept once made: a reset in a teardown allocates nothing.
    for (auto& entry : mGroupEnds) {
        entry.second = 0;
    }
    for (int group = LayerGroupLowest; group <= LayerGroupOverlay; ++group) {
        mGroupEnds[group] = 0;
    }
}

void LayerManager::insertAt(RenderLayer* layer, int index)
{
    mLayers.insert(at(index), layer);
    indexInserted(layer, index, mLayers.size());
}

void LayerManager::addLayer(RenderLayer* layer, bool atStart, LayerGroupType group)
{
    if (layer == nullptr || group == LayerGroupNone) {
        return;
    }
    if (RenderComp* comp = layer->parentComp()) {
        comp->removeLayer(layer);
    }
    const std::vector<int> range = groupRange(group);
    insertAt(layer, atStart ? range[0] : range[1]);
    layerAdded(layer);
    updateGroupIndex(group, 1);
}

void LayerManager::insertLayerAt(RenderLayer* layer, size_t index, LayerGroupType group)
{
    if (layer == nullptr || group == LayerGroupNone) {
        return;
    }
    // A layer is listed once: one already in this list or in its composition's moves.
    removeLayer(layer);
    if (RenderComp* comp = layer->parentComp()) {
        comp->removeLayer(layer);
    }
    // Read after the removals above, since taking the layer out of this list shifts the ends.
    const std::vector<int> range = groupRange(group);
    const size_t size = static_cast<size_t>(std::max(0, range[1] - range[0]));
    insertAt(layer, index < size ? range[0] + static_cast<int>(index) : range[1]);
    layerAdded(layer);
    updateGroupIndex(group, 1);
}

void LayerManager::insertLayerAbove(RenderLayer* layer, RenderLayer* reference)
{
    insertNextTo(layer, reference, 1);
}

void LayerManager::insertLayerBelow(RenderLayer* layer, RenderLayer* reference)
{
    insertNextTo(layer, reference, 0);
}

void LayerManager::insertNextTo(RenderLayer* layer, RenderLayer* reference, int above)
{
    // Removed first, so that reference's index is already the one that holds without the layer.
    // With a group range of {2, 5}, reference at 3 and above = 1, the place in the group is 3 - 2
    // + 1 = 2, which is list index 4.
    removeLayer(layer);
    const int index = indexOf(reference);
    const LayerGroupType group = index < 0 ? LayerGroupNone : groupOfIndex(index);
    if (group == LayerGroupNone) {
        return;
    }
    insertLayerAt(layer, static_cast<size_t>(index - groupRange(group)[0] + above), group);
}

void LayerManager::swapLayer(RenderLayer* a, RenderLayer* b)
{
    auto ia = std::find(mLayers.begin(), mLayers.end(), a);
    auto ib = std::find(mLayers.begin(), mLayers.end(), b);
    if (ia == mLayers.end() || ib == mLayers.end()) {
        return;
    }
    std::iter_swap(ia, ib);
    std::lock_guard<std::mutex> lock(mIdLock);
    // The swap may change which of several layers with one id is the lowest. Membership stays as
    // it is, and no hook runs.
    mIdsStale = true;
}

bool LayerManager::removeLayer(RenderLayer* layer)
{
    const int index = indexOf(layer);
    if (index < 0) {
        return false;
    }
    // The group has to be found before the erase, while index still fits the ends.
    const LayerGroupType group = groupOfIndex(index);
    if (group == LayerGroupNone) {
        return false;
    }
    mLayers.erase(at(index));
    indexRemoved(layer);
    layerRemoved(layer);
    updateGroupIndex(group, -1);
    return true;
}

void LayerManager::clearLayer()
{
    // The hooks run while the list is complete and being walked, so layerRemoved must not change
    // mLayers here.
    for (RenderLayer* layer : mLayers) {
        layerRemoved(layer);
    }
    mLayers.clear();
    indexCleared();
    for (auto& entry : mGroupEnds) {
        entry.second = 0;
    }
}

void LayerManager::clearGroup(LayerGroupType group)
{
    const std::vector<int> range = groupRange(group);
    if (range[1] <= range[0]) {
        return;
    }
    auto first = at(range[0]);
    auto last = at(range[1]);
    for (auto it = first; it != last; ++it) {
        indexRemoved(*it);
        layerRemoved(*it);
    }
    mLayers.erase(first, last);
    // The delta is minus the number of erased layers: a range of {2, 5} gives -3.
    updateGroupIndex(group, range[0] - range[1]);
}

std::vector<RenderLayer*> LayerManager::layers() const
{
    return std::vector<RenderLayer*>(mLayers.begin(), mLayers.end());
}

namespace {

// The entry after the first one with that id, walking from first to last.
template <class Iterator> RenderLayer* entryAfter(Iterator first, Iterator last, const std::string& id)
{
    if (id.empty()) {
        return nullptr;
    }
    auto it = std::find_if(first, last, [&id](const RenderLayer* layer) { return layer->layerID() == id; });
    if (it == last || std::next(it) == last) {
        return nullptr;
    }
    return *std::next(it);
}

} // namespace

RenderLayer* LayerManager::nextLayer(const std::string& id) const
{
    return entryAfter(mLayers.begin(), mLayers.end(), id);
}

// Walks from the top, so the entry after the match is the one below it, and of several layers with
// one id the topmost counts. In A, B, C from the bottom, C gives B and A gives null.
RenderLayer* LayerManager::lastLayer(const std::string& id) const
{
    return entryAfter(mLayers.rbegin(), mLayers.rend(), id);
}

LayerGroupType LayerManager::layerGroup(const std::string& id)
{
    const RenderLayer* found = layer(id);
    return found == nullptr ? LayerGroupNone : groupOfIndex(indexOf(found));
}

} // namespace Core
} // namespace NQVideoEngine
