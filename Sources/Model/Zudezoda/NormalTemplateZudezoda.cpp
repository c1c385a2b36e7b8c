/*
 * Registers the normal, filter and sticker writers and lays out their documents. Both
 * exportDocument methods open the root object, write the shared leading keys through
 * exportCommonKeys, then add compositions, assets and the UI group in their own order. The filter
 * writer inherits the normal layout.
 */
#include "Model/Zudezoda/NormalTemplateZudezoda.h"

#include "Model/AssetsBin.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The && chain stops at the first Register that returns false, so a later kind is registered only
// if those before it succeeded.
const bool kRegistered = BaseZudezoda::Register(kTemplateNormal,
                             [](ZudezodaExtraData* data) { return new NormalTemplateZudezoda(data); })
    && BaseZudezoda::Register(kTemplateFilter, [](ZudezodaExtraData* data) { return new FilterTemplateZudezoda(data); })
    && BaseZudezoda::Register(
        kTemplateSticker, [](ZudezodaExtraData* data) { return new StickerTemplateZudezoda(data); });

} // namespace

void NormalTemplateZudezoda::exportUIVersion(JsonWriter& writer, bool)
{
    writer.Key("ui_version");
    writer.String("2.0");
}

// Needs an object already open on writer, and leaves it open for the caller's own keys.
void NormalTemplateZudezoda::exportCommonKeys(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview)
{
    exportGlobalSettings(dom, writer);
    exportBasicInfos(bin, dom, writer, preview);
    exportVariousVersion(bin, dom, writer);
    exportMainCompName(dom, writer);
    exportUIVersion(writer, preview);
}

void NormalTemplateZudezoda::exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview,
    bool collectFiles, const std::function<void(float)>&)
{
    writer.StartObject();
    exportCommonKeys(bin, dom, writer, preview);
    exportCompInfos(dom, writer, preview);
    exportAssetInfos(bin, dom, writer, preview, collectFiles);
    // Passes false whatever preview is, while the sticker writer hands its preview flag on.
    exportUIGroupInfo(bin, writer, false);
    writer.EndObject();
}

void StickerTemplateZudezoda::exportDocument(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview,
    bool collectFiles, const std::function<void(float)>&)
{
    writer.StartObject();
    exportCommonKeys(bin, dom, writer, preview);
    exportAssetInfos(bin, dom, writer, preview, collectFiles);
    exportCompInfos(dom, writer, preview);
    exportUIGroupInfo(bin, writer, preview);
    // Normal and filter settings have an empty toJson, so only the sticker document needs this
    // call. It must stay before EndObject, as it adds its key to the root object.
    data()->toJson(bin->assets(true), dom, writer);
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
