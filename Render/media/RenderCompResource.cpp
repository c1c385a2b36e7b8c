#include "media/RenderCompResource.h"

#include "media/AVSourceHost.h"

namespace NQVideoEngine {
namespace Core {

RenderCompResource::RenderCompResource(AVSourceComp* comp)
    : Resource(AVSourceTypeComposition)
    , comp(comp != nullptr ? comp->sourceCompSelf() : nullptr)
    , view(comp)
{
    valid = comp != nullptr && comp->sourceCompWidth(false) > 0 && comp->sourceCompHeight(false) > 0;
}

Resource* RenderCompResource::copy()
{
    return new RenderCompResource(*this);
}

void RenderCompResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("compName");
    writer.String(view != nullptr ? view->sourceCompName().c_str() : "");
    Resource::toJson(writer);
    writer.EndObject();
}

void RenderCompResource::forgetComp()
{
    comp = nullptr;
    view = nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
