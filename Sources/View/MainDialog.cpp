#include "View/MainDialog.h"

namespace NQVideoEngine {
namespace Fennick {

MainDialog::MainDialog(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("DO Vezuderu"));
    resize(1280, 800);
}

} // namespace Fennick
} // namespace NQVideoEngine
