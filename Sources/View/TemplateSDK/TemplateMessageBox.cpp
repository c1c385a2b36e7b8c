/*
 * Shows a modal box, or hands the call to an installed function instead; that function sits in one
 * slot shared by the whole program, empty at first.
 */
#include "View/TemplateSDK/TemplateMessageBox.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

TemplateMessageBox::Shower& CurrentShower()
{
    // Built on first use, so SetShower also works during static initialization.
    static TemplateMessageBox::Shower shower;
    return shower;
}

} // namespace

void TemplateMessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (const Shower& shower = CurrentShower()) {
        shower(parent, icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void TemplateMessageBox::SetShower(Shower shower)
{
    CurrentShower() = std::move(shower);
}

} // namespace Fennick
} // namespace NQVideoEngine
