#include "View/PluginPanel.h"

#include "View/MacContainerView.h"
#include "View/MacQtWrapperWidget.h"

namespace NQVideoEngine {
namespace Fennick {

PluginPanel::PluginPanel(
    SPBasicSuite* pica, AEGP_PanelH panel, AEGP_PlatformViewRef container, AEGP_PanelFunctions1* functions)
    : FlyoutPanel(pica, panel, container, functions)
{
    mWidget = new MacQtWrapperWidget(nullptr);
    auto* host = static_cast<QWidget*>(container);
    const QRect frame = host ? QRect(QPoint(0, 0), host->size()) : QRect();
    // The view takes the widget as its child; the host container owns the view.
    mView = new MacContainerView(frame, mWidget, host);
    if (host) {
        mView->show();
    }
    mWidget->show();
}

MacQtWrapperWidget* PluginPanel::widget() const
{
    return mWidget;
}

MacContainerView* PluginPanel::view() const
{
    return mView.data();
}

PluginPanel::~PluginPanel()
{
    // The view releases the widget with it.
    delete mView;
}

} // namespace Fennick
} // namespace NQVideoEngine
