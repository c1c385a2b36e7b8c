/*
 * Exercises the ordered layer list that is divided into consecutive groups: adding, inserting,
 * moving, swapping, removing and clearing. Each test compares the whole list and the group ranges
 * after a step, because a change in one group shifts the ranges of the groups after it. Ownership
 * is tested along the way: a manager deletes the layers it still holds when it is destroyed, while
 * layers taken out belong to the caller. That is why some tests wrap layers in a unique_ptr just
 * before or after a call.
 */
#include "tree/LayerManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// Records the hooks.
class RecordingManager : public LayerManager {
public:
    // The hooks append in call order, so a test can check the order of removal as well as the
    // number.
    std::vector<RenderLayer*> added, removed;
    void layerAdded(RenderLayer* layer) override { added.push_back(layer); }
    void layerRemoved(RenderLayer* layer) override { removed.push_back(layer); }
};

// The result has no composition and no owner yet; the caller must hand it to a manager or delete
// it.
RenderLayer* newLayer()
{
    return new RenderLayer(nullptr, RenderLayer::kKindAV);
}

// Counts its destructions.
class CountedLayer : public RenderLayer {
public:
    explicit CountedLayer(int& deaths)
        : RenderLayer(nullptr, RenderLayer::kKindAV)
        , deaths(deaths)
    {
    }
    ~CountedLayer() override { ++deaths; }
    // A reference to the test's counter, which must therefore outlive each layer that counts into
    // it.
    int& deaths;
};

// Collects the end index of groups 1 to 6. A range is {first, one past the last}, so an empty
// group ends where the group before it ends.
std::map<int, int> ends(LayerManager& manager)
{
    std::map<int, int> result;
    for (int g = 1; g <= 6; ++g) {
        result[g] = manager.groupRange(static_cast<LayerGroupType>(g))[1];
    }
    return result;
}

} // namespace

TEST(LayerManagerTest, GroupsKeepTheirOrderWhateverTheOrderOfAdding)
{
    RecordingManager manager;
    RenderLayer* content = newLayer();
    manager.addLayer(content, false, LayerGroupContent);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({content}));
    // The single content layer sits at index 0 in group 3, so the groups before it end at 0 and
    // those from 3 on end at 1.
    EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));

    RenderLayer* camera = newLayer();
    manager.addLayer(camera, true, LayerGroupLiveCamera);
    // The camera's group comes before the content group, so the later layer takes index 0 and the
    // ends from group 2 on rise by one.
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({camera, content}));
    EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));

    RenderLayer* sticker = newLayer();
    RenderLayer* content2 = newLayer();
    manager.addLayer(sticker, false, LayerGroupSticker);
    manager.addLayer(content2, false, LayerGroupContent);
    // The second content layer was added last but goes before the sticker, at the end of its own
    // group.
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({camera, content, content2, sticker}));
    EXPECT_EQ(manager.layerGroup(sticker->layerID()), LayerGroupSticker);
    EXPECT_EQ(manager.added.size(), 4u);

    manager.addLayer(nullptr, false, LayerGroupContent);
    // A layer added to no group is not taken over, so the unique_ptr still has to delete it.
    std::unique_ptr<RenderLayer> refused(newLayer());
    manager.addLayer(refused.get(), false, LayerGroupNone);
    EXPECT_EQ(manager.layerCount(), 4u);
}

TEST(LayerManagerTest, InsertPlacesWithinTheGroup)
{
    LayerManager manager;
    RenderLayer* a = newLayer();
    RenderLayer* b = newLayer();
    RenderLayer* top = newLayer();
    manager.addLayer(a, false, LayerGroupContent);
    manager.addLayer(b, false, LayerGroupContent);
    manager.addLayer(top, false, LayerGroupOverlay);

    RenderLayer* past = newLayer();
    // An index past the end is cut to the end of the group, not of the list: the layer lands after
    // b and before the overlay.
    manager.insertLayerAt(past, 99, LayerGroupContent);
    RenderLayer* bottom = newLayer();
    manager.insertLayerAt(bottom, 0, LayerGroupContent);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({bottom, a, b, past, top}));

    RenderLayer* above = newLayer();
    // A layer placed next to another joins that layer's group, so the one below the overlay does
    // not lengthen the content range of {0, 5}.
    manager.insertLayerAbove(above, a);
    RenderLayer* below = newLayer();
    manager.insertLayerBelow(below, top);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({bottom, a, above, b, past, below, top}));
    EXPECT_EQ(manager.layerGroup(below->layerID()), LayerGroupOverlay);
    EXPECT_EQ(manager.groupRange(LayerGroupContent), (std::vector<int>{0, 5}));

    // Moving a listed layer above another takes it out of its old place first.
    manager.insertLayerAbove(bottom, past);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({a, above, b, past, bottom, below, top}));
}

TEST(LayerManagerTest, RemovalAndLookupsOfAbsentLayers)
{
    RecordingManager manager;
    RenderLayer* a = newLayer();
    RenderLayer* b = newLayer();
    manager.addLayer(a, false, LayerGroupLiveCamera);
    manager.addLayer(b, false, LayerGroupContent);

    std::unique_ptr<RenderLayer> stranger(newLayer());
    EXPECT_FALSE(manager.removeLayer(stranger.get()));
    // A failed removal must leave the ranges alone: the camera is at 0 and the content at 1.
    EXPECT_EQ(manager.groupRange(LayerGroupContent), (std::vector<int>{1, 2}));

    // With a reference outside the list the moved layer stays out, and is the caller's to delete.
    std::unique_ptr<RenderLayer> moved(b);
    manager.insertLayerAbove(b, stranger.get());
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({a}));
    EXPECT_EQ(manager.removed, std::vector<RenderLayer*>({b}));
    EXPECT_EQ(manager.groupRange(LayerGroupContent), (std::vector<int>{1, 1}));

    // The manager takes the layer back, so the unique_ptr must let go first or it would be deleted
    // twice.
    manager.addLayer(moved.release(), false, LayerGroupContent);
    // Neighbours are looked up across groups, and past either end of the list the answer is null.
    EXPECT_EQ(manager.nextLayer(b->layerID()), nullptr);
    EXPECT_EQ(manager.lastLayer(a->layerID()), nullptr);
    EXPECT_EQ(manager.nextLayer(a->layerID()), b);
    EXPECT_EQ(manager.lastLayer(b->layerID()), a);
    a->setLayerId("");
    EXPECT_EQ(manager.layer(""), nullptr);
    EXPECT_EQ(manager.nextLayer(""), nullptr);
    EXPECT_EQ(manager.layerGroup("no such id"), LayerGroupNone);

    // Swapping exchanges places, and with them groups.
    manager.swapLayer(a, b);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({b, a}));
    EXPECT_EQ(manager.layerGroup(b->layerID()), LayerGroupLiveCamera);
    // After the swap this layer holds the only content place, so removing it empties that range at
    // index 1.
    EXPECT_TRUE(manager.removeLayer(a));
    EXPECT_EQ(manager.groupRange(LayerGroupContent), (std::vector<int>{1, 1}));
    // Removal only takes the layer out of the list; the other layer remains the manager's.
    delete a;
}

TEST(LayerManagerTest, ClearingAGroupLeavesTheOthers)
{
    RecordingManager manager;
    // Clearing a group does not delete its layers, so the test keeps them here and frees them
    // itself.
    std::vector<std::unique_ptr<RenderLayer>> owned;
    RenderLayer* camera = newLayer();
    manager.addLayer(camera, false, LayerGroupLiveCamera);
    for (int i = 0; i < 3; ++i) {
        owned.emplace_back(newLayer());
        manager.addLayer(owned.back().get(), false, LayerGroupContent);
    }
    RenderLayer* overlay = newLayer();
    manager.addLayer(overlay, false, LayerGroupOverlay);

    manager.clearGroup(LayerGroupContent);
    EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({camera, overlay}));
    EXPECT_EQ(manager.removed.size(), 3u);
    EXPECT_EQ(manager.removed.front(), owned.front().get()) << "removal runs bottom to top";
    // The overlay slides from index 4 to 1: groups 3 to 5 are empty and end at 1, and group 6 ends
    // at 2.
    EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}));

    // Clearing the list gives up these two layers as well, so they get an owner before the call.
    std::unique_ptr<RenderLayer> keepCamera(camera);
    std::unique_ptr<RenderLayer> keepOverlay(overlay);
    manager.clearLayer();
    EXPECT_TRUE(manager.layers().empty());
    EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
}

TEST(LayerManagerTest, InsertingAListedLayerMovesIt)
{
    int deaths = 0;
    {
        // The inner block destroys the manager before the deaths are counted.
        RecordingManager manager;
        RenderLayer* a = new CountedLayer(deaths);
        RenderLayer* b = new CountedLayer(deaths);
        RenderLayer* c = new CountedLayer(deaths);
        for (RenderLayer* layer : {a, b, c}) {
            manager.addLayer(layer, false, LayerGroupContent);
        }
        // The ends still show three layers, so the moved one is listed once. A second entry would
        // lead to a second deletion.
        manager.insertLayerAt(c, 0, LayerGroupContent);
        EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({c, a, b}));
        EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 0}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));
        // Moving to another group shortens the old range to two layers and lengthens the new one.
        manager.insertLayerAt(a, 99, LayerGroupOverlay);
        EXPECT_EQ(manager.layers(), std::vector<RenderLayer*>({c, b, a}));
        EXPECT_EQ(manager.layerGroup(a->layerID()), LayerGroupOverlay);
        EXPECT_EQ(ends(manager), (std::map<int, int>{{1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 2}, {6, 3}}));
    }
    EXPECT_EQ(deaths, 3) << "each layer is deleted once";
}

TEST(LayerManagerTest, InsertingALayerOfAnotherCompositionTakesItOut)
{
    RenderComp from(nullptr, 100, 100, 30, "from");
    RenderComp to(nullptr, 100, 100, 30, "to");
    auto* layer = new RenderLayer(&from, RenderLayer::kKindAV);
    from.addLayer(layer, false, LayerGroupContent);
    // The layer must leave the first list and change its parent, or two compositions would hold
    // the same pointer.
    to.insertLayerAt(layer, 0, LayerGroupContent);
    EXPECT_TRUE(from.layers().empty());
    EXPECT_EQ(to.layers(), std::vector<RenderLayer*>({layer}));
    EXPECT_EQ(layer->parentComp(), &to);
}
