// The reasons the plug-in and the engine give, in English, for a composition they refuse or an export they could
// not write, shown in the interface's language.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

// The reason in the interface's language: each phrase of the plug-in's and the engine's refusals is translated,
// names and figures kept as they are; a text no phrase reads is shown as it is.
QString TranslatedRefusal(const QString& reason);

// The translated failure, then the translated reason of the last export when it failed on a refusal.
QString ExportFailureText(const char* failure);

} // namespace Fennick
} // namespace NQVideoEngine
