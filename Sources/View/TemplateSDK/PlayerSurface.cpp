/*
 * Supplies the preview players' surface format, fragment shader and one shared ticket lock for GL
 * calls.
 */
#include "View/TemplateSDK/PlayerSurface.h"

namespace NQVideoEngine {
namespace Fennick {

QSurfaceFormat PlayerSurfaceFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    return format;
}

// Not re-entrant: a thread that locks twice waits for its own unlock().
void PlayerGLGate::lock()
{
    std::unique_lock<std::mutex> hold(mMutex);
    const unsigned long long ticket = mNextTicket++;
    // While ticket 3 is served, 4 and 5 wait; unlock() makes mServing 4, so 5 keeps waiting.
    mTurn.wait(hold, [&] { return mServing == ticket; });
}

void PlayerGLGate::unlock()
{
    {
        std::lock_guard<std::mutex> hold(mMutex);
        ++mServing;
    }
    // Wakes all waiters, since notify_one() could pick a thread whose turn has not come.
    mTurn.notify_all();
}

PlayerGLGate& PlayerGLLock()
{
    static PlayerGLGate lock;
    return lock;
}

const char* const kPlayerFragmentShader = R"(
uniform sampler2D texture;
varying mediump vec2 texc;
void main()
{
    gl_FragColor = texture2D(texture, texc);
}
)";

} // namespace Fennick
} // namespace NQVideoEngine
