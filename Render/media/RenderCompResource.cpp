#include "media/RenderCompResource.h"

#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

RenderCompResource::RenderCompResource(RenderComp* comp)
    : Resource(AVSourceTypeComposition)
    , comp(comp)
{
    valid = comp != nullptr && comp->compWidth(false) > 0 && comp->compHeight(false) > 0;
}

Resource* RenderCompResource::copy()
{
    return new RenderCompResource(*this);
}

void RenderCompResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("compName");
    writer.String(comp != nullptr ? comp->name().c_str() : "");
    Resource::toJson(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
