#pragma once

#include <memory>

#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class TextSourceProvider;

// The source provider of a text layer; valid when there is one.
class TextResource : public Resource {
public:
    explicit TextResource(std::shared_ptr<TextSourceProvider> provider);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;

    std::shared_ptr<TextSourceProvider> provider;

protected:
    TextResource(const TextResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
