// The writer of editing-API module templates: the normal document with the module's type and settings, or, for
// track animations, text styles and text animations, a reduced document with what the editing API takes from
// such a module.
#pragma once

#include "Model/Zudezoda/NormalTemplateZudezoda.h"

namespace NQVideoEngine {
namespace Fennick {

class EditSDKTemplateZudezoda : public NormalTemplateZudezoda {
public:
    using NormalTemplateZudezoda::NormalTemplateZudezoda;

    // The settings' module type; 0 when the settings are not an editing-API module's.
    int moduleTye() const;
    bool shouldExportUIData() const override { return false; }

    void exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles,
        const std::function<void(float)>& progress) override;
    // The reduced document of track-animation, text-style and text-animation modules.
    void exportCustomEditSDKTemplte(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview);

private:
    // "sticker": {"follow_host": true} when the bottom layer of the main composition is an adjustment layer.
    void exportStickerFollowHost(AssetsBin* bin, DOM* dom, JsonWriter& writer);
    void exportTrackAnimation(AssetsBin* bin, DOM* dom, JsonWriter& writer);
    void exportTextAnimation(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview);
    void exportTextStyle(AssetsBin* bin, DOM* dom, JsonWriter& writer);
};

} // namespace Fennick
} // namespace NQVideoEngine
