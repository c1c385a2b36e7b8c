#pragma once

#include "core/AffineT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "properties/PropertyJson.h"
#include "properties/StyledText.h"
#include "text/Character.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace NQVideoEngine {
namespace Core {

struct AnimationData;
class PLShape;
class TextDocument;
class TextFontSource;
class TextPathOptions;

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
    // Layout and the CPU road place at most this many code points of a text; the rest is left out with a
    // logged warning.
    static constexpr size_t kMaxLayoutCodepoints = 10000;

    // One laid-out character with its frame and the shapes the glyph drawing builds for it.
    struct LayoutData3 : Character {
        RectT<float> frame;
        bool isEmojiCopy = false;
        RectT<float> drawBounds;
        std::shared_ptr<PLShape> fillShape;
        std::shared_ptr<PLShape> strokeShape;
        std::vector<std::tuple<std::shared_ptr<PLShape>, Vec2T<float>, float>> decorations;
        std::string decorationPackage;

        LayoutData3() = default;
        explicit LayoutData3(const Character& c)
            : Character(c)
            , isEmojiCopy(c.isEmoji)
        {
        }
    };

    // An image that text-to-image rendering returns; the caller frees data with free and deletes the record.
    struct ImageDataS {
        int32_t valid = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        uint8_t* data = nullptr;
        int32_t colorFormat = 0;
        int32_t fontSize = 0;
    };

    // One character read by the CPU text rasteriser.
    struct CharacterData {
        float rasterWidth = 0;
        float rasterHeight = 0;
        double advance = 0;
        double cellHeight = 0;
        double ascender = 0;
        double descender = 0;
        const char* bytes = nullptr;
        uint8_t byteCount = 0;
        double tracking = 0;
        double glyphWidth = 0;
        double horiBearingX = 0;
        double horiBearingY = 0;
        double vertBearingX = 0;
        double vertBearingY = 0;
        RectT<float> coverage;
        Vec2T<float> coverageOrigin;
    };

    // One placed character of the CPU text rasteriser.
    struct LayoutData {
        float x = 0;
        float y = 0;
        float advanceF = 0;
        float cellHeightF = 0;
        float rasterWidth = 0;
        float rasterHeight = 0;
        double advance = 0;
        double cellHeight = 0;
        int16_t line = 0;
        float ascender = 0;
        float descender = 0;
        const char* bytes = nullptr;
        double tracking = 0;
        uint8_t byteCount = 0;
    };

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

    // Serialises every use of the shared font faces: layout, box measuring and CPU text drawing.
    static std::mutex mLock;

    // Appends one record per placed character (the caller clears out first) and writes the style size to
    // fontSize; box text sets adaptRatio and layoutTransform. False, with nothing appended, for an empty text or
    // a size of 0 or less. fonts resolves the default style's face.
    bool layout(std::vector<LayoutData3>& out, float& fontSize, TextFontSource* fonts);
    // Gives every record the style its styleIndex selects in the current document, as layout does; for a
    // document change that keeps the layout (a colour, a stroke).
    void refreshStyles(std::vector<LayoutData3>& records) const;
    // Rewrites every record's frame from its glyph box and pen position, then applies animated line spacing,
    // tracking and line alignment; false for an empty vector.
    bool layoutWithAnim(std::vector<LayoutData3>& records, const std::vector<AnimationData>& animation) const;
    // Writes every record's pathOffset for text along the options' path.
    void getAlignKerning(std::vector<LayoutData3>& records, const std::vector<AnimationData>& animation,
        const std::shared_ptr<TextPathOptions>& options) const;
    // (x, y, angle, reverse angle) on the options' path for a layout point; zeros without a path.
    std::array<float, 4> getPathPosition(
        const Vec2T<float>& point, const std::shared_ptr<TextPathOptions>& options) const;
    // The box size box text needs; (0, 0) for point text, an empty text or a size of 0 or less. The records
    // are appended to out when given.
    Vec2i getTextBoxMinSize(TextFontSource* fonts, std::vector<LayoutData3>* out = nullptr);
    // The document's plain text, cut to kMaxLayoutCodepoints code points (logged).
    std::string layoutText() const;
    // How many times layout has placed characters with this builder.
    unsigned layoutCount() const { return mLayoutCount; }

    // Text to images. Each image is allocated with new and its pixels with malloc (blue, green, red, alpha, rows
    // top first); the caller frees both. offset (may be null) receives the image's position as each road reports
    // it. fonts null: the installed font source.
    static ImageDataS* DrawImage(const std::string& json, const std::string& fontFile, const std::string& stylePackage,
        Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts = nullptr);
    static ImageDataS* DrawImage(const rapidjson::Value& json, const std::string& fontFile,
        const std::string& stylePackage, Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts = nullptr);
    // The GPU road: the text drawn as a text layer on a worker thread with its own GL context.
    ImageDataS* drawToData3(
        Vec2T<float>* offset, bool premultiplied, const std::string& stylePackage, TextFontSource* fonts = nullptr);
    // The CPU road over FreeType.
    ImageDataS* drawToData(Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts = nullptr);
    // The CPU road saved as PNG (a ".png" suffix in any case) or JPEG; path must come from the caller, never
    // from template data.
    bool drawToFile(const std::string& path, Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts = nullptr);
    // An image of the box (else canvas, else 50) size filled with backgroundColor; null for a size too large.
    ImageDataS* drawBlank() const;
    // Places and draws text at size s into image: -1 failure, 0 did not fit, 1 drawn (-2: too large).
    int cache(const std::string& text, FT_Face face, FT_Face fallback, ImageDataS* image,
        std::vector<LayoutData>& placed, float s, float lineHeight, float strokeWidth, Vec2T<float>* offset);
    // Reads the characters of text at size into chars with their coverage images; false when none is usable.
    bool getTextFontImage(const std::string& text, FT_Face face, FT_Face fallback, float size, float tracking,
        std::vector<CharacterData>& chars, std::vector<std::vector<uint8_t>>& images, float strokeWidth);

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

private:
    // lineSpace = ratio; a ratio that is not finite is a logged error and keeps the current spacing.
    void setLineSpacing(double ratio);

    unsigned mLayoutCount = 0;
};

} // namespace Core
} // namespace NQVideoEngine
