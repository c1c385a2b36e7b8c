#pragma once

#include <string>
#include <vector>

#include "media/JxReplaceableAssetInfo.h"
#include "runtime/DynamicComp.h"

namespace NQVideoEngine {
namespace Core {

class DynamicSourceComp;
class RenderAVLayer;

// A segment of a dynamic template: a composition whose layers show slots.
class DynamicSegmentComp : public DynamicComp {
public:
    DynamicSegmentComp(RenderComp* parent, const std::string& name);
    // A copy with copies of its slots, listed for the copy.
    DynamicSegmentComp(const DynamicSegmentComp& other);

    // Lists the slots shown in the segment, in the order found, with the layer showing each.
    void loadSourceComps();
    size_t replaceableSourceCount() const { return mSources.size(); }
    std::vector<DynamicSourceComp*> getSources() const { return mSources; }
    const std::vector<RenderAVLayer*>& sourceLayers() const { return mSourceLayers; }

    // The first slot showing the file; null for an empty path.
    DynamicSourceComp* getSourceForFile(const std::string& path) const;
    void getSourcesForFile(const std::string& path, std::vector<DynamicSourceComp*>& out) const;
    // The segment's layer showing the first slot with the file.
    RenderAVLayer* getLayerForFile(const std::string& path) const;
    // Every layer anywhere showing a slot with the file.
    void getLayerForFile(const std::string& path, std::vector<RenderAVLayer*>& out) const;

    // Gives file i to slot i; nothing with fewer files than slots. layers, when given, gets one entry per
    // file: the segment's layer showing the slot that took it, or null.
    void setReplaceableFiles(const std::vector<JxReplaceableAssetInfo>& files, std::vector<RenderAVLayer*>* layers);

protected:
    // For the entrance and exit segments.
    DynamicSegmentComp(RenderComp* parent, const std::string& name, DynamicElementType element);

private:
    std::vector<DynamicSourceComp*> mSources;
    std::vector<RenderAVLayer*> mSourceLayers;
};

} // namespace Core
} // namespace NQVideoEngine
