#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace NQVideoEngine {
namespace Core {

class RenderEffect;
class RenderLayer;

// Creates and clones effects by match name. Registrations run from static initialisers at library load; the
// tables are only read afterwards.
class RenderEffectManager {
public:
    using CreateFunc = std::function<RenderEffect*(RenderLayer* host)>;
    using CloneFunc = std::function<RenderEffect*(RenderEffect* source, RenderLayer* host)>;

    // Replaces an earlier pair registered under the same name.
    static void registerEffect(std::string matchName, CreateFunc create, CloneFunc clone);
    // A new effect owned by the caller, or null when the name is not registered.
    static RenderEffect* createEffect(const std::string& matchName, RenderLayer* host);
    // A copy of source attached to host, or null when source's match name is not registered.
    static RenderEffect* cloneEffect(RenderEffect* source, RenderLayer* host);

    static std::map<std::string, CreateFunc>& constructors();
    static std::map<std::string, CloneFunc>& copyConstructors();
};

// Registers Effect under each of the match names; one static object of it in the effect's own source file.
template <class Effect> class EffectRegistrar {
public:
    EffectRegistrar(std::initializer_list<const char*> matchNames)
    {
        for (const char* matchName : matchNames) {
            RenderEffectManager::registerEffect(matchName, &create, &clone);
        }
    }

private:
    static RenderEffect* create(RenderLayer* host) { return new Effect(host); }
    // Null when source is not of the class (another class registered under its match name).
    static RenderEffect* clone(RenderEffect* source, RenderLayer* host)
    {
        auto* typed = dynamic_cast<Effect*>(source);
        if (typed == nullptr) {
            return nullptr;
        }
        auto* copy = new Effect(*typed);
        copy->setParent(host);
        return copy;
    }
};

} // namespace Core
} // namespace NQVideoEngine
