// The template pages' tests: the plug-in over a saved host project of workspace.json, the pages' message
// boxes recorded, the validation dialog answered and the preview presenter replaced.
#pragma once

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "FakeHost.h"

namespace NQVideoEngine {
namespace Fennick {
class BaseTemplateWidget;
}
} // namespace NQVideoEngine

namespace PluginTest {

// Item ids of workspace.json.
enum WorkspaceItem {
    kCleanComp = 1, // no validation record; a solid and the precomposition "Inner"
    kWarnedComp = 5, // a warning only (a precomposition at 29.97 fps)
    kBrokenComp = 7, // an error only (footage of an unknown format)
    kPlacedComp = 9, // 1000 x 500, 150 frames, its 200 x 100 layer selected at (500, 300)
};

// The host project (workspace.json unless another fixture is given), saved in the test's temporary folder with
// item as the active one, and the plug-in started over it. saved false leaves the project without a file.
struct WorkspaceHost {
    WorkspaceHost(const QString& temp, int item, bool saved = true, const QString& fixture = QString());
    ~WorkspaceHost();
    // Removes the layer from the composition in the host.
    void deleteLayer(int compId, int layerId);

    HostStandIn::FakeHost host;
    QString folder;
};

// Every box of the template pages while it lives.
class PageBoxes {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    PageBoxes();
    ~PageBoxes();
    const std::vector<Box>& boxes() const { return mBoxes; }
    void clear() { mBoxes.clear(); }

private:
    std::vector<Box> mBoxes;
};

// Answers the page's validation dialog whenever it runs: Ignore (continue) or the cancel button.
class ValidationAnswer {
public:
    // beforeAnswer runs while the dialog is shown, before the button is pressed.
    ValidationAnswer(
        NQVideoEngine::Fennick::BaseTemplateWidget* page, bool ignore, std::function<void()> beforeAnswer = nullptr);
    int shown() const { return mShown; }

private:
    QTimer mTimer;
    int mShown = 0;
};

// The idle hook pumped until the plug-in's queue is empty.
void PumpAll(HostStandIn::FakeHost& host);
// The page's load run to its end, the validation dialog (if it opens) answered with Ignore.
void LoadPage(WorkspaceHost& world, NQVideoEngine::Fennick::BaseTemplateWidget* page);

// A file named music.mp3 in the project folder recorded as the export's background music.
void AddMusic(const WorkspaceHost& world);

// "Unable to load" text of a failed load: the two checks, then the cause when one is given.
QString UnableToLoadText(const QString& cause = QString());
// "Fail to load" text of a changed project.
QString ChangedProjectText();

} // namespace PluginTest
