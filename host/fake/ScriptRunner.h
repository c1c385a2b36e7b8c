// Runs a host script in QJSEngine against a mock `app` built from the in-memory project.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "ProjectModel.h"

namespace HostStandIn {

// The layer-space bounds of a text layer's characters at a layer time: left, top, width, height.
using TextBoundsFunction = std::function<std::vector<double>(const Layer& layer, double layerTime)>;

// False with the error text when the script throws. The result is the script's value as text (empty for
// undefined). Script times are composition times, as a host's are; textBounds gives `sourceRectAtTime` of a
// text layer whose fixture sets no "source_rect".
bool RunMockScript(const Project& project, const QString& hostVersion, const std::string& script, std::string* result,
    std::string* error, const TextBoundsFunction& textBounds = nullptr);

} // namespace HostStandIn
