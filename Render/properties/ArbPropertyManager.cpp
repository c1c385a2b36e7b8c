/*
 * Maps match names to factory functions, so that a parameter's value can be created from its name
 * alone; RegArb fills the map that Support and Get read.
 */
#include "properties/ArbPropertyManager.h"

namespace NQVideoEngine {
namespace Core {

std::map<std::string, ArbPropertyManager::Factory>& ArbPropertyManager::ArbConstructors()
{
    // A function-local static exists by the first call, so global helper objects can register
    // during static initialisation in any order.
    static std::map<std::string, Factory> kArbConstructors;
    return kArbConstructors;
}

void ArbPropertyManager::RegArb(std::initializer_list<std::string> names, Factory factory)
{
    auto& constructors = ArbConstructors();
    for (const std::string& name : names) {
        constructors[name] = factory;
    }
}

bool ArbPropertyManager::Support(const std::string& name)
{
    const auto& constructors = ArbConstructors();
    auto it = constructors.find(name);
    return it != constructors.end() && it->second != nullptr;
}

std::shared_ptr<PropertyValue> ArbPropertyManager::Get(const std::string& name)
{
    const auto& constructors = ArbConstructors();
    auto it = constructors.find(name);
    return it != constructors.end() && it->second ? it->second() : nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
