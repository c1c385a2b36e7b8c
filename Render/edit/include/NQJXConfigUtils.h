#pragma once

#include <string>
#include <vector>

namespace NQEdit {

// One replaceable element of a template or sticker package.
struct NQJXTemplateAsset {
    // Also the key of the element's source in the edit's render manager.
    std::string key;
    // The identifier by which an application addresses the element.
    std::string uiKey;
    std::string name;
    // 1 to 7; 0 for any other kind.
    int type = 0;
    int width = 0;
    int height = 0;
    // The element's own JSON text.
    std::string json;
    bool hasUI = false;
    int uiType = 0;
};

// A replaceable element with the spans of template time (seconds) in which it is shown.
struct NQJXTemplateAssetTimeRange {
    struct TimeRange {
        double start = 0;
        double end = 0;
    };

    std::string key;
    std::string uiKey;
    std::string name;
    int type = 0;
    int width = 0;
    int height = 0;
    std::string json;
    bool hasUI = false;
    int uiType = 0;
    std::vector<TimeRange> timeRanges;
};

// What a loaded package lets an application replace. Owned by the track that hands it out, and valid only while
// that track keeps its package.
class NQJXConfigUtils {
public:
    virtual ~NQJXConfigUtils() = default;

    virtual std::string getUIVersion() const = 0;
    virtual std::vector<NQJXTemplateAsset> getReplaceableAsset() = 0;
    // A record with empty strings, zeros and false when no element has the key.
    virtual NQJXTemplateAsset getAssetByUIKey(const std::string& uiKey) = 0;
    virtual std::vector<NQJXTemplateAssetTimeRange> getReplaceableAssetTimeRange() = 0;
    // The text that makes the template's composition and source names unique inside one edit.
    virtual std::string getPrefix() = 0;

    // How much a template's adaptive text box scales the font to fit text, read from the template's main JSON
    // text without a session: 1 when its text is not adaptive box text, -1 when it has no usable text asset. The
    // last text asset of the template is measured.
    static float CalculateTextScaleFromJson(const std::string& configJson, const std::string& text);
};

} // namespace NQEdit
