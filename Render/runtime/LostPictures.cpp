/*
 * Walks compositions, layers and sources recursively and collects an entry for each missing
 * picture. The three methods call one another and share mSeen, so a shared composition is reported
 * once and a cycle ends.
 */
#include "runtime/LostPictures.h"

#include "media/AVSource.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

void LostPictures::addComp(RenderComp* comp)
{
    if (comp == nullptr || !mSeen.insert(comp).second) {
        return;
    }
    for (RenderLayer* layer : comp->layers()) {
        if (auto* shown = dynamic_cast<RenderAVLayer*>(layer)) {
            addLayer(shown);
        }
    }
}

void LostPictures::addLayer(RenderAVLayer* layer)
{
    if (layer == nullptr || !mSeen.insert(layer).second) {
        return;
    }
    addSource(layer->layerSource());
    if (mHook) {
        mHook(layer, *this);
    }
}

void LostPictures::addSource(AVSource* source)
{
    if (source == nullptr || !mSeen.insert(source).second) {
        return;
    }
    // A recorded loss comes first, so a source gives at most one entry; without one, a disabled
    // file source gives none.
    if (!source->lostPicture().empty()) {
        mEntries.push_back({source->mainFile(), source->lostPicture()});
    } else if (source->sourceType() == AVSourceTypeFile && source->enabled() && !source->isValid()) {
        mEntries.push_back({source->mainFile(), "the file cannot be read"});
    }
    if (source->sourceType() == AVSourceTypeComposition) {
        addComp(source->sourceComp());
    }
}

} // namespace Core
} // namespace NQVideoEngine
