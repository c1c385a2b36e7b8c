// Removing a folder with everything in it through the system's calls alone, without allocating: a process that ran
// out of memory, or is being stopped, still removes its scratch folders. Used by the plug-in and the stand-alone host.
#pragma once

namespace NQVideoEngine {
namespace Fennick {

// Removes the entry at path (a folder with everything in it, links not followed); true when nothing is left there,
// also when nothing was. Never allocates and never throws. Folders more than 48 levels below path are not entered
// (false).
bool RemoveTree(const char* path) noexcept;

} // namespace Fennick
} // namespace NQVideoEngine
