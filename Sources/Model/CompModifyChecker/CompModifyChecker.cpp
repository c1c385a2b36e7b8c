#include "Model/CompModifyChecker/CompModifyChecker.h"

#include <memory>

#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/MainCompScannerInModChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"

namespace NQVideoEngine {
namespace Fennick {

void CompModifyChecker::ScanComp(
    SPBasicSuite* suite, int pluginId, AEGP_CompH comp, MainCompScannerInModChecker* target)
{
    MainCompScannerInModChecker scan(suite, pluginId, comp);
    scan.setPreCompLayers(suite, pluginId);
    scan.setAssets(suite, pluginId);
    target->mProjectRootFile = std::move(scan.mProjectRootFile);
    target->mComps = std::move(scan.mComps);
    target->mAssets = std::move(scan.mAssets);
}

void CompModifyChecker::ScanCompWhenUpdate(SPBasicSuite* suite, int pluginId)
{
    AEGP_CompH comp = nullptr;
    bool isComp = false;
    {
        SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
        AEGP_ItemH item = nullptr;
        items->AEGP_GetActiveItem(&item);
        AEGP_ItemType type = 0;
        if (item) {
            items->AEGP_GetItemType(item, &type);
        }
        if (item && type == AEGP_ItemType_COMP) {
            isComp = true;
            SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
            comps->AEGP_GetCompFromItem(item, &comp);
        }
    }
    if (!isComp) {
        SuiteScoper<AEGP_UtilitySuite11> utility(suite, kAEGPUtilitySuite, 11);
        utility->AEGP_ReportInfo(pluginId, "please check");
        return;
    }
    auto snapshot = std::make_unique<MainCompScannerInModChecker>(suite, pluginId, nullptr);
    if (comp) {
        ScanComp(suite, pluginId, comp, snapshot.get());
    }
    DocumentModel::DOM()->setModefyCheckData(snapshot.release());
}

bool CompModifyChecker::ScanCompWhenExport(SPBasicSuite* suite, int pluginId)
{
    DOM* dom = DocumentModel::DOM();
    const MainCompScannerInModChecker* stored = dom->getModifyCheckData();
    CompModel* main = dom->mainComp();
    if (!stored || !main) {
        return false;
    }
    const MainCompScannerInModChecker now(suite, pluginId, nullptr);
    if (now.mProjectRootFile != stored->mProjectRootFile) {
        return false;
    }
    const AEGP_CompH handle = main->compHandle();
    AEGP_CompH found = nullptr;
    if (!DOM::GetCompFromID(suite, &found, main->aeID())) {
        found = nullptr;
    }
    if (found != handle || !handle) {
        return false;
    }
    MainCompScannerInModChecker fresh(suite, pluginId, nullptr);
    ScanComp(suite, pluginId, handle, &fresh);
    return fresh.contains(*stored);
}

} // namespace Fennick
} // namespace NQVideoEngine
