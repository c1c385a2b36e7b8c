#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// One asset of a template: a media file, a composition, a solid or a text that the template shows.
class TemplateAsset {
public:
    enum Type : int {
        kMedia = 1, // video, image or image sequence
        kComposition = 3,
        kSolid = 4,
        kText = 6,
    };

    std::string key;
    std::string uiKey;
    std::string name; // file name (media), composition name, colour text (solid)
    int type = 0;
    int width = 0;
    int height = 0;
    std::string assetJson; // the asset's own JSON object, compact
    bool hasUi = false;
    bool audio = false;
    int uiType = 0;
    double fps = 0;
    int num = 0; // images of an image sequence; below 2 a single file
    std::vector<std::string> preset;
    std::string extra; // not used by the JX2 reader and builder

    // Fills the record from the JSON text of one asset object; text that does not parse, or whose root is
    // not a non-empty object, leaves the record as it was.
    void loadFromJson(const std::string& text);
    // Applies the members of one asset object in document order; members of the wrong type are skipped.
    void loadFromValue(const rapidjson::Value& object);
};

} // namespace Core
} // namespace NQVideoEngine
