#include "View/AccountFormControls.h"

#include <algorithm>
#include <regex>
#include <string>

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

#include "Model/NetworkUtils.h"
#include "View/ProfileCheck.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Set on a form while its request runs.
const char* const kRequestPendingProperty = "nqRequestPending";
// The most of a reply's own message a box shows.
constexpr int kMaxServiceMessageLength = 300;

} // namespace

CountDownButton::CountDownButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
    , mTimer(new QTimer(this))
{
    mTimer->setInterval(1000);
    mTimer->setSingleShot(false);
    mTimer->setTimerType(Qt::PreciseTimer);
    connect(mTimer, &QTimer::timeout, this, static_cast<void (CountDownButton::*)()>(&CountDownButton::timerEvent));
}

void CountDownButton::startCountDown(int seconds)
{
    if (seconds < 1 || mTotal != 0) {
        return;
    }
    mTotal = seconds;
    mElapsed = 0;
    setEnabled(false);
    mSavedCaption = text();
    setText(QStringLiteral("%1s").arg(seconds));
    mTimer->start();
}

void CountDownButton::timerEvent()
{
    ++mElapsed;
    if (mElapsed >= mTotal) {
        finishCountDown();
        return;
    }
    setText(QStringLiteral("%1s").arg(mTotal - mElapsed));
}

void CountDownButton::cancelCountDown()
{
    if (mElapsed >= mTotal) {
        return;
    }
    finishCountDown();
}

void CountDownButton::finishCountDown()
{
    setEnabled(true);
    setText(mSavedCaption);
    mTotal = 0;
    mElapsed = 0;
    mTimer->stop();
}

bool IsMobileNumber(const QString& account)
{
    static const std::regex kMobile(
        "^(13[0-9]|14[01456879]|15[0-35-9]|16[2567]|17[0-8]|18[0-9]|19[0-35-9])\\d{8}$", std::regex::ECMAScript);
    const std::string text = account.toUtf8().toStdString();
    return std::regex_match(text, kMobile);
}

QString WithoutWhitespace(const QString& text)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s"));
    return QString(text).remove(kSpace);
}

QString AccountTr(const char* text)
{
    return QApplication::translate("Language", text);
}

QMessageBox::StandardButton ShowAccountBox(QWidget* form, QMessageBox::Icon icon, const char* title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, AccountTr(title), text, buttons, form);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool WarnFirstFailedCheck(QWidget* form, const std::vector<std::pair<bool, const char*>>& checks)
{
    for (const auto& check : checks) {
        if (check.first) {
            ShowAccountBox(form, QMessageBox::Warning, "Please try again", AccountTr(check.second));
            return true;
        }
    }
    return false;
}

bool ShowVerifyCodeReplyBox(QWidget* form, int code)
{
    if (code == 40066) {
        ShowAccountBox(form, QMessageBox::Warning, "Wrong Verify Code",
            AccountTr("The verify code is invalid, please check again!"));
        return true;
    }
    if (code == 40069) {
        ShowAccountBox(form, QMessageBox::Warning, "Verify Code Expired",
            AccountTr("The verify code is expired, please set a new one!"));
        return true;
    }
    return false;
}

QString AccountEndpointUrl(const QString& path)
{
    const QString url = NetworkUtils::serviceUrl(path);
    return NetworkUtils::IsSecureUrl(url) ? url : QString();
}

bool SendAccountRequest(QWidget* form, const QString& path, const QMap<QString, QVariant>& parameters,
    const std::function<void(const QJsonObject&)>& reply)
{
    if (form->property(kRequestPendingProperty).toBool()) {
        qWarning().noquote() << "Nothing sent to" << path << ": a request of the form is still under way";
        return false;
    }
    const QString url = AccountEndpointUrl(path);
    if (url.isEmpty()) {
        qWarning().noquote() << "Nothing sent to" << path << ": the web service address is not set or not https";
        ShowAccountBox(form, QMessageBox::Information, "Web Service",
            AccountTr("The web service address is not set or is not https, so nothing was sent."));
        return false;
    }
    // The form waits, disabled, for its one request: a second click sends nothing.
    QPointer<QWidget> focused = form->focusWidget();
    form->setProperty(kRequestPendingProperty, true);
    form->setEnabled(false);
    form->setCursor(Qt::BusyCursor);
    NetworkUtils::shared()->getPostRequestToJson(
        url,
        [form, focused, reply](const QJsonObject& json) {
            form->setProperty(kRequestPendingProperty, false);
            form->setEnabled(true);
            form->unsetCursor();
            if (focused) {
                focused->setFocus();
            }
            reply(json);
        },
        parameters, form);
    return true;
}

bool RequestPending(const QWidget* form)
{
    return form->property(kRequestPendingProperty).toBool();
}

bool SendCodeRequest(QWidget* form, CountDownButton* button, const QString& path,
    const QMap<QString, QVariant>& parameters, const std::function<void(const QJsonObject&)>& reply)
{
    if (!SendAccountRequest(form, path, parameters, reply)) {
        return false;
    }
    button->startCountDown(60);
    return true;
}

bool CodeRequestAccepted(QWidget* form, CountDownButton* button, int code)
{
    if (code == 0) {
        ShowAccountBox(
            form, QMessageBox::Information, "Verify Code Sent", AccountTr("Verify code has sent, please check!"));
        return true;
    }
    button->cancelCountDown();
    return false;
}

int ReplyCode(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("errno"));
    if (!code.isDouble()) {
        return -1;
    }
    const double value = code.toDouble();
    return value == static_cast<double>(code.toInt(-1)) ? code.toInt(-1) : -1;
}

QString ServiceMessage(const QJsonObject& reply)
{
    const QString message = reply.value(QStringLiteral("errormsg")).toString();
    return HasVisibleCharacter(message) ? "\n" + ShortenedForDisplay(message, kMaxServiceMessageLength) : QString();
}

QLabel* MakeAccountLogo(QWidget* form)
{
    auto* logo = new QLabel(form);
    logo->setFixedSize(100, 100);
    logo->setPixmap(
        QPixmap(QStringLiteral(":/icons/about.png")).scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return logo;
}

QLabel* MakeAccountTitle(QWidget* form, const char* title)
{
    auto* label = new QLabel(AccountTr(title), form);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

int PlaceholderWidth(const QLineEdit* field)
{
    return field->fontMetrics().horizontalAdvance(field->placeholderText()) + 4 + 2 * 2 + field->textMargins().left()
        + field->textMargins().right() + 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

QLineEdit* MakeAccountField(QWidget* form, const char* placeholder, bool password)
{
    auto* field = new QLineEdit(form);
    field->setPlaceholderText(AccountTr(placeholder));
    // 300 wide, or wider when the (translated) hint needs it.
    field->setFixedSize(std::max(300, PlaceholderWidth(field)), 36);
    if (password) {
        field->setEchoMode(QLineEdit::Password);
    }
    return field;
}

QPushButton* MakeAccountButton(QWidget* form, const char* caption)
{
    auto* button = new QPushButton(AccountTr(caption), form);
    button->setFixedSize(std::max(300, button->sizeHint().width()), 36);
    return button;
}

QLabel* MakeAccountLink(QWidget* form, const QString& html)
{
    auto* label = new QLabel(html, form);
    label->setTextFormat(Qt::RichText);
    QObject::connect(label, SIGNAL(linkActivated(QString)), form, SLOT(labelLinkClicked(QString)));
    return label;
}

QHBoxLayout* MakeCodeRow(QWidget* form, QLineEdit** field, CountDownButton** button)
{
    auto* row = new QHBoxLayout();
    row->setMargin(0);
    row->setSpacing(28);
    *field = new QLineEdit(form);
    (*field)->setPlaceholderText(AccountTr("Please enter verify code"));
    (*field)->setFixedSize(std::max(170, PlaceholderWidth(*field)), 36);
    *button = new CountDownButton(AccountTr("Send Code"), form);
    (*button)->setStyleSheet(
        QStringLiteral("QPushButton{padding:5px 10px 5px 10px; background: rgb(43, 136, 205); border:none;color:white}"
                       "QPushButton:pressed{background: rgb(13, 116, 185); border:none;}"
                       "QPushButton:hover{background: rgb(13, 116, 185); border:none;}"));
    // Wide enough for its caption and for the count-down.
    (*button)->setFixedSize(std::max(100, (*button)->sizeHint().width()), 32);
    row->addWidget(*field, 0);
    row->addWidget(*button, 1);
    QObject::connect(*button, SIGNAL(clicked()), form, SLOT(sendVerifyCode()));
    return row;
}

QHBoxLayout* MakeLinkRow(QLabel* left, QLabel* right)
{
    auto* row = new QHBoxLayout();
    row->setMargin(0);
    row->setSpacing(0);
    row->addWidget(left, 0, Qt::AlignLeft);
    row->addStretch();
    row->addWidget(right, 0, Qt::AlignRight);
    return row;
}

AccountFormGrid::AccountFormGrid(QWidget* form, const char* title)
    : mGrid(new QGridLayout(form))
{
    mGrid->setContentsMargins(0, 30, 0, 0);
    mGrid->setSpacing(18);
    addRow(MakeAccountLogo(form));
    addRow(MakeAccountTitle(form, title));
}

void AccountFormGrid::addSides()
{
    mGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), mRow, 0);
    mGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), mRow, 2);
}

void AccountFormGrid::addRow(QWidget* widget)
{
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget)) {
        mWide << widget;
    }
    addSides();
    mGrid->addWidget(widget, mRow, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    ++mRow;
}

void AccountFormGrid::addRow(QLayout* layout)
{
    // A code row: its field and button share the form's width.
    QLineEdit* field = nullptr;
    CountDownButton* button = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        field = field ? field : qobject_cast<QLineEdit*>(widget);
        button = button ? button : qobject_cast<CountDownButton*>(widget);
    }
    if (field && button) {
        mCodeRows.push_back({field, button, layout->spacing()});
    }
    addSides();
    mGrid->addLayout(layout, mRow, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    ++mRow;
}

void AccountFormGrid::addGap()
{
    mGrid->addItem(new QSpacerItem(0, 28, QSizePolicy::Minimum, QSizePolicy::Fixed), mRow, 1);
    ++mRow;
}

void AccountFormGrid::finish()
{
    // The fields and buttons of the form line up at the width of the widest.
    int widest = 0;
    for (QWidget* widget : mWide) {
        widest = std::max(widest, widget->width());
    }
    for (const CodeRow& row : mCodeRows) {
        widest = std::max(widest, row.field->width() + row.spacing + row.button->width());
    }
    for (QWidget* widget : mWide) {
        widget->setFixedWidth(widest);
    }
    for (const CodeRow& row : mCodeRows) {
        row.field->setFixedWidth(widest - row.spacing - row.button->width());
    }
    mGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), mRow, 1);
    ++mRow;
}

} // namespace Fennick
} // namespace NQVideoEngine
