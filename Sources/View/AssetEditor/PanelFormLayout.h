// What the asset parameter panels' forms share: the translation context, the form and the tool-tip style.
#pragma once

#include <QApplication>
#include <QFormLayout>
#include <QString>

namespace NQVideoEngine {
namespace Fennick {

inline QString PanelText(const char* text)
{
    return QApplication::translate("Language", text);
}

// Centred, with 11-pixel margins.
inline QFormLayout* NewPanelForm()
{
    auto* form = new QFormLayout();
    form->setFormAlignment(Qt::AlignCenter);
    form->setContentsMargins(11, 11, 11, 11);
    return form;
}

inline QString PanelToolTipStyle()
{
    return QStringLiteral("QToolTip{color: #F2F2F2; background-color: #3C3C3C; border: 0px;}");
}

} // namespace Fennick
} // namespace NQVideoEngine
