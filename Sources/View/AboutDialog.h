// The about box: logo, plug-in and engine versions, and the two web sites.
#pragma once

#include <QDialog>

namespace NQVideoEngine {
namespace Fennick {

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace Fennick
} // namespace NQVideoEngine
