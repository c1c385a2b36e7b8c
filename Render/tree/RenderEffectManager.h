#pragma once

#include <functional>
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

} // namespace Core
} // namespace NQVideoEngine
