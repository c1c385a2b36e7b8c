// A face-data bin file (the input) decoded through a sequence that names it, and the input read as the
// sequence description itself.
#include "support/FuzzSupport.h"

#include "media/FaceDataSequenceProvider.h"

using NQVideoEngine::Core::FaceDataSequenceProvider;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "0.bin", data, size);
    FaceDataSequenceProvider provider(
        "{\"prefix\": \"" + folder + "\", \"data\": [{\"start\": 0, \"dur\": 1000, \"name\": \"0.bin\"}]}");
    for (uint64_t ms : {0, 40, 500, 999}) {
        provider.getFrameLandmark(ms);
    }
    FaceDataSequenceProvider described(std::string(reinterpret_cast<const char*>(data), size));
    described.isValid();
    return 0;
}
