#pragma once

#include "core/AffineT.h"
#include "properties/PropertyJson.h"
#include "text/StyledText.h"

#include <cstdint>
#include <string>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

class TextDocument;
class TextFontSource;

// Everything that decides how one text is laid out and drawn: the rich text, point or box text, the box, line
// spacing, count limit, direction, alignment, adapt switches and the result of the last box fit.
class TextBuilder {
public:
    static constexpr int kPointText = 0;
    static constexpr int kBoxText = 1;
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kAlignStart = 0;
    static constexpr int kAlignEnd = 1;
    static constexpr int kAlignCentre = 2;
    // Presence bits of a new builder's default style: size, fill, stroke colour, stroke width, tracking, apply
    // fill and stroke style.
    static constexpr uint32_t kDefaultStyleFlags = 0x34F;

    TextBuilder();
    explicit TextBuilder(const std::string& content);
    // Every field but maxCount (unlimited again), adaptRatio (1) and layoutTransform (identity).
    TextBuilder(const TextBuilder& other);
    TextBuilder& operator=(const TextBuilder& other) = default;

    void initDefaultStyle();
    void setContent(const std::string& text);
    void setStyledText(const StyledText& text);
    void setPostScriptName(const std::string& name);
    void setFontFromFile(const std::string& file, const std::string& family, const std::string& style);
    void setFontSize(int size);
    void setFontColor(uint32_t argb);
    void setStrokeColor(uint32_t argb);
    void setStrokeWidth(float width);
    void setStrokeStyle(int style);
    void setApplyFill(bool apply);
    void setCharacterSpace(int tracking);
    void setBackgroundColor(uint32_t argb) { backgroundColor = argb; }
    void setMaxCount(uint32_t count) { maxCount = count; }
    void setTruncate(bool value) { truncate = value; }
    void setAdaptive(bool value) { adaptive = value; }
    void setUpToMaxSize(bool value) { upToMaxSize = value; }
    void setTextType(int type) { textType = type; }
    void setTextDirection(int direction) { textDirection = direction; }
    void setAlignment(int value) { alignment = value; }
    void setStrokeStyleAll(bool value) { strokeStyleAll = value; }
    void setLayoutAsOldVersion(bool value) { layoutAsOldVersion = value; }
    void setStandardLineSpace(bool value) { standardLineSpace = value; }
    void setCanvasSize(int width, int height);
    void setTextBox(int x, int y, unsigned width, unsigned height);
    // lineSpace = pixels / style size.
    void setLineSpace(int pixels);
    void setLineSpaceOfScale(float ratio);

    static size_t CharacterSize(const std::string& text);
    // The face of the file when fonts opens it (the file must lie in a font folder the source allows), else
    // the face of the name, family and style; null without a source.
    static FT_Face loadFontFaceFromFile(TextFontSource* fonts, const std::string& file, const std::string& fontName,
        const std::string& family, const std::string& style);

    // The document value: the default style with every field present and no baseline shift.
    TextDocument toDocument() const;
    void setFromDocument(const TextDocument& document);
    // Fills the builder from a text settings object; only the keys it names change.
    void loadFromJson(const rapidjson::Value& json);

    bool adaptive = false;
    bool upToMaxSize = false;
    StyledText document;
    int textType = kPointText;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int boxX = 0;
    int boxY = 0;
    unsigned boxWidth = 0;
    unsigned boxHeight = 0;
    float lineSpace = 1.2f;
    bool standardLineSpace = false;
    uint32_t maxCount = 0xFFFFFFFFu;
    uint32_t backgroundColor = 0;
    bool truncate = true;
    int textDirection = kHorizontal;
    int alignment = kAlignStart;
    bool strokeStyleAll = false;
    bool layoutAsOldVersion = false;
    bool boxFromArea = false;
    float adaptRatio = 1.0f;
    AffineT<float> layoutTransform;
};

} // namespace Core
} // namespace NQVideoEngine
