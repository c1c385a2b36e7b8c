// The JSON form of a text track ("text_o" with the text record "t_attr"), the replace object, and the text
// kind's entry in the track factory.
#include <cmath>
#include <limits>
#include <string>

#include "core/ColorT.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQTextStylePackage.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTextTrackStyles.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "properties/JsonMembers.h"
#include "runtime/FontRegistry.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

// The length goes along with the pointer, so a zero byte inside the text does not cut the string
// short.
void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Converts without the undefined result that a plain cast gives for values an int cannot hold.
// 12.9 becomes 12, -3.7 becomes -3 and 1e12 becomes the largest int. NaN and both infinities give
// 0, so an infinite value is not clamped to a limit the way a merely huge one is.
int truncToInt(double value)
{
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

// Ties the text kind to two callbacks, one that builds a track from its JSON object and one that
// writes a track back. Being a namespace constant, it is set up by static initialisation and
// nothing has to call it.
const NQTrackJsonRegistration kTextKind(
    NQJXTrackTypeText,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        // The track is handed back as a raw pointer and nothing here keeps it, so the caller takes
        // it over.
        return new NQTextTrackImpl(composite, object);
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
        // The cast gives null for a track of another kind and for a null track. In both cases
        // false is returned before anything reaches the writer, so the output is not left half
        // written.
        auto* text = dynamic_cast<NQTextTrackImpl*>(track);
        if (text == nullptr) {
            return false;
        }
        text->toJson(writer);
        return true;
    });

} // namespace

// ---- text record ----

void NQTextDataPriv::toJson(JsonWriter& writer, const NQTextPathMapper& mapper)
{
    // The keys below are the ones loadFromJson looks for, so a key renamed here has to be renamed
    // there as well. Fields of the whole record come from its own members, while font, colour and
    // stroke come from the default style.
    const PerCharStyle& s = style();
    writer.StartObject();
    writer.Key("type");
    writer.Int(textType);
    writer.Key("b_w");
    writer.Int(boxSize.x);
    writer.Key("b_h");
    writer.Int(boxSize.y);
    writer.Key("cont");
    writeString(writer, content);
    writer.Key("adapt_up");
    writer.Bool(adaptUpToMaxSize);
    writer.Key("f_color");
    writer.Uint(effectiveFill());
    writer.Key("s_color");
    writer.Uint(effectiveStroke());
    writer.Key("s_width");
    NQUtilTools::writeNumber(writer, effectiveStrokeWidth());
    writer.Key("f_size");
    // A size that is not marked present is written as 0, whatever fontSize holds. The three font
    // names that follow use the same test and fall back to an empty string.
    NQUtilTools::writeNumber(writer, s.has(PerCharStyle::kSize) ? s.fontSize : 0.0f);
    writer.Key("f_file");
    writeString(writer, s.has(PerCharStyle::kFontFile) ? s.fontFile : std::string());
    writer.Key("f_family");
    writeString(writer, s.has(PerCharStyle::kFontFamily) ? s.fontFamily : std::string());
    writer.Key("f_style");
    writeString(writer, s.has(PerCharStyle::kFontStyle) ? s.fontStyle : std::string());
    writer.Key("char_space");
    // Spacing is stored in pixels, although the style holds it as tracking relative to the font
    // size. loadFromJson turns it back with trackingOfSpace.
    writer.Int(characterSpacePixels());
    writer.Key("line_height_scale");
    NQUtilTools::writeNumber(writer, lineHeightScale);
    writer.Key("s_style");
    writer.Int(effectiveStrokeStyle());
    writer.Key("direct_t");
    writer.Int(direction);
    writer.Key("align_t");
    writer.Int(alignment);
    writer.Key("bold");
    writer.Bool(effectiveFauxBold());
    writer.Key("italic");
    writer.Bool(effectiveFauxItalic());
    writer.Key("adapt");
    writer.Bool(adaptive);
    writer.Key("styled");
    // The runs carry their own styles, and the mapper replaces the paths in them with the form the
    // document should hold. On reading, these runs take precedence over the text in "cont".
    styledText.toJson(writer, mapper);
    writer.EndObject();
}

// Reads the record in two stages: the loop collects default style attributes in a local copy and
// sets the other fields directly, then the text and the default style are settled once every
// member has been seen. A value that is not an object leaves the record untouched.
void NQTextDataPriv::loadFromJson(const rapidjson::Value& value, const NQTextPathMapper& mapper)
{
    if (!value.IsObject()) {
        return;
    }
    // Absent keys keep the defaults of a new record, so that the record writes back as it was read.
    PerCharStyle s = freshStyle();
    // Remembers whether runs were given, because "cont" and "styled" can both be present and the
    // choice between them has to wait until the loop is over.
    bool styledSeen = false;
    for (const JsonMembers::Member m : JsonMembers(value, "text record")) {
        if (m.is("type", JsonKind::Int)) {
            const int n = static_cast<int>(m.whole());
            // A number that is not accepted keeps the value the record already has; one bad member
            // does not stop the rest from loading. The sides, direction and alignment below work
            // the same way.
            textType = acceptTextType(n) ? n : textType;
        } else if (m.is("b_w", JsonKind::Int)) {
            const int n = static_cast<int>(m.whole());
            boxSize.x = acceptBoxSide(n) ? n : boxSize.x;
        } else if (m.is("b_h", JsonKind::Int)) {
            const int n = static_cast<int>(m.whole());
            boxSize.y = acceptBoxSide(n) ? n : boxSize.y;
        } else if (m.is("direct_t", JsonKind::Int)) {
            const int n = static_cast<int>(m.whole());
            direction = acceptDirection(n) ? n : direction;
        } else if (m.is("align_t", JsonKind::Int)) {
            const int n = static_cast<int>(m.whole());
            alignment = acceptAlignment(n) ? n : alignment;
        } else if (m.is("cont", JsonKind::String)) {
            content = m.text();
        } else if (m.is("adapt_up", JsonKind::Bool)) {
            adaptUpToMaxSize = m.boolean();
        } else if (m.is("adapt", JsonKind::Bool)) {
            adaptive = m.boolean();
        } else if (m.is("f_color", JsonKind::Uint)) {
            s.fillColor = static_cast<uint32_t>(m.whole());
            // Value and flag are set together: has() looks at the flag, so a value stored without
            // it would count as not set.
            s.presenceFlags |= PerCharStyle::kFillColor;
        } else if (m.is("s_color", JsonKind::Uint)) {
            s.strokeColor = static_cast<uint32_t>(m.whole());
            s.presenceFlags |= PerCharStyle::kStrokeColor;
        } else if (m.is("s_width", JsonKind::Number)) {
            // A refused width leaves both the value and its flag alone, so the attribute stays as
            // it was in the fresh style.
            if (acceptStrokeWidth(static_cast<float>(m.number()))) {
                s.strokeWidth = static_cast<float>(m.number());
                s.presenceFlags |= PerCharStyle::kStrokeWidth;
            }
        } else if (m.is("f_size", JsonKind::Number)) {
            if (acceptFontSize(static_cast<float>(m.number()))) {
                // The style holds whole sizes, so 24.7 is kept as 24. The acceptance test above
                // sees the number before it is cut.
                s.fontSize = truncToInt(static_cast<float>(m.number()));
                s.presenceFlags |= PerCharStyle::kSize;
            }
        } else if (m.is("f_file", JsonKind::String)) {
            s.fontFile = m.text();
            s.presenceFlags |= PerCharStyle::kFontFile;
        } else if (m.is("f_family", JsonKind::String)) {
            s.fontFamily = m.text();
            s.presenceFlags |= PerCharStyle::kFontFamily;
        } else if (m.is("f_style", JsonKind::String)) {
            s.fontStyle = m.text();
            s.presenceFlags |= PerCharStyle::kFontStyle;
        } else if (m.is("char_space", JsonKind::Int)) {
            if (acceptCharacterSpace(static_cast<int>(m.whole()))) {
                // The conversion uses the font size held at this moment, so "f_size" has to be met
                // before "char_space". toJson writes them in that order, which must be kept.
                s.tracking = trackingOfSpace(static_cast<int>(m.whole()), s.fontSize);
                s.presenceFlags |= PerCharStyle::kTracking;
            }
        } else if (m.is("line_height_scale", JsonKind::Number)) {
            if (acceptLineHeightScale(static_cast<float>(m.number()))) {
                lineHeightScale = static_cast<float>(m.number());
                // An explicit scale switches the standard spacing off; without the key the flag
                // keeps its value.
                standardLineSpace = false;
            }
        } else if (m.is("s_style", JsonKind::Int)) {
            // Unlike the checked numbers, a stroke style is not refused here: heldStrokeStyle
            // supplies the value to keep, and the attribute is marked present in each case.
            s.strokeStyle = heldStrokeStyle(m.whole());
            s.presenceFlags |= PerCharStyle::kStrokeStyle;
        } else if (m.is("bold", JsonKind::Bool)) {
            s.fauxBold = m.boolean();
            s.presenceFlags |= PerCharStyle::kFauxBold;
        } else if (m.is("italic", JsonKind::Bool)) {
            s.fauxItalic = m.boolean();
            s.presenceFlags |= PerCharStyle::kFauxItalic;
        } else if (m.is("styled", JsonKind::Object)) {
            styledText.fromJson(m.value(), mapper);
            styledSeen = true;
        }
    }
    if (styledSeen) {
        // The runs decide the text, so that the plain content and the runs cannot disagree. If
        // "cont" says "ab" and the runs spell "abc", the content becomes "abc".
        content = styledText.plainText();
        // A run's field is taken as its setter takes it; one refused reads as absent.
        bool refused = false;
        for (TextStyledPiece& piece : styledText.pieces) {
            // The call stands first in the expression on purpose. With refused on the left, the
            // short circuit would skip every run after the first refusal and leave their fields
            // unchecked.
            refused = !acceptRunStyle(piece.style) || refused;
        }
        // When every run was accepted as it stood, the runs stay just as they were read.
        if (refused) {
            styledText.changed = true;
            styledText.compress();
        }
    } else {
        // With no runs in the document, runs left from earlier text are dropped before the content
        // is set, so their styles do not linger on the new text.
        styledText.pieces.clear();
        styledText.setPlainText(content);
    }
    // The engine marks every field of a default style present; the record keeps which attributes are set.
    styledText.setDefaultStyle(s);
    // Has to come after setDefaultStyle, which would overwrite the flags. Otherwise a size that
    // was never given would count as set, and toJson would write it instead of 0.
    styledText.defaultStyle.presenceFlags = s.presenceFlags;
}

// ---- track ----

std::string NQTextTrackImpl::confineFontFile(const std::string& path) const
{
    // An empty path means that no file is named, so it is returned without a log entry. A refused
    // path gives an empty result too, and a caller that must tell the two apart has to look at its
    // own input.
    if (path.empty()) {
        return path;
    }
    // Fonts the application registered may be named as they are.
    if (FontRegistry::instance().fileFrontFace(path) != nullptr) {
        // A registered file bypasses the resource policy, so it is accepted even when the track
        // has no session.
        return path;
    }
    NQEditManagerInternal* session = editManager();
    // The policy belongs to the session, so without one an unregistered path cannot be checked and
    // counts as refused.
    const std::string confined = session != nullptr ? session->resourcePolicy().confine(path) : std::string();
    if (confined.empty()) {
        JXLogError("Text track: font file refused: %s", path.c_str());
    }
    return confined;
}

// Checks the style package path of each run and replaces it with the confined form. A refused path
// costs the run only its package; its other attributes stay. Without a session, every package
// named by a run is dropped.
void NQTextTrackImpl::confineStylePackages()
{
    NQEditManagerInternal* session = editManager();
    bool dropped = false;
    for (TextStyledPiece& piece : mData.styledText.pieces) {
        PerCharStyle& s = piece.style;
        if (!s.has(PerCharStyle::kStylePackage) || s.stylePackage.empty()) {
            continue;
        }
        // Link ids were mapped to resource paths already; paths written into the document itself are checked too.
        const std::string confined = session != nullptr ? session->resourcePolicy().confine(s.stylePackage) : "";
        if (confined.empty()) {
            // The mask clears this one flag and leaves the others. Flag and path go together, so
            // that the run does not claim a package with an empty path.
            s.presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kStylePackage);
            s.stylePackage.clear();
            dropped = true;
        } else {
            s.stylePackage = confined;
        }
    }
    // Compressing waits until the loop is over, so the list of runs is not rearranged while it is
    // being walked.
    if (dropped) {
        mData.styledText.compress();
    }
}

// Gives the function that turns a style package path into a link id while the record is written.
// It captures the raw session pointer, so it must not be kept beyond the session's life; toJson
// uses it at once.
NQTextPathMapper NQTextTrackImpl::writingMapper()
{
    NQEditManagerInternal* session = editManager();
    return [session](const std::string& path) -> std::string {
        if (path.empty() || session == nullptr) {
            return path;
        }
        // Mapping has a side effect: the path is added to the session as a text style resource. If
        // no id comes back, the path itself is written, and readingMapper passes such a value
        // through.
        const std::string linkId = session->addResource(NQJXResource(NQJXResourceTypeTextStyle, path));
        return linkId.empty() ? path : linkId;
    };
}

// The reverse of writingMapper: a link id known to the session becomes the path of its resource.
// Anything else is returned unchanged and treated as a path, which is why confineStylePackages has
// to run after the record is read.
NQTextPathMapper NQTextTrackImpl::readingMapper()
{
    NQEditManagerInternal* session = editManager();
    return [session](const std::string& value) -> std::string {
        if (value.empty() || session == nullptr) {
            return value;
        }
        NQJXResource* found = session->getResource(value);
        return found != nullptr ? found->resourcePath() : value;
    };
}

// Writes the common track members and then the "text_o" object into one enclosing object. This is
// not a pure read of the track: it adds resources to the session and renews mFontResource.
void NQTextTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    // The base class adds its members to the object just opened, so this call has to stay between
    // StartObject and EndObject.
    NQRenderTrackImpl::toJson(writer);
    writer.Key("text_o");
    writer.StartObject();
    writer.Key("t_attr");
    mData.toJson(writer, writingMapper());
    NQEditManagerInternal* session = editManager();
    // The font is stored twice, as a path in the record's "f_file" and as a resource link here.
    // When loading, the link is applied last and wins if it resolves and passes the check.
    if (!mData.style().fontFile.empty()) {
        mFontResource = NQJXResource(NQJXResourceTypeFont, mData.style().fontFile);
        const std::string linkId = session != nullptr ? session->addResource(mFontResource) : std::string();
        writer.Key("t_font");
        writer.StartObject();
        writer.Key("pack");
        writeString(writer, linkId);
        writer.EndObject();
    }
    // Written only while the track holds a package object. Without a session the link is an empty
    // string, but the key is still there.
    if (mStylePackage) {
        const std::string linkId
            = session != nullptr ? session->addResource(mStylePackage->outerResource()) : std::string();
        writer.Key("t_style");
        writer.StartObject();
        writer.Key("pack");
        writeString(writer, linkId);
        writer.EndObject();
    }
    writer.Key("t_anims");
    // The animations are written unconditionally, so mTextHolder has to exist whenever a track is
    // saved.
    mTextHolder->toJson(writer, session);
    writer.EndObject();
    writer.EndObject();
}

// The order of the steps decides which source wins: common members, style package, record, font
// link, then animations. Each part may be absent, and its step is then skipped.
void NQTextTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    NQRenderTrackImpl::loadTrackFromJson(track);
    const rapidjson::Value* object = JsonMembers(track, "text track json").child("text_o");
    // Without "text_o" only the common members are loaded, and the text state and its change marks
    // stay as they were.
    if (object == nullptr) {
        return;
    }
    const JsonMembers text(*object, "text track json \"text_o\"");
    NQEditManagerInternal* session = editManager();
    // The style package before the record, so that the record's own colours and stroke win over the package's.
    std::string link;
    if (NQUtilTools::packageLink(*object, "t_style", link) && session != nullptr) {
        if (NQJXResource* resource = session->getResource(link)) {
            // The result is not looked at, so a package that cannot be applied does not stop the
            // rest of the track from loading.
            setTextStyle(*resource);
        }
    }
    if (const rapidjson::Value* attr = text.child("t_attr")) {
        // A copy is needed, since loading the record replaces the default style and with it the
        // font file. It is the fallback if the record names a file that is refused.
        const std::string previousFont = mData.style().fontFile;
        mData.loadFromJson(*attr, readingMapper());
        PerCharStyle& s = mData.style();
        if (!s.fontFile.empty()) {
            const std::string confined = confineFontFile(s.fontFile);
            s.fontFile = confined.empty() ? previousFont : confined;
        }
        // Runs only after the record is in place, as it works on the runs that were just read.
        confineStylePackages();
    }
    if (NQUtilTools::packageLink(*object, "t_font", link) && session != nullptr) {
        if (NQJXResource* resource = session->getResource(link)) {
            // The path behind a link is checked just like one written in the record. If it is
            // refused, the font settled above stays in use.
            const std::string confined = confineFontFile(resource->resourcePath());
            if (!confined.empty()) {
                mData.style().fontFile = confined;
                mData.style().presenceFlags |= PerCharStyle::kFontFile;
            }
        }
    }
    if (const rapidjson::Value* effects = text.child("t_anims")) {
        mTextHolder->loadFromJson(*effects, session);
    }
    // The loaders write fields directly, so everything is marked changed and the rectangle stale
    // once at the end.
    mTextChanged = kMarksAll;
    mPointRectStale = true;
}

// Applies a partial edit: only members that are present change the track. The text attributes come
// first, then the bubble and the style package, which are read from the outer object and so work
// without a "text" member.
void NQTextTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    NQRenderTrackImpl::handleReplaceJson(replace);
    if (!replace.IsObject()) {
        return;
    }
    const JsonMembers members(replace, "text track replace");
    NQEditManagerInternal* session = editManager();
    if (const rapidjson::Value* text = members.child("text")) {
        // A reference, so accepted values land in the live default style at once, unlike in
        // loadFromJson, which collects them in a copy.
        PerCharStyle& s = mData.style();
        double lineHeight = 0.0;
        bool lineHeightGiven = false;
        // Colours arrive here as strings, not as the packed integers of the record. The text is
        // parsed into four float channels and packed into the integer form the style holds.
        auto packString = [](const std::string& v) {
            const ColorT<float> c(v);
            return NQTextPackColor(NQJXColor{c.r, c.g, c.b, c.a});
        };
        for (const JsonMembers::Member m : JsonMembers(*text, "text track replace \"text\"")) {
            if (m.is("type", JsonKind::Int)) {
                if (NQTextDataPriv::acceptTextType(static_cast<int>(m.whole()))) {
                    mData.textType = static_cast<int>(m.whole());
                }
            } else if (m.is("b_w", JsonKind::Int)) {
                if (NQTextDataPriv::acceptBoxSide(static_cast<int>(m.whole()))) {
                    mData.boxSize.x = static_cast<int>(m.whole());
                }
            } else if (m.is("b_h", JsonKind::Int)) {
                if (NQTextDataPriv::acceptBoxSide(static_cast<int>(m.whole()))) {
                    mData.boxSize.y = static_cast<int>(m.whole());
                }
            } else if (m.is("content", JsonKind::String)) {
                mData.content = m.text();
                // New content discards the runs along with their individual styles; the text then
                // follows the default style.
                mData.styledText.pieces.clear();
                mData.styledText.setPlainText(mData.content);
            } else if (m.is("adapt_up", JsonKind::Bool)) {
                mData.adaptUpToMaxSize = m.boolean();
            } else if (m.is("fill", JsonKind::String)) {
                s.fillColor = packString(m.text());
                s.presenceFlags |= PerCharStyle::kFillColor;
            } else if (m.is("stroke", JsonKind::String)) {
                s.strokeColor = packString(m.text());
                s.presenceFlags |= PerCharStyle::kStrokeColor;
            } else if (m.is("width", JsonKind::Number)) {
                if (NQTextDataPriv::acceptStrokeWidth(static_cast<float>(m.number()))) {
                    s.strokeWidth = static_cast<float>(m.number());
                    s.presenceFlags |= PerCharStyle::kStrokeWidth;
                }
            } else if (m.is("size", JsonKind::Number)) {
                if (NQTextDataPriv::acceptFontSize(static_cast<float>(m.number()))) {
                    const double size = m.number();
                    const int newSize = truncToInt(size);
                    // A size that is not marked present counts as 0, which skips the conversion
                    // below: without a real old size, tracking has no pixel value to preserve.
                    const int oldSize = s.has(PerCharStyle::kSize) ? s.fontSize : 0;
                    if (s.has(PerCharStyle::kTracking) && size > 0.0 && oldSize > 0 && newSize > 0) {
                        // Tracking is relative to the size, so the spacing is taken to pixels with
                        // the old size and back with the new one. If it came to 4 pixels at size
                        // 20, it is recomputed to give 4 pixels at size 40. This must happen
                        // before fontSize is overwritten.
                        s.tracking = NQTextDataPriv::trackingOfSpace(
                            NQTextDataPriv::spaceOfTracking(s.tracking, oldSize), newSize);
                    }
                    s.fontSize = newSize;
                    s.presenceFlags |= PerCharStyle::kSize;
                }
            } else if (m.is("font_file", JsonKind::String)) {
                const std::string confined = confineFontFile(m.text());
                // An empty result has two causes. An empty string in the request clears the font
                // file, while a refused path leaves the current one in place.
                if (!confined.empty() || m.value().GetStringLength() == 0) {
                    s.fontFile = confined;
                    s.presenceFlags |= PerCharStyle::kFontFile;
                }
            } else if (m.is("font_family", JsonKind::String)) {
                s.fontFamily = m.text();
                s.presenceFlags |= PerCharStyle::kFontFamily;
            } else if (m.is("f_style", JsonKind::String)) {
                s.fontStyle = m.text();
                s.presenceFlags |= PerCharStyle::kFontStyle;
            } else if (m.is("word_space", JsonKind::Number)) {
                if (NQTextDataPriv::acceptCharacterSpace(truncToInt(m.number()))) {
                    const bool sized = s.has(PerCharStyle::kSize) && s.fontSize >= 1;
                    // Pixels cannot be turned into tracking without a size of at least 1, so the
                    // tracking is then set to 0, yet still marked present.
                    s.tracking = sized ? NQTextDataPriv::trackingOfSpace(truncToInt(m.number()), s.fontSize) : 0;
                    s.presenceFlags |= PerCharStyle::kTracking;
                }
            } else if (m.is("stroke_style", JsonKind::Int)) {
                s.strokeStyle = NQTextDataPriv::heldStrokeStyle(m.whole());
                s.presenceFlags |= PerCharStyle::kStrokeStyle;
            } else if (m.is("direction", JsonKind::Int)) {
                if (NQTextDataPriv::acceptDirection(static_cast<int>(m.whole()))) {
                    mData.direction = static_cast<int>(m.whole());
                }
            } else if (m.is("align", JsonKind::Int)) {
                if (NQTextDataPriv::acceptAlignment(static_cast<int>(m.whole()))) {
                    mData.alignment = static_cast<int>(m.whole());
                }
            } else if (m.is("faux_bold", JsonKind::Bool)) {
                s.fauxBold = m.boolean();
                s.presenceFlags |= PerCharStyle::kFauxBold;
            } else if (m.is("faux_italic", JsonKind::Bool)) {
                s.fauxItalic = m.boolean();
                s.presenceFlags |= PerCharStyle::kFauxItalic;
            } else if (m.is("adapt", JsonKind::Bool)) {
                mData.adaptive = m.boolean();
            } else if (m.is("line_height", JsonKind::Number)) {
                if (NQTextDataPriv::acceptLineHeight(static_cast<float>(m.number()))) {
                    // Only noted here, because the scale depends on the font size and "size" may
                    // come later in the same object.
                    lineHeight = m.number();
                    lineHeightGiven = true;
                }
            }
        }
        // Turns an absolute height into a scale using the size in force after all members were
        // applied: a height of 36 at size 24 gives 1.5. With no size set, or a scale that is not
        // accepted, the previous spacing stays.
        if (lineHeightGiven && s.has(PerCharStyle::kSize) && s.fontSize > 0
            && NQTextDataPriv::acceptLineHeightScale(static_cast<float>(lineHeight / s.fontSize))) {
            mData.lineHeightScale = static_cast<float>(lineHeight / s.fontSize);
            mData.standardLineSpace = false;
        }
        // The marks are set whenever a "text" object is present, even if none of its members was
        // accepted.
        mTextChanged = kMarksAll;
        mPointRectStale = true;
    }
    std::string bubble;
    if (members.text("bubble_resource", bubble)) {
        // An empty string asks for removal, which needs no session. A link that cannot be resolved
        // is ignored and the current bubble stays; "style_resource" below follows the same rule.
        if (bubble.empty()) {
            removeBubble();
        } else if (NQJXResource* resource = session != nullptr ? session->getResource(bubble) : nullptr) {
            setBubble(*resource);
        }
    }
    std::string style;
    if (members.text("style_resource", style)) {
        if (style.empty()) {
            removeTextStyle();
        } else if (NQJXResource* resource = session != nullptr ? session->getResource(style) : nullptr) {
            setTextStyle(*resource);
        }
    }
}

} // namespace NQEdit
