/*
 * Edits, compares and serialises rich text kept as ordered runs whose styles override a default
 * style. Range edits cut the runs at both ends of the range, restyle or erase the runs between the
 * cuts, then join neighbours with equal styles. They set the changed flag, which tells
 * expandToPerChar and toJson to compress first. A run's full look comes from laying its overrides
 * over the default style; diffFromBase goes the other way and reduces a full style to overrides.
 */
#include "properties/StyledText.h"

#include "core/StringUtil.h"
#include "properties/JsonMembers.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

namespace {
size_t codePoints(const std::string& text)
{
    return StringUtil::Utf8CodepointCount(text);
}

// Keeps the top two bits, which are 10 in the bytes that follow a UTF-8 lead byte: the bytes C3 A9
// give false, then true.
bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A NaN differs even from another NaN, so diffFromBase keeps a NaN override instead of dropping
// it.
bool floatDiffers(float a, float b)
{
    return !(a == b);
}
} // namespace

std::string StyledText::normalizeStyledText(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(clean), [](char c) { return c != '\r'; });
    return clean;
}

// The result can add or change a field but cannot express that style lacks one that base has. With
// a base of size 40 and bold off, a style of size 40 and bold on yields the bold field alone.
PerCharStyle StyledText::diffFromBase(const PerCharStyle& base, const PerCharStyle& style)
{
    using S = PerCharStyle;
    PerCharStyle d;
    d.presenceFlags = 0;
    // A field that base lacks is kept even if the stored values happen to match, because a value
    // without its presence bit does not count.
    auto take = [&](uint32_t bit, bool differs, auto assign) {
        if (style.has(bit) && (!base.has(bit) || differs)) {
            assign();
            d.presenceFlags |= bit;
        }
    };
    take(S::kSize, base.fontSize != style.fontSize, [&] { d.fontSize = style.fontSize; });
    take(S::kFillColor, base.fillColor != style.fillColor, [&] { d.fillColor = style.fillColor; });
    take(S::kStrokeColor, base.strokeColor != style.strokeColor, [&] { d.strokeColor = style.strokeColor; });
    take(
        S::kStrokeWidth, floatDiffers(base.strokeWidth, style.strokeWidth), [&] { d.strokeWidth = style.strokeWidth; });
    take(S::kFauxBold, base.fauxBold != style.fauxBold, [&] { d.fauxBold = style.fauxBold; });
    take(S::kFauxItalic, base.fauxItalic != style.fauxItalic, [&] { d.fauxItalic = style.fauxItalic; });
    take(S::kTracking, base.tracking != style.tracking, [&] { d.tracking = style.tracking; });
    take(S::kBaselineShift, floatDiffers(base.baselineShift, style.baselineShift),
        [&] { d.baselineShift = style.baselineShift; });
    take(S::kApplyFill, base.applyFill != style.applyFill, [&] { d.applyFill = style.applyFill; });
    take(S::kStrokeStyle, base.strokeStyle != style.strokeStyle, [&] { d.strokeStyle = style.strokeStyle; });
    take(S::kStylePackage, base.stylePackage != style.stylePackage, [&] { d.stylePackage = style.stylePackage; });
    take(S::kFontFile, base.fontFile != style.fontFile, [&] { d.fontFile = style.fontFile; });
    take(S::kFontFamily, base.fontFamily != style.fontFamily, [&] { d.fontFamily = style.fontFamily; });
    take(S::kFontStyle, base.fontStyle != style.fontStyle, [&] { d.fontStyle = style.fontStyle; });
    return d;
}

bool StyledText::resolvedStyleEqual(const PerCharStyle& a, const PerCharStyle& b)
{
    // Copies are needed because the bits outside kAllFields are masked off, so that they take no
    // part in the comparison.
    PerCharStyle x = a;
    PerCharStyle y = b;
    x.presenceFlags &= PerCharStyle::kAllFields;
    y.presenceFlags &= PerCharStyle::kAllFields;
    return x.equals(y);
}

StyledText::StyledText(const std::string& text)
{
    setPlainText(text);
}

StyledText::StyledText(const std::string& text, const PerCharStyle& style)
    : defaultStyle(style)
{
    // Marks the fields the caller left unset as present too, so their stored values become real
    // defaults. fromJson differs: its default style has just the fields it read.
    defaultStyle.presenceFlags = PerCharStyle::kAllPresent;
    setPlainText(text);
}

void StyledText::setPlainText(const std::string& text)
{
    pieces.clear();
    std::string clean = normalizeStyledText(text);
    if (!clean.empty()) {
        TextStyledPiece piece;
        piece.text = std::move(clean);
        piece.style.presenceFlags = 0;
        pieces.push_back(std::move(piece));
    }
}

// Runs keep their overrides here, even those that now equal the new default; changed is set so
// that compress removes them later. A style equal to the current one leaves the flag as it was.
void StyledText::setDefaultStyle(const PerCharStyle& style)
{
    if (style.equals(defaultStyle)) {
        return;
    }
    defaultStyle = style;
    defaultStyle.presenceFlags = PerCharStyle::kAllPresent;
    // The index stays put after a merge, because run i then has a new neighbour that may match as
    // well.
    for (size_t i = 0; i < pieces.size();) {
        if (!tryMergeWithNext(i)) {
            ++i;
        }
    }
    changed = true;
}

std::string StyledText::plainText() const
{
    std::string out;
    for (const TextStyledPiece& piece : pieces) {
        out += piece.text;
    }
    return out;
}

size_t StyledText::codepointCount() const
{
    size_t count = 0;
    for (const TextStyledPiece& piece : pieces) {
        count += codePoints(piece.text);
    }
    return count;
}

PerCharStyle StyledText::resolved(size_t piece) const
{
    PerCharStyle style = defaultStyle;
    if (piece < pieces.size()) {
        style.apply(pieces[piece].style);
    }
    return style;
}

PerCharStyle StyledText::styleAtCodepoint(size_t index) const
{
    size_t piece = 0;
    size_t offset = 0;
    if (locateCodepoint(index, piece, offset)) {
        return resolved(piece);
    }
    // On a boundary the lookup returns false but names the following run, which holds that
    // character. For runs "abc" and "de", index 3 gives the style of "de" and index 5 the default.
    return piece < pieces.size() ? resolved(piece) : defaultStyle;
}

// Adds up code points run by run. For runs "abc" and "de", index 1 gives (0, 1) and true, 3 gives
// (1, 0) and false, 4 gives (1, 1) and true, 5 or more gives (2, 0) and false. A false result may
// still name an existing run.
bool StyledText::locateCodepoint(size_t index, size_t& piece, size_t& offset) const
{
    size_t start = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t end = start + codePoints(pieces[i].text);
        if (index < end) {
            piece = i;
            offset = index - start;
            return true;
        }
        if (index == end) {
            piece = i + 1;
            offset = 0;
            return false;
        }
        start = end;
    }
    piece = pieces.size();
    offset = 0;
    return false;
}

bool StyledText::splitPiece(size_t i, size_t offset)
{
    // An offset at either end is refused, so a split creates no empty run.
    if (i >= pieces.size() || offset == 0 || offset >= codePoints(pieces[i].text)) {
        return false;
    }
    const std::string& text = pieces[i].text;
    const std::string head = StringUtil::Utf8SubstrByCodepoint(text, 0, offset);
    TextStyledPiece tail;
    // The cut is given in code points but made in bytes: "éab" cut at 1 has a two-byte head, so
    // the tail starts at byte 2. The tail must be taken before pieces[i].text is overwritten,
    // because text refers to that string.
    tail.text = text.substr(head.size());
    tail.style = pieces[i].style;
    pieces[i].text = head;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    return true;
}

// Cuts at both ends and returns the half-open span of runs in between. One run "abcd" with range
// [1, 3) becomes "a", "bcd" with first 1, then "a", "bc", "d" with last 2. A range that starts at
// or past the end gives an empty span at the run count.
void StyledText::splitForRange(size_t from, size_t to, size_t& first, size_t& last)
{
    first = last = pieces.size();
    size_t piece = 0;
    size_t offset = 0;
    const bool inside = locateCodepoint(from, piece, offset);
    if (!inside && piece >= pieces.size()) {
        return;
    }
    if (inside && offset > 0) {
        splitPiece(piece, offset);
        first = piece + 1;
    } else {
        first = piece;
    }
    // The end is located after the first cut, which may have shifted the run indices. On a
    // boundary it lands on the run after it, which serves as the exclusive bound.
    if (locateCodepoint(to, piece, offset)) {
        if (offset > 0) {
            splitPiece(piece, offset);
            last = piece + 1;
        } else {
            last = piece;
        }
    } else {
        last = std::min(piece, pieces.size());
    }
}

// Returns true when the list shrank, so a caller can try the same index again. Overrides are
// compared as stored: a run that sets a field to the default's value does not match one that
// leaves it unset until compress has run.
bool StyledText::tryMergeWithNext(size_t i)
{
    if (i + 1 >= pieces.size()) {
        return false;
    }
    if (pieces[i + 1].text.empty()) {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return true;
    }
    if (pieces[i].style.equals(pieces[i + 1].style)) {
        pieces[i].text += pieces[i + 1].text;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return true;
    }
    return false;
}

void StyledText::rangeMergePass(size_t first, size_t last)
{
    // Starts one run before the range and includes its last run, so both outer borders are tested:
    // first 1 and last 2 test runs 0 and 1 against their successors. last is not lowered after a
    // merge, so the pass may go beyond the range, where joining equal neighbours changes no style.
    for (size_t g = first > 0 ? first - 1 : 0; g + 1 < pieces.size() && g < last; ++g) {
        while (tryMergeWithNext(g)) { }
    }
}

void StyledText::compress()
{
    if (!changed) {
        return;
    }
    // Overrides are reduced before the merge, since runs may match only after that. With a default
    // size of 40, a run that sets just size 40 ends up without overrides and can join a plain
    // neighbour.
    for (TextStyledPiece& piece : pieces) {
        if (piece.style.presenceFlags != 0) {
            PerCharStyle merged = defaultStyle;
            merged.apply(piece.style);
            piece.style = diffFromBase(defaultStyle, merged);
        }
    }
    for (size_t i = 0; i < pieces.size();) {
        if (!tryMergeWithNext(i)) {
            ++i;
        }
    }
    changed = false;
}

// Without a given style the text takes that of the run it lands in, at a boundary that of the run
// before, at the start that of the first run, and in an empty text the default. An index past the
// end appends.
void StyledText::insertText(size_t index, const std::string& raw, const PerCharStyle* style)
{
    const std::string text = normalizeStyledText(raw);
    if (text.empty()) {
        return;
    }
    size_t i = 0;
    size_t o = 0;
    locateCodepoint(index, i, o);
    PerCharStyle full;
    if (style != nullptr) {
        full = *style;
    } else if (o > 0) {
        full = resolved(i);
    } else if (i > 0) {
        full = resolved(i - 1);
    } else if (!pieces.empty()) {
        full = resolved(0);
    } else {
        full = defaultStyle;
    }
    const PerCharStyle d = diffFromBase(defaultStyle, full);
    if (o > 0) {
        splitPiece(i, o);
        ++i;
    }
    // Inserting "X" at 2 in a plain run "abcd" cuts it into "ab" and "cd", turns the tail into
    // "Xcd", and the merge below restores one run, "abXcd".
    if (i < pieces.size() && pieces[i].style.equals(d)) {
        pieces[i].text = text + pieces[i].text;
    } else if (i > 0 && pieces[i - 1].style.equals(d)) {
        pieces[i - 1].text += text;
    } else {
        TextStyledPiece piece;
        piece.text = text;
        piece.style = d;
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), std::move(piece));
    }
    if (i > 0) {
        tryMergeWithNext(i - 1);
    }
    changed = true;
}

void StyledText::deleteRange(size_t from, size_t to)
{
    if (from >= to || pieces.empty()) {
        return;
    }
    size_t first = 0;
    size_t last = 0;
    splitForRange(from, to, first, last);
    pieces.erase(
        pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.begin() + static_cast<std::ptrdiff_t>(last));
    // The runs on both sides of the gap are now neighbours and may have equal styles.
    if (first > 0 && first <= pieces.size()) {
        tryMergeWithNext(first - 1);
    }
    changed = true;
}

void StyledText::replaceRange(size_t from, size_t to, const std::string& raw)
{
    const std::string text = normalizeStyledText(raw);
    if (from >= to || pieces.empty()) {
        insertText(from, text);
        return;
    }
    // The style of the first replaced character is taken before the deletion, which may remove its
    // run. With "ab" red and "cd" blue, replacing [2, 4) gives blue text, where a plain insert at
    // 2 would give red. A range past the end captures nothing, so its text gets the default style.
    PerCharStyle keep;
    keep.presenceFlags = 0;
    if (from < std::min(codepointCount(), to)) {
        keep = styleAtCodepoint(from);
    }
    deleteRange(from, to);
    insertText(from, text, &keep);
}

void StyledText::applyStyleRange(size_t from, size_t to, const PerCharStyle& style)
{
    if (from >= to || (style.presenceFlags & PerCharStyle::kAllFields) == 0 || pieces.empty()) {
        return;
    }
    size_t first = 0;
    size_t last = 0;
    splitForRange(from, to, first, last);
    for (size_t i = first; i < last; ++i) {
        // Default, run and new style are layered in this order, then reduced again. With a default
        // size of 40, applying size 40 to a run of size 60 removes the override instead of storing
        // 40.
        PerCharStyle full = defaultStyle;
        full.apply(pieces[i].style);
        full.apply(style);
        pieces[i].style = diffFromBase(defaultStyle, full);
    }
    rangeMergePass(first, last);
    changed = true;
}

void StyledText::setStyleRange(size_t from, size_t to, const PerCharStyle& style)
{
    if (from >= to || pieces.empty()) {
        return;
    }
    size_t first = 0;
    size_t last = 0;
    splitForRange(from, to, first, last);
    // The runs' old overrides are not consulted, so fields that style lacks fall back to the
    // default, and one difference serves the whole range.
    const PerCharStyle d = diffFromBase(defaultStyle, style);
    for (size_t i = first; i < last; ++i) {
        pieces[i].style = d;
    }
    rangeMergePass(first, last);
    changed = true;
}

void StyledText::unsetStyleRange(size_t from, size_t to, uint32_t mask)
{
    if (from >= to || mask == 0 || pieces.empty()) {
        return;
    }
    size_t first = 0;
    size_t last = 0;
    splitForRange(from, to, first, last);
    for (size_t i = first; i < last; ++i) {
        pieces[i].style.unset(mask);
    }
    rangeMergePass(first, last);
    changed = true;
}

void StyledText::expandToPerChar(std::vector<PerCharStyle>& out, int defaultSize)
{
    if (changed) {
        compress();
    }
    out.clear();
    out.reserve(codepointCount());
    for (size_t i = 0; i < pieces.size(); ++i) {
        PerCharStyle style = resolved(i);
        // A default style read from JSON may lack a size. The presence bit must be set along with
        // the value, or the size would still count as absent.
        if (defaultSize > 0 && !style.has(PerCharStyle::kSize)) {
            style.fontSize = defaultSize;
            style.presenceFlags |= PerCharStyle::kSize;
        }
        out.insert(out.end(), codePoints(pieces[i].text), style);
    }
}

// Resolved styles are compared, so an override equal to the default makes no difference, but the
// cuts do: one run "ab" is unequal to runs "a" and "b".
bool StyledText::operator==(const StyledText& other) const
{
    if (pieces.size() != other.pieces.size() || !resolvedStyleEqual(defaultStyle, other.defaultStyle)) {
        return false;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].text != other.pieces[i].text || !resolvedStyleEqual(resolved(i), other.resolved(i))) {
            return false;
        }
    }
    return true;
}

void StyledText::fromJson(const rapidjson::Value& json, const PackageMapper& mapper)
{
    if (!json.IsObject()) {
        return;
    }
    const JsonMembers members(json, "styled text");
    PerCharStyle style;
    style.presenceFlags = 0;
    if (const rapidjson::Value* d = members.child("d")) {
        for (const JsonMembers::Member m : JsonMembers(*d, "styled text \"d\"")) {
            style.readKey(m.key(), m.value(), mapper);
        }
    }
    std::string plain;
    members.text("c", plain);
    setPlainText(plain);
    defaultStyle = style;
    changed = true;
    const rapidjson::Value* runs = members.array("sp");
    if (runs == nullptr) {
        return;
    }
    // A run passes just these keys to readKey, so "l" and other members are skipped; the default
    // style in "d" passes each of its members.
    static const char* const kPieceKeys[] = {"s", "fi", "st", "w", "fb", "it", "cs", "bs", "af", "sf", "pk"};
    if (pieces.empty()) {
        return;
    }
    // The pieces are rebuilt in one pass over the text: each run takes the next code points (the last one
    // also the bytes after a NUL, which count none) and merges with its predecessor when their styles match.
    const std::string text = std::move(pieces.front().text);
    pieces.clear();
    const size_t total = codePoints(text);
    size_t offset = 0;
    size_t byte = 0;
    auto take = [&](size_t n, const PerCharStyle& style) {
        size_t end = byte;
        if (offset + n >= total) {
            end = text.size();
        } else {
            // Stops at lead byte number n, counting from 0. In "éab" with n = 1, é is number 0,
            // its second byte is skipped, and "a" ends the scan at byte 2.
            for (size_t seen = 0; end < text.size(); ++end) {
                if (!continuation(text[end]) && seen++ == n) {
                    break;
                }
            }
        }
        if (!pieces.empty() && pieces.back().style.equals(style)) {
            pieces.back().text.append(text, byte, end - byte);
        } else {
            TextStyledPiece piece;
            piece.text = text.substr(byte, end - byte);
            piece.style = style;
            pieces.push_back(std::move(piece));
        }
        byte = end;
        offset += n;
    };
    PerCharStyle none;
    none.presenceFlags = 0;
    for (const rapidjson::Value& run : runs->GetArray()) {
        if (!jsonTake(run, JsonKind::Object, "styled text \"sp\"", nullptr)) {
            continue;
        }
        const JsonMembers fields(run, "styled text run");
        double length = 0;
        if (!fields.number("l", length)) {
            continue;
        }
        const size_t requested = PropertyJson::toUint32(length);
        if (requested == 0) {
            continue;
        }
        // offset cannot exceed total, so the subtraction cannot wrap. For five code points and
        // runs of 3 and 9, the second is cut to 2, and a further run gets 0 and ends the loop.
        const size_t n = std::min(requested, total - offset);
        if (n == 0) {
            break;
        }
        PerCharStyle piece;
        piece.presenceFlags = 0;
        for (const JsonMembers::Member m : fields) {
            const std::string key = m.key();
            if (std::find(std::begin(kPieceKeys), std::end(kPieceKeys), key) != std::end(kPieceKeys)) {
                piece.readKey(key, m.value(), mapper);
            }
        }
        // The run's fields as written, those equal to the default style included: a field the run sets
        // stays its own when the default style changes.
        take(n, piece);
    }
    // Text the runs do not reach becomes a run without overrides. The test is on bytes, so text
    // that counts no code points is kept too.
    if (byte < text.size()) {
        take(total - offset, none);
    }
}

void StyledText::toJson(JsonWriter& writer, const PackageMapper& mapper)
{
    if (changed) {
        compress();
    }
    write(writer, mapper);
}

void StyledText::toJson(JsonWriter& writer, const PackageMapper& mapper) const
{
    if (changed) {
        // compress changes the runs, so a const object is compressed in a copy and stays pending
        // itself.
        StyledText copy = *this;
        copy.compress();
        copy.write(writer, mapper);
        return;
    }
    write(writer, mapper);
}

// Expects compressed runs, which both toJson overloads provide. The lengths in "sp" follow text
// order and are what cuts "c" into runs again on reading.
void StyledText::write(JsonWriter& writer, const PackageMapper& mapper) const
{
    writer.StartObject();
    writer.Key("c");
    PropertyJson::writeString(writer, plainText());
    if (defaultStyle.presenceFlags != 0) {
        writer.Key("d");
        writer.StartObject();
        defaultStyle.writeMembers(writer, true, mapper);
        writer.EndObject();
    }
    writer.Key("sp");
    writer.StartArray();
    for (const TextStyledPiece& piece : pieces) {
        writer.StartObject();
        writer.Key("l");
        writer.Uint64(codePoints(piece.text));
        piece.style.writeMembers(writer, false, mapper);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
