// The stand-in answering every request of the account client for one demo designer, so that the host tool (and
// a test) can sign in and walk through every account page without a real service.
#pragma once

#include <QString>

#include "WebServiceStandIn.h"

namespace PluginTest {

// The demo designer's sign-in.
constexpr const char* kDemoAccount = "demo@example.com";
constexpr const char* kDemoPassword = "demo";

// Routes of service: sign-in, profile, registration, password reset, profile change, upload token and upload
// (stored objects are served under "/uploads/"), article and wish lists with their pictures, update check.
// Requests that need the designer's token are refused (errno 40010) without the token of the last sign-in.
void ServeDemoAccount(WebServiceStandIn& service);

} // namespace PluginTest
