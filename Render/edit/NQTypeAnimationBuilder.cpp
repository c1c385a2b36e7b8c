/*
 * Turns timed subtitle text and a set of named attributes into an animated text composition for a
 * smart track. loadFromJson() takes the subtitles from the document's items or from an SRT file,
 * makes a new inner builder from them and then lays the attributes over its options.
 * applyAttribute() is where a named value becomes an option, so the attributes and the options
 * have to be kept in step. build() and clear() work on the composition behind the track's source
 * and leave it alone while there is none.
 */
#include "edit/NQTypeAnimationBuilder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/ColorT.h"
#include "core/FileManager.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQSmartTrackImpl.h"
#include "edit/RozuZuruviBuilder.h"
#include "edit/RozuZuruviOptions.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using NQVideoEngine::Core::JsonKind;
using NQVideoEngine::Core::JsonMembers;
using NQVideoEngine::Core::jsonTake;
using NQVideoEngine::Tindra::RozuZuruviBuilder;
using NQVideoEngine::Tindra::RozuZuruviOptions;
using NQVideoEngine::Tindra::SRTParser;
using NQVideoEngine::Tindra::TypeAnimationManager;

namespace {

// Drops the fraction toward zero, so 1500.9 gives 1500 and -1.5 gives -1. NaN and the infinities
// give 0, because converting them to an integer is undefined.
int64_t truncated(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    const double limit = static_cast<double>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(std::max(-limit, std::min(limit, v)));
}

// Goes through the 64-bit value so that the range check is done on integers: 3000000000.0 ends as
// 2147483647 instead of overflowing the int.
int truncatedInt(double v)
{
    const int64_t t = truncated(v);
    return static_cast<int>(
        std::max<int64_t>(std::numeric_limits<int>::min(), std::min<int64_t>(std::numeric_limits<int>::max(), t)));
}

// A size out of range is logged and then clamped, not refused: 0 becomes 1, and anything above
// kMaxFontSize becomes kMaxFontSize.
unsigned fontSize(const char* name, int value)
{
    if (value < 1 || value > NQRozuZuruviBuilder::kMaxFontSize) {
        JXLogError("smart track: %s %d is outside 1 to %d", name, value, NQRozuZuruviBuilder::kMaxFontSize);
    }
    return static_cast<unsigned>(std::max(1, std::min(value, NQRozuZuruviBuilder::kMaxFontSize)));
}

// Empty pieces are dropped, so "#FF0000;;#00FF00;" gives two. After a trailing separator start
// equals the text's size, which both find and substr accept, and the loop ends there.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace

// Starts from options without subtitles, so mBuilder is never null and isValid() stays false until
// a document supplies some. The attributes must be filled before applyDefaults(), which walks
// them, and the document comes last so that its values win.
NQRozuZuruviBuilder::NQRozuZuruviBuilder(NQSmartTrackImpl* track, const rapidjson::Value& value)
    : NQBaseBuilder(track, NQJXSmartTrackTypeTypeAnimation)
    , mBuilder(std::make_shared<RozuZuruviBuilder>(RozuZuruviOptions(std::vector<SRTParser::SubtitleItem>())))
{
    initAttributeData();
    applyDefaults();
    loadFromJson(value);
}

NQRozuZuruviBuilder::NQRozuZuruviBuilder(NQSmartTrackImpl* track, const NQRozuZuruviBuilder& source)
    : NQBaseBuilder(track, source)
    , mBuilder(std::make_shared<RozuZuruviBuilder>(source.mBuilder->options))
{
    // The default attributes are laid down first and then overwritten by the source's, so a name
    // the source lacks still has a value.
    initAttributeData();
    for (const auto& entry : source.getAttributes()) {
        setAttribute(entry.first, entry.second);
    }
}

NQRozuZuruviBuilder::~NQRozuZuruviBuilder() = default;

const RozuZuruviOptions& NQRozuZuruviBuilder::options() const
{
    return mBuilder->options;
}

void NQRozuZuruviBuilder::initAttributeData()
{
    mAttributes.clear();
    mAttributes["anim"] = NQJXVariant(true);
    mAttributes["anim_speed"] = NQJXVariant(0);
    mAttributes["colors"] = NQJXVariant(std::string("#FFFFFF"));
    mAttributes["edge_type"] = NQJXVariant(1);
    mAttributes["family"] = NQJXVariant(std::string());
    mAttributes["font"] = NQJXVariant(std::string());
    mAttributes["max_f"] = NQJXVariant(220);
    mAttributes["min_f"] = NQJXVariant(32);
    mAttributes["rotate_prob"] = NQJXVariant(0.25);
    mAttributes["space"] = NQJXVariant(10);
}

void NQRozuZuruviBuilder::applyDefaults()
{
    for (const auto& entry : mAttributes) {
        applyAttribute(entry.first, entry.second);
    }
}

// Carries one named value over to the options of the current inner builder; a name not listed here
// changes nothing. Values of an unsuitable type are skipped for the colours and the font names,
// which keep what they had.
void NQRozuZuruviBuilder::applyAttribute(const std::string& name, NQJXVariant value)
{
    RozuZuruviOptions& o = mBuilder->options;
    if (name == "anim") {
        o.setAnimationStyle(value.getBool() ? TypeAnimationManager::Randomize : TypeAnimationManager::None);
    } else if (name == "anim_speed") {
        o.setAnimationSpeed(static_cast<TypeAnimationManager::AnimationSpeed>(value.getInt()));
    } else if (name == "colors") {
        // A colour value replaces the whole list with that one colour, while a string may hold
        // several, as in "#FF0000;#00FF00". The list is cleared only once there is something to
        // put in it, so "" or ";" keeps the earlier colours.
        if (value.isColor()) {
            const NQJXColor c = value.getColor();
            o.clearColor();
            o.colors.push_back(NQVideoEngine::Core::ColorT<float>(c.r, c.g, c.b, c.a));
            return;
        }
        if (!value.isString()) {
            return;
        }
        const std::vector<std::string> pieces = split(value.getString(), ';');
        if (!pieces.empty()) {
            o.clearColor();
            for (const std::string& piece : pieces) {
                o.addFontColor(piece);
            }
        }
    } else if (name == "edge_type") {
        o.setEdgeType(static_cast<RozuZuruviOptions::EdgeType>(value.getInt()));
    } else if (name == "family") {
        if (value.isString()) {
            o.setFontFamily(value.getString());
        }
    } else if (name == "font") {
        if (value.isString()) {
            o.setFontFile(value.getString());
        }
    } else if (name == "max_f") {
        // The two limits are set by one call, so each attribute passes the other limit back as it
        // currently stands.
        o.setFontSize(o.minFontSize, fontSize("max_f", value.getInt()));
    } else if (name == "min_f") {
        o.setFontSize(fontSize("min_f", value.getInt()), o.maxFontSize);
    } else if (name == "rotate_prob") {
        const float p = value.getFloat();
        // A probability that is NaN or infinite counts as 0, which means no rotation.
        o.setRotateProbability(std::isfinite(p) ? p : 0.0f);
    } else if (name == "space") {
        // Negative spacing is raised to 0 first; cast directly, -1 would become the largest
        // unsigned value.
        o.setLineSpace(static_cast<unsigned>(std::max(0, value.getInt())));
    }
}

bool NQRozuZuruviBuilder::isValid()
{
    return !mBuilder->options.subtitles.empty();
}

double NQRozuZuruviBuilder::suggestDuration()
{
    // The options count in milliseconds and the caller gets seconds: 2500 gives 2.5.
    return static_cast<double>(mBuilder->options.duration) / 1000.0;
}

// Returns the path to read, or an empty string when the file must not be used. The session's
// resource policy decides first, and the later checks look at the path it returned, not at the one
// in the document.
std::string NQRozuZuruviBuilder::readSrtPath(const std::string& path)
{
    NQEditManagerInternal* session = mTrack != nullptr ? mTrack->editManager() : nullptr;
    if (session == nullptr) {
        JXLogError("smart track: no edit to read the subtitle file from");
        return std::string();
    }
    const std::string confined = session->resourcePolicy().confine(path);
    if (confined.empty()) {
        return std::string();
    }
    struct stat info { };
    // stat() follows the path without opening it, so a directory, pipe or device is turned away
    // before the parser could block or fail on it.
    if (stat(confined.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        JXLogError("smart track: the subtitle file is not a regular file");
        return std::string();
    }
    // The size is checked before the parser gets the file; one of exactly kMaxSrtBytes still
    // passes.
    if (static_cast<long long>(info.st_size) > kMaxSrtBytes) {
        JXLogError("smart track: the subtitle file is larger than %lld bytes", kMaxSrtBytes);
        return std::string();
    }
    return confined;
}

// An empty result stands for an empty path, a track without a session and a path the policy
// refused alike. confineDocumentFont() stores that empty value, while the member loop in
// loadFromJson() keeps the earlier font instead.
std::string NQRozuZuruviBuilder::confinedFont(const std::string& path)
{
    NQEditManagerInternal* session = mTrack != nullptr ? mTrack->editManager() : nullptr;
    if (path.empty() || session == nullptr) {
        return std::string();
    }
    return session->resourcePolicy().confine(path);
}

// Replaces the "font" attribute by its confined form, and by an empty string when it is refused.
// It has to run after the base has read the document, as the value may come from there.
void NQRozuZuruviBuilder::confineDocumentFont()
{
    auto it = mAttributes.find("font");
    if (it == mAttributes.end() || !it->second.isString() || it->second.getString().empty()) {
        return;
    }
    const std::string path = confinedFont(it->second.getString());
    if (path != it->second.getString()) {
        setAttributeString("font", path);
    }
}

void NQRozuZuruviBuilder::loadFromJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return;
    }
    const JsonMembers members(value, "type animation builder");
    std::vector<SRTParser::SubtitleItem> items;
    if (const rapidjson::Value* list = members.array("items")) {
        for (const auto& element : list->GetArray()) {
            if (!jsonTake(element, JsonKind::Object, "type animation builder \"items\"", nullptr)) {
                continue;
            }
            const JsonMembers fields(element, "type animation item");
            double start = 0.0;
            double end = 0.0;
            SRTParser::SubtitleItem item;
            const bool hasStart = fields.number("start", start);
            const bool hasEnd = fields.number("end", end);
            // An item needs its text and both times; one that lacks any of them is left out and
            // the rest are still read.
            if (!fields.text("content", item.text) || !hasStart || !hasEnd) {
                continue;
            }
            item.start = truncated(start);
            item.end = truncated(end);
            items.push_back(item);
        }
    }
    std::unique_ptr<RozuZuruviOptions> made;
    std::string srt;
    if (!items.empty()) {
        made.reset(new RozuZuruviOptions(items));
    } else if (members.text("srt", srt)) {
        const std::string path = readSrtPath(srt);
        if (!path.empty() && NQVideoEngine::Core::FileManager::exist(path)) {
            made.reset(new RozuZuruviOptions(path));
        }
    }
    // Without subtitles from either place nothing more is read: the previous builder and its
    // attributes stay as they were.
    if (!made) {
        return;
    }
    mBuilder = std::make_shared<RozuZuruviBuilder>(*made);
    // The new options have not seen the attributes held so far, so these are applied again before
    // the document's own values go on top.
    applyDefaults();
    NQBaseBuilder::loadFromJson(value);
    // The kind belongs to this class: another "type" would make a document that cannot be read back.
    if (mKind != NQJXSmartTrackTypeTypeAnimation) {
        JXLogError("smart track: builder type %d read as a type-animation builder", static_cast<int>(mKind));
        mKind = NQJXSmartTrackTypeTypeAnimation;
    }

    confineDocumentFont();

    // A font found through the pack's id replaces the one from the attributes, and a "font" member
    // read in the loop below replaces both. An id the session does not know leaves the font
    // unchanged.
    if (const rapidjson::Value* pack = members.child("pack")) {
        std::string fontId;
        NQEditManagerInternal* session = mTrack != nullptr ? mTrack->editManager() : nullptr;
        if (JsonMembers(*pack, "type animation builder \"pack\"").text("font_id", fontId) && session != nullptr) {
            if (NQJXResource* resource = session->getResource(fontId)) {
                setAttributeString("font", resource->resourcePath());
            }
        }
    }

    // Members at the top level of the object are applied last and so override the same names read
    // before. One of the wrong kind matches no branch and is passed over, and numbers for
    // whole-number attributes lose their fraction: 31.9 is read as 31.
    for (const JsonMembers::Member member : members) {
        const std::string name = member.key();
        if (member.is("min_f", JsonKind::Number) || member.is("max_f", JsonKind::Number)
            || member.is("edge_type", JsonKind::Number) || member.is("anim_speed", JsonKind::Number)) {
            setAttribute(name, NQJXVariant(truncatedInt(member.number())));
        } else if (member.is("font", JsonKind::String)) {
            const std::string path = confinedFont(member.text());
            if (!path.empty()) {
                setAttributeString(name, path);
            }
        } else if (member.is("family", JsonKind::String) || member.is("colors", JsonKind::String)) {
            setAttributeString(name, member.text());
        } else if (member.is("rotate_prob", JsonKind::Number)) {
            setAttributeFloat(name, static_cast<float>(member.number()));
        } else if (member.is("anim", JsonKind::Bool)) {
            setAttribute(name, NQJXVariant(member.boolean()));
        }
    }
}

// Subtitles that came from an SRT file are written out as items too, so reading the result back
// does not depend on that file.
void NQRozuZuruviBuilder::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseBuilder::toJson(writer);
    writer.Key("items");
    writer.StartArray();
    for (const SRTParser::SubtitleItem& item : mBuilder->options.subtitles) {
        writer.StartObject();
        writer.Key("start");
        writer.Int64(item.start);
        writer.Key("end");
        writer.Int64(item.end);
        writer.Key("content");
        writer.String(item.text.c_str(), static_cast<rapidjson::SizeType>(item.text.size()));
        writer.EndObject();
    }
    writer.EndArray();
    const std::string& fontFile = mBuilder->options.fontFile;
    NQEditManagerInternal* session = mTrack != nullptr ? mTrack->editManager() : nullptr;
    if (!fontFile.empty() && session != nullptr) {
        // Writing has a side effect: the font file is added to the session's resources, and the
        // link returned is what loadFromJson() later looks up as "font_id".
        const std::string link = session->addResource(NQJXResource(NQJXResourceTypeFont, fontFile));
        writer.Key("pack");
        writer.StartObject();
        writer.Key("font_id");
        writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
        writer.EndObject();
    }
    writer.EndObject();
}

void NQRozuZuruviBuilder::build()
{
    NQVideoEngine::Core::AVSource* source = mTrack != nullptr ? mTrack->layerOriginSource() : nullptr;
    NQVideoEngine::Core::RenderComp* comp = source != nullptr ? source->sourceComp() : nullptr;
    if (comp != nullptr) {
        mBuilder->build(comp);
        // Counts only builds that reached a composition; a call without one leaves the number as
        // it was.
        ++mBuildCount;
    }
    // The qualified call matters: this class's own updateWithAttributes() calls build(), so an
    // unqualified one would recurse without end.
    NQBaseBuilder::updateWithAttributes();
}

void NQRozuZuruviBuilder::clear()
{
    NQVideoEngine::Core::AVSource* source = mTrack != nullptr ? mTrack->layerOriginSource() : nullptr;
    NQVideoEngine::Core::RenderComp* comp = source != nullptr ? source->sourceComp() : nullptr;
    if (comp != nullptr) {
        mBuilder->clear(comp);
    }
}

void NQRozuZuruviBuilder::updateWithAttributes()
{
    // The composition is cleared first, so that the text of the previous build does not remain
    // beside the new one.
    clear();
    build();
}

} // namespace NQEdit
