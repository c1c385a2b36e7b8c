// Template check records and their process-wide store: each problem a validation finds is one record, filed
// in the group of the check that produced it and in the group of its severity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class AssetsBin;
class BaseLayerModel;
class CompModel;
class DOM;
class LayerModel;

using TemplateCheckType = int; // 0 to 34; titles from TemplateCheckTypeFunc::GetTemplateCheckTypeStr
using TemplateWarnLevel = int; // 0 warning, 1 error
using TemplateCheckCauseType = int; // 0 an item, 1 a layer, 2 an effect
using TemplateCheckGroup = int; // one bit each: origins 1, 2, 4, 32; severities 8 (errors), 16 (warnings)
using TemplateValidCheckType = int; // 0 after a load, 1 before an export, 3 before a preview

constexpr TemplateCheckGroup kCheckGroupScan = 1;
constexpr TemplateCheckGroup kCheckGroupKind = 2;
constexpr TemplateCheckGroup kCheckGroupSpare = 4;
constexpr TemplateCheckGroup kCheckGroupErrors = 8;
constexpr TemplateCheckGroup kCheckGroupWarnings = 16;
constexpr TemplateCheckGroup kCheckGroupModule = 32;

constexpr TemplateWarnLevel kTemplateWarning = 0;
constexpr TemplateWarnLevel kTemplateError = 1;

constexpr TemplateCheckCauseType kCauseItem = 0;
constexpr TemplateCheckCauseType kCauseLayer = 1;
constexpr TemplateCheckCauseType kCauseEffect = 2;

namespace TemplateCheckTypeFunc {
// The last id handed out; the first record of a process has id 110001.
extern int64_t kUniqueId;
// The translated title of a record kind; empty outside 0..34.
QString GetTemplateCheckTypeStr(TemplateCheckType type);
// "Warning" for 0, "Error" for 1, empty otherwise.
QString GetTemplateWarnLevelStr(TemplateWarnLevel level);
int64_t GenerateCheckModelId();
} // namespace TemplateCheckTypeFunc

// What the checks read of the export in progress besides its composition set: the export settings and the
// settings dialog's limits. The workspace fills it before a validation; the defaults are a normal template.
struct TemplateCheckInputs {
    int templateType = 1; // 1 normal, 2 dynamic, 256 camera, 1024 editing-API module; other kinds have no checks
    int moduleType = 0; // editing-API module kind, 1 to 8
    int dynamicFillType = 0; // 7: the source is filled by the dynamic frame effect
    QString cameraKey;
    QString backgroundMusicPath;
    int maxWidth = 4096;
    int maxHeight = 4096;
    // The settings dialog's export option bits; it always sets bit 2 (advanced character animation).
    int exportOptions = 2;

    static TemplateCheckInputs& current();
};

class TemplateCheckBaseModel {
public:
    TemplateCheckBaseModel(
        TemplateCheckType type, TemplateWarnLevel level, TemplateCheckCauseType causeType, std::string causePath);
    virtual ~TemplateCheckBaseModel();
    TemplateCheckBaseModel(const TemplateCheckBaseModel&) = delete;
    TemplateCheckBaseModel& operator=(const TemplateCheckBaseModel&) = delete;

    // The record's translated message.
    virtual QString getWarnString() = 0;

    // Host names resolved from the cause path; empty when the path has no such part or the host object is gone.
    QString getCauseItemName() const;
    QString getCauseLayerName() const;
    QString getCauseEffectName() const;

    TemplateCheckType type;
    TemplateWarnLevel warnLevel;
    TemplateCheckCauseType causeType;
    std::string causePath;
    int64_t id;
};

// The store. It owns every record handed to addCheck and destroys each once.
class TemplateCheckManager {
public:
    using CheckMap = std::map<int64_t, TemplateCheckBaseModel*>;

    static TemplateCheckManager* shared();

    // Files the record in its origin group (when the group is one) and in its severity group; a record already
    // filed under the same id is replaced and destroyed.
    void addCheck(TemplateCheckGroup group, TemplateCheckBaseModel* record);
    // A copy of a group's map (ascending ids, i.e. creation order); empty for a value that is no group.
    CheckMap getChecks(TemplateCheckGroup group) const;
    // The record of an id from the origin groups (4, 2, 1, 32 searched in that order), or null.
    TemplateCheckBaseModel* getCheck(int64_t id) const;
    // Removes the record from every group and destroys it; an unknown id is ignored.
    void removeCheck(int64_t id);
    // 0 destroys every record; otherwise each origin-group bit set (1, 4, 2, 32) removes that group's records
    // from every group. Bits 8 and 16 are ignored.
    void clear(int groups);

    // The editing-module checks, each filing group-32 records about the document's compositions.
    void addEditSDKVideoTransitionCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKFilterCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKVideoEffectCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKVideoAnimationCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKTrackAnimationCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKTextBubbleCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKTextStyleCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);
    void addEditSDKTextAnimationCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin);

private:
    TemplateCheckManager() = default;
    CheckMap* groupMap(TemplateCheckGroup group);
    // Destroys the record unless another group still refers to it.
    void release(TemplateCheckBaseModel* record);
    bool referenced(const TemplateCheckBaseModel* record) const;

    static TemplateCheckManager* mTemplateCheckManager;
    CheckMap mScan, mKind, mSpare, mErrors, mWarnings, mModule;
};

class TemplateValidCheck {
public:
    // Files a record for every problem of the document: each composition and its layers (main first), each
    // asset, then the template-kind and editing-module checks. sdkSupportType: 0 only SDK 2.0, 1 only 3.0,
    // 2 both. Does not clear the store.
    static void ScanDocumentValidation(SPBasicSuite* suite, int pluginId, int sdkSupportType,
        TemplateValidCheckType stage, DOM* dom, AssetsBin* assets);
    static void CheckCompForValidation(
        SPBasicSuite* suite, int pluginId, int sdkSupportType, TemplateValidCheckType stage, CompModel* comp);
    static void CheckLayerForValidation(
        SPBasicSuite* suite, int pluginId, int sdkSupportType, TemplateValidCheckType stage, BaseLayerModel* layer);
    static void CheckAssetForValidation(
        SPBasicSuite* suite, int pluginId, int sdkSupportType, TemplateValidCheckType stage, AssetModel* asset);
    // The background-music and camera-key checks of stage 1, then the check of the editing-module kind.
    static void CheckTemplateKind(TemplateValidCheckType stage, DOM* dom, AssetsBin* assets);
    // Posts to the idle queue a task that selects the cause's composition in the host and runs a script that
    // opens it and selects the layer and the effect the path names.
    static void RemindInAE(SPBasicSuite* suite, int pluginId, std::string causePath);
    // The host script RemindInAE runs for a cause path; empty when the path names no composition.
    static std::string RemindScript(const std::string& causePath);

    // The display names of the layer's enabled layer styles without a converter, in index order.
    static std::vector<QString> UnsupportedLayerStyles(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, LayerModel* owner);

    // The decimal digits of text from at (0 when there are none, and when they exceed 2^31 - 1); at moves past them.
    static int ReadDecimal(const std::string& text, size_t& at);

    // Splits at each occurrence of the whole delimiter: "a$$$$b" gives a, "", b; "a$$" gives a; "" gives nothing.
    static std::vector<std::string> SplitStringBySingleSymbol(const std::string& text, const std::string& delimiter);
    // Splits at any of the characters, dropping empty pieces: "35:7-0" at ":-" gives 35, 7, 0.
    static std::vector<std::string> SplitStringByMutiSymbol(const std::string& text, const std::string& characters);
};

} // namespace Fennick
} // namespace NQVideoEngine
