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

    // The colour of a host label 0 .. 16 (clamped into that range).
    static QColor labelColor(int label);
    // The next of the 17 label colours, wrapping after the last; each call advances.
    static QColor nextLabelColor();

private:
    QColor mBgColor;
};

} // namespace Fennick
} // namespace NQVideoEngine
