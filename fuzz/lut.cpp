// A LUT file (the input) read as ".cube", ".3dl" and ".dat".
#include "support/FuzzSupport.h"

#include "tree/LutParser.h"

using NQVideoEngine::Core::LutParser;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    // The same bytes go out under each name, so only the name's extension differs between the
    // reads; "table.CUBE" repeats the first one in upper case.
    for (const char* name : {"table.cube", "table.3dl", "table.dat", "table.CUBE"}) {
        const std::string path = folder + name;
        nqfuzz::writeFile(path, data, size);
        LutParser::ParseLutFile(path);
    }
    // A name the loop did not use, so this read starts from a path not parsed before.
    nqfuzz::writeFile(folder + "shared.cube", data, size);
    LutParser::SharedLutFile(folder + "shared.cube");
    return 0;
}
