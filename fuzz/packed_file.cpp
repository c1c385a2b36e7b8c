// A packed file (the input): its detection, both codec versions, and a template folder whose main file it is
// (read for its summary).
#include "support/FuzzSupport.h"

#include "template/Config.h"
#include "template/Decoder.h"
#include "template/FileCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    const std::string path = folder + "jx.json";
    nqfuzz::writeFile(path, data, size);
    FileCodec::getFileCodecVersion(path);
    for (FileCodecVersion version : {FileCodecVersionPlain, FileCodecVersionPack, FileCodecVersionAES}) {
        FileCodec codec(version);
        if (codec.decodePack(path)) {
            codec.unpack(folder + "unpacked");
        }
    }
    Decoder decoder;
    if (decoder.decodePack(path)) {
        decoder.unpack(folder + "unpacked");
    }
    NQVideoEngine::Core::Config config(folder, true);
    config.isValid();
    return 0;
}
