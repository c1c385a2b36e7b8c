#pragma once

#include "properties/NamedGroupStream.h"
#include "properties/StreamCollector.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// Parameter owner whose root group is a NamedGroupStream.
class NamedStreamCollector : public StreamCollector<NamedGroupStream> {
public:
    NamedStreamCollector(const std::string& matchName, const std::string& name)
        : StreamCollector<NamedGroupStream>(matchName, name)
    {
    }
    NamedStreamCollector(const NamedStreamCollector& other) = default;
    ~NamedStreamCollector() override = default;
};

} // namespace Core
} // namespace NQVideoEngine
