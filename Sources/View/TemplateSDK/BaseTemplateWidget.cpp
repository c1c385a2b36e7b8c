#include "View/TemplateSDK/BaseTemplateWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace NQVideoEngine {
namespace Fennick {

BaseTemplateWidget::BaseTemplateWidget(int templateType, const QString& title, QWidget* parent)
    : QWidget(parent)
    , mTemplateType(templateType)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void BaseTemplateWidget::resetWidget()
{
}

} // namespace Fennick
} // namespace NQVideoEngine
