#pragma once

#include <string>

#include "NQJXRenderTrack.h"
#include "NQJXResource.h"

namespace NQEdit {

// A track that plays a sticker package: a small motion template with an entrance, a loop part and an ending,
// mapped onto the track's own time. Replaceable assets inside the sticker are replaced by a replacement document.
class NQJXStickerTrack : public virtual NQJXRenderTrack {
public:
    ~NQJXStickerTrack() override = default;

    // The package's resource; an empty resource without a package.
    virtual NQJXResource resource() = 0;
    // With the entrance off, the sticker starts in its loop part. On by default.
    virtual void setStickerTemplateEntranceEnable(bool enable) = 0;
    virtual bool isStickerTemplateEntranceEnabled() = 0;
    // A replacement document (a JSON array) applied at the next frame.
    virtual void replaceWithJson(const std::string& json) = 0;
};

} // namespace NQEdit
