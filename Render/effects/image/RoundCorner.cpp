#include "effects/image/RoundCorner.h"

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::shared_ptr<KeyframeStream> addCornerStream(NamedGroupStream& group, const char* matchName, const char* name)
{
    std::shared_ptr<KeyframeStream> stream = group.addKeyframeStream(matchName, name, PropertyValue::kOneD);
    stream->setDefaultValue(PropertyValue(0.0));
    return stream;
}

} // namespace

const char* const RoundCorner::kMatchName = "JX_Round_Corner";

RoundCorner::RoundCorner(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
    , mTopLeft(addCornerStream(*rootStream(), "JX_Round_Corner-0001", "Top Left"))
    , mTopRight(addCornerStream(*rootStream(), "JX_Round_Corner-0002", "Top Right"))
    , mBottomLeft(addCornerStream(*rootStream(), "JX_Round_Corner-0003", "Bottom Left"))
    , mBottomRight(addCornerStream(*rootStream(), "JX_Round_Corner-0004", "Bottom Right"))
{
}

RoundCorner::RoundCorner(const RoundCorner& other)
    : PassThroughEffect(other)
    , mTopLeft(rootStream()->addKeyframeStreamByCopy(other.mTopLeft))
    , mTopRight(rootStream()->addKeyframeStreamByCopy(other.mTopRight))
    , mBottomLeft(rootStream()->addKeyframeStreamByCopy(other.mBottomLeft))
    , mBottomRight(rootStream()->addKeyframeStreamByCopy(other.mBottomRight))
{
}

} // namespace Core
} // namespace NQVideoEngine
