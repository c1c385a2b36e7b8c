// The account page stack: exactly one of the four account forms at a time, chosen by its state, and the
// dialog around one stack.
#pragma once

#include <QDialog>
#include <QWidget>

class QHBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class DesignerAccountWidget : public QWidget {
    Q_OBJECT
public:
    // Fixed to int: a state outside the table is a valid value (resetState leaves the stack empty for it).
    enum State : int { StateRegister = 0, StateLogin = 1, StateFindPassword = 2, StateChangeProfile = 3 };

    explicit DesignerAccountWidget(State state, QWidget* parent = nullptr);

    // Replaces the current page by a new form for state; a state outside the table leaves the stack empty.
    void resetState(State state);
    State state() const { return mState; }
    // The form shown, null when the stack is empty.
    QWidget* currentPage() const { return mPage; }

signals:
    void designerLoggedin();
    void designerLoginFinished();
    void designerProfileUpdated();

private:
    State mState;
    QHBoxLayout* mLayout;
    bool mAutoLoginPending = true;
    QWidget* mPage = nullptr;
};

class DesignerAccountDialog : public QDialog {
    Q_OBJECT
public:
    DesignerAccountDialog(QWidget* parent, DesignerAccountWidget::State state);

    DesignerAccountWidget* accountWidget;
};

} // namespace Fennick
} // namespace NQVideoEngine
