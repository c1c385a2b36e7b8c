/*
 * Replaces one text layer by copies, each given the text of a single layout record and shifted to
 * where that text stood. The source is checked and laid out at the requested time; then each of
 * its records drives one duplicate, which is laid out again on its own so that the two positions
 * can be compared. The source is disabled last, because the copies are made from it.
 */
#include "edit/TextExploder.h"

#include <string>

#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

namespace NQVideoEngine {
namespace Tindra {

using namespace Core;

bool TextExploder::validate(RenderTextLayer* layer, RenderComp* comp, double)
{
    // A matching parent is not enough: the lookup by id must return this very object, so a layer
    // whose id leads to another one is refused.
    return layer != nullptr && comp != nullptr && layer->parentComp() == comp
        && comp->LayerManager::layer(layer->layerID()) == layer;
}

bool TextExploder::explode(RenderTextLayer* layer, RenderComp* comp, double time, std::vector<RenderTextLayer*>& out)
{
    if (!validate(layer, comp, time)) {
        JXLogError("Text explode: the layer is not a layer of the composition");
        return false;
    }
    // explodeWords reads the provider's records and current time, so the layout has to be brought
    // to this time first.
    layer->prepareForFrameWith(TimeUnit(time, comp->frameRate()), true, true, false);
    if (mode == 0) {
        explodeWords(layer, comp, time, out);
    }
    layer->setEnabled(false);
    return true;
}

void TextExploder::explodeWords(RenderTextLayer* layer, RenderComp* comp, double, std::vector<RenderTextLayer*>& out)
{
    // A copy: duplicating and laying out pieces must not disturb the records being walked.
    const std::vector<TextBuilder::LayoutData3> records = layer->provider()->getLayoutData();
    const double seconds = layer->provider()->currentTime();
    for (const TextBuilder::LayoutData3& record : records) {
        auto* piece = dynamic_cast<RenderTextLayer*>(comp->duplicateLayer(layer));
        if (piece == nullptr) {
            JXLogError("Text explode: the layer could not be copied");
            return;
        }
        // A copy keeps the source's id; a piece gets its own, so the source (and every piece) stays findable.
        piece->setLayerId("jx_" + Unique::getUniqueCounter());
        const std::shared_ptr<TextSourceProvider>& provider = piece->provider();
        const std::shared_ptr<KeyframeStream>& stream = provider->documentAnimator()->documentStream();
        if (stream && stream->defaultValue()) {
            if (const TextDocument* current = stream->defaultValue()->document()) {
                TextDocument document = *current;
                document.styledText.setPlainText(record.text);
                stream->setDefaultValue(PropertyValue(document));
            }
        }
        provider->readNextFrame(seconds);
        const std::vector<TextBuilder::LayoutData3>& laidOut = provider->getLayoutData();
        if (!laidOut.empty()) {
            const Vec2T<float> c1 = record.frame.center();
            const Vec2T<float> c2 = laidOut.front().frame.center();
            Vec3T<float> anchor = piece->anchor();
            // Keeps the text's offset from the anchor. With source centre x 120, own centre x 20
            // and anchor x 60, the anchor becomes -40, and 20 - (-40) equals 120 - 60.
            anchor.x -= c1.x - c2.x;
            anchor.y -= c1.y - c2.y;
            piece->setAnchor(anchor);
        }
        piece->addLayerFlags(RenderLayer::kFlag3D);
        out.push_back(piece);
    }
}

void TextExploder::explodeLine(RenderTextLayer*, RenderComp*, double, std::vector<RenderTextLayer*>&) { }

} // namespace Tindra
} // namespace NQVideoEngine
