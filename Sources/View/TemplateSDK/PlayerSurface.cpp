#include "View/TemplateSDK/PlayerSurface.h"

#include <QMutex>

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

QMutex& PlayerGLLock()
{
    static QMutex lock;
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
