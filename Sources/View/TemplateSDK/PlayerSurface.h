// What the preview players share: their surface format and the fragment stage that samples their frame.
#pragma once

#include <condition_variable>
#include <mutex>

#include <QSurfaceFormat>

#include "gl/GLCallGate.h"

namespace NQVideoEngine {
namespace Fennick {

// Depth 24, stencil 8, 8 bits per colour channel, OpenGL 3.3 core profile.
QSurfaceFormat PlayerSurfaceFormat();

// The players' GL lock, taken in the order asked for (a thread waits for the holders before it only): held by the
// GUI thread around the GL work of the windows that show a player, and by the players' render threads around each
// of their GL calls (the engine's through its call gate, the players' own on the frames' textures), never across
// a whole frame: the GUI thread waits for one call at most, never for a frame being drawn. A software driver (Mesa's
// llvmpipe) looks through the pending work of every context on some calls while other threads change theirs, so no
// two of these threads make a GL call at once. A render thread takes it inside the player's context mutex.
class PlayerGLGate final : public Core::GLCallLock {
public:
    void lock() override;
    void unlock() override;

private:
    std::mutex mMutex;
    std::condition_variable mTurn;
    unsigned long long mNextTicket = 0;
    unsigned long long mServing = 0;
};
PlayerGLGate& PlayerGLLock();

// GLSL in the attribute/varying style: the colour is "texture" sampled at the varying "texc".
extern const char* const kPlayerFragmentShader;

} // namespace Fennick
} // namespace NQVideoEngine
