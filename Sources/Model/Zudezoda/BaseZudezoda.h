// The exporter of one template kind: writes the kind's main document, its animation document and copies the
// asset files. Each kind's writer registers its factory from its own file. The writers read no host: they
// write what the document, its asset bin and the kind's settings hold.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "Model/DOMType.h"
#include "Model/Stream/BaseStream.h"
#include "Model/ZudezodaExtraData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class AssetsBin;
class DOM;

class BaseZudezoda {
public:
    explicit BaseZudezoda(ZudezodaExtraData* data)
        : mData(data)
    {
    }
    virtual ~BaseZudezoda() = default;
    BaseZudezoda(const BaseZudezoda&) = delete;
    BaseZudezoda& operator=(const BaseZudezoda&) = delete;

    using Factory = std::function<BaseZudezoda*(ZudezodaExtraData*)>;
    // A new exporter for data's kind (owned by the caller); nullptr for null data or a kind without one.
    static BaseZudezoda* Zudezoda(ZudezodaExtraData* data);
    // Installs the factory of a kind, replacing an earlier one; an empty factory removes it. Always true.
    static bool Register(TemplateType type, Factory factory);

    // The whole main document as one object.
    virtual void exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles,
        const std::function<void(float)>& progress)
        = 0;
    // The separate animation document: one bare array, an element per composition of dom->comps().
    virtual void exportAnimationInfos(DOM* dom, JsonWriter& writer, bool preview);
    // Copies the asset files into the export (or preview) folder; with export option bit 16 a newer-format
    // export leaves out the editable assets' files. False when a file was not copied (copyError() says why).
    virtual bool collectAssetFiles(AssetsBin* bin, bool preview, DOMType type);
    // Why the first file of the last collectAssetFiles was not copied; empty when all were.
    const QString& copyError() const { return mCopyError; }
    // Why the engine could not play the document as a template of this kind, in one line; empty when it can.
    // Asked before anything is written.
    virtual QString refusal(AssetsBin* bin, DOM* dom) const;

    // "settings": {"attr": the document's render option bits}.
    void exportGlobalSettings(DOM* dom, JsonWriter& writer);
    // "description", "config_v", "version", "uuid", "size", "duration", "fps", "type", "tags".
    void exportBasicInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview);
    // "minimal_core_version", "zudezoda_version", "ae_version", "os_version": the first and third from the
    // document's captured host facts (without them the format's floor and an empty version).
    void exportVariousVersion(AssetsBin* bin, DOM* dom, JsonWriter& writer);
    // "assets": the bin's assets in the asset order.
    void exportAssetInfos(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles);
    // "main": the main composition's unique name.
    void exportMainCompName(DOM* dom, JsonWriter& writer);
    // "comps": an element per composition of dom->comps().
    void exportCompInfos(DOM* dom, JsonWriter& writer, bool preview);
    // "ui_group": per editor group its "size", "extra" (only when not empty) and "v" (hidden).
    void exportUIGroupInfo(AssetsBin* bin, JsonWriter& writer, bool flag);

    // A new random identifier: 36 characters, lower-case hex digit groups of 8, 4, 4, 4 and 12 joined by "-".
    static QString CreateStandardUUID();
    // Replaces the identifier source (an empty one restores the random source), for reproducible documents.
    static void SetUUIDSource(std::function<QString()> source);
    // Replaces the operating system's product name of "os_version" (an empty source restores the system's).
    static void SetOSVersionSource(std::function<QString()> source);
    // A frame rate as an integer when it is within 1e-6 of one, else with every digit the double holds.
    static void WriteFrameRate(JsonWriter& writer, double rate);
    // The order of the "assets" array: editable assets first, by group and then position in the group; the
    // others by descending index.
    static bool AssetComesFirst(const AssetModel* a, const AssetModel* b);
    static void SortAssets(std::vector<AssetModel*>& assets);
    // Every linked asset of the list gets the inner indices of the linked assets of its group, in list order,
    // when there is more than one; a lone linked asset gets none.
    static void collectEditorLinkData(const std::vector<AssetModel*>& assets);

    TemplateType templateType() const { return mData->templateType(); }
    ZudezodaExtraData* data() const { return mData; }

private:
    ZudezodaExtraData* mData;
    QString mCopyError;
};

} // namespace Fennick
} // namespace NQVideoEngine
