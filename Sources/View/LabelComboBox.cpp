/*
 * Puts a label and a combo box in a row without outer margins, the box taking the spare width
 * through its stretch factor of 1.
 */
#include "View/LabelComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace NQVideoEngine {
namespace Fennick {

LabelComboBox::LabelComboBox(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(text, this);
    comboBox = new QComboBox(this);
    layout->addWidget(label);
    layout->addWidget(comboBox, 1);
}

} // namespace Fennick
} // namespace NQVideoEngine
