// What the designer's account forms share: the send-code button with its seconds count-down, the look of the
// forms, their message boxes, the one way they send a request, and the mobile-number rule.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QVariant>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QTimer;

namespace NQVideoEngine {
namespace Fennick {

class CountDownButton : public QPushButton {
    Q_OBJECT
public:
    CountDownButton(const QString& caption, QWidget* parent);

    // Nothing for seconds below 1 or while a count-down runs.
    void startCountDown(int seconds);
    // Ends a running count-down at once; nothing when idle.
    void cancelCountDown();

    bool counting() const { return mTotal != 0; }
    QTimer* tickTimer() const { return mTimer; }

protected:
    using QPushButton::timerEvent;

private slots:
    // One tick of the count-down (a plain slot, not the event handler of QObject).
    void timerEvent();

private:
    void finishCountDown();

    int mTotal = 0;
    int mElapsed = 0;
    QString mSavedCaption;
    QTimer* mTimer;
};

// An account text is a mobile number when all of it, as UTF-8, is one of the listed eleven-digit forms.
bool IsMobileNumber(const QString& account);
// The text with every whitespace character removed.
QString WithoutWhitespace(const QString& text);

// The translated text of the "Language" context.
QString AccountTr(const char* text);

// A modal box with the form as parent; the text is shown as plain text, never as markup.
QMessageBox::StandardButton ShowAccountBox(QWidget* form, QMessageBox::Icon icon, const char* title,
    const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Shows "Please try again" with the text of the first check that failed; false when none failed.
bool WarnFirstFailedCheck(QWidget* form, const std::vector<std::pair<bool, const char*>>& checks);
// The boxes of a refused verification code (40066 invalid, 40069 expired); false for any other code.
bool ShowVerifyCodeReplyBox(QWidget* form, int code);

// The web-service address of an account endpoint, empty when the address is not set or not https.
QString AccountEndpointUrl(const QString& path);
// Posts one request of a form through the client; reply runs once, on the main thread, while form lives. The
// form is disabled (with a busy cursor) until the reply, which runs once it is enabled again. With no usable
// web-service address an information box says so, nothing is sent and false is returned; while a request of the
// form runs, nothing is sent either.
bool SendAccountRequest(QWidget* form, const QString& path, const QMap<QString, QVariant>& parameters,
    const std::function<void(const QJsonObject&)>& reply);
// Whether a request of the form is under way.
bool RequestPending(const QWidget* form);
// A verification-code request: sent as SendAccountRequest does, and the button's 60-second count-down started
// at once when it was sent.
bool SendCodeRequest(QWidget* form, CountDownButton* button, const QString& path,
    const QMap<QString, QVariant>& parameters, const std::function<void(const QJsonObject&)>& reply);
// The reply to a code request: for errno 0 the "Verify Code Sent" box and true; otherwise the count-down is
// cancelled and false.
bool CodeRequestAccepted(QWidget* form, CountDownButton* button, int code);
// errno of a reply; -1 (a failure) when it is missing or not an integer.
int ReplyCode(const QJsonObject& reply);
// The reply's own "errormsg" on a line of its own (at most 300 units), or nothing when it gives none.
QString ServiceMessage(const QJsonObject& reply);

// The width a field needs to show its placeholder whole: the text, its margins and the field's frame.
int PlaceholderWidth(const QLineEdit* field);

// Pieces of the forms' common look.
QLabel* MakeAccountLogo(QWidget* form);
QLabel* MakeAccountTitle(QWidget* form, const char* title);
QLineEdit* MakeAccountField(QWidget* form, const char* placeholder, bool password);
QPushButton* MakeAccountButton(QWidget* form, const char* caption);
// A link label whose anchors go to the form's labelLinkClicked(QString).
QLabel* MakeAccountLink(QWidget* form, const QString& html);
// The code field and the "Send Code" button side by side.
QHBoxLayout* MakeCodeRow(QWidget* form, QLineEdit** field, CountDownButton** button);
// Two links, one at each end of a row.
QHBoxLayout* MakeLinkRow(QLabel* left, QLabel* right);

// The grid of the sign-in, registration and reset forms; rows 0 and 1 hold the logo and the title.
class AccountFormGrid {
public:
    AccountFormGrid(QWidget* form, const char* title);
    void addRow(QWidget* widget);
    void addRow(QLayout* layout);
    // The fixed gap before the main button.
    void addGap();
    // The expanding last row; the fields and buttons of the rows get the width of the widest.
    void finish();

private:
    void addSides();

    struct CodeRow {
        QLineEdit* field;
        CountDownButton* button;
        int spacing;
    };

    QGridLayout* mGrid;
    int mRow = 0;
    // The fields and main buttons of the rows, and the code rows: made as wide as the widest in finish().
    QList<QWidget*> mWide;
    std::vector<CodeRow> mCodeRows;
};

} // namespace Fennick
} // namespace NQVideoEngine
