// A JX2 template folder: part 0 of the input is "jx.json", part 1 "datas/animation.json", and further parts
// "datas/1.json", "datas/2.json", ... (masks and other streams name their data files).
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
    nqfuzz::writeFile(folder + "jx.json", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string name = i == 1 ? "animation.json" : std::to_string(i - 1) + ".json";
        nqfuzz::writeFile(folder + "datas/" + name, parts[i]);
    }
    nqfuzz::loadTemplate(folder);
    return 0;
}
