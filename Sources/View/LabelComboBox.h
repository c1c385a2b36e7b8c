// A label and a stretching combo box side by side; the owner fills and connects the box.
#pragma once

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace NQVideoEngine {
namespace Fennick {

class LabelComboBox : public QWidget {
    Q_OBJECT
public:
    explicit LabelComboBox(const QString& label, QWidget* parent = nullptr);

    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
