// A tour of what the designer sees at 1280 x 800: the main window's pages, the dialogs they open, the account
// forms, the message boxes, the progress and colour dialogs, the group panel's hot spots during a drag and the article
// and wish lists, each shown as the designer reaches it (in a child process, over the host stand-in and, for the lists,
// the demo web service). The screen and translation tests look at every part the tour shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QSet>
#include <QString>

class QWidget;

namespace NQVideoEngine {
namespace Fennick {
class MainDialog;
}
} // namespace NQVideoEngine

namespace PluginTest {

class WorkspaceHost;

// Looks at one part of a screen while it is shown: its root widget (a window or a dialog).
using Check = std::function<void(QWidget* root, const std::string& part)>;

struct Screen {
    std::string name;
    std::function<void(NQVideoEngine::Fennick::MainDialog*, WorkspaceHost&, const Check&)> show;
    bool signedIn = true;
    bool service = false; // the demo web service answers the lists
};

// Names from the host project and the demo service: data, not interface.
const QSet<QString>& ScreenDataWords();

std::vector<Screen> PageScreens();
std::vector<Screen> DialogScreens();
// The message boxes, the progress dialog and the colour dialogs.
std::vector<Screen> BoxScreens();
std::vector<Screen> HotSpotAndCardScreens();

// Shows the screen in a child process in the language (1 Chinese, 2 English): the plug-in started over the
// workspace project, started() run once the application exists and before the main window is made, the window
// at 1280 x 800 (signed in unless the screen is about signing in). check runs on every part, after the events
// are delivered; with NQ_SCREENSHOT_DIR set each part is also saved there as a PNG. Fails when nothing was shown.
void ShowScreen(const Screen& screen, int language, const std::function<void()>& started,
    const std::function<void(QWidget* root, NQVideoEngine::Fennick::MainDialog* window)>& check);

} // namespace PluginTest
