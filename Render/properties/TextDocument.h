#pragma once

#include "properties/PropertyJson.h"
#include "properties/StyledText.h"

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// The value of a text layer's source-text stream: paragraph settings and the rich text.
class TextDocument {
public:
    struct Box {
        int32_t x = 0;
        int32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    static constexpr int32_t kPointText = 0;
    static constexpr int32_t kBoxText = 1;

    int32_t boxType = kPointText;
    Box box;
    float lineSpacing = 1.2f; // ratio of the font size
    uint32_t maxCount = 1000;
    int32_t direction = 0; // 0 horizontal, 1 vertical
    int32_t alignment = 0; // 0 start, 1 end, 2 centre
    bool strokeStyleAll = true;
    bool adaptive = false;
    bool upToMaxSize = false;
    bool standardLineSpace = false;
    StyledText styledText;

    // {"bt", "bx", "ls", "m", "d", "al", "sfa", "a", "u", "sls", "sp"} in this order.
    void toJson(JsonWriter& writer) const;
    // Updates the document from an object; members of the wrong type are ignored.
    void fromJson(const rapidjson::Value& json);

    // Whether the documents differ in anything shown; layoutChanged tells whether a new layout is needed.
    bool hasDifference(const TextDocument& other, bool& layoutChanged) const;
};

} // namespace Core
} // namespace NQVideoEngine
