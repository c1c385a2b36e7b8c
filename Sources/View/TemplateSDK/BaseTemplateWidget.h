// The base of the template-kind workspace pages. The page shows only its kind's title until the
// workspace's panels exist.
#pragma once

#include <QWidget>

namespace NQVideoEngine {
namespace Fennick {

class BaseTemplateWidget : public QWidget {
    Q_OBJECT
public:
    BaseTemplateWidget(int templateType, const QString& title, QWidget* parent);

    int templateType() const { return mTemplateType; }
    // Returns the page to its empty state before the document is replaced.
    virtual void resetWidget();

private:
    int mTemplateType;
};

} // namespace Fennick
} // namespace NQVideoEngine
