#pragma once

namespace NQVideoEngine {
namespace Fennick {

// For a test that drives the windows from outside the process, where a screenshot shows no text: when the
// environment variable ZUDEZODA_WIDGET_TEXTS names a file, each SIGUSR1 writes into it (whole, by a rename) the
// texts the visible windows show, one a line as "kind<TAB>holder<TAB>text" in the order of the widget tree: kind
// "window" (the title), "label", "button" or "tab"; holder the class name of the nearest widget holding the text's
// widget that is more than a plain QWidget (the window's for its title); line breaks written as \n. Without the
// variable nothing is installed.
void InstallWidgetTextReport();

} // namespace Fennick
} // namespace NQVideoEngine
