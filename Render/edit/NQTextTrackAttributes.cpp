// Attribute setters and getters of a text track. A setter does nothing when the value equals what its getter
// reports; otherwise it stores the value, sets the presence bit and marks what the next frame must redo.
#include <cmath>
#include <limits>

#include "core/ColorT.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTextTrackImpl.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Truncation toward zero that stays defined for NaN and values outside int.
int truncToInt(double value)
{
    // Infinities also give 0 here, while a finite value that is too large is clamped to the
    // nearest int limit below.
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

NQJXColor parseColor(const std::string& text)
{
    const ColorT<float> c(text);
    return NQJXColor{c.r, c.g, c.b, c.a};
}

} // namespace

void NQTextTrackImpl::setTextType(NQJXTextType type)
{
    // Each setter makes this call before its checks, so it also runs for a refused or unchanged
    // value.
    NQEditChanged();
    if (!NQTextDataPriv::acceptTextType(type)) {
        return;
    }
    if (mData.textType == type) {
        return;
    }
    mData.textType = type;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setBoxSize(int width, int height)
{
    NQEditChanged();
    // Both sides are checked before either is stored, so a refused height cannot leave a new width
    // behind.
    if (!NQTextDataPriv::acceptBoxSide(width) || !NQTextDataPriv::acceptBoxSide(height)) {
        return;
    }
    if (mData.boxSize.x == width && mData.boxSize.y == height) {
        return;
    }
    mData.boxSize = Vec2i(width, height);
    // makeBuilder uses the box only for box text. For point text the size is just stored, and a
    // later switch of type marks the shape itself.
    if (mData.textType == 1) {
        markChanged(kMarkShape, true);
    }
}

void NQTextTrackImpl::setAdaptUpToMaxSize(bool on)
{
    NQEditChanged();
    if (mData.adaptUpToMaxSize == on) {
        return;
    }
    mData.adaptUpToMaxSize = on;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setAdaptive(bool on)
{
    NQEditChanged();
    if (mData.adaptive == on) {
        return;
    }
    mData.adaptive = on;
    markChanged(kMarkShape, false);
}

void NQTextTrackImpl::setContent(const std::string& content)
{
    NQEditChanged();
    if (mData.content == content) {
        return;
    }
    mData.content = content;
    // makeBuilder hands over the content and, when there are runs, the styled text as well, so the
    // two must change together.
    mData.styledText.setPlainText(content);
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setFillColor(NQJXColor color)
{
    NQEditChanged();
    const uint32_t packed = NQTextPackColor(color);
    // The comparison is made on packed 8-bit channels, so colours less than a step apart can count
    // as equal: 0.5 and 0.501 both pack to 127. An unset fill compares as opaque white, so setting
    // white on it stores nothing.
    if (packed == mData.effectiveFill()) {
        return;
    }
    mData.style().fillColor = packed;
    mData.style().presenceFlags |= PerCharStyle::kFillColor;
    markChanged(kMarkColor, false);
}

void NQTextTrackImpl::setFillColor(const std::string& color)
{
    NQEditChanged();
    // The text form goes through the same packing and comparison as the numeric one, so both
    // spellings of one colour are treated alike.
    setFillColor(parseColor(color));
}

void NQTextTrackImpl::setStrokeColor(NQJXColor color)
{
    NQEditChanged();
    const uint32_t packed = NQTextPackColor(color);
    // An unset stroke colour also compares as opaque white, so its presence bit stays clear when
    // white is set.
    if (packed == mData.effectiveStroke()) {
        return;
    }
    mData.style().strokeColor = packed;
    mData.style().presenceFlags |= PerCharStyle::kStrokeColor;
    markChanged(kMarkColor, false);
}

void NQTextTrackImpl::setStrokeColor(const std::string& color)
{
    NQEditChanged();
    setStrokeColor(parseColor(color));
}

void NQTextTrackImpl::setStrokeWidth(float width)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptStrokeWidth(width)) {
        return;
    }
    // An unset width compares as 0, so setting 0 on it returns here without setting the presence
    // bit.
    if (width == mData.effectiveStrokeWidth()) {
        return;
    }
    mData.style().strokeWidth = width;
    mData.style().presenceFlags |= PerCharStyle::kStrokeWidth;
    markChanged(kMarkColor, false);
}

void NQTextTrackImpl::setFontSize(float size)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptFontSize(size)) {
        return;
    }
    PerCharStyle& s = mData.style();
    // An unset size counts as 0 here and not as the 40 that effectiveSize() falls back to. Setting
    // 40 on an unset size is therefore stored, while setting 0 changes nothing.
    const float current = s.has(PerCharStyle::kSize) ? static_cast<float>(s.fontSize) : 0.0f;
    if (size == current) {
        return;
    }
    // Sizes are held as whole pixels: 24.5 is stored as 24.
    const int newSize = truncToInt(size);
    const int oldSize = truncToInt(current);
    // The pixel spacing is kept; a size below one pixel truncates to 0 and leaves the tracking alone.
    if (s.has(PerCharStyle::kTracking) && size > 0.0f && current > 0.0f && newSize > 0) {
        // Tracking is in thousandths of the font size, so it must be rescaled when the size
        // changes. Tracking 100 at size 40 is 4 pixels; at size 80 the same 4 pixels need tracking
        // 50.
        s.tracking = NQTextDataPriv::trackingOfSpace(NQTextDataPriv::spaceOfTracking(s.tracking, oldSize), newSize);
    }
    s.fontSize = newSize;
    s.presenceFlags |= PerCharStyle::kSize;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setFontFile(const std::string& file)
{
    NQEditChanged();
    // The raw field is compared, not the presence bit, so an empty path set over an empty one
    // leaves the bit as it was.
    if (mData.style().fontFile == file) {
        return;
    }
    mData.style().fontFile = file;
    mData.style().presenceFlags |= PerCharStyle::kFontFile;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setFontFamily(const std::string& family)
{
    NQEditChanged();
    if (mData.style().fontFamily == family) {
        return;
    }
    mData.style().fontFamily = family;
    mData.style().presenceFlags |= PerCharStyle::kFontFamily;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setFontStyle(const std::string& style)
{
    NQEditChanged();
    if (mData.style().fontStyle == style) {
        return;
    }
    mData.style().fontStyle = style;
    mData.style().presenceFlags |= PerCharStyle::kFontStyle;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setCharacterSpace(int space)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptCharacterSpace(space)) {
        return;
    }
    PerCharStyle& s = mData.style();
    // Pixels and tracking can be converted into each other only with a positive font size.
    const bool sized = s.has(PerCharStyle::kSize) && s.fontSize > 0;
    if (sized && s.has(PerCharStyle::kTracking)) {
        // Compared in whole pixels, so a tracking that already rounds to the requested space is
        // left alone: at size 40, tracking 90 is 3.6 pixels, reads as 4, and survives a request
        // for 4.
        if (space == NQTextDataPriv::spaceOfTracking(s.tracking, s.fontSize)) {
            return;
        }
        s.tracking = NQTextDataPriv::trackingOfSpace(space, s.fontSize);
    } else {
        // Without both a size and a tracking the getter reports 0, so a request for 0 is no
        // change.
        if (space == 0) {
            return;
        }
        // At size 40 a space of 5 pixels is stored as tracking 125; without a usable size there is
        // nothing to scale by and the tracking is 0.
        s.tracking = sized ? NQTextDataPriv::trackingOfSpace(space, s.fontSize) : 0;
    }
    s.presenceFlags |= PerCharStyle::kTracking;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setLineHeight(float height)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptLineHeight(height)) {
        return;
    }
    const PerCharStyle& s = mData.style();
    if (s.has(PerCharStyle::kSize) && s.fontSize > 0) {
        // Only the ratio is stored: 60 pixels at size 40 becomes scale 1.5, which must pass the
        // scale's own range check too. A later change of font size therefore changes the line
        // height in pixels.
        setLineHeightScale(height / static_cast<float>(s.fontSize));
    }
}

void NQTextTrackImpl::setLineHeightScale(float scale)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptLineHeightScale(scale)) {
        return;
    }
    const PerCharStyle& s = mData.style();
    // A scale needs a font size to act on, so without a positive one the call leaves both the
    // scale and the standard-spacing flag untouched.
    if (!s.has(PerCharStyle::kSize) || s.fontSize <= 0) {
        return;
    }
    // Done before the equality test, so passing the scale already held, such as the default 1.2,
    // still turns standard spacing off.
    mData.standardLineSpace = false;
    if (mData.lineHeightScale == scale) {
        return;
    }
    mData.lineHeightScale = scale;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setStrokeStyle(NQJXTextStrokeStyle style)
{
    NQEditChanged();
    // An unknown style is clamped into the valid range, not refused as an unknown direction or
    // alignment is.
    const int held = NQTextDataPriv::heldStrokeStyle(style);
    if (held == mData.effectiveStrokeStyle()) {
        return;
    }
    mData.style().strokeStyle = held;
    mData.style().presenceFlags |= PerCharStyle::kStrokeStyle;
    // With no stroke width the style has nothing to act on, so it is only stored; setStrokeWidth
    // marks the colour when a width is set later.
    if (mData.effectiveStrokeWidth() > 0.0f) {
        markChanged(kMarkColor, false);
    }
}

void NQTextTrackImpl::setTextDirection(NQJXTextDirectionType direction)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptDirection(direction) || mData.direction == direction) {
        return;
    }
    mData.direction = direction;
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::setAlignment(NQJXTextAlignmentType alignment)
{
    NQEditChanged();
    if (!NQTextDataPriv::acceptAlignment(alignment) || mData.alignment == alignment) {
        return;
    }
    mData.alignment = alignment;
    // Alignment marks the layout and not the shape, unlike direction, font and size.
    markChanged(kMarkLayout, true);
}

void NQTextTrackImpl::setFauxBold(bool on)
{
    NQEditChanged();
    // An unset flag reads as false, so switching bold off on a style that never had it leaves the
    // presence bit clear.
    if (mData.effectiveFauxBold() == on) {
        return;
    }
    mData.style().fauxBold = on;
    mData.style().presenceFlags |= PerCharStyle::kFauxBold;
    markChanged(kMarkShape, false);
}

void NQTextTrackImpl::setFauxItalic(bool on)
{
    NQEditChanged();
    // The same rule as for bold: unset counts as off.
    if (mData.effectiveFauxItalic() == on) {
        return;
    }
    mData.style().fauxItalic = on;
    mData.style().presenceFlags |= PerCharStyle::kFauxItalic;
    markChanged(kMarkShape, false);
}

NQJXTextType NQTextTrackImpl::textType()
{
    return static_cast<NQJXTextType>(mData.textType);
}

int NQTextTrackImpl::boxWidth()
{
    return mData.boxSize.x;
}

int NQTextTrackImpl::boxHeight()
{
    return mData.boxSize.y;
}

std::string NQTextTrackImpl::content()
{
    return mData.content;
}

NQJXColor NQTextTrackImpl::fillColor()
{
    return NQTextUnpackColor(mData.effectiveFill());
}

std::string NQTextTrackImpl::fillColorInString()
{
    return PerCharStyle::colorString(mData.effectiveFill());
}

NQJXColor NQTextTrackImpl::strokeColor()
{
    return NQTextUnpackColor(mData.effectiveStroke());
}

std::string NQTextTrackImpl::strokeColorInString()
{
    return PerCharStyle::colorString(mData.effectiveStroke());
}

float NQTextTrackImpl::strokeWidth()
{
    return mData.effectiveStrokeWidth();
}

float NQTextTrackImpl::fontSize()
{
    // Reports 0 for an unset size, the same value setFontSize compares against, so the two must
    // stay in step.
    return mData.style().has(PerCharStyle::kSize) ? static_cast<float>(mData.style().fontSize) : 0.0f;
}

std::string NQTextTrackImpl::fontFile()
{
    return mData.style().fontFile;
}

std::string NQTextTrackImpl::fontFamily()
{
    return mData.style().fontFamily;
}

std::string NQTextTrackImpl::fontStyle()
{
    return mData.style().fontStyle;
}

int NQTextTrackImpl::characterSpace()
{
    // Converted from the stored tracking and rounded to whole pixels; 0 without a positive size or
    // without tracking.
    return mData.characterSpacePixels();
}

float NQTextTrackImpl::lineHeight()
{
    // Derived from the scale on each call: size 40 at scale 1.2 gives 48, and an unset size gives
    // 0.
    return fontSize() * mData.lineHeightScale;
}

float NQTextTrackImpl::lineHeightScale()
{
    return mData.lineHeightScale;
}

NQJXTextStrokeStyle NQTextTrackImpl::strokeStyle()
{
    return static_cast<NQJXTextStrokeStyle>(mData.effectiveStrokeStyle());
}

NQJXTextDirectionType NQTextTrackImpl::textDirection()
{
    return static_cast<NQJXTextDirectionType>(mData.direction);
}

NQJXTextAlignmentType NQTextTrackImpl::alignment()
{
    return static_cast<NQJXTextAlignmentType>(mData.alignment);
}

bool NQTextTrackImpl::fauxBold()
{
    return mData.effectiveFauxBold();
}

bool NQTextTrackImpl::fauxItalic()
{
    return mData.effectiveFauxItalic();
}

bool NQTextTrackImpl::adaptive()
{
    return mData.adaptive;
}

NQJXTextData NQTextTrackImpl::getCurrentTextProperty()
{
    NQJXTextData out;
    out.textType = textType();
    out.boxWidth = mData.boxSize.x;
    out.boxHeight = mData.boxSize.y;
    out.content = mData.content;
    out.fillColor = fillColor();
    out.strokeColor = strokeColor();
    out.strokeWidth = mData.effectiveStrokeWidth();
    // Unlike fontSize(), this falls back to 40 when no size is set, and the character space below
    // is worked out from that same value.
    const int size = mData.effectiveSize();
    out.fontSize = static_cast<float>(size);
    out.fontFile = mData.style().fontFile;
    out.fontFamily = mData.style().fontFamily;
    out.fontStyle = mData.style().fontStyle;
    // The product is formed in 64 bits because tracking times size can exceed an int, and the
    // division drops the fraction: 125 at size 40 gives 5 pixels. A size of 0 gives no spacing.
    out.characterSpace = size > 0 ? static_cast<int>(static_cast<int64_t>(mData.effectiveTracking()) * size / 1000) : 0;
    out.lineHeightScale = mData.lineHeightScale;
    out.standardLineSpace = mData.standardLineSpace;
    out.strokeStyle = strokeStyle();
    out.direction = textDirection();
    out.alignment = alignment();
    out.fauxBold = fauxBold();
    out.fauxItalic = fauxItalic();
    out.adaptive = mData.adaptive;
    return out;
}

} // namespace NQEdit
