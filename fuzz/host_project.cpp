// A host project fixture (the input) read by the host stand-in's reader; when it loads, every composition it
// holds is captured by the plug-in in both document formats, as an export starts.
#include "support/FuzzSupport.h"

#include <QGuiApplication>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"

using namespace NQVideoEngine::Fennick;

namespace {

int gArgc = 1;
char gArgv0[] = "nq-fuzz-host-project";
char* gArgv[] = {gArgv0, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(gArgc, gArgv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    const std::string path = folder + "project.json";
    nqfuzz::writeFile(path, data, size);
    HostStandIn::FakeHost host;
    QString error;
    if (!host.loadProject(QString::fromStdString(path), &error)) {
        return 0;
    }
    host.project().path = QString::fromStdString(folder + "project.aep");
    nqfuzz::writeFile(folder + "project.aep", std::string());
    const void* suite = nullptr;
    if (host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite) != 0 || !suite) {
        return 0;
    }
    const auto* comps = static_cast<const AEGP_CompSuite18*>(suite);
    for (const HostStandIn::Item& item : host.project().items) {
        AEGP_CompH comp = nullptr;
        comps->AEGP_GetCompFromItem(host.itemHandle(item.id), &comp);
        if (!comp) {
            continue;
        }
        for (const DOMType type : {kDOMTypeJX2, kDOMTypeJX1}) {
            AssetsBin bin;
            bin.setHost(host.pica(), 1);
            DOM dom(type);
            try {
                dom.reload(&bin, comp, nullptr);
            } catch (int) {
                // A host error ends the capture, as it ends an export.
            }
            dom.clear();
            bin.clear();
        }
    }
    host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
    return 0;
}
