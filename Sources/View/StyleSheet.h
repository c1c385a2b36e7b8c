// The application style: Fusion with the host's theme colours.
#pragma once

#include <QColor>
#include <QProxyStyle>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class StyleSheet : public QProxyStyle {
public:
    explicit StyleSheet(SPBasicSuite* pica);

    // Fills the global style-sheet template with the host background colour; needs the application.
    void updateStyleSheet();
    QColor bgColor() const;

private:
    QColor mBgColor;
};

} // namespace Fennick
} // namespace NQVideoEngine
