// A SubRip subtitle file (the input).
#include "support/FuzzSupport.h"

#include "edit/SRTParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "text.srt", data, size);
    // The parser is given only the path, so the bytes must be written and the file closed before
    // it is constructed.
    NQVideoEngine::Tindra::SRTParser parser(folder + "text.srt");
    return 0;
}
