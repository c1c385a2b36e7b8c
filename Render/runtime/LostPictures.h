#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class RenderAVLayer;
class RenderComp;

// The pictures a render tree was asked to show and did not make, found from compositions, layers and sources
// down through every nested composition: a source that lost its picture (AVSource::lostPicture) and a file source
// that cannot be read, drawn yet or not; what the loaders could make no source for is added (add). Each source and
// composition is visited once.
class LostPictures {
public:
    struct Entry {
        std::string what; // the file, or the picture as the template names it
        std::string reason;
    };
    // Called for every layer visited, for layers that draw more than their source shows (a composition drawn into
    // a texture of their own): they add it to the walk.
    using LayerHook = std::function<void(RenderAVLayer* layer, LostPictures& walk)>;

    explicit LostPictures(LayerHook hook = nullptr)
        : mHook(std::move(hook))
    {
    }

    void addComp(RenderComp* comp);
    void addLayer(RenderAVLayer* layer);
    void addSource(AVSource* source);
    void add(const std::vector<Entry>& entries) { mEntries.insert(mEntries.end(), entries.begin(), entries.end()); }
    const std::vector<Entry>& entries() const { return mEntries; }

private:
    LayerHook mHook;
    std::set<const void*> mSeen;
    std::vector<Entry> mEntries;
};

} // namespace Core
} // namespace NQVideoEngine
