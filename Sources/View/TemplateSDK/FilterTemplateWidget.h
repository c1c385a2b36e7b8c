// The filter template page: the four actions and the composition tabs, with no assets and no export options.
#pragma once

#include "View/TemplateSDK/TemplateWorkspaceWidget.h"

namespace NQVideoEngine {
namespace Fennick {

class FilterTemplateWidget : public TemplateWorkspaceWidget {
    Q_OBJECT
public:
    explicit FilterTemplateWidget(QWidget* parent = nullptr);
    int templateType() const override;

    // An emptied undo history bound to no panels.
    void prepareBeforeLoadComp() override;
    void prepareForDOM() override;
    void resetWidget() override;
};

} // namespace Fennick
} // namespace NQVideoEngine
