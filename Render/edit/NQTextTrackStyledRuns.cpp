// Styled runs of a text track: the public style values, their conversion to and from the text engine's
// character style, and the run operations. Positions count code points.
#include <cmath>
#include <limits>

#include "core/ColorT.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQUtilTools.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// The text is parsed by ColorT into float channels, which are packed into the single number that
// the core style stores.
uint32_t packColorString(const std::string& text)
{
    const ColorT<float> c(text);
    return NQTextPackColor(NQJXColor{c.r, c.g, c.b, c.a});
}

// Converting a float outside the range of int is undefined in C++, so the limits are handled
// before the cast. The fraction is dropped towards zero: 40.9 gives 40 and -3.7 gives -3. NaN and
// both infinities give 0.
int truncSize(float size)
{
    if (!std::isfinite(size)) {
        return 0;
    }
    // The largest int, 2147483647, has no exact float and rounds up to 2147483648. The comparison
    // therefore has to include equality, since a size of exactly that value would no longer fit
    // the cast.
    if (size >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (size <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(size);
}

// Bytes that are not UTF-8 continuation bytes.
unsigned codepointCount(const std::string& text)
{
    // An "é" is stored as the bytes C3 A9. C3 masked with C0 is C0 and counts, A9 masked is 80 and
    // does not, so the two bytes count as one. Empty text gives 0.
    unsigned count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

// Fields whose flag is clear in the input are ignored and keep the defaults set here. The presence
// flags start at 0 because the size flag has to be earned by a valid number, while the others are
// copied over at the end.
PerCharStyle NQTextTrackImpl::toCoreStyle(const NQJXTextStyle& style)
{
    PerCharStyle out;
    out.presenceFlags = 0;
    out.fontSize = 40;
    out.fillColor = 0xFF000000u;
    out.strokeColor = 0xFF000000u;
    out.strokeWidth = -1.0f;
    out.fauxBold = false;
    out.fauxItalic = false;
    out.tracking = 0;
    out.baselineShift = 0.0f;
    out.applyFill = true;
    out.strokeStyle = 1;
    const unsigned f = style.flags;
    // A size that is not finite has no whole number; any other is checked, as documents are, once truncated.
    if ((f & PerCharStyle::kSize) != 0
        && NQUtilTools::acceptNumber("text run font size", static_cast<double>(style.fontSize), false)) {
        out.fontSize = truncSize(style.fontSize);
        out.presenceFlags |= PerCharStyle::kSize;
    }
    if ((f & PerCharStyle::kFillColor) != 0) {
        out.fillColor = packColorString(style.fillColor);
    }
    if ((f & PerCharStyle::kStrokeColor) != 0) {
        out.strokeColor = packColorString(style.strokeColor);
    }
    if ((f & PerCharStyle::kStrokeWidth) != 0) {
        out.strokeWidth = style.strokeWidth;
    }
    if ((f & PerCharStyle::kFauxBold) != 0) {
        out.fauxBold = style.fauxBold;
    }
    if ((f & PerCharStyle::kFauxItalic) != 0) {
        out.fauxItalic = style.fauxItalic;
    }
    if ((f & PerCharStyle::kTracking) != 0) {
        out.tracking = style.tracking;
    }
    if ((f & PerCharStyle::kBaselineShift) != 0) {
        out.baselineShift = style.baselineShift;
    }
    if ((f & PerCharStyle::kApplyFill) != 0) {
        out.applyFill = style.applyFill;
    }
    // Modulo 2 into 0 or 1, the two a document holds, negative numbers too.
    if ((f & PerCharStyle::kStrokeStyle) != 0) {
        // The remainder in C++ keeps the sign of the dividend, hence the added 2: -1 % 2 is -1,
        // plus 2 is 1, and 1 % 2 is 1. Likewise 3 gives 1 and -4 gives 0.
        out.strokeStyle = (style.strokeStyle % 2 + 2) % 2;
    }
    if ((f & PerCharStyle::kStylePackage) != 0) {
        out.stylePackage = style.stylePackage;
    }
    // Only the low eleven bits are taken over, so unknown higher bits do not reach the core style.
    // The size bit is masked out because it was decided above; copying it here would mark a
    // refused size as present with the default of 40.
    out.presenceFlags |= f & 0x7FFu & ~static_cast<unsigned>(PerCharStyle::kSize);
    NQTextDataPriv::acceptRunStyle(out);
    return out;
}

// The flags are copied whole, and a field without its flag keeps the default of a fresh
// NQJXTextStyle. A reader has to look at the flags before using a value.
NQJXTextStyle NQTextTrackImpl::fromCoreStyle(const PerCharStyle& style)
{
    NQJXTextStyle out;
    out.flags = style.presenceFlags;
    if (style.has(PerCharStyle::kSize)) {
        out.fontSize = static_cast<float>(style.fontSize);
    }
    if (style.has(PerCharStyle::kFillColor)) {
        out.fillColor = PerCharStyle::colorString(style.fillColor);
    }
    if (style.has(PerCharStyle::kStrokeColor)) {
        out.strokeColor = PerCharStyle::colorString(style.strokeColor);
    }
    if (style.has(PerCharStyle::kStrokeWidth)) {
        out.strokeWidth = style.strokeWidth;
    }
    if (style.has(PerCharStyle::kFauxBold)) {
        out.fauxBold = style.fauxBold;
    }
    if (style.has(PerCharStyle::kFauxItalic)) {
        out.fauxItalic = style.fauxItalic;
    }
    if (style.has(PerCharStyle::kTracking)) {
        out.tracking = style.tracking;
    }
    if (style.has(PerCharStyle::kBaselineShift)) {
        out.baselineShift = style.baselineShift;
    }
    if (style.has(PerCharStyle::kApplyFill)) {
        out.applyFill = style.applyFill;
    }
    if (style.has(PerCharStyle::kStrokeStyle)) {
        // toCoreStyle stores just 0 or 1, so a style that went through it comes back with the same
        // number.
        out.strokeStyle = style.strokeStyle != 0 ? 1 : 0;
    }
    if (style.has(PerCharStyle::kStylePackage)) {
        out.stylePackage = style.stylePackage;
    }
    return out;
}

// The text has to be set before the segments are applied, since their positions refer to the new
// text. Segments are applied in the given order, one call each.
void NQTextTrackImpl::setStyledText(const NQJXTextStyledData& data)
{
    NQEditChanged();
    StyledText& text = mData.styledText;
    text.setPlainText(data.content);
    for (const NQJXTextStyleSegment& segment : data.segments) {
        // An empty segment covers no code points, so its style is not even converted.
        if (segment.length == 0) {
            continue;
        }
        // The start is widened first, so the end is added up as size_t. A segment with start 3 and
        // length 4 is applied from 3 to 7.
        const size_t from = segment.start;
        text.applyStyleRange(from, from + segment.length, toCoreStyle(segment.style));
    }
    // Read back from the styled text instead of copied from the input, so the plain copy and the
    // runs hold the same characters.
    mData.content = text.plainText();
    markChanged(kMarkShape, true);
}

// Segment starts are a running sum of the piece lengths, so segments follow each other without
// gaps. The pieces "Hé" and "llo" give start 0 with length 2, then start 2 with length 3.
NQJXTextStyledData NQTextTrackImpl::styledText()
{
    NQJXTextStyledData out;
    out.content = mData.content;
    unsigned start = 0;
    for (const TextStyledPiece& piece : mData.styledText.pieces) {
        NQJXTextStyleSegment segment;
        segment.start = start;
        segment.length = codepointCount(piece.text);
        segment.style = fromCoreStyle(piece.style);
        start += segment.length;
        out.segments.push_back(segment);
    }
    return out;
}

void NQTextTrackImpl::insertStyledText(size_t index, const std::string& text, const NQJXTextStyle* style)
{
    NQEditChanged();
    if (style != nullptr) {
        // The converted style is a local whose address is passed on, so it has to live until
        // insertText returns.
        const PerCharStyle core = toCoreStyle(*style);
        mData.styledText.insertText(index, text, &core);
    } else {
        mData.styledText.insertText(index, text, nullptr);
    }
    mData.content = mData.styledText.plainText();
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::deleteStyledTextRange(size_t from, size_t to)
{
    NQEditChanged();
    mData.styledText.deleteRange(from, to);
    // The plain copy is refreshed after the edit; styledText returns it as the content beside the
    // segments, so a stale copy would no longer match their positions.
    mData.content = mData.styledText.plainText();
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::replaceStyledTextRange(size_t from, size_t to, const std::string& text)
{
    NQEditChanged();
    mData.styledText.replaceRange(from, to, text);
    mData.content = mData.styledText.plainText();
    markChanged(kMarkShape, true);
}

// Changes the look alone. No character moves, so the plain copy of the text needs no refresh,
// unlike after an insertion or deletion.
void NQTextTrackImpl::applyStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style)
{
    NQEditChanged();
    mData.styledText.applyStyleRange(from, to, toCoreStyle(style));
    markChanged(kMarkShape, true);
}

void NQTextTrackImpl::unsetStyledStyleRange(size_t from, size_t to, unsigned flags)
{
    NQEditChanged();
    mData.styledText.unsetStyleRange(from, to, flags);
    markChanged(kMarkShape, true);
}

// The style takes the same conversion as in applyStyledStyleRange, so a font size that is refused
// arrives here without its size flag too.
void NQTextTrackImpl::setStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style)
{
    NQEditChanged();
    mData.styledText.setStyleRange(from, to, toCoreStyle(style));
    markChanged(kMarkShape, true);
}

// A plain read: nothing is marked as changed.
NQJXTextStyle NQTextTrackImpl::styledStyleAtCodepoint(size_t index)
{
    return fromCoreStyle(mData.styledText.styleAtCodepoint(index));
}

} // namespace NQEdit
