/*
 * Keeps two parallel lists, the slots of a segment and the layers showing them, and uses them to
 * find slots or layers by file and to hand out new files. loadSourceComps fills both lists; until
 * it has run, lookups find nothing and setReplaceableFiles changes no slot. The same index must
 * mean the same slot in both lists.
 */
#include "runtime/DynamicSegmentComp.h"

#include "media/AVSource.h"
#include "runtime/DynamicSourceComp.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

DynamicSegmentComp::DynamicSegmentComp(RenderComp* parent, const std::string& name)
    : DynamicComp(parent, name, DynamicElementSegment)
{
}

DynamicSegmentComp::DynamicSegmentComp(RenderComp* parent, const std::string& name, DynamicElementType element)
    : DynamicComp(parent, name, element)
{
}

// The lists are rebuilt rather than copied, because the other segment's pointers name its own
// slots and layers.
DynamicSegmentComp::DynamicSegmentComp(const DynamicSegmentComp& other)
    : DynamicComp(other)
{
    loadSourceComps();
}

void DynamicSegmentComp::loadSourceComps()
{
    mSources.clear();
    mSourceLayers.clear();
    digCompForDynamicSources(mSources, mSourceLayers);
}

DynamicSourceComp* DynamicSegmentComp::getSourceForFile(const std::string& path) const
{
    if (path.empty()) {
        return nullptr;
    }
    for (DynamicSourceComp* slot : mSources) {
        if (slot->sourceFile() == path) {
            return slot;
        }
    }
    return nullptr;
}

void DynamicSegmentComp::getSourcesForFile(const std::string& path, std::vector<DynamicSourceComp*>& out) const
{
    // Without this check an empty path would match slots whose sourceFile() is empty.
    if (path.empty()) {
        return;
    }
    for (DynamicSourceComp* slot : mSources) {
        if (slot->sourceFile() == path) {
            out.push_back(slot);
        }
    }
}

RenderAVLayer* DynamicSegmentComp::getLayerForFile(const std::string& path) const
{
    if (path.empty()) {
        return nullptr;
    }
    for (size_t i = 0; i < mSources.size(); ++i) {
        if (mSources[i]->sourceFile() == path) {
            return mSourceLayers[i];
        }
    }
    return nullptr;
}

void DynamicSegmentComp::getLayerForFile(const std::string& path, std::vector<RenderAVLayer*>& out) const
{
    if (path.empty()) {
        return;
    }
    for (size_t i = 0; i < mSources.size(); ++i) {
        if (mSources[i]->sourceFile() != path) {
            continue;
        }
        // Goes from the slot's layer to the source attached to it, then to the layers using that
        // source, so the result can reach beyond this segment.
        AVSource* shown = mSourceLayers[i] != nullptr ? mSourceLayers[i]->attachedSource() : nullptr;
        if (shown == nullptr) {
            continue;
        }
        for (RenderAVLayer* user : shown->passesUseThisSource()) {
            out.push_back(user);
        }
    }
}

void DynamicSegmentComp::setReplaceableFiles(
    const std::vector<JxReplaceableAssetInfo>& files, std::vector<RenderAVLayer*>* layers)
{
    if (layers != nullptr) {
        layers->assign(files.size(), nullptr);
    }
    // All or nothing: one file for two slots changes neither and leaves a single null in layers.
    // With three files for two slots, entries 0 and 1 are filled and entry 2 stays null.
    if (mSources.empty() || files.size() < mSources.size()) {
        return;
    }
    for (size_t i = 0; i < mSources.size(); ++i) {
        mSources[i]->setNewSourceFile(files[i], TimeUnit());
        if (layers != nullptr) {
            (*layers)[i] = mSourceLayers[i];
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
