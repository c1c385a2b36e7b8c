// What the preview players share: their surface format and the fragment stage that samples their frame.
#pragma once

#include <QSurfaceFormat>

class QMutex;

namespace NQVideoEngine {
namespace Fennick {

// Depth 24, stencil 8, 8 bits per colour channel, OpenGL 3.3 core profile.
QSurfaceFormat PlayerSurfaceFormat();

// Held around the GL work of the players' render threads and of the windows that show a player on the GUI
// thread, so that no two threads draw at once: a software driver (Mesa's llvmpipe) looks through the pending work
// of every context when one of them maps a texture, while the thread of that context changes it. A render thread
// takes it before the player's context mutex.
QMutex& PlayerGLLock();

// GLSL in the attribute/varying style: the colour is "texture" sampled at the varying "texc".
extern const char* const kPlayerFragmentShader;

} // namespace Fennick
} // namespace NQVideoEngine
