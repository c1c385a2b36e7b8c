// An editing document (part 0 of the input) loaded into a small edit, a replace document (part 1) applied to
// it, and a frame drawn. The document's folder holds the fuzz media (clip.mp4, card.png and the sticker package
// sticker/), so that its media and package resources are read.
#include "support/FuzzSupport.h"

#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXOptions.h"

using namespace NQEdit;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = nqfuzz::splitParts(data, size);
    nqfuzz::ensureGL();
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::addMedia(folder);
    NQJXOptions options(64, 64, 30);
    options.setEnableAudio(false);
    NQJXEditManager edit(options, false, 0, -1);
    edit.setDocumentFolder(folder);
    edit.loadFromJson(parts[0]);
    if (parts.size() > 1) {
        edit.replaceWithJson(parts[1]);
    }
    edit.setCurrentTime(0.5);
    edit.draw();
    return 0;
}
