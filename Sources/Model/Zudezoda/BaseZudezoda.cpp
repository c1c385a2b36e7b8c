#include "Model/Zudezoda/BaseZudezoda.h"

#include <map>

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::map<int, BaseZudezoda::Factory>& Factories()
{
    static std::map<int, BaseZudezoda::Factory> factories;
    return factories;
}

} // namespace

BaseZudezoda* BaseZudezoda::Zudezoda(ZudezodaExtraData* data)
{
    if (!data) {
        return nullptr;
    }
    auto it = Factories().find(data->templateType());
    return it == Factories().end() ? nullptr : it->second(data);
}

bool BaseZudezoda::Register(TemplateType type, Factory factory)
{
    if (factory) {
        Factories()[type] = std::move(factory);
    } else {
        Factories().erase(type);
    }
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
