#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "NQJXErrorCode.h"
#include "NQJXRenderTrack.h"
#include "NQJXResource.h"
#include "NQJXTypes.h"

namespace NQEdit {

class NQJXTextAnimationEffect;

enum NQJXTextType : int {
    NQJXTextTypePoint = 0,
    NQJXTextTypeBox = 1,
};

enum NQJXTextAlignmentType : int {
    NQJXTextAlignmentStart = 0,
    NQJXTextAlignmentEnd = 1,
    NQJXTextAlignmentCenter = 2,
};

enum NQJXTextDirectionType : int {
    NQJXTextDirectionHorizontal = 0,
    NQJXTextDirectionVertical = 1,
};

// 0 and 1 per character; 2 and 3 the same orders applied to the whole text.
enum NQJXTextStrokeStyle : int {
    NQJXTextStrokeStyleStrokeOverFill = 0,
    NQJXTextStrokeStyleFillOverStroke = 1,
    NQJXTextStrokeStyleStrokeOverFillAll = 2,
    NQJXTextStrokeStyleFillOverStrokeAll = 3,
};

// The text settings of a track; unset attributes carry their effective values.
struct NQJXTextData {
    NQJXTextType textType = NQJXTextTypePoint;
    int boxWidth = 0;
    int boxHeight = 0;
    std::string content;
    NQJXColor fillColor{1.0f, 1.0f, 1.0f, 1.0f};
    NQJXColor strokeColor{1.0f, 1.0f, 1.0f, 1.0f};
    float strokeWidth = 0.0f;
    float fontSize = 40.0f;
    std::string fontFile;
    std::string fontFamily;
    std::string fontStyle;
    // Pixels.
    int characterSpace = 0;
    float lineHeightScale = 1.2f;
    bool standardLineSpace = true;
    NQJXTextStrokeStyle strokeStyle = NQJXTextStrokeStyleFillOverStrokeAll;
    NQJXTextDirectionType direction = NQJXTextDirectionHorizontal;
    NQJXTextAlignmentType alignment = NQJXTextAlignmentStart;
    bool fauxBold = false;
    bool fauxItalic = false;
    bool adaptive = true;
};

// Presence bits of NQJXTextStyle; a field counts only while its bit is set.
enum NQJXTextStyleFlag : unsigned {
    NQJXTextStyleFlagSize = 0x1,
    NQJXTextStyleFlagFillColor = 0x2,
    NQJXTextStyleFlagStrokeColor = 0x4,
    NQJXTextStyleFlagStrokeWidth = 0x8,
    NQJXTextStyleFlagFauxBold = 0x10,
    NQJXTextStyleFlagFauxItalic = 0x20,
    NQJXTextStyleFlagTracking = 0x40,
    NQJXTextStyleFlagBaselineShift = 0x80,
    NQJXTextStyleFlagApplyFill = 0x100,
    NQJXTextStyleFlagStrokeStyle = 0x200,
    NQJXTextStyleFlagStylePackage = 0x400,
    NQJXTextStyleFlagFontFile = 0x800,
    NQJXTextStyleFlagFontFamily = 0x1000,
    NQJXTextStyleFlagFontStyle = 0x2000,
    NQJXTextStyleFlagFontName = 0x4000,
};

// A character style of a run.
struct NQJXTextStyle {
    unsigned flags = 0;
    float fontSize = 0.0f;
    std::string fillColor = "#FFFFFFFF";
    std::string strokeColor = "#FFFFFFFF";
    float strokeWidth = -1.0f;
    bool fauxBold = false;
    bool fauxItalic = false;
    // Thousandths of the font size.
    int tracking = 0;
    float baselineShift = 0.0f;
    bool applyFill = true;
    // 0 stroke over fill, 1 fill over stroke.
    int strokeStyle = 0;
    // Folder of a text style package.
    std::string stylePackage;
};

// Start and length count code points.
struct NQJXTextStyleSegment {
    unsigned start = 0;
    unsigned length = 0;
    NQJXTextStyle style;
};

struct NQJXTextStyledData {
    std::string content;
    std::vector<NQJXTextStyleSegment> segments;
};

// A track showing one block of editable text. Indices of the styled-text operations are code points; ranges
// are half-open [from, to).
class NQJXTextTrack : public virtual NQJXRenderTrack {
public:
    ~NQJXTextTrack() override = default;

    virtual void setTextType(NQJXTextType type) = 0;
    virtual void setBoxSize(int width, int height) = 0;
    virtual void setAdaptUpToMaxSize(bool on) = 0;
    // Drops every styled run.
    virtual void setContent(const std::string& content) = 0;
    virtual void setFillColor(NQJXColor color) = 0;
    virtual void setFillColor(const std::string& color) = 0;
    virtual void setStrokeColor(NQJXColor color) = 0;
    virtual void setStrokeColor(const std::string& color) = 0;
    virtual void setStrokeWidth(float width) = 0;
    // Truncated to whole pixels; the character space in pixels is kept.
    virtual void setFontSize(float size) = 0;
    virtual void setFontFile(const std::string& file) = 0;
    virtual void setFontFamily(const std::string& family) = 0;
    virtual void setFontStyle(const std::string& style) = 0;
    // Pixels.
    virtual void setCharacterSpace(int space) = 0;
    // Pixels; ignored while the font size is unset.
    virtual void setLineHeight(float height) = 0;
    // A multiple of the font size; ignored while the font size is unset.
    virtual void setLineHeightScale(float scale) = 0;
    virtual void setStrokeStyle(NQJXTextStrokeStyle style) = 0;
    virtual void setTextDirection(NQJXTextDirectionType direction) = 0;
    virtual void setAlignment(NQJXTextAlignmentType alignment) = 0;

    virtual NQJXTextType textType() = 0;
    virtual int boxWidth() = 0;
    virtual int boxHeight() = 0;
    virtual std::string content() = 0;
    virtual NQJXColor fillColor() = 0;
    // "#AARRGGBB".
    virtual std::string fillColorInString() = 0;
    virtual NQJXColor strokeColor() = 0;
    virtual std::string strokeColorInString() = 0;
    virtual float strokeWidth() = 0;
    // 0 while unset.
    virtual float fontSize() = 0;
    virtual std::string fontFile() = 0;
    virtual int characterSpace() = 0;
    virtual float lineHeight() = 0;
    virtual float lineHeightScale() = 0;
    virtual NQJXTextStrokeStyle strokeStyle() = 0;
    virtual NQJXTextDirectionType textDirection() = 0;
    virtual NQJXTextAlignmentType alignment() = 0;
    virtual std::string fontFamily() = 0;
    virtual std::string fontStyle() = 0;

    // Text style packages (resource type 6) and bubbles (resource type 7).
    virtual bool setTextStyle(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setTextStyle(const NQJXResource& resource) = 0;
    virtual void resetTextStyle() = 0;
    virtual void removeTextStyle() = 0;
    virtual NQJXResource styleResource() = 0;
    virtual bool setBubble(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool setBubble(const NQJXResource& resource) = 0;
    virtual void removeBubble() = 0;
    virtual NQJXResource bubbleResource() = 0;

    // Text animations (resource type 8); index 0 first, a negative index or one past the end last.
    virtual NQJXTextAnimationEffect* addTextAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXTextAnimationEffect* addTextAnimation(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXTextAnimationEffect* addTextAnimationByCopy(
        NQJXTextAnimationEffect* effect, int index, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXTextAnimationEffect* getTextAnimation(const std::string& id) = 0;
    virtual std::vector<NQJXTextAnimationEffect*> getTextAnimations() = 0;
    virtual size_t numTextAnimations() = 0;
    virtual bool removeTextAnimation(const std::string& id) = 0;

    // Size of the text: the box for box text, the laid-out text for point text.
    int trackWidth() override = 0;
    int trackHeight() override = 0;

    virtual NQJXTextData getCurrentTextProperty() = 0;

    virtual void setFauxBold(bool on) = 0;
    virtual bool fauxBold() = 0;
    virtual void setFauxItalic(bool on) = 0;
    virtual bool fauxItalic() = 0;
    // Box text shrinks to fit its box.
    virtual void setAdaptive(bool on) = 0;
    virtual bool adaptive() = 0;

    // The smallest box holding the text for a given width or height (box text); the track size for point text.
    virtual NQJXVec2 getTextMinBoxWithWidth(int width) = 0;
    virtual NQJXVec2 getTextMinBoxWithHeight(int height) = 0;

    virtual void setStyledText(const NQJXTextStyledData& data) = 0;
    virtual NQJXTextStyledData styledText() = 0;
    // Without a style the text takes its neighbour's.
    virtual void insertStyledText(size_t index, const std::string& text, const NQJXTextStyle* style) = 0;
    virtual void deleteStyledTextRange(size_t from, size_t to) = 0;
    // The new text takes the style found at from.
    virtual void replaceStyledTextRange(size_t from, size_t to, const std::string& text) = 0;
    // Lays the set fields of style over the range.
    virtual void applyStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style) = 0;
    // Clears the presence bits (NQJXTextStyleFlag) over the range.
    virtual void unsetStyledStyleRange(size_t from, size_t to, unsigned flags) = 0;
    // Gives the range exactly style.
    virtual void setStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style) = 0;
    virtual NQJXTextStyle styledStyleAtCodepoint(size_t index) = 0;

    // JSON texts; "" when the text is not on screen.
    virtual std::string getTextBox() = 0;
    virtual std::string getTextLayoutWithWidth(int width) = 0;
    virtual std::string getTextLayoutWithHeight(int height) = 0;
    virtual std::string getTextLayerMatrices() = 0;
};

} // namespace NQEdit
