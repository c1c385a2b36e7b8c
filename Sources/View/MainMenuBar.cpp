/*
 * Builds the menus for either sign-in state and turns the entries made in setupMenu into signals
 * of the menu bar, so the code connected to those signals decides what happens. setupMenu empties
 * the bar, creates the menus and then adds them in display order. installHistoryMenu fits an undo
 * stack's actions into the Edit menu that setupMenu(true) left in editMenu. It has to run again
 * after each signed-in rebuild, because a new Edit menu holds no Undo or Redo.
 */
#include "View/MainMenuBar.h"

#include <QCoreApplication>
#include <QMenu>
#include <QUndoStack>

#include "Fennick.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Gives the text back untranslated when the "Language" context has no entry for it. Menu texts are
// fixed when built, so another language appears only after setupMenu runs again.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

MainMenuBar::MainMenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    setupMenu(false);
}

// Connects signal to signal; the bool carried by triggered is dropped, as the signals passed here
// take no argument. The menu bar is the action's parent because QMenu::addAction does not take
// ownership of an existing action.
template <typename Signal> QAction* MainMenuBar::addEntry(QMenu* menu, const char* text, Signal signal)
{
    auto* action = new QAction(Tr(text), this);
    connect(action, &QAction::triggered, this, signal);
    menu->addAction(action);
    return action;
}

void MainMenuBar::setupMenu(bool signedIn)
{
    clear();
    const bool chinese = Fennick::IsChinese();
    if (signedIn) {
        fileMenu = new QMenu(Tr("File"), this);
        addEntry(fileMenu, QT_TR_NOOP("Save editor data"), &MainMenuBar::saveEditData);
        addEntry(fileMenu, QT_TR_NOOP("Clear editor data"), &MainMenuBar::clearEditData);
        fileMenu->addSeparator();
        addEntry(fileMenu, QT_TR_NOOP("Unload template"), &MainMenuBar::unloadTemplateData);
        fileMenu->addSeparator();
        addEntry(fileMenu, QT_TR_NOOP("Settings"), &MainMenuBar::showSettings);

        editMenu = new QMenu(Tr("Edit"), this);
        // Comes first as a fixed mark: the history pair is later inserted before it, and the
        // submenus follow it.
        editMenuSeparator = editMenu->addSeparator();
        auto* newTemplate = new QMenu(Tr("New template"), this);
        const struct {
            const char* text;
            const char* tip;
            void (MainMenuBar::*signal)();
        } kinds[] = {
            {QT_TR_NOOP("Normal template"), QT_TR_NOOP("New Normal templates"), &MainMenuBar::addNormalTemplateWidget2},
            {QT_TR_NOOP("Dynamic template"), QT_TR_NOOP("New Dynamic templates"),
                &MainMenuBar::addDynamicTemplateWidget},
            {QT_TR_NOOP("Filter templates"), QT_TR_NOOP("New filter"), &MainMenuBar::addFilterTemplateWidget},
            {QT_TR_NOOP("Sticker templates"), QT_TR_NOOP("New Sticker templates"),
                &MainMenuBar::addStickerTemplateWidget},
            {QT_TR_NOOP("Camera templates"), QT_TR_NOOP("New Camera templates"), &MainMenuBar::addCameraTemplateWidget},
        };
        for (const auto& kind : kinds) {
            addEntry(newTemplate, kind.text, kind.signal)->setStatusTip(Tr(kind.tip));
        }
        editMenu->addMenu(newTemplate);
        auto* newEdit = new QMenu(Tr("New Edit"), this);
        for (int type : GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes()) {
            auto* action = new QAction(GeneralEditSDKTemplateWidget::NameForTemplateType(type), this);
            // The type is captured by value, since the loop variable is gone by the time the
            // action fires.
            connect(action, &QAction::triggered, this, [this, type] { emit addEditSDKTemplateWidget(type); });
            newEdit->addAction(action);
        }
        editMenu->addMenu(newEdit);

        viewMenu = new QMenu(Tr("View"), this);
        addEntry(viewMenu, QT_TR_NOOP("Open Start Window"), &MainMenuBar::showStartWindow);
        if (chinese) {
            addEntry(viewMenu, QT_TR_NOOP("Open Products Window"), &MainMenuBar::showProductWindow);
            addEntry(viewMenu, QT_TR_NOOP("Open Tutorials Window"), &MainMenuBar::showTutorialWindow);
            addEntry(viewMenu, QT_TR_NOOP("Open Wishlist"), &MainMenuBar::showWhishlist);
            communityMenu = new QMenu(Tr("Brevik Community"), this);
            addEntry(communityMenu, QT_TR_NOOP("Open Brevik Community"), &MainMenuBar::gotoBrevikWebsite);
        }
    }

    helpMenu = new QMenu(Tr("Help"), this);
    addEntry(helpMenu, QT_TR_NOOP("About us"), &MainMenuBar::showAboutUs);
    addEntry(helpMenu, QT_TR_NOOP("Contact us"), &MainMenuBar::showContactUs);
    helpMenu->addSeparator();
    addEntry(helpMenu, QT_TR_NOOP("Check update"), &MainMenuBar::checkUpdate);

    if (signedIn) {
        addMenu(fileMenu);
        addMenu(editMenu);
        addMenu(viewMenu);
        if (chinese) {
            addMenu(communityMenu);
        }
    }
    addMenu(helpMenu);
}

void MainMenuBar::installHistoryMenu(QUndoStack* stack)
{
    if (!editMenu || !stack) {
        // Only the signed-in menus have an "Edit" menu to hold the pair.
        return;
    }
    // The stack makes new actions on each call, so the previous pair has to leave the menu first,
    // or Edit would list both.
    if (undoAction) {
        editMenu->removeAction(undoAction);
    }
    if (redoAction) {
        editMenu->removeAction(redoAction);
    }
    // Both actions follow the stack: they are disabled when there is nothing to undo or redo, and
    // the command's text is appended, as in "Undo Move".
    undoAction = stack->createUndoAction(this, Tr("Undo"));
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction = stack->createRedoAction(this, Tr("Redo"));
    // A fixed combination, whereas Undo takes the platform's standard key; on macOS Qt maps
    // Qt::CTRL to Command.
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Inserting backwards from the separator gives the order Undo, Redo, separator.
    editMenu->insertAction(editMenuSeparator, redoAction);
    editMenu->insertAction(redoAction, undoAction);
}

} // namespace Fennick
} // namespace NQVideoEngine
