/*
 * Colours the root of a panel: WA_StyledBackground lets a plain QWidget subclass paint a
 * style-sheet background, and without a loaded style no sheet is set.
 */
#include "View/MacQtWrapperWidget.h"

#include "Fennick.h"
#include "View/StyleSheet.h"

MacQtWrapperWidget::MacQtWrapperWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    const NQVideoEngine::Fennick::StyleSheet* style = NQVideoEngine::Fennick::Fennick::StyleSheet();
    if (style) {
        const QColor color = style->bgColor();
        setStyleSheet(
            QString("background-color: rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()));
    }
}

MacQtWrapperWidget::~MacQtWrapperWidget() = default;
