#pragma once

#include <memory>

namespace NQVideoEngine {
namespace Core {
class RenderLayer;
class StyleEffect;
class TextSourceProvider;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// Bits of a text track's styler state, consumed at the next frame preparation.
enum NQTextStylerState : int {
    NQTextStylerAttach = 1, // styler data applied
    NQTextStylerDetach = 2, // style removed or reset
    NQTextStylerBubble = 4, // a bubble was set
};

// Takes the state (leaving 0) and moves the styler effect accordingly: attached at the end of the bubble's text
// layer's effects when there is one, else of the track layer's; detached (disabled and unprepared) from both.
// Nothing happens for a state of 0 or less.
void NQApplyTextStylerState(int& state, NQVideoEngine::Core::StyleEffect* styler,
    NQVideoEngine::Core::RenderLayer* trackLayer, NQVideoEngine::Core::RenderLayer* bubbleTextLayer);

// Installs on the provider the callback that, while the styler's stream group is enabled, hands the styler the
// provider's glyph rectangles and the font size of each layout.
void NQInstallTextStylerCallback(
    NQVideoEngine::Core::TextSourceProvider& provider, NQVideoEngine::Core::StyleEffect* styler);

} // namespace NQEdit
