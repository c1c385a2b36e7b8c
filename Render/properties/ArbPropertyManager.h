#pragma once

#include "properties/PropertyValue.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Registry from a host match name to the factory of that parameter's arbitrary-data value.
class ArbPropertyManager {
public:
    using Factory = std::shared_ptr<PropertyValue> (*)();

    // The process-wide map, created on first use.
    static std::map<std::string, Factory>& ArbConstructors();
    // Files the factory under every name, replacing what was there.
    static void RegArb(std::initializer_list<std::string> names, Factory factory);
    static bool Support(const std::string& name);
    // A new default value of the kind registered under name, or null.
    static std::shared_ptr<PropertyValue> Get(const std::string& name);
};

} // namespace Core
} // namespace NQVideoEngine
