// What the settings blocks of a template page read and change of the export in progress. The page that
// owns a block supplies it; without one a block changes nothing.
#pragma once

#include <vector>

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DOM;
class ZudezodaExtraData;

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
};

} // namespace Fennick
} // namespace NQVideoEngine
