// A JX1 template folder: part 0 of the input is "config.json", further parts "datas/1.json", "datas/2.json", ...
// (per-frame transform, remap, mask, style and effect data files the layers name).
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = nqfuzz::splitParts(data, size);
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "config.json", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        nqfuzz::writeFile(folder + "datas/" + std::to_string(i) + ".json", parts[i]);
    }
    nqfuzz::loadTemplate(folder);
    return 0;
}
