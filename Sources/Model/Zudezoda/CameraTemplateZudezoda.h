// The writer of the camera kind, played over a live or recorded camera picture.
#pragma once

#include "Model/Zudezoda/NormalTemplateZudezoda.h"

namespace NQVideoEngine {
namespace Fennick {

// The sticker document's order: the common keys, "assets" before "comps", "ui_group", and the camera
// settings' "camera" last.
class CameraTemplateZudezoda : public StickerTemplateZudezoda {
public:
    using StickerTemplateZudezoda::StickerTemplateZudezoda;
};

} // namespace Fennick
} // namespace NQVideoEngine
