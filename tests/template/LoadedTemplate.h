#pragma once

#include <memory>
#include <string>

#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"

namespace nqtest {

// The template of a folder loaded as a player loads it, with the log of the load and the template's name prefix.
struct LoadedTemplate {
    std::unique_ptr<NQVideoEngine::Core::Config> config;
    std::unique_ptr<NQVideoEngine::Core::RenderContext> context;
    std::string log;
    std::string prefix;
};

inline LoadedTemplate loadTemplate(const std::string& folder)
{
    LoadedTemplate loaded;
    loaded.log = captureLog([&] {
        loaded.config = std::make_unique<NQVideoEngine::Core::Config>(folder, false);
        loaded.context = std::make_unique<NQVideoEngine::Core::RenderContext>(loaded.config.get(), false, 0, -1);
    });
    loaded.prefix = loaded.config->prefix();
    return loaded;
}

} // namespace nqtest
