// The editor-data store's view of the assets' own edit data: what "JX_GROUP_EDITOR" saves is read from an
// editable asset's edit data and restored into it.
#pragma once

#include "Model/EditorDataLoader.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetEditDataHook : public AssetEditorHook {
public:
    bool settings(AssetModel* asset, AssetEditorSettings* out) override;
    DecorationImageModel* decoration(AssetModel* asset, bool foreground) override;
    void apply(SPBasicSuite* suite, int pluginId, AssetModel* asset, AEGP_LayerH layer,
        const AssetEditorSettings& settings) override;
};

} // namespace Fennick
} // namespace NQVideoEngine
