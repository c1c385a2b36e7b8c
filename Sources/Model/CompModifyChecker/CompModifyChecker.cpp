/*
 * Tells at export time whether the main composition still matches a snapshot taken earlier.
 * ScanCompWhenUpdate scans the active composition and hands the snapshot to the document;
 * ScanCompWhenExport scans the main composition again and compares, so without an earlier update
 * it gives false. Both fill their snapshots through ScanComp. WriteJsonFile and LoadJsonFile move
 * a snapshot's JSON text to and from one file in the project's cache folder.
 */
#include "Model/CompModifyChecker/CompModifyChecker.h"

#include <memory>

#include <QFile>
#include <QSaveFile>

#include "Helper/CacheUtils.h"
#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/MainCompScannerInModChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

void CompModifyChecker::ScanComp(
    SPBasicSuite* suite, int pluginId, AEGP_CompH comp, MainCompScannerInModChecker* target)
{
    // The scan is completed in a local object and moved over at the end, so an exception midway
    // leaves target unchanged.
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
    // Returns before anything is stored, so the document keeps its earlier snapshot when the
    // active item is not a composition.
    if (!isComp) {
        SuiteScoper<AEGP_UtilitySuite11> utility(suite, kAEGPUtilitySuite, 11);
        utility->AEGP_ReportInfo(pluginId, "please check");
        return;
    }
    auto snapshot = std::make_unique<MainCompScannerInModChecker>(suite, pluginId, nullptr);
    if (comp) {
        ScanComp(suite, pluginId, comp, snapshot.get());
    }
    // Ownership is given up only here; until then the unique_ptr frees the snapshot if the scan
    // throws.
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
    // A different project file settles the answer before the composition is scanned.
    if (now.mProjectRootFile != stored->mProjectRootFile) {
        return false;
    }
    const AEGP_CompH handle = main->compHandle();
    AEGP_CompH found = nullptr;
    if (!DOM::GetCompFromID(suite, &found, main->aeID())) {
        found = nullptr;
    }
    // The id is looked up in the host again, so the captured handle is used only if it still names
    // the same composition. The null test is needed because a failed lookup and a composition
    // without a host handle would compare equal.
    if (found != handle || !handle) {
        return false;
    }
    MainCompScannerInModChecker fresh(suite, pluginId, nullptr);
    ScanComp(suite, pluginId, handle, &fresh);
    return fresh.contains(*stored);
}

namespace {

QString SnapshotFilePath()
{
    const QString folder = DocumentModel::FileBin() ? DocumentModel::FileBin()->getCacheFolder() : QString();
    return folder.isEmpty() ? QString() : folder + "/ModChecker_ScanData.json";
}

} // namespace

bool CompModifyChecker::WriteJsonFile(SPBasicSuite*, int, const MainCompScannerInModChecker& snapshot)
{
    const QString path = SnapshotFilePath();
    if (path.isEmpty()) {
        JXLogError("composition snapshot not written: the project has no cache folder");
        return false;
    }
    rapidjson::StringBuffer buffer;
    SnapshotWriter writer(buffer);
    snapshot.toJson(writer);
    QSaveFile file(path);
    // The tests short-circuit, so commit runs only after a complete write; on failure QSaveFile
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(buffer.GetString(), static_cast<qint64>(buffer.GetSize()))
            != static_cast<qint64>(buffer.GetSize())
        || !file.commit()) {
        JXLogError("composition snapshot not written to %s", path.toUtf8().constData());
        return false;
    }
    return true;
}

void CompModifyChecker::LoadJsonFile(SPBasicSuite*, int, std::string* text)
{
    // Cleared first, so a missing folder, a missing file and an unreadable one all give the caller
    // an empty text.
    text->clear();
    QFile file(SnapshotFilePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    *text = file.readAll().toStdString();
}

} // namespace Fennick
} // namespace NQVideoEngine
