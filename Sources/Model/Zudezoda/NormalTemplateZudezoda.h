// The writers of the normal, filter and sticker kinds.
#pragma once

#include "Model/Zudezoda/BaseZudezoda.h"

namespace NQVideoEngine {
namespace Fennick {

class NormalTemplateZudezoda : public BaseZudezoda {
public:
    using BaseZudezoda::BaseZudezoda;
    // The common keys, "ui_version", then "comps", "assets" and "ui_group".
    void exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles,
        const std::function<void(float)>& progress) override;
    virtual bool shouldExportUIData() const { return true; }

    // "ui_version": "2.0".
    void exportUIVersion(JsonWriter& writer, bool flag);

protected:
    // The keys before the kind's own: settings, basic information, versions and the main composition.
    void exportCommonKeys(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview);
};

// The normal document without editor-group user-interface data.
class FilterTemplateZudezoda : public NormalTemplateZudezoda {
public:
    using NormalTemplateZudezoda::NormalTemplateZudezoda;
    bool shouldExportUIData() const override { return false; }
};

// "assets" before "comps", then "ui_group" and the sticker settings' keys.
class StickerTemplateZudezoda : public NormalTemplateZudezoda {
public:
    using NormalTemplateZudezoda::NormalTemplateZudezoda;
    void exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles,
        const std::function<void(float)>& progress) override;
};

} // namespace Fennick
} // namespace NQVideoEngine
