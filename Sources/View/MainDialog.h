// The plug-in's main window.
#pragma once

#include <QMainWindow>

namespace NQVideoEngine {
namespace Fennick {

class MainDialog : public QMainWindow {
public:
    explicit MainDialog(QWidget* parent = nullptr);
};

} // namespace Fennick
} // namespace NQVideoEngine
