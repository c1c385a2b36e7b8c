#pragma once

#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class AVSourceComp;
class RenderComp;

// A composition drawn as footage; the composition is not owned.
class RenderCompResource : public Resource {
public:
    // Valid with a composition of positive size.
    explicit RenderCompResource(AVSourceComp* comp);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;
    // Both null once the composition is gone.
    void forgetComp();

    RenderComp* comp;
    // The same composition as the media layer sees it.
    AVSourceComp* view;

protected:
    RenderCompResource(const RenderCompResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
