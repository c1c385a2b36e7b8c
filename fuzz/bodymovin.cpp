// A Bodymovin template folder whose "data.json" is the input.
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "data.json", data, size);
    nqfuzz::loadTemplate(folder);
    return 0;
}
