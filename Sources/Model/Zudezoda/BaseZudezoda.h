// The exporter of one template kind: writes the kind's main document, its animation document and copies the
// asset files. Each kind's writer registers its factory from its own file.
#pragma once

#include <functional>

#include "Model/DOMType.h"
#include "Model/Stream/BaseStream.h"
#include "Model/ZudezodaExtraData.h"

namespace NQVideoEngine {
namespace Fennick {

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
    // The separate animation document.
    virtual void exportAnimationInfos(DOM* dom, JsonWriter& writer, bool preview) = 0;
    // Copies the asset files into the export (or preview) folder. False when a file was not copied.
    virtual bool collectAssetFiles(AssetsBin* bin, bool preview, DOMType type) = 0;

    TemplateType templateType() const { return mData->templateType(); }
    ZudezodaExtraData* data() const { return mData; }

private:
    ZudezodaExtraData* mData;
};

} // namespace Fennick
} // namespace NQVideoEngine
