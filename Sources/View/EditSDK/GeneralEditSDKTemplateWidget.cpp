#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "View/EditSDK/EditSDKCreateCompDialog.h"

namespace NQVideoEngine {
namespace Fennick {

GeneralEditSDKTemplateWidget::GeneralEditSDKTemplateWidget(int type, QWidget* parent)
    : QWidget(parent)
    , mType(type)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(NameForTemplateType(type), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

QList<int> GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes()
{
    return {2, 66, 4, 3, 1, 5, 7, 6, 8};
}

QString GeneralEditSDKTemplateWidget::NameForTemplateType(int type)
{
    const char* name = nullptr;
    switch (type) {
    case 1: name = "Video Transition"; break;
    case 2: name = "Filter"; break;
    case 3: name = "Video Effect"; break;
    case 4: name = "Video Animation"; break;
    case 5: name = "Track Animation"; break;
    case 6: name = "Text Bubble"; break;
    case 7: name = "Text Style"; break;
    case 8: name = "Text Animation"; break;
    case 66: name = "Sticker"; break;
    default: return QString();
    }
    return QCoreApplication::translate("Language", name);
}

void GeneralEditSDKTemplateWidget::resetTemplateWidget()
{
}

int GeneralEditSDKTemplateWidget::createTemplateComp()
{
    if (mCreateCompDialog) {
        mCreateCompDialog->deleteLater();
    }
    mCreateCompDialog = new EditSDKCreateCompDialog(this);
    return mCreateCompDialog->showFor(mType);
}

} // namespace Fennick
} // namespace NQVideoEngine
