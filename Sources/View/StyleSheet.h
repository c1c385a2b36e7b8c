// The application style: Fusion with the host's theme colours.
#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QProxyStyle>

#include "HostAPI.h"
#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

class StyleSheet : public QProxyStyle {
    Q_OBJECT
public:
    // Throws the integer A_Err_MISSING_SUITE when the host's App suite is not supplied.
    explicit StyleSheet(SPBasicSuite* basic);
    ~StyleSheet() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QPalette& palette) override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

    // The global style sheet filled with the background colour.
    QString styleSheetText() const;
    // Sets styleSheetText() on the running application.
    void updateStyleSheet();

    QColor bgColor() const;
    QColor hintColor() const;
    QColor darkColor() const;
    QColor getColor(short type) const;
    QColor staticTextColor() const;
    QColor lightColor() const;
    QColor darkTextColor() const;
    QColor disabledTextColor() const;
    QColor normalTextColor() const;
    QColor blackColor() const;
    QColor hightlightTextColor() const;
    int fontSize() const;

    // The host label colour index 0 .. 16 (clamped), read when the style was made; without a style the
    // plug-in's own table.
    static QColor labelColor(int index);
    // The label colour at the shared next position; the position moves on and wraps after the 17th.
    static QColor nextLabelColor();

private:
    std::unique_ptr<SuiteScoper<PF_AppSuite4>> mApp;
    std::vector<QColor> mLabelColors;
    size_t mNextLabel = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
