#pragma once

#include <functional>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class RenderLayer;

// What the effects need from the layers above to place files they are given: the template folder of a layer.
struct EffectFileHooks {
    // The folder of the template the layer belongs to (ending in "/"), empty when it has none.
    std::function<std::string(const RenderLayer* layer)> templateFolder;
};

// Replaces the installed hooks.
void installEffectFileHooks(const EffectFileHooks& hooks);
// The hooks installed now.
EffectFileHooks installedEffectFileHooks();

// Files named by templates and editing documents for effects (LUT tables, matte media): they must be regular
// files of bounded size inside the layer's template folder or a folder the host application allowed (its
// package folders).
class EffectFileAccess {
public:
    // A folder files may come from besides the template's; removed again with disallowFolder.
    static void allowFolder(const std::string& folder);
    static void disallowFolder(const std::string& folder);
    // The canonical path of the file: a relative path is taken against the template folder; every symbolic
    // link is resolved. Empty, with an error logged, when the file is missing, outside the allowed folders,
    // not a regular file or larger than maxBytes. The place is checked before the file is looked up; missing,
    // when given, tells whether the only fault was an allowed place holding no file.
    // The given folders are allowed for this call too (the package a file came from, an editing session's).
    static std::string checkedFile(const RenderLayer* layer, const std::string& path, long long maxBytes,
        bool* missing = nullptr, const std::vector<std::string>& extraFolders = {});
};

} // namespace Core
} // namespace NQVideoEngine
