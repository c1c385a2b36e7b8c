/*
 * Holds one string for the whole process: the first non-empty note fills it, and later ones are
 * only logged.
 */
#include "Helper/CaptureRefusal.h"

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString& FirstReason()
{
    static QString reason;
    return reason;
}

} // namespace

void CaptureRefusal::Note(const QString& reason)
{
    JXLogError("%s", reason.toUtf8().constData());
    if (FirstReason().isEmpty()) {
        FirstReason() = reason;
    }
}

const QString& CaptureRefusal::First()
{
    // Refers to the live string, so it reads empty after Clear().
    return FirstReason();
}

void CaptureRefusal::Clear()
{
    FirstReason().clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
