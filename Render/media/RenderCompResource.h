#pragma once

#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class RenderComp;

// A composition drawn as footage; the composition is not owned.
class RenderCompResource : public Resource {
public:
    // Valid with a composition of positive size.
    explicit RenderCompResource(RenderComp* comp);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;

    RenderComp* comp;

protected:
    RenderCompResource(const RenderCompResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
