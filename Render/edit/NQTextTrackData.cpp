// The text record of a text track: defaults, effective values, colour packing and the layout builder.
#include <algorithm>
#include <cmath>

#include "edit/NQTextTrackImpl.h"
#include "edit/NQUtilTools.h"
#include "text/TextSourceProvider.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

uint32_t channelByte(float value)
{
    // Written as a negated test so that NaN also lands here and gives 0, never reaching the cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    // Truncates instead of rounding: 0.5 gives 127.
    return static_cast<uint32_t>(value * 255.0f);
}

} // namespace

uint32_t NQTextPackColor(const NQJXColor& color)
{
    // Alpha takes the top byte, then red, green and blue, so opaque red is 0xFFFF0000. channelByte
    // keeps each channel within 8 bits, so none spills into its neighbour.
    return channelByte(color.a) << 24 | channelByte(color.r) << 16 | channelByte(color.g) << 8 | channelByte(color.b);
}

NQJXColor NQTextUnpackColor(uint32_t argb)
{
    // The fields are filled in the order red, green, blue, alpha, while the packed word starts
    // with alpha: 0x80FF0000 gives red 1 and alpha about 0.502.
    return NQJXColor{static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
        static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

bool NQTextDataPriv::acceptFontSize(float size)
{
    return NQUtilTools::acceptWithin("text font size", static_cast<double>(size), 0.0, kMaxPixels);
}

bool NQTextDataPriv::acceptStrokeWidth(float width)
{
    return NQUtilTools::acceptWithin("text stroke width", static_cast<double>(width), 0.0, kMaxPixels);
}

bool NQTextDataPriv::acceptLineHeight(float pixels)
{
    return NQUtilTools::acceptWithin("text line height", static_cast<double>(pixels), 0.0, kMaxPixels);
}

bool NQTextDataPriv::acceptLineHeightScale(float scale)
{
    return NQUtilTools::acceptWithin("text line-height scale", static_cast<double>(scale), 0.0, kMaxLineHeightScale);
}

bool NQTextDataPriv::acceptBoxSide(int side)
{
    return NQUtilTools::acceptWithin("text box side", static_cast<double>(side), 0.0, kMaxPixels);
}

bool NQTextDataPriv::acceptCharacterSpace(long long pixels)
{
    // The lower bound is negative, unlike that of sizes and widths, because characters may also be
    // drawn closer together.
    return NQUtilTools::acceptWithin("text character space", static_cast<double>(pixels), -kMaxPixels, kMaxPixels);
}

bool NQTextDataPriv::acceptTextType(long long type)
{
    // The wide parameter lets a number be checked before it is narrowed to int, where a large one
    // could wrap onto a valid type.
    return NQUtilTools::acceptEnum("text type", static_cast<double>(type), NQJXTextTypePoint, NQJXTextTypeBox);
}

bool NQTextDataPriv::acceptDirection(long long direction)
{
    return NQUtilTools::acceptEnum(
        "text direction", static_cast<double>(direction), NQJXTextDirectionHorizontal, NQJXTextDirectionVertical);
}

bool NQTextDataPriv::acceptAlignment(long long alignment)
{
    return NQUtilTools::acceptEnum(
        "text alignment", static_cast<double>(alignment), NQJXTextAlignmentStart, NQJXTextAlignmentCenter);
}

int NQTextDataPriv::heldStrokeStyle(long long style)
{
    // Clamped while still 64 bits wide; narrowed first, 4294967296 would turn into 0 and pass for
    // a real style.
    return static_cast<int>(std::max<long long>(
        NQJXTextStrokeStyleStrokeOverFill, std::min<long long>(NQJXTextStrokeStyleFillOverStrokeAll, style)));
}

int NQTextDataPriv::trackingOfSpace(long long pixels, int size)
{
    // A size below 1 would divide by zero or flip the sign, so it gives no tracking. Otherwise 1
    // pixel at size 48 is 20.83, stored as 21.
    return size < 1 ? 0 : static_cast<int>(std::llround(static_cast<double>(pixels) * 1000.0 / size));
}

int NQTextDataPriv::spaceOfTracking(long long tracking, int size)
{
    // The inverse of trackingOfSpace, to the nearest pixel: tracking 21 at size 48 is 1.008, which
    // reads back as 1.
    const double pixels = std::round(static_cast<double>(size) * static_cast<double>(tracking) / 1000.0);
    // Clamped to the int limits before the cast, which is undefined for a value outside them.
    return static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, pixels)));
}

bool NQTextDataPriv::acceptRunStyle(PerCharStyle& style)
{
    // One row per numeric field of a run, tying its presence bit to its range, so the check and
    // the bit to clear cannot drift apart. Tracking and baseline shift may be negative.
    const struct {
        uint32_t flag;
        const char* what;
        double value;
        double low;
        double high;
    } fields[] = {
        {PerCharStyle::kSize, "text run font size", static_cast<double>(style.fontSize), 0.0, kMaxPixels},
        {PerCharStyle::kStrokeWidth, "text run stroke width", static_cast<double>(style.strokeWidth), 0.0, kMaxPixels},
        {PerCharStyle::kTracking, "text run tracking", static_cast<double>(style.tracking), -kMaxRunTracking,
            kMaxRunTracking},
        {PerCharStyle::kBaselineShift, "text run baseline shift", static_cast<double>(style.baselineShift), -kMaxPixels,
            kMaxPixels},
    };
    bool accepted = true;
    uint32_t refused = 0;
    for (const auto& field : fields) {
        // Fields without their presence bit are not looked at. The loop does not stop at the first
        // refusal, so each bad field is found.
        if (style.has(field.flag) && !NQUtilTools::acceptWithin(field.what, field.value, field.low, field.high)) {
            refused |= field.flag;
            accepted = false;
        }
    }
    // A refused field holds the value of a field never set.
    const PerCharStyle unset;
    // Only the refused bits are cleared: a run with size -5 and a good tracking keeps the
    // tracking, loses the size, and the method returns false.
    style.presenceFlags &= ~refused;
    style.fontSize = (refused & PerCharStyle::kSize) != 0 ? unset.fontSize : style.fontSize;
    style.strokeWidth = (refused & PerCharStyle::kStrokeWidth) != 0 ? unset.strokeWidth : style.strokeWidth;
    style.tracking = (refused & PerCharStyle::kTracking) != 0 ? unset.tracking : style.tracking;
    style.baselineShift = (refused & PerCharStyle::kBaselineShift) != 0 ? unset.baselineShift : style.baselineShift;
    return accepted;
}

PerCharStyle NQTextDataPriv::freshStyle()
{
    PerCharStyle s;
    // Size, colours, stroke width, tracking and stroke style match the fallbacks of the effective
    // getters below; changing one side alone would make a fresh style and an unset one look
    // different.
    s.fontSize = 40;
    s.fillColor = 0xFFFFFFFFu;
    s.strokeColor = 0xFFFFFFFFu;
    s.strokeWidth = 0.0f;
    s.fauxBold = false;
    s.fauxItalic = false;
    s.tracking = 0;
    s.baselineShift = 0.0f;
    s.applyFill = true;
    s.strokeStyle = 3;
    // Baseline shift gets a value above but no presence bit, while the three font names get their
    // bits without being assigned here.
    s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeColor
        | PerCharStyle::kStrokeWidth | PerCharStyle::kFauxBold | PerCharStyle::kFauxItalic | PerCharStyle::kTracking
        | PerCharStyle::kStrokeStyle | PerCharStyle::kFontFile | PerCharStyle::kFontFamily | PerCharStyle::kFontStyle;
    return s;
}

void NQTextDataPriv::reset()
{
    adaptUpToMaxSize = true;
    textType = 0;
    boxSize = Vec2i(200, 200);
    content.clear();
    styledText = StyledText();
    // Must follow the assignment of a new StyledText, which would replace the default style again.
    styledText.defaultStyle = freshStyle();
    lineHeightScale = 1.2f;
    standardLineSpace = true;
    direction = 0;
    alignment = 0;
    adaptive = true;
}

bool NQTextDataPriv::hasRuns() const
{
    for (const TextStyledPiece& piece : styledText.pieces) {
        // A piece that sets no field looks like the default style, so it does not count as a run;
        // neither does an empty list.
        if (piece.style.presenceFlags != 0) {
            return true;
        }
    }
    return false;
}

int NQTextDataPriv::effectiveSize() const
{
    return style().has(PerCharStyle::kSize) ? style().fontSize : 40;
}

uint32_t NQTextDataPriv::effectiveFill() const
{
    return style().has(PerCharStyle::kFillColor) ? style().fillColor : 0xFFFFFFFFu;
}

uint32_t NQTextDataPriv::effectiveStroke() const
{
    return style().has(PerCharStyle::kStrokeColor) ? style().strokeColor : 0xFFFFFFFFu;
}

float NQTextDataPriv::effectiveStrokeWidth() const
{
    return style().has(PerCharStyle::kStrokeWidth) ? style().strokeWidth : 0.0f;
}

int NQTextDataPriv::effectiveTracking() const
{
    return style().has(PerCharStyle::kTracking) ? style().tracking : 0;
}

int NQTextDataPriv::effectiveStrokeStyle() const
{
    return style().has(PerCharStyle::kStrokeStyle) ? style().strokeStyle : 3;
}

bool NQTextDataPriv::effectiveFauxBold() const
{
    return style().has(PerCharStyle::kFauxBold) && style().fauxBold;
}

bool NQTextDataPriv::effectiveFauxItalic() const
{
    return style().has(PerCharStyle::kFauxItalic) && style().fauxItalic;
}

int NQTextDataPriv::characterSpacePixels() const
{
    const PerCharStyle& s = style();
    // Pixels need both a positive size and a tracking; if either is missing the space is 0.
    if (!s.has(PerCharStyle::kSize) || s.fontSize <= 0 || !s.has(PerCharStyle::kTracking)) {
        return 0;
    }
    return spaceOfTracking(s.tracking, s.fontSize);
}

std::shared_ptr<TextBuilder> NQTextDataPriv::makeBuilder(int width, int height) const
{
    auto builder = std::make_shared<TextBuilder>();
    // Box settings are given only to box text; for point text the width and height passed in are
    // ignored.
    if (textType != 0) {
        builder->setAdaptive(adaptive);
        builder->setUpToMaxSize(adaptUpToMaxSize);
        // Negative sides are raised to 0 before the cast, where -1 would become 4294967295.
        builder->setTextBox(
            0, 0, static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
    }
    builder->setTextType(textType);
    builder->setContent(content);
    // The styled text is handed over only when a piece really sets something; otherwise the plain
    // content and the values below describe the text.
    if (hasRuns()) {
        builder->setStyledText(styledText);
    }
    const int strokeStyle = effectiveStrokeStyle();
    builder->setFontColor(effectiveFill());
    builder->setStrokeColor(effectiveStroke());
    builder->setStrokeWidth(effectiveStrokeWidth());
    // Splits the 0 to 3 stroke style back into its two choices: the remainder tells whether the
    // fill lies over the stroke, and values above 1 mean stroke all. The default 3 gives 1 and
    // true; 2 gives 0 and true.
    builder->setStrokeStyle(strokeStyle % 2);
    builder->setStrokeStyleAll(strokeStyle > 1);
    builder->setFontSize(effectiveSize());
    builder->setFontFromFile(style().fontFile, style().fontFamily, style().fontStyle);
    // Passed on in thousandths of the font size, not in pixels.
    builder->setCharacterSpace(effectiveTracking());
    builder->setTextDirection(direction);
    builder->setAlignment(alignment);
    builder->setStandardLineSpace(standardLineSpace);
    builder->setLineSpaceOfScale(lineHeightScale);
    PerCharStyle& target = builder->document.defaultStyle;
    target.fauxBold = effectiveFauxBold();
    target.fauxItalic = effectiveFauxItalic();
    // The bits are added with OR so that the others in the builder's default style stay. Setting
    // them even for false makes "off" an explicit value.
    target.presenceFlags |= PerCharStyle::kFauxBold | PerCharStyle::kFauxItalic;
    return builder;
}

RectT<float> NQTextDataPriv::computeBox() const
{
    // Measures a temporary builder made from the current values, so the record itself is not
    // changed.
    return TextSourceProvider::GetPureTextRectWithoutAnim(makeBuilder(boxSize.x, boxSize.y), nullptr);
}

} // namespace NQEdit
