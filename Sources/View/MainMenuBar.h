// The main window's menu bar: every entry emits one signal; signed out only "Help" is shown.
#pragma once

#include <QMenuBar>

class QAction;
class QMenu;
class QUndoStack;

namespace NQVideoEngine {
namespace Fennick {

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget* parent = nullptr);

    void setupMenu(bool signedIn);
    // Puts the stack's Undo and Redo at the top of "Edit", replacing any pair installed before.
    void installHistoryMenu(QUndoStack* stack);

    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* editMenuSeparator = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* communityMenu = nullptr;
    QMenu* helpMenu = nullptr;

signals:
    void addNormalTemplateWidget2();
    void addDynamicTemplateWidget();
    void addFilterTemplateWidget();
    void addStickerTemplateWidget();
    void addCameraTemplateWidget();
    void addEditSDKTemplateWidget(int type);
    void saveEditData();
    void clearEditData();
    void unloadTemplateData();
    void showSettings();
    void showStartWindow();
    void showProductWindow();
    void showTutorialWindow();
    void showWhishlist();
    void gotoBrevikWebsite();
    void showAboutUs();
    void showContactUs();
    void checkUpdate();

private:
    template <typename Signal> QAction* addEntry(QMenu* menu, const char* text, Signal signal);
};

} // namespace Fennick
} // namespace NQVideoEngine
