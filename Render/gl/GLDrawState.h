#pragma once

#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Core {

// Small pieces of the current context's drawing state, for callers above the GL layer.

// Draws both faces of every primitive from now on.
void GLDisableFaceCulling();
// Waits until the context has finished every command given so far.
void GLFinish();
// Reads and drops every error the context has recorded; true when there was none.
bool GLDrainErrors();
// Depth test: every fragment passes (always), or the engine's usual less-or-equal comparison.
void GLSetDepthAlwaysPasses(bool always);
// Switches the depth test itself, leaving the switch GLGlobalSettings caches as it is.
void GLSetDepthTest(bool on);
// Whether draws write depth, and colour.
bool GLDepthWrites();
void GLSetDepthWrites(bool on);
void GLSetColorWrites(bool on);
// Pushes filled polygons one step back in depth (offset factor 1, units 1), so that lines and fills drawn later
// at the same depth win; off stops it.
void GLSetFillDepthOffset(bool on);
// Restricts drawing to the box (window pixels, origin bottom left) until GLDisableScissor.
void GLEnableScissor(int x, int y, int width, int height);
void GLDisableScissor();
// Clears the bound framebuffer, within the scissor box when one is set: its colour to color when clearColor, its
// depth to 1 when clearDepth.
void GLClearBound(bool clearColor, const ColorT<float>& color, bool clearDepth);
// Leaves no 2-D texture bound on the first units texture units, unit 0 selected last.
void GLUnbindTextures(int units);

// Blend factors of the colour a draw writes (s) with what the target holds (d), when blending is on.
enum class GLBlendFactors {
    Over, // s + d (1 - s.alpha): premultiplied "over", the engine's usual
    Replace, // s
    Toggle, // s (1 - d) + d (1 - s), channel by channel, with the additive equation: exclusive-or on 0 and 1
    MaskedByTarget, // s d.alpha: the colour where the target is covered, nothing elsewhere
};
void GLSetBlendFactors(GLBlendFactors factors);

} // namespace Core
} // namespace NQVideoEngine
