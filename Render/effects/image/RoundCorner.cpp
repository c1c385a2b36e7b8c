#include "effects/image/RoundCorner.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const RoundCorner::kMatchName = "JX_Round_Corner";

namespace {

const EffectRegistrar<RoundCorner> registrar{RoundCorner::kMatchName};

} // namespace

const StreamTable<RoundCorner>& RoundCorner::streamTable()
{
    using Row = StreamTable<RoundCorner>::Row;
    static const StreamTable<RoundCorner> table(&RoundCorner::mStreams,
        {
            Row("JX_Round_Corner-0001", "Top Left", PropertyValue::kOneD, 0).in(&RoundCorner::mTopLeft),
            Row("JX_Round_Corner-0002", "Top Right", PropertyValue::kOneD, 0).in(&RoundCorner::mTopRight),
            Row("JX_Round_Corner-0003", "Bottom Left", PropertyValue::kOneD, 0).in(&RoundCorner::mBottomLeft),
            Row("JX_Round_Corner-0004", "Bottom Right", PropertyValue::kOneD, 0).in(&RoundCorner::mBottomRight),
        });
    return table;
}

RoundCorner::RoundCorner(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    streamTable().create(*this);
}

RoundCorner::RoundCorner(const RoundCorner& other)
    : PassThroughEffect(other)
{
    streamTable().copy(*this, other);
}

} // namespace Core
} // namespace NQVideoEngine
