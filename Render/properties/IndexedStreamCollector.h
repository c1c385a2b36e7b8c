#pragma once

#include "properties/IndexedGroupStream.h"
#include "properties/StreamCollector.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// Parameter owner whose root group is an IndexedGroupStream.
class IndexedStreamCollector : public StreamCollector<IndexedGroupStream> {
public:
    IndexedStreamCollector(const std::string& matchName, const std::string& name)
        : StreamCollector<IndexedGroupStream>(matchName, name)
    {
    }
    IndexedStreamCollector(const IndexedStreamCollector& other) = default;
    ~IndexedStreamCollector() override = default;
};

} // namespace Core
} // namespace NQVideoEngine
