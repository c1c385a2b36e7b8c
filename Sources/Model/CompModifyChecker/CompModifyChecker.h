// The modification check: a snapshot of the active composition stored on the document when it is loaded, and
// before a preview, export or save the question whether the project still holds everything it recorded.
#pragma once

#include <string>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class MainCompScannerInModChecker;

class CompModifyChecker {
public:
    // Replaces the target's project file, compositions and assets with a full snapshot of the composition.
    static void ScanComp(SPBasicSuite* suite, int pluginId, AEGP_CompH comp, MainCompScannerInModChecker* target);
    // After a load: stores a snapshot of the active composition on the current document, or shows the host's
    // "please check" alert when the active item is no composition.
    static void ScanCompWhenUpdate(SPBasicSuite* suite, int pluginId);
    // True when the project file is the same and a fresh snapshot of the document's main composition contains
    // the stored one; false without a loaded document.
    static bool ScanCompWhenExport(SPBasicSuite* suite, int pluginId);
    // The snapshot's JSON form as "ModChecker_ScanData.json" in the project's cache folder, replacing an earlier
    // one; nothing is written (and an error is logged) while the project has no cache folder.
    static bool WriteJsonFile(SPBasicSuite* suite, int pluginId, const MainCompScannerInModChecker& snapshot);
    // The snapshot file's whole content; empty when it cannot be read.
    static void LoadJsonFile(SPBasicSuite* suite, int pluginId, std::string* text);
};

} // namespace Fennick
} // namespace NQVideoEngine
