// The designer's sign-in page in its minimal form: one button that reports a finished sign-in through the
// signals the main window listens to.
#pragma once

#include <QWidget>

class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class DesignerAccountWidget : public QWidget {
    Q_OBJECT
public:
    // state 1 is the login page.
    explicit DesignerAccountWidget(int state, QWidget* parent = nullptr);

    void resetState(int state);
    int state() const { return mState; }
    QPushButton* signInButton() const { return mSignIn; }

signals:
    void designerLoginFinished();
    void designerLoggedin();
    void designerProfileUpdated();

private:
    int mState;
    QPushButton* mSignIn;
};

} // namespace Fennick
} // namespace NQVideoEngine
