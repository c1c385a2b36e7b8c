/*
 * Connects the host's panel callbacks to a C++ object: the constructor puts three static functions
 * into the host's table, and each casts the refcon back to the panel and forwards to its member
 * function. The constructor does not set the refcon, which must hold the panel before the host
 * calls back.
 */
#include "View/FlyoutPanel.h"

#include "Helper/HostBoundary.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const A_LPoint kSnapSizes[] = {{100, 100}, {200, 400}};

const AEGP_FlyoutMenuItem kFlyoutItems[] = {
    {1, AEGP_FlyoutMenuMarkType_SEPARATOR, true, 0, nullptr},
    {1, AEGP_FlyoutMenuMarkType_NORMAL, true, 123, reinterpret_cast<const A_u_char*>("Settings")},
    {1, AEGP_FlyoutMenuMarkType_NORMAL, true, 122, reinterpret_cast<const A_u_char*>("Check for update")},
};
constexpr A_long kFlyoutItemCount = 3;

} // namespace

FlyoutPanel::FlyoutPanel(SPBasicSuite*, AEGP_PanelH, AEGP_PlatformViewRef, AEGP_PanelFunctions1* functions)
{
    if (functions) {
        functions->GetSnapSizes = &FlyoutPanel::GetSnapSizes;
        functions->PopulateFlyout = &FlyoutPanel::PopulateFlyout;
        functions->DoFlyoutCommand = &FlyoutPanel::DoFlyoutCommand;
    }
}

FlyoutPanel::~FlyoutPanel() = default;

void FlyoutPanel::doFlyoutCommand(int) { }

// The caller's array must have room for two entries.
void FlyoutPanel::getSnapSizes(A_LPoint* snapSizes, A_long* numSizes)
{
    snapSizes[0] = kSnapSizes[0];
    snapSizes[1] = kSnapSizes[1];
    *numSizes = 2;
}

void FlyoutPanel::populateFlyout(AEGP_FlyoutMenuItem* items, A_long* inOutNumItems)
{
    // The count comes in as capacity and goes out as the menu's full length: with room for 2, two
    // items are copied and 3 is reported.
    const A_long room = *inOutNumItems;
    for (A_long i = 0; i < kFlyoutItemCount && i < room; ++i) {
        items[i] = kFlyoutItems[i];
    }
    *inOutNumItems = kFlyoutItemCount;
}

A_Err FlyoutPanel::GetSnapSizes(AEGP_PanelRefcon refcon, A_LPoint* snapSizes, A_long* numSizes)
{
    reinterpret_cast<FlyoutPanel*>(refcon)->getSnapSizes(snapSizes, numSizes);
    return A_Err_NONE;
}

A_Err FlyoutPanel::PopulateFlyout(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuItem* items, A_long* inOutNumItems)
{
    reinterpret_cast<FlyoutPanel*>(refcon)->populateFlyout(items, inOutNumItems);
    return A_Err_NONE;
}

A_Err FlyoutPanel::DoFlyoutCommand(AEGP_PanelRefcon refcon, AEGP_FlyoutMenuCmdID command)
{
    // The handler is virtual, so subclass code runs here; HostBoundary runs it and its result
    // becomes the host's error code.
    return HostBoundary([&] { reinterpret_cast<FlyoutPanel*>(refcon)->doFlyoutCommand(command); });
}

} // namespace Fennick
} // namespace NQVideoEngine
