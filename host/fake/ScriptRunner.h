// Runs a host script in QJSEngine against a mock `app` built from the in-memory project.
#pragma once

#include <string>

#include <QString>

#include "ProjectModel.h"

namespace HostStandIn {

// False with the error text when the script throws. The result is the script's value as text (empty for
// undefined).
bool RunMockScript(const Project& project, const QString& hostVersion, const std::string& script, std::string* result,
    std::string* error);

} // namespace HostStandIn
