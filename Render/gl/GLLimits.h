#pragma once

namespace NQVideoEngine {
namespace Core {

// The current context's largest 2-D texture side; 0 without a context that tells.
int GLMaxTextureSide();

} // namespace Core
} // namespace NQVideoEngine
