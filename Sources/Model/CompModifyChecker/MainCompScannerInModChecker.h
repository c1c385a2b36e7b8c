// A snapshot of the main composition of a loaded document: the project file, every composition reached through
// layer sources, their layers, each layer's effects and stream tree, and the source items. A later snapshot
// "contains" an earlier one when nothing the earlier one recorded has disappeared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

using SnapshotWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class PropScannerInModChecker {
public:
    PropScannerInModChecker() = default;
    PropScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream);
    explicit PropScannerInModChecker(const rapidjson::Value& json);

    void scanSubProps(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream);
    bool contains(const PropScannerInModChecker& other) const;
    void toJson(SnapshotWriter& writer) const;
    bool hidden() const { return (mFlags & 0x2) != 0; }

    int mGroupType = 0;
    std::string mMatchName;
    int mFlags = 0;
    std::vector<std::unique_ptr<PropScannerInModChecker>> mSubProps;
};

class EffectScannerInModChecker {
public:
    EffectScannerInModChecker() = default;
    EffectScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_EffectRefH effect);
    explicit EffectScannerInModChecker(const rapidjson::Value& json);
    void toJson(SnapshotWriter& writer) const;

    int mEffectKey = 0;
};

class LayerScannerInModChecker {
public:
    LayerScannerInModChecker() = default;
    LayerScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    explicit LayerScannerInModChecker(const rapidjson::Value& json);
    bool contains(const LayerScannerInModChecker& other) const;
    void toJson(SnapshotWriter& writer) const;

    int mLayerId = 0;
    int mSourceId = 0;
    std::vector<std::unique_ptr<EffectScannerInModChecker>> mEffects;
    std::vector<std::unique_ptr<PropScannerInModChecker>> mProps;
};

class AssetScannerInModChecker {
public:
    AssetScannerInModChecker() = default;
    AssetScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_ItemH item);
    explicit AssetScannerInModChecker(const rapidjson::Value& json);
    void toJson(SnapshotWriter& writer) const;

    int mItemId = 0;
};

class CompScannerInModChecker {
public:
    CompScannerInModChecker() = default;
    // The layers in index order, without the editor-data holder layer.
    CompScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_CompH comp);
    explicit CompScannerInModChecker(const rapidjson::Value& json);
    bool contains(const CompScannerInModChecker& other) const;
    void toJson(SnapshotWriter& writer) const;

    int mCompId = 0;
    std::vector<std::unique_ptr<LayerScannerInModChecker>> mLayers;
};

class MainCompScannerInModChecker {
public:
    MainCompScannerInModChecker() = default;
    // A null composition records only the project file.
    MainCompScannerInModChecker(SPBasicSuite* suite, int pluginId, AEGP_CompH comp);
    explicit MainCompScannerInModChecker(const rapidjson::Value& json);

    // Adds every composition reached through layer sources (breadth first, each once).
    void setPreCompLayers(SPBasicSuite* suite, int pluginId);
    // Adds the source item of every layer of every composition (each item once).
    void setAssets(SPBasicSuite* suite, int pluginId);
    // The project file is not compared here.
    bool contains(const MainCompScannerInModChecker& other) const;
    void toJson(SnapshotWriter& writer) const;

    static bool IsIDRepeat(int id, std::vector<int> ids);

    std::string mProjectRootFile;
    std::vector<std::unique_ptr<CompScannerInModChecker>> mComps;
    std::vector<std::unique_ptr<AssetScannerInModChecker>> mAssets;
};

bool operator==(const PropScannerInModChecker& a, const PropScannerInModChecker& b);
bool operator==(const EffectScannerInModChecker& a, const EffectScannerInModChecker& b);
bool operator==(const LayerScannerInModChecker& a, const LayerScannerInModChecker& b);
bool operator==(const AssetScannerInModChecker& a, const AssetScannerInModChecker& b);
bool operator==(const CompScannerInModChecker& a, const CompScannerInModChecker& b);
bool operator==(const MainCompScannerInModChecker& a, const MainCompScannerInModChecker& b);

} // namespace Fennick
} // namespace NQVideoEngine
