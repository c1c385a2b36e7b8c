// What the settings blocks of a template page read and change of the export in progress. The page that
// owns a block supplies it; without one a block changes nothing.
#pragma once

#include <vector>

#include <QString>

#include "Model/ZudezodaExtraData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DOM;

class TemplateSettingsDocument {
public:
    virtual ~TemplateSettingsDocument() = default;

    // The export settings of the template kind, or null.
    virtual ZudezodaExtraData* exportSettings() const = 0;
    // The export's compositions; null when none was loaded.
    virtual DOM* dom() const = 0;
    // The export's assets, in the bin's sorted order.
    virtual std::vector<AssetModel*> assets() const = 0;
    // The template's background music file; empty for none.
    virtual void setAudioFile(const QString& path) = 0;

    // The export settings when they are of the given kind (a subclass of ZudezodaExtraData), else null.
    template <class Settings> static Settings* SettingsOfKind(const TemplateSettingsDocument* document, int kind);
    // A main composition is loaded into the document's compositions.
    static bool HasLoadedComp(const TemplateSettingsDocument* document);
};

template <class Settings>
Settings* TemplateSettingsDocument::SettingsOfKind(const TemplateSettingsDocument* document, int kind)
{
    ZudezodaExtraData* data = document ? document->exportSettings() : nullptr;
    return data && data->templateType() == kind ? static_cast<Settings*>(data) : nullptr;
}

} // namespace Fennick
} // namespace NQVideoEngine
