// An editing package descriptor (the input, the package's "jx.json") opened as every kind of package.
#include "support/FuzzSupport.h"

#include <memory>

#include "edit/NQJXPackage.h"
#include "edit/include/NQJXResource.h"

using namespace NQEdit;

// Writes the descriptor once, then opens that same folder under one resource type after another.
// libFuzzer runs the initializer before the first input, so GL setup is requested before a package
// is opened.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "jx.json", data, size);
    for (NQJXResourceType kind : {NQJXResourceTypeTransition, NQJXResourceTypeFilter, NQJXResourceTypeVideoEffect,
             NQJXResourceTypeVideoAnimation, NQJXResourceTypeTrackAnimation, NQJXResourceTypeTextBubble,
             NQJXResourceTypeTextStyle, NQJXResourceTypeTextAnimation, NQJXResourceTypeSticker,
             NQJXResourceTypeTemplate}) {
        const NQJXResource resource(kind, folder);
        // A type that rejects the folder only moves the loop on, so one input can still reach the
        // remaining types.
        if (!resource.isValid()) {
            continue;
        }
        std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, nullptr);
        // The null test comes first because isValid is called through the pointer.
        if (package != nullptr && package->isValid()) {
            package->width();
            package->height();
            package->outerResource();
        }
    }
    return 0;
}
