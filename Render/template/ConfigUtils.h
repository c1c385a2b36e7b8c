#pragma once

#include "core/ColorT.h"
#include "media/JxReplaceableAssetInfo.h"
#include "template/TemplateAsset.h"
#include "template/TemplateAssetTimeRange.h"
#include "template/TemplateEditableMember.h"
#include "template/TemplateType.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Read-only view of a template's main file, whatever its format.
class ConfigUtils {
public:
    virtual ~ConfigUtils() = default;

    virtual double getDuration() = 0; // seconds
    virtual bool isValid() const = 0;
    virtual std::string configContent() = 0;
    virtual double getFps() const = 0;
    virtual unsigned long getFrameCount() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual ColorT<float> getBackgroundColor() const = 0;
    virtual TemplateType getTemplateType() const = 0;
    virtual int getModuleType() const = 0;
    virtual int attrSettings() const = 0;
    virtual std::string getVersion() const = 0;
    virtual std::string getUIVersion() const = 0;
    virtual std::string getDescription() const = 0;
    virtual std::string getUUid() const = 0;
    virtual std::string getMainCompName() const = 0;
    virtual std::string getMinCoreVersion() const = 0;
    virtual std::vector<TemplateAsset> getReplaceableAsset() = 0;
    // An empty record when no asset has the key.
    virtual TemplateAsset getAssetByUIKey(const std::string& uiKey) = 0;
    virtual std::vector<TemplateAsset> getRelatedAssetForFile(int index) = 0;
    virtual std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() = 0;
    virtual std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() = 0;

    static constexpr unsigned long kMaxReplaceFiles = 1ul << 20;
    // The longest template a reader accepts: a day, and no more frames than a day has at 240 frames per
    // second.
    static constexpr double kMaxDurationSeconds = 24 * 3600;
    static constexpr unsigned long long kMaxFrameCount = 24ull * 3600 * 240;
    // Why a length of frames at fps is beyond that ceiling; empty when it is not. what names the length.
    static std::string durationRefusal(unsigned long long frames, double fps, const std::string& what);
    // False, with the reason logged, when durationRefusal gives one.
    static bool durationAllowed(unsigned long long frames, double fps, const std::string& what);

    // The identifier prefix: a process-wide counter value followed by "&".
    const std::string& prefix() const { return mPrefix; }

    // Format detection on main-file text; the caller owns the reader. Null for text that is not a JSON
    // object of a known format.
    // count empty replacement files; more than kMaxReplaceFiles is refused.
    static ConfigUtils* CreateConfigUtils(const std::string& text, unsigned long count);
    static ConfigUtils* CreateConfigUtils(
        const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo);
    // Replacement files taken from a replacement document; null when the document is refused (empty, not JSON,
    // not an array).
    static ConfigUtils* CreateConfigUtils(const std::string& text, const std::string& replaceJson, bool adaptVideo);

protected:
    // Takes a new prefix.
    ConfigUtils();
    // Keeps the source's prefix.
    ConfigUtils(const ConfigUtils& other) = default;
    ConfigUtils& operator=(const ConfigUtils&) = delete;

private:
    std::string mPrefix;
};

} // namespace Core
} // namespace NQVideoEngine
