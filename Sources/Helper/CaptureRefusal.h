// Why the composition being captured cannot go into a template, noted where the capture meets it (a host value
// the documents have no text for) and read by the export, which refuses it before writing anything. Host main
// thread only.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class CaptureRefusal {
public:
    // Keeps the reason when it is the first since Clear(), and logs it.
    static void Note(const QString& reason);
    // The first reason noted since Clear(); empty when none.
    static const QString& First();
    // Called when a new capture starts.
    static void Clear();
};

} // namespace Fennick
} // namespace NQVideoEngine
