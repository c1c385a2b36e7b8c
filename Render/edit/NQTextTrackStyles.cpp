#include "edit/NQTextTrackStyles.h"

#include "effects/blur/StyleEffect.h"
#include "properties/NamedGroupStream.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

void attachAtEnd(StyleEffect* styler, RenderLayer* layer)
{
    layer->removeEffect(styler, false);
    layer->addEffect(styler);
    styler->setParent(layer);
}

} // namespace

void NQApplyTextStylerState(int& state, StyleEffect* styler, RenderLayer* trackLayer, RenderLayer* bubbleTextLayer)
{
    if (state <= 0 || styler == nullptr) {
        return;
    }
    const int bits = state;
    state = 0;
    if ((bits & NQTextStylerAttach) != 0) {
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        styler->rootStream()->setEnable(true);
        RenderLayer* host = bubbleTextLayer != nullptr ? bubbleTextLayer : trackLayer;
        if (host != nullptr) {
            attachAtEnd(styler, host);
        }
    } else if ((bits & NQTextStylerDetach) != 0) {
        styler->rootStream()->setEnable(false);
        styler->unprepare();
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        if (bubbleTextLayer != nullptr) {
            bubbleTextLayer->removeEffect(styler, false);
        }
    }
    // Moved into a bubble set since; without a bubble layer the effect stays where it is, so the look is kept.
    if ((bits & NQTextStylerBubble) != 0 && styler->rootStream()->enabled() && bubbleTextLayer != nullptr) {
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        attachAtEnd(styler, bubbleTextLayer);
    }
}

void NQInstallTextStylerCallback(TextSourceProvider& provider, StyleEffect* styler)
{
    TextSourceProvider* source = &provider;
    provider.mFontSizeCallback = [source, styler](float fontSize) {
        if (styler == nullptr || !styler->rootStream()->enabled()) {
            return;
        }
        styler->setTextBounds(source->glyphBounds);
        styler->setCurrentFontSize(fontSize);
    };
}

} // namespace NQEdit
