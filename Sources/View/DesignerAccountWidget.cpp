#include "View/DesignerAccountWidget.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QTimer>
#include <QVBoxLayout>

#include "View/AccountFormControls.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerFindPasswordWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/DesignerRegisterWidget.h"

namespace NQVideoEngine {
namespace Fennick {

DesignerAccountWidget::DesignerAccountWidget(State state, QWidget* parent)
    : QWidget(parent)
    , mState(state)
    , mLayout(new QHBoxLayout(this))
{
    resetState(state);
}

void DesignerAccountWidget::resetState(State state)
{
    traceLogin(QStringLiteral("resetState state=%1").arg(static_cast<int>(state)));
    mState = state;
    QWidget* page = nullptr;
    switch (state) {
    case StateRegister: {
        auto* form = new DesignerRegisterWidget();
        connect(form, &DesignerRegisterWidget::shouldLogin, this, [this] { resetState(StateLogin); });
        connect(form, &DesignerRegisterWidget::shouldEditProfile, this, [this] {
            emit designerLoggedin();
            resetState(StateChangeProfile);
        });
        page = form;
        break;
    }
    case StateLogin: {
        auto* form = new DesignerLoginWidget();
        if (mAutoLoginPending) {
            mAutoLoginPending = false;
            QTimer::singleShot(0, form, [form] { form->autoLogin(); });
        }
        connect(form, &DesignerLoginWidget::shouldFindPassword, this, [this] { resetState(StateFindPassword); });
        connect(form, &DesignerLoginWidget::shouldRegister, this, [this] { resetState(StateRegister); });
        connect(form, &DesignerLoginWidget::loginFinished, this, [this](bool) { emit designerLoginFinished(); });
        page = form;
        break;
    }
    case StateFindPassword: {
        auto* form = new DesignerFindPasswordWidget();
        connect(form, &DesignerFindPasswordWidget::shouldLogin, this, [this] { resetState(StateLogin); });
        connect(form, &DesignerFindPasswordWidget::shouldRegister, this, [this] { resetState(StateRegister); });
        page = form;
        break;
    }
    case StateChangeProfile: {
        auto* form = new DesignerChangeProfileWidget();
        connect(
            form, &DesignerChangeProfileWidget::profileUpdated, this, &DesignerAccountWidget::designerProfileUpdated);
        page = form;
        break;
    }
    }
    if (QLayoutItem* item = mLayout->takeAt(0)) {
        // Usually reached from a signal of the page being replaced.
        if (QWidget* previous = item->widget()) {
            previous->hide();
            previous->deleteLater();
        }
        delete item;
    }
    mPage = page;
    if (page != nullptr) {
        mLayout->addWidget(page, 1);
    }
}

DesignerAccountDialog::DesignerAccountDialog(QWidget* parent, DesignerAccountWidget::State state)
    : QDialog(parent)
{
    switch (state) {
    case DesignerAccountWidget::StateRegister:
        setWindowTitle(AccountTr("Welcome to register as a designer!"));
        break;
    case DesignerAccountWidget::StateLogin:
        setWindowTitle(AccountTr("Designer login"));
        break;
    case DesignerAccountWidget::StateFindPassword:
        setWindowTitle(AccountTr("Reset Password"));
        break;
    case DesignerAccountWidget::StateChangeProfile:
        setWindowTitle(AccountTr("Change Profile"));
        break;
    }
    setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setMargin(0);
    accountWidget = new DesignerAccountWidget(state, this);
    layout->addWidget(accountWidget);
}

} // namespace Fennick
} // namespace NQVideoEngine
