#include "template/Config.h"

#include "runtime/RenderSettings.h"

namespace NQVideoEngine {
namespace Core {

Config::Config() = default;
Config::~Config() = default;

std::shared_ptr<RenderSettings> Config::getSettings()
{
    if (!mSettings) {
        mSettings = std::make_shared<RenderSettings>();
    }
    return mSettings;
}

} // namespace Core
} // namespace NQVideoEngine
