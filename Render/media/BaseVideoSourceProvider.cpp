/*
 * Gives the fallback answers for providers that implement just the pure virtual methods: reading
 * by time fails, no texture is owned, and no frame data with dimensions is offered.
 */
#include "media/BaseVideoSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

bool BaseVideoSourceProvider::readFrame(RenderManager*, const TimeUnit&)
{
    return false;
}

bool BaseVideoSourceProvider::ownTexture()
{
    return false;
}

unsigned char* BaseVideoSourceProvider::getCurrentFrameData(unsigned long&, int&, int&)
{
    return nullptr;
}

TimeUnit BaseVideoSourceProvider::getCurrentTimeStamp()
{
    return TimeUnit(0.0, 30.0);
}

BaseVideoSourceProvider::~BaseVideoSourceProvider() = default;

} // namespace Core
} // namespace NQVideoEngine
