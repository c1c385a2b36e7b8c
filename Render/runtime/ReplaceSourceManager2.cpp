/*
 * Turns a replacement document, a JSON array, into plain records, without touching any layer or
 * source itself. parseDocument must succeed first; its root then goes to readPositionalDocument or
 * readSlotDocument, which build one record per array element through the nested read functions,
 * down to the media and text attributes. Members are visited in document order, so of two that
 * write the same field the later accepted one wins. Wherever one member decides how another is
 * understood, the loop only remembers a pointer into the document and the decision follows after
 * the loop, which makes member order irrelevant there.
 */
#include "runtime/ReplaceSourceManager2.h"

#include "core/corelog.h"
#include "properties/PropertyJson.h"
#include "template/TemplateJson.h"

#include <cstring>
#include <limits>

namespace NQVideoEngine {
namespace Core {

const char* const ReplaceSourceManager2::kVideoSequenceName = "videoSequence";
// Matched against the start of a name only, while the sequence name above must equal the whole
// name.
const char* const ReplaceSourceManager2::kCustomProviderPrefix = "customProvider_";

namespace {

using Value = rapidjson::Value;
using Member = rapidjson::Value::Member;

// Exact name comparison; a name holding a NUL byte matches nothing.
bool nameIs(const Member& member, const char* key)
{
    // The stored length counts embedded NUL bytes but strlen stops at the first, so a name of
    // "size", NUL, "x" has length 6 against 4 and fails. The length test must also come first
    // because memcmp reads that many bytes from both sides.
    const size_t length = std::strlen(key);
    return member.name.GetStringLength() == length && std::memcmp(member.name.GetString(), key, length) == 0;
}

// A double rounded to single precision, saturated at the float range.
float toFloat(double value)
{
    // Converting a double outside the float range is undefined behaviour in C++, hence the clamp
    // before the cast: 1e300 becomes about 3.4e38. A NaN fails both comparisons and passes through
    // as NaN.
    const double limit = std::numeric_limits<float>::max();
    if (value > limit) {
        return std::numeric_limits<float>::max();
    }
    if (value < -limit) {
        // The lowest float is the negated maximum; numeric_limits min() would be the smallest
        // positive normal value.
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

// On failure out keeps its value, which lets callers pass a field that already holds its default.
bool readFloat(const Value& value, float& out)
{
    double number = 0;
    if (!PropertyJson::readNumber(value, number)) {
        return false;
    }
    out = toFloat(number);
    return true;
}

// Sets flag when a member was read.
void mark(bool read, bool& flag)
{
    // The flag is only ever raised. If a member appears twice and the second has the wrong type,
    // the value and the flag from the first both stand.
    flag = flag || read;
}

// A number truncated to a 32-bit integer, saturated.
bool readTruncated(const Value& value, int32_t& out)
{
    double number = 0;
    if (!PropertyJson::readNumber(value, number)) {
        return false;
    }
    out = PropertyJson::toInt32(number);
    return true;
}

// Strict: the numbers 0 and 1 and the string "true" are not booleans here and leave out as it was.
bool readBool(const Value& value, bool& out)
{
    if (!value.IsBool()) {
        return false;
    }
    out = value.IsTrue();
    return true;
}

// A size read from a document: a number in minimum..kMaxReplaceSize, truncated. Anything else outside that range
// is refused with a message; a value that is not a number is ignored silently like any wrong-typed member.
bool readSize(const Value& value, int32_t minimum, const char* key, int32_t& out)
{
    double number = 0;
    if (!PropertyJson::readNumber(value, number)) {
        return false;
    }
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too. The test runs before truncation: with a minimum of 1, 0.5 is refused and 1.9 is
    // accepted as 1.
    if (!(number >= minimum && number <= ReplaceSourceManager2::kMaxReplaceSize)) {
        JXLogWarn("Replacement %s %g refused: allowed %d to %d", key, number, minimum,
            ReplaceSourceManager2::kMaxReplaceSize);
        return false;
    }
    out = PropertyJson::toInt32(number);
    return true;
}

// "position" / "position_ali": the elements present of the first two, all numbers, over out.
bool readPosition(const Value& value, Vec2T<float>& out)
{
    if (!value.IsArray() || value.Empty()) {
        return false;
    }
    const rapidjson::SizeType count = value.Size() < 2 ? value.Size() : 2;
    // Works on a copy so that a bad element leaves out whole. With out at (10, 20), [120] gives
    // (120, 20), while [5, "a"] changes nothing.
    float xy[2] = {out.x, out.y};
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!readFloat(value[i], xy[i])) {
            return false;
        }
    }
    out.set(xy[0], xy[1]);
    return true;
}

// Custom-size members of positional and precise entries; false for other names.
bool readCustomSizeMember(const Member& member, ReplaceSourceManager2::CustomSize& size)
{
    // A known name gives true even when its value is refused; the result tells only whether the
    // name belongs to the custom size. The minimum of 1 for both sides rules out an empty custom
    // size, whereas the "size" attribute may hold 0.
    if (nameIs(member, "use_custom_size")) {
        readBool(member.value, size.use);
    } else if (nameIs(member, "custom_width")) {
        mark(readSize(member.value, 1, "custom_width", size.width), size.hasWidth);
    } else if (nameIs(member, "custom_height")) {
        mark(readSize(member.value, 1, "custom_height", size.height), size.hasHeight);
    } else {
        return false;
    }
    return true;
}

// Expects an object, since GetObject requires one; PositionalEntry::read keeps the pointer to
// "metaData" only when it is an object.
void readSequence(const Value& metaData, VideoSequenceData& data)
{
    for (const auto& member : metaData.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "width") || nameIs(member, "height")) {
            int32_t size = 0;
            // Stricter than the other sizes: IsInt rejects a value written as 640.0, silently. A
            // negative integer gets as far as readSize and is refused there with a warning.
            if (value.IsInt() && readSize(value, 0, nameIs(member, "width") ? "width" : "height", size)) {
                (nameIs(member, "width") ? data.width : data.height) = size;
            }
        } else if (nameIs(member, "rotate")) {
            readTruncated(value, data.rotation);
        } else if (nameIs(member, "fps")) {
            PropertyJson::readNumber(value, data.fps);
        } else if (nameIs(member, "videos") && value.IsArray()) {
            // A repeated "videos" array replaces the earlier list instead of adding to it.
            // Elements that are not objects are dropped, so an item's index can be lower than its
            // position in the JSON; an object without a path still makes an item.
            data.items.clear();
            for (const Value& video : value.GetArray()) {
                if (!video.IsObject()) {
                    continue;
                }
                VideoSequenceData::VideoData item;
                for (const auto& field : video.GetObject()) {
                    if (nameIs(field, "path")) {
                        TemplateJson::readString(field.value, item.path);
                    } else if (nameIs(field, "startTime")) {
                        PropertyJson::readNumber(field.value, item.startTime);
                    } else if (nameIs(field, "duration")) {
                        PropertyJson::readNumber(field.value, item.duration);
                    }
                }
                data.items.push_back(item);
            }
        }
    }
}

} // namespace

ReplaceSourceManager2::MediaAttr::MediaAttr(const rapidjson::Value& attr)
{
    read(attr);
}

void ReplaceSourceManager2::MediaAttr::read(const rapidjson::Value& attr)
{
    // GetObject may only be called on an object, so this check has to precede the loop.
    if (!attr.IsObject()) {
        return;
    }
    for (const auto& member : attr.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "position") || nameIs(member, "position_ali")) {
            mark(readPosition(value, position), hasPosition);
        } else if (nameIs(member, "size")) {
            if (!value.IsArray() || value.Empty()) {
                continue;
            }
            // Starts from the current size, so a one-element array such as [300] changes the width
            // alone and still sets hasSize. The loop stops at the first refused element, and then
            // neither side is stored.
            int32_t wh[2] = {size.x, size.y};
            bool ok = true;
            for (rapidjson::SizeType i = 0; ok && i < value.Size() && i < 2; ++i) {
                ok = readSize(value[i], 0, "size", wh[i]);
            }
            if (ok) {
                size.set(wh[0], wh[1]);
                hasSize = true;
            }
        } else if (nameIs(member, "adapt_type")) {
            int32_t type = 0;
            if (TemplateJson::readInt(value, type)) {
                // The fill type is missing from this list because it is also the fallback: 1
                // becomes fill, and so does an unknown number such as 7. Only a value that readInt
                // refuses leaves the type as it was.
                const bool known = type == MediaAdaptTypeNone || type == MediaAdaptTypeFit
                    || type == MediaAdaptTypeStretch || type == MediaAdaptTypeTransform;
                adaptType = known ? static_cast<MediaAdaptType>(type) : MediaAdaptTypeFill;
            }
        } else if (nameIs(member, "enable")) {
            mark(readBool(value, enable), hasEnable);
        } else if (nameIs(member, "transform")) {
            double numbers[6];
            // All or nothing: exactly six elements, all read as numbers, or the current matrix
            // stays. Going through a local array prevents a half-written transform.
            if (value.IsArray() && value.Size() == 6 && PropertyJson::readNumbers(value, 6, numbers)) {
                for (size_t i = 0; i < 6; ++i) {
                    transform[i] = toFloat(numbers[i]);
                }
            }
        } else if (nameIs(member, "loop")) {
            TemplateJson::readInt(value, assetInfo.loop);
        } else if (nameIs(member, "volume")) {
            readFloat(value, assetInfo.volume);
        } else if (nameIs(member, "clip_start") || nameIs(member, "clip_end") || nameIs(member, "offset")) {
            float seconds = 0;
            if (readFloat(value, seconds)) {
                // The three times share one path. They are stored as double but were rounded to
                // single precision first, so 0.1 ends up as roughly 0.1000000015.
                double& field = nameIs(member, "clip_start") ? assetInfo.clipStart
                    : nameIs(member, "clip_end")             ? assetInfo.clipEnd
                                                             : assetInfo.startOffset;
                field = seconds;
            }
        } else if (nameIs(member, "matting")) {
            readBool(value, assetInfo.matting);
        }
    }
}

ReplaceSourceManager2::TextAttr::TextAttr(const rapidjson::Value& attr)
{
    read(attr);
}

void ReplaceSourceManager2::TextAttr::read(const rapidjson::Value& attr)
{
    if (!attr.IsObject()) {
        return;
    }
    for (const auto& member : attr.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "text")) {
            mark(TemplateJson::readString(value, text), hasText);
        } else if (nameIs(member, "enable")) {
            mark(readBool(value, enable), hasEnable);
        } else if (nameIs(member, "adapt")) {
            mark(readBool(value, adapt), hasAdapt);
        } else if (nameIs(member, "truncate")) {
            mark(readBool(value, truncate), hasTruncate);
        } else if (nameIs(member, "fill") || nameIs(member, "stroke")) {
            // No flag is kept for colours: hasFillColor and hasStrokeColor judge by the
            // components, which start at -1.
            std::string colour;
            if (TemplateJson::readString(value, colour)) {
                (nameIs(member, "fill") ? fillColor : strokeColor) = ColorF(colour);
            }
        } else if (nameIs(member, "stroke_width")) {
            mark(readFloat(value, strokeWidth), hasStrokeWidth);
        } else if (nameIs(member, "size")) {
            // There is no flag here either. A size of 0 is accepted and stored, but hasFontSize
            // then reports none, so 0 can cancel a size read earlier.
            readSize(value, 0, "font size", fontSize);
        } else if (nameIs(member, "stroke_over_fill")) {
            mark(readBool(value, strokeOverFill), hasStrokeOverFill);
        } else if (nameIs(member, "font_family")) {
            TemplateJson::readString(value, fontFamily);
        } else if (nameIs(member, "font_file")) {
            TemplateJson::readString(value, fontFile);
        } else if (nameIs(member, "position") || nameIs(member, "position_ali")) {
            mark(readPosition(value, position), hasPosition);
        } else if (nameIs(member, "line_h_s")) {
            if (value.IsBool()) {
                lineHeightScale = 1.2f;
                hasLineHeightScale = true;
            }
        } else if (nameIs(member, "line_h")) {
            mark(readFloat(value, lineHeight), hasLineHeight);
        } else if (nameIs(member, "line_h_r")) {
            // Writes the same field as "line_h_s" above, so whichever of the two comes later in
            // the document decides the scale.
            mark(readFloat(value, lineHeightScale), hasLineHeightScale);
        }
    }
}

ReplaceSourceManager2::MediaNameKind ReplaceSourceManager2::mediaNameKind(const std::string& name, bool sequenceAllowed)
{
    if (sequenceAllowed && name == kVideoSequenceName) {
        return MediaNameVideoSequence;
    }
    // A name shorter than the prefix compares unequal, so no length check is needed. The bare
    // prefix with nothing after it counts as a custom provider.
    if (name.compare(0, std::strlen(kCustomProviderPrefix), kCustomProviderPrefix) == 0) {
        return MediaNameCustomProvider;
    }
    return MediaNameFile;
}

bool ReplaceSourceManager2::PreciseEntry::read(const rapidjson::Value& entry, PreciseEntry& out)
{
    if (!entry.IsObject()) {
        return false;
    }
    // Filled apart from out, which is assigned only at the end, so a refused entry leaves the
    // caller's record untouched.
    PreciseEntry record;
    bool hasType = false;
    // "attr" may come before "type", and the type decides whether it holds media or text
    // attributes, so it is read after the loop. The pointer refers into the document and does not
    // outlive this call.
    const Value* attr = nullptr;
    for (const auto& member : entry.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "type")) {
            mark(TemplateJson::readInt(value, record.type), hasType);
        } else if (nameIs(member, "d_key")) {
            TemplateJson::readString(value, record.dKey);
        } else if (nameIs(member, "key_mode")) {
            TemplateJson::readInt(value, record.keyMode);
        } else if (nameIs(member, "file")) {
            TemplateJson::readString(value, record.file);
        } else if (nameIs(member, "attr")) {
            if (value.IsObject()) {
                attr = &value;
            }
        } else {
            readCustomSizeMember(member, record.customSize);
        }
    }
    // hasType separates a missing type from a given one. Other values are refused here, so the
    // branch below can treat everything except 1 as text.
    if (!hasType || record.type < 1 || record.type > 3) {
        return false;
    }
    if (attr) {
        record.hasAttr = true;
        if (record.type == 1) {
            record.mediaAttr.read(*attr);
        } else {
            record.textAttr.read(*attr);
        }
    }
    out = std::move(record);
    return true;
}

ReplaceSourceManager2::PositionalEntry ReplaceSourceManager2::PositionalEntry::read(const rapidjson::Value& entry)
{
    PositionalEntry record;
    if (!entry.IsObject()) {
        return record;
    }
    const Value* attr = nullptr;
    const Value* powerText = nullptr;
    const Value* metaData = nullptr;
    const Value* replaces = nullptr;
    for (const auto& member : entry.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "type")) {
            TemplateJson::readInt(value, record.type);
        } else if (nameIs(member, "main_file")) {
            TemplateJson::readString(value, record.mainFile);
        } else if (nameIs(member, "power_text")) {
            // A value that is not an object keeps the pointer found before, so it cannot undo an
            // earlier valid duplicate.
            powerText = value.IsObject() ? &value : powerText;
        } else if (nameIs(member, "attr")) {
            attr = value.IsObject() ? &value : attr;
        } else if (nameIs(member, "volume")) {
            readFloat(value, record.volume);
        } else if (nameIs(member, "loop")) {
            TemplateJson::readInt(value, record.loop);
        } else if (nameIs(member, "metaData")) {
            metaData = value.IsObject() ? &value : metaData;
        } else if (nameIs(member, "url")) {
            TemplateJson::readString(value, record.url);
        } else if (nameIs(member, "replaces")) {
            replaces = value.IsArray() ? &value : replaces;
        } else {
            readCustomSizeMember(member, record.customSize);
        }
    }

    record.mainFileKind = mediaNameKind(record.mainFile, true);
    // Type 2 with "main_file" set to "a.png" becomes kind 1, a media replacement; without a file
    // it stays 2. The original type is kept in the record.
    record.kind = (record.type == 2 && !record.mainFile.empty()) ? 1 : record.type;
    if (powerText) {
        // "power_text" overrides both the type and the file, and its object takes the place of
        // "attr", whose members are then not read at all.
        record.kind = 3;
        attr = powerText;
    }
    record.hasAttr = attr != nullptr;
    if (record.kind == 1) {
        // The entry's own values go in first so that "attr" can override them: "volume" 0.5 with
        // an attribute volume of 0.2 leaves 0.2 in mediaAttr, while record.volume stays 0.5.
        record.mediaAttr.assetInfo.volume = record.volume;
        record.mediaAttr.assetInfo.loop = record.loop;
        if (attr) {
            record.mediaAttr.read(*attr);
        }
    } else if ((record.kind == 2 || record.kind == 3) && attr) {
        record.textAttr.read(*attr);
    }
    if (record.mainFileKind == MediaNameVideoSequence && metaData) {
        readSequence(*metaData, record.sequence);
    }
    if (replaces) {
        record.hasReplaces = true;
        for (const Value& element : replaces->GetArray()) {
            PreciseEntry precise;
            // Refused elements are left out, so an index in this list need not match the position
            // in the JSON. That is harmless for precise entries, which are found by key, unlike
            // the slots below.
            if (PreciseEntry::read(element, precise)) {
                record.replaces.push_back(std::move(precise));
            }
        }
    }
    return record;
}

ReplaceSourceManager2::SlotEntry ReplaceSourceManager2::SlotEntry::read(const rapidjson::Value& slot)
{
    SlotEntry record;
    if (!slot.IsObject()) {
        return record;
    }
    const Value* attr = nullptr;
    std::string text;
    bool hasText = false;
    for (const auto& member : slot.GetObject()) {
        const Value& value = member.value;
        if (nameIs(member, "file")) {
            TemplateJson::readString(value, record.file);
        } else if (nameIs(member, "type")) {
            TemplateJson::readInt(value, record.type);
        } else if (nameIs(member, "attr")) {
            attr = value.IsObject() ? &value : attr;
        } else if (nameIs(member, "text")) {
            mark(TemplateJson::readString(value, text), hasText);
        } else if (nameIs(member, "d_key_prefix")) {
            TemplateJson::readString(value, record.keyPrefix);
        } else if (nameIs(member, "d_key")) {
            TemplateJson::readString(value, record.dKey);
        }
    }
    // Only kind changes for a type 2 with a file. The attributes below are chosen by type, so such
    // a slot has its "attr" read into textAttr and its mediaAttr keeps the defaults.
    record.kind = (record.type == 2 && !record.file.empty()) ? 1 : record.type;
    if (record.type == 1 && attr) {
        record.mediaAttr.read(*attr);
    } else if (record.type == 2 || record.type == 3) {
        if (attr) {
            record.textAttr.read(*attr);
        }
        // The slot's own "text" is a fallback, used only when "attr" supplied none. It is decided
        // after the loop, so the order of the two members does not matter.
        if (!record.textAttr.hasText && hasText) {
            record.textAttr.text = text;
            record.textAttr.hasText = true;
        }
    }
    return record;
}

ReplaceSourceManager2::SlotDocumentEntry ReplaceSourceManager2::SlotDocumentEntry::read(const rapidjson::Value& entry)
{
    SlotDocumentEntry record;
    if (!entry.IsObject()) {
        return record;
    }
    const Value* replaces = nullptr;
    for (const auto& member : entry.GetObject()) {
        if (nameIs(member, "main_file")) {
            TemplateJson::readString(member.value, record.mainFile);
        } else if (nameIs(member, "replaces")) {
            replaces = member.value.IsArray() ? &member.value : replaces;
        }
    }
    if (replaces) {
        record.slotEntries.reserve(replaces->Size());
        for (const Value& slot : replaces->GetArray()) {
            // Every element adds a record, even one that is not an object, because the position is
            // the slot index. In [5, {...}] the second element must stay slot 1; the first becomes
            // a default record of kind 0.
            record.slotEntries.push_back(SlotEntry::read(slot));
        }
    }
    return record;
}

bool ReplaceSourceManager2::parseDocument(const std::string& json, rapidjson::Document& document)
{
    // The root is inspected only after a successful parse, so an array root is guaranteed whenever
    // this returns true.
    return TemplateJson::parseExact(document, json, true) && document.IsArray();
}

std::vector<ReplaceSourceManager2::PositionalEntry> ReplaceSourceManager2::readPositionalDocument(
    const rapidjson::Value& root)
{
    std::vector<PositionalEntry> entries;
    if (!root.IsArray()) {
        return entries;
    }
    entries.reserve(root.Size());
    for (const Value& entry : root.GetArray()) {
        // Nothing is skipped, because entry i belongs to the i-th replaceable asset. An element
        // that is not an object holds its place as a default record: kind 1 with an empty
        // mainFile.
        entries.push_back(PositionalEntry::read(entry));
    }
    return entries;
}

std::vector<ReplaceSourceManager2::SlotDocumentEntry> ReplaceSourceManager2::readSlotDocument(
    const rapidjson::Value& root)
{
    std::vector<SlotDocumentEntry> entries;
    if (!root.IsArray()) {
        return entries;
    }
    entries.reserve(root.Size());
    for (const Value& entry : root.GetArray()) {
        // An element that is not an object also gives a record here, with an empty mainFile and no
        // slots, so it does not count as a segment entry.
        entries.push_back(SlotDocumentEntry::read(entry));
    }
    return entries;
}

} // namespace Core
} // namespace NQVideoEngine
