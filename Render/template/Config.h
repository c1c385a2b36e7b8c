#pragma once

#include <memory>

namespace NQVideoEngine {
namespace Core {

class RenderSettings;

// Handle of a loaded template.
class Config {
public:
    Config();
    virtual ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // The template's render settings, created with their defaults on first use; never null.
    std::shared_ptr<RenderSettings> getSettings();

private:
    std::shared_ptr<RenderSettings> mSettings;
};

} // namespace Core
} // namespace NQVideoEngine
