// A host workspace panel showing Qt content.
#pragma once

#include <QPointer>

#include "View/FlyoutPanel.h"

class MacContainerView;
class MacQtWrapperWidget;

namespace NQVideoEngine {
namespace Fennick {

class PluginPanel : public FlyoutPanel {
public:
    PluginPanel(SPBasicSuite* pica, AEGP_PanelH panel, AEGP_PlatformViewRef container, AEGP_PanelFunctions1* functions);
    ~PluginPanel() override;

    MacQtWrapperWidget* widget() const;
    MacContainerView* view() const;

private:
    MacQtWrapperWidget* mWidget;
    // Null once the host has destroyed its container, which owns the view.
    QPointer<MacContainerView> mView;
};

} // namespace Fennick
} // namespace NQVideoEngine
