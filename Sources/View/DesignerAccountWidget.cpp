#include "View/DesignerAccountWidget.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace NQVideoEngine {
namespace Fennick {

DesignerAccountWidget::DesignerAccountWidget(int state, QWidget* parent)
    : QWidget(parent)
    , mState(state)
    , mSignIn(new QPushButton(QCoreApplication::translate("Language", "Sign in"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(mSignIn, 0, Qt::AlignCenter);
    layout->addStretch();
    connect(mSignIn, &QPushButton::clicked, this, &DesignerAccountWidget::designerLoginFinished);
}

void DesignerAccountWidget::resetState(int state)
{
    mState = state;
}

} // namespace Fennick
} // namespace NQVideoEngine
