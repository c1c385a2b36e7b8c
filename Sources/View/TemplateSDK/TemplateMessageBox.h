// The message boxes of the template pages, behind one replaceable seam so tests can see and answer them.
#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace NQVideoEngine {
namespace Fennick {

class TemplateMessageBox {
public:
    using Shower
        = std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)>;

    // A modal box with the icon, the title, the text and one OK button.
    static void Show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
    // Replaces the box; an empty function puts the real one back.
    static void SetShower(Shower shower);
};

} // namespace Fennick
} // namespace NQVideoEngine
