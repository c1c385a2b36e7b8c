#include "gl/GLLimits.h"

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

int GLMaxTextureSide()
{
    GLint limit = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return limit > 0 ? static_cast<int>(limit) : 0;
}

} // namespace Core
} // namespace NQVideoEngine
