// A replacement document (the input) applied to a normal and to a dynamic template of the test data, through
// the context's replacement and through the replacement manager.
#include "support/FuzzSupport.h"

#include <memory>
#include <vector>

#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "runtime/ReplaceSourceManager.h"
#include "template/Config.h"

using namespace NQVideoEngine::Core;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string json(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"replace", "dynamic"}) {
        const std::string folder = std::string(NQ_TEST_DATA_DIR) + "/templates/" + name;
        nqfuzz::loadTemplate(folder, &json);

        Config config(folder, false);
        config.getSettings()->setResolutionRatio(RenderSettings::ResolutionRatio25);
        config.getSettings()->setAudioManagerEnabled(false);
        if (!config.setReplaceableConfig(json, false)) {
            continue;
        }
        RenderContext context(&config, nullptr, false, 0, -1);
        if (!context.isValid()) {
            continue;
        }
        ReplaceSourceManager manager(&context);
        std::vector<ReplaceableData> entries = manager.getReplacedLayers();
        manager.replace(entries);
        context.draw();
    }
    return 0;
}
