// The writer of the dynamic kind: a template whose length follows the user's media, built from an opening
// and a closing composition, optional background and foreground compositions, numbered source compositions
// that receive the media and numbered segment compositions strung along the main timeline.
#pragma once

#include <QString>
#include <QStringList>

#include "Model/Zudezoda/BaseZudezoda.h"

namespace NQVideoEngine {
namespace Fennick {

// One editable asset offered by one part of the template.
struct DynamicExportEditAssetFormat {
    QString key;
    QString compName; // display name of the part's composition
    bool isSource = false; // the first media of a source composition the part shows
    QStringList uiKeys; // of the layers that show the asset in the part
};

class DynamicTemplateZudezoda : public BaseZudezoda {
public:
    using BaseZudezoda::BaseZudezoda;

    // "settings", the basic information and versions, "expand", "bg", the element infos, "asset_layout" and
    // "assets"; no "main", "ui_version", "comps" or "ui_group".
    void exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles,
        const std::function<void(float)>& progress) override;
    bool shouldExportUIData() const { return true; }
    // A composition the engine cannot play as a dynamic template: no segment composition is placed in it.
    QString refusal(AssetsBin* bin, DOM* dom) const override;

    // The parts by role ("entrance", "exit", "background", "foreground", each when found), "sources",
    // "others", then the segments in main-timeline order with their "offsets".
    void exportElementInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview);
    // "asset_layout": per part the editable assets it offers, the segments' parts inside "segments".
    void exportDynamicAssetLayout(AssetsBin* bin, DOM* dom, JsonWriter& writer);
};

} // namespace Fennick
} // namespace NQVideoEngine
