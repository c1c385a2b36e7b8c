#pragma once

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tree/LayerTypes.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;

// The ordered, owning layer list of a composition, bottom (drawn first) to top, cut into consecutive ranges by
// LayerGroupType. Insertions and removals never delete a layer; the destructor deletes those still listed.
class LayerManager {
public:
    LayerManager();
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;
    virtual void layerAdded(RenderLayer* layer);
    virtual void layerRemoved(RenderLayer* layer);
    virtual ~LayerManager();
    // The first layer from the bottom with that id; null for an empty id. Looked up in an index of the list's ids,
    // kept up to date as layers come and go and made again at the next look-up after a change it cannot follow.
    virtual RenderLayer* layer(const std::string& id) const;
    // True while the layer is in this list.
    bool contains(const RenderLayer* layer) const { return mMembers.count(layer) != 0; }
    // Told by a listed layer whose id changed.
    void layerIdChanged(const RenderLayer* layer);

    // Takes the layer out of its composition's list, then puts it at the bottom (atStart) or top of group.
    void addLayer(RenderLayer* layer, bool atStart, LayerGroupType group);
    // index counts from the bottom of the group; past the group's end appends at its top. A layer already in
    // this list or in its composition's is moved, never listed twice.
    void insertLayerAt(RenderLayer* layer, size_t index, LayerGroupType group);
    // Takes the layer out of this list and puts it directly above (below) reference, in reference's group. The
    // layer stays out of the list when reference is not in it.
    void insertLayerAbove(RenderLayer* layer, RenderLayer* reference);
    void insertLayerBelow(RenderLayer* layer, RenderLayer* reference);
    // Exchanges the two entries; the group ranges stay.
    void swapLayer(RenderLayer* a, RenderLayer* b);
    bool removeLayer(RenderLayer* layer);
    void clearLayer();
    void clearGroup(LayerGroupType group);

    std::vector<RenderLayer*> layers() const;
    size_t layerCount() const { return mLayers.size(); }
    // The layer directly above (nextLayer) or below (lastLayer) the layer with that id.
    RenderLayer* nextLayer(const std::string& id) const;
    RenderLayer* lastLayer(const std::string& id) const;
    LayerGroupType layerGroup(const std::string& id);
    // {start, end}: the indices of the group's layers, end excluded.
    std::vector<int> groupRange(LayerGroupType group);
    void updateGroupIndex(LayerGroupType group, int delta);
    void resetGroup();

protected:
    // Deletes every listed layer (without the removal hooks) and empties the list.
    void destroyLayers();

private:
    using List = std::list<RenderLayer*>;
    List::iterator at(int index);
    int indexOf(const RenderLayer* layer) const;
    // The group whose range holds index, or LayerGroupNone.
    LayerGroupType groupOfIndex(int index) const;
    void insertAt(RenderLayer* layer, int index);
    // Takes the layer out, then inserts it at reference's place plus above (0 or 1) within reference's group.
    void insertNextTo(RenderLayer* layer, RenderLayer* reference, int above);
    // The id index after a layer went in at index of a list now of size entries, or went out.
    void indexInserted(RenderLayer* layer, int index, size_t size);
    void indexRemoved(const RenderLayer* layer);
    void indexCleared();

    List mLayers;
    std::map<int, int> mGroupEnds;
    std::unordered_set<const RenderLayer*> mMembers;
    // Ids to the first layer from the bottom with each; stale once a change leaves the winner of an id open.
    mutable std::mutex mIdLock;
    mutable std::unordered_map<std::string, RenderLayer*> mIds;
    mutable bool mIdsStale = false;
};

} // namespace Core
} // namespace NQVideoEngine
