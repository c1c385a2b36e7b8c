#pragma once

namespace NQVideoEngine {
namespace Core {

// Small pieces of the current context's drawing state, for callers above the GL layer.

// Draws both faces of every primitive from now on.
void GLDisableFaceCulling();
// Waits until the context has finished every command given so far.
void GLFinish();
// Depth test: every fragment passes (always), or the engine's usual less-or-equal comparison.
void GLSetDepthAlwaysPasses(bool always);
// Restricts drawing to the box (window pixels, origin bottom left) until GLDisableScissor.
void GLEnableScissor(int x, int y, int width, int height);
void GLDisableScissor();

} // namespace Core
} // namespace NQVideoEngine
