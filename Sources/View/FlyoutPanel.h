// Base of host workspace panels: fills the host's panel callback table.
#pragma once

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

// Lets a subclass react to flyout commands by overriding one virtual method, while snap sizes and
// menu items stay fixed. The static callbacks cast the refcon straight to this type, so store it
// as a FlyoutPanel pointer, not a subclass pointer.
class FlyoutPanel {
public:
    FlyoutPanel(SPBasicSuite* pica, AEGP_PanelH panel, AEGP_PlatformViewRef container, AEGP_PanelFunctions1* functions);
    virtual ~FlyoutPanel();
    virtual void doFlyoutCommand(int command);

    void getSnapSizes(A_LPoint* snapSizes, A_long* numSizes);
    void populateFlyout(AEGP_FlyoutMenuItem* items, A_long* inOutNumItems);

    static A_Err GetSnapSizes(AEGP_PanelRefcon refcon, A_LPoint* snapSizes, A_long* numSizes);
    static A_Err PopulateFlyout(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuItem* items, A_long* inOutNumItems);
    static A_Err DoFlyoutCommand(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuCmdID command);
};

} // namespace Fennick
} // namespace NQVideoEngine
