// Names of the host's project as the window shows them: a name that carries right-to-left text or explicit
// direction controls is set apart from the text around it (an isolate), and the controls that would reorder it,
// embeddings, overrides and isolates of its own, are left out, so that it reads as it is stored and changes the
// order of nothing beside it. Any other name is shown as it is.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace NQVideoEngine {
namespace Fennick {

QString ShownHostName(const QString& name);

// A composition's tab: its name shortened ("…") past 320 px, after "(Main comp)" for the main one; the whole name
// is the tab's tool tip.
void AddCompositionTab(QTabWidget* tabs, QWidget* page, const QString& name, bool main);
// Tabs that scroll, each whole, when more than fit side by side.
void FitCompositionTabs(QTabWidget* tabs);

} // namespace Fennick
} // namespace NQVideoEngine
