#pragma once

#include <memory>

#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class BaseVideoSourceProvider;

// Frames from a provider of the host application.
class CustomProviderResource : public Resource {
public:
    // Valid when the provider's metadata has video of a positive size.
    explicit CustomProviderResource(std::shared_ptr<BaseVideoSourceProvider> provider);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;

    std::shared_ptr<BaseVideoSourceProvider> provider;

protected:
    CustomProviderResource(const CustomProviderResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
