// Appending to the plug-in's diagnostic logs: private files of bounded size.
#pragma once

#include <QByteArray>
#include <QString>

namespace NQVideoEngine {
namespace Fennick {

// The size past which a log is set aside and begun anew.
constexpr qint64 kPrivateLogMaxBytes = 512 * 1024;

// Appends bytes to the log at path, created 0600 and never opened through a symbolic link. When the file would
// grow past maxBytes it is first renamed to path + ".1" (replacing the older one), so a log takes at most twice
// maxBytes. False when nothing was written.
bool AppendPrivateLog(const QString& path, const QByteArray& bytes, qint64 maxBytes = kPrivateLogMaxBytes);

} // namespace Fennick
} // namespace NQVideoEngine
