// A text style package (the input, the package's "jx.json") set on a text track of a small edit, which then
// draws a frame. The package folder and its assets/ hold the fuzz media (clip.mp4, card.png, sticker/) for the
// files the package names.
#include "support/FuzzSupport.h"

#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXOptions.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXTextTrack.h"

using namespace NQEdit;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nqfuzz::ensureGL();
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::addMedia(folder);
    nqfuzz::addMedia(folder, "assets");
    nqfuzz::writeFile(folder + "jx.json", data, size);
    NQJXOptions options(64, 64, 30);
    options.setEnableAudio(false);
    NQJXEditManager edit(options, false, 0, -1);
    NQJXTextTrack* track = edit.createTextTrack(2.0);
    if (track == nullptr) {
        return 0;
    }
    track->insertStyledText(0, "Ab", nullptr);
    track->setTextStyle(NQJXResource(NQJXResourceTypeTextStyle, folder));
    edit.setCurrentTime(0.5);
    edit.draw();
    return 0;
}
