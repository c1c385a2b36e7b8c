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
#include "runtime/FontRegistry.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

std::string stringOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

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

const rapidjson::Value* pointer(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// "/a/b" as nested member lookups.
const rapidjson::Value* pointer(const rapidjson::Value& object, const char* a, const char* b)
{
    const rapidjson::Value* first = pointer(object, a);
    return first != nullptr ? pointer(*first, b) : nullptr;
}

const NQTrackJsonRegistration kTextKind(
    NQJXTrackTypeText,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQTextTrackImpl(composite, object);
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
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
    NQUtilTools::writeNumber(writer, s.has(PerCharStyle::kSize) ? s.fontSize : 0.0f);
    writer.Key("f_file");
    writeString(writer, s.has(PerCharStyle::kFontFile) ? s.fontFile : std::string());
    writer.Key("f_family");
    writeString(writer, s.has(PerCharStyle::kFontFamily) ? s.fontFamily : std::string());
    writer.Key("f_style");
    writeString(writer, s.has(PerCharStyle::kFontStyle) ? s.fontStyle : std::string());
    writer.Key("char_space");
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
    styledText.toJson(writer, mapper);
    writer.EndObject();
}

void NQTextDataPriv::loadFromJson(const rapidjson::Value& value, const NQTextPathMapper& mapper)
{
    if (!value.IsObject()) {
        return;
    }
    // Absent keys keep the defaults of a new record, so that the record writes back as it was read.
    PerCharStyle s = freshStyle();
    bool styledSeen = false;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const std::string key = stringOf(it->name);
        const rapidjson::Value& v = it->value;
        if (key == "type" || key == "b_w" || key == "b_h" || key == "direct_t" || key == "align_t") {
            if (!v.IsInt()) {
                continue;
            }
            const int n = v.GetInt();
            if (key == "type") {
                textType = acceptTextType(n) ? n : textType;
            } else if (key == "b_w") {
                boxSize.x = acceptBoxSide(n) ? n : boxSize.x;
            } else if (key == "b_h") {
                boxSize.y = acceptBoxSide(n) ? n : boxSize.y;
            } else if (key == "direct_t") {
                direction = acceptDirection(n) ? n : direction;
            } else {
                alignment = acceptAlignment(n) ? n : alignment;
            }
        } else if (key == "cont") {
            if (v.IsString()) {
                content = stringOf(v);
            }
        } else if (key == "adapt_up" || key == "adapt") {
            if (v.IsBool()) {
                (key == "adapt" ? adaptive : adaptUpToMaxSize) = v.GetBool();
            }
        } else if (key == "f_color" || key == "s_color") {
            if (v.IsUint()) {
                (key == "f_color" ? s.fillColor : s.strokeColor) = v.GetUint();
                s.presenceFlags |= key == "f_color" ? PerCharStyle::kFillColor : PerCharStyle::kStrokeColor;
            }
        } else if (key == "s_width") {
            if (v.IsNumber() && acceptStrokeWidth(static_cast<float>(v.GetDouble()))) {
                s.strokeWidth = static_cast<float>(v.GetDouble());
                s.presenceFlags |= PerCharStyle::kStrokeWidth;
            }
        } else if (key == "f_size") {
            if (v.IsNumber() && acceptFontSize(static_cast<float>(v.GetDouble()))) {
                s.fontSize = truncToInt(static_cast<float>(v.GetDouble()));
                s.presenceFlags |= PerCharStyle::kSize;
            }
        } else if (key == "f_file" || key == "f_family" || key == "f_style") {
            if (!v.IsString()) {
                continue;
            }
            if (key == "f_file") {
                s.fontFile = stringOf(v);
                s.presenceFlags |= PerCharStyle::kFontFile;
            } else if (key == "f_family") {
                s.fontFamily = stringOf(v);
                s.presenceFlags |= PerCharStyle::kFontFamily;
            } else {
                s.fontStyle = stringOf(v);
                s.presenceFlags |= PerCharStyle::kFontStyle;
            }
        } else if (key == "char_space") {
            if (v.IsInt() && acceptCharacterSpace(v.GetInt())) {
                s.tracking = trackingOfSpace(v.GetInt(), s.fontSize);
                s.presenceFlags |= PerCharStyle::kTracking;
            }
        } else if (key == "line_height_scale") {
            if (v.IsNumber() && acceptLineHeightScale(static_cast<float>(v.GetDouble()))) {
                lineHeightScale = static_cast<float>(v.GetDouble());
                standardLineSpace = false;
            }
        } else if (key == "s_style") {
            if (v.IsInt()) {
                s.strokeStyle = heldStrokeStyle(v.GetInt());
                s.presenceFlags |= PerCharStyle::kStrokeStyle;
            }
        } else if (key == "bold" || key == "italic") {
            if (v.IsBool()) {
                if (key == "bold") {
                    s.fauxBold = v.GetBool();
                    s.presenceFlags |= PerCharStyle::kFauxBold;
                } else {
                    s.fauxItalic = v.GetBool();
                    s.presenceFlags |= PerCharStyle::kFauxItalic;
                }
            }
        } else if (key == "styled") {
            if (v.IsObject()) {
                styledText.fromJson(v, mapper);
                styledSeen = true;
            }
        }
    }
    if (styledSeen) {
        content = styledText.plainText();
        // A run's field is taken as its setter takes it; one refused reads as absent.
        bool refused = false;
        for (TextStyledPiece& piece : styledText.pieces) {
            refused = !acceptRunStyle(piece.style) || refused;
        }
        if (refused) {
            styledText.changed = true;
            styledText.compress();
        }
    } else {
        styledText.pieces.clear();
        styledText.setPlainText(content);
    }
    // The engine marks every field of a default style present; the record keeps which attributes are set.
    styledText.setDefaultStyle(s);
    styledText.defaultStyle.presenceFlags = s.presenceFlags;
}

// ---- track ----

std::string NQTextTrackImpl::confineFontFile(const std::string& path) const
{
    if (path.empty()) {
        return path;
    }
    // Fonts the application registered may be named as they are.
    if (FontRegistry::instance().fileFrontFace(path) != nullptr) {
        return path;
    }
    NQEditManagerInternal* session = editManager();
    const std::string confined = session != nullptr ? session->resourcePolicy().confine(path) : std::string();
    if (confined.empty()) {
        JXLogError("Text track: font file refused: %s", path.c_str());
    }
    return confined;
}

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
            s.presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kStylePackage);
            s.stylePackage.clear();
            dropped = true;
        } else {
            s.stylePackage = confined;
        }
    }
    if (dropped) {
        mData.styledText.compress();
    }
}

NQTextPathMapper NQTextTrackImpl::writingMapper()
{
    NQEditManagerInternal* session = editManager();
    return [session](const std::string& path) -> std::string {
        if (path.empty() || session == nullptr) {
            return path;
        }
        const std::string linkId = session->addResource(NQJXResource(NQJXResourceTypeTextStyle, path));
        return linkId.empty() ? path : linkId;
    };
}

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

void NQTextTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    NQRenderTrackImpl::toJson(writer);
    writer.Key("text_o");
    writer.StartObject();
    writer.Key("t_attr");
    mData.toJson(writer, writingMapper());
    NQEditManagerInternal* session = editManager();
    if (!mData.style().fontFile.empty()) {
        mFontResource = NQJXResource(NQJXResourceTypeFont, mData.style().fontFile);
        const std::string linkId = session != nullptr ? session->addResource(mFontResource) : std::string();
        writer.Key("t_font");
        writer.StartObject();
        writer.Key("pack");
        writeString(writer, linkId);
        writer.EndObject();
    }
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
    mTextHolder->toJson(writer, session);
    writer.EndObject();
    writer.EndObject();
}

void NQTextTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    NQRenderTrackImpl::loadTrackFromJson(track);
    const rapidjson::Value* text = pointer(track, "text_o");
    if (text == nullptr || !text->IsObject()) {
        return;
    }
    NQEditManagerInternal* session = editManager();
    // The style package before the record, so that the record's own colours and stroke win over the package's.
    const rapidjson::Value* style = pointer(*text, "t_style", "pack");
    if (style != nullptr && style->IsString() && session != nullptr) {
        if (NQJXResource* resource = session->getResource(stringOf(*style))) {
            setTextStyle(*resource);
        }
    }
    if (const rapidjson::Value* attr = pointer(*text, "t_attr")) {
        if (attr->IsObject()) {
            const std::string previousFont = mData.style().fontFile;
            mData.loadFromJson(*attr, readingMapper());
            PerCharStyle& s = mData.style();
            if (!s.fontFile.empty()) {
                const std::string confined = confineFontFile(s.fontFile);
                s.fontFile = confined.empty() ? previousFont : confined;
            }
            confineStylePackages();
        }
    }
    const rapidjson::Value* font = pointer(*text, "t_font", "pack");
    if (font != nullptr && font->IsString() && session != nullptr) {
        if (NQJXResource* resource = session->getResource(stringOf(*font))) {
            const std::string confined = confineFontFile(resource->resourcePath());
            if (!confined.empty()) {
                mData.style().fontFile = confined;
                mData.style().presenceFlags |= PerCharStyle::kFontFile;
            }
        }
    }
    const rapidjson::Value* effects = pointer(*text, "t_anims");
    if (effects != nullptr && effects->IsObject()) {
        mTextHolder->loadFromJson(*effects, session);
    }
    mTextChanged = kMarksAll;
    mPointRectStale = true;
}

void NQTextTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    NQRenderTrackImpl::handleReplaceJson(replace);
    if (!replace.IsObject()) {
        return;
    }
    NQEditManagerInternal* session = editManager();
    const rapidjson::Value* text = pointer(replace, "text");
    if (text != nullptr && text->IsObject()) {
        PerCharStyle& s = mData.style();
        const rapidjson::Value* lineHeightValue = nullptr;
        auto packString = [](const rapidjson::Value& v) {
            const ColorT<float> c(stringOf(v));
            return NQTextPackColor(NQJXColor{c.r, c.g, c.b, c.a});
        };
        for (auto it = text->MemberBegin(); it != text->MemberEnd(); ++it) {
            const std::string key = stringOf(it->name);
            const rapidjson::Value& v = it->value;
            if (key == "type" && v.IsInt() && NQTextDataPriv::acceptTextType(v.GetInt())) {
                mData.textType = v.GetInt();
            } else if (key == "b_w" && v.IsInt() && NQTextDataPriv::acceptBoxSide(v.GetInt())) {
                mData.boxSize.x = v.GetInt();
            } else if (key == "b_h" && v.IsInt() && NQTextDataPriv::acceptBoxSide(v.GetInt())) {
                mData.boxSize.y = v.GetInt();
            } else if (key == "content" && v.IsString()) {
                mData.content = stringOf(v);
                mData.styledText.pieces.clear();
                mData.styledText.setPlainText(mData.content);
            } else if (key == "adapt_up" && v.IsBool()) {
                mData.adaptUpToMaxSize = v.GetBool();
            } else if (key == "fill" && v.IsString()) {
                s.fillColor = packString(v);
                s.presenceFlags |= PerCharStyle::kFillColor;
            } else if (key == "stroke" && v.IsString()) {
                s.strokeColor = packString(v);
                s.presenceFlags |= PerCharStyle::kStrokeColor;
            } else if (key == "width" && v.IsNumber()
                && NQTextDataPriv::acceptStrokeWidth(static_cast<float>(v.GetDouble()))) {
                s.strokeWidth = static_cast<float>(v.GetDouble());
                s.presenceFlags |= PerCharStyle::kStrokeWidth;
            } else if (key == "size" && v.IsNumber()
                && NQTextDataPriv::acceptFontSize(static_cast<float>(v.GetDouble()))) {
                const double size = v.GetDouble();
                const int newSize = truncToInt(size);
                const int oldSize = s.has(PerCharStyle::kSize) ? s.fontSize : 0;
                if (s.has(PerCharStyle::kTracking) && size > 0.0 && oldSize > 0 && newSize > 0) {
                    s.tracking = NQTextDataPriv::trackingOfSpace(
                        NQTextDataPriv::spaceOfTracking(s.tracking, oldSize), newSize);
                }
                s.fontSize = newSize;
                s.presenceFlags |= PerCharStyle::kSize;
            } else if (key == "font_file" && v.IsString()) {
                const std::string confined = confineFontFile(stringOf(v));
                if (!confined.empty() || v.GetStringLength() == 0) {
                    s.fontFile = confined;
                    s.presenceFlags |= PerCharStyle::kFontFile;
                }
            } else if (key == "font_family" && v.IsString()) {
                s.fontFamily = stringOf(v);
                s.presenceFlags |= PerCharStyle::kFontFamily;
            } else if (key == "f_style" && v.IsString()) {
                s.fontStyle = stringOf(v);
                s.presenceFlags |= PerCharStyle::kFontStyle;
            } else if (key == "word_space" && v.IsNumber()
                && NQTextDataPriv::acceptCharacterSpace(truncToInt(v.GetDouble()))) {
                const bool sized = s.has(PerCharStyle::kSize) && s.fontSize >= 1;
                s.tracking = sized ? NQTextDataPriv::trackingOfSpace(truncToInt(v.GetDouble()), s.fontSize) : 0;
                s.presenceFlags |= PerCharStyle::kTracking;
            } else if (key == "stroke_style" && v.IsInt()) {
                s.strokeStyle = NQTextDataPriv::heldStrokeStyle(v.GetInt());
                s.presenceFlags |= PerCharStyle::kStrokeStyle;
            } else if (key == "direction" && v.IsInt() && NQTextDataPriv::acceptDirection(v.GetInt())) {
                mData.direction = v.GetInt();
            } else if (key == "align" && v.IsInt() && NQTextDataPriv::acceptAlignment(v.GetInt())) {
                mData.alignment = v.GetInt();
            } else if (key == "faux_bold" && v.IsBool()) {
                s.fauxBold = v.GetBool();
                s.presenceFlags |= PerCharStyle::kFauxBold;
            } else if (key == "faux_italic" && v.IsBool()) {
                s.fauxItalic = v.GetBool();
                s.presenceFlags |= PerCharStyle::kFauxItalic;
            } else if (key == "adapt" && v.IsBool()) {
                mData.adaptive = v.GetBool();
            } else if (key == "line_height" && v.IsNumber()
                && NQTextDataPriv::acceptLineHeight(static_cast<float>(v.GetDouble()))) {
                lineHeightValue = &v;
            }
        }
        if (lineHeightValue != nullptr && s.has(PerCharStyle::kSize) && s.fontSize > 0
            && NQTextDataPriv::acceptLineHeightScale(static_cast<float>(lineHeightValue->GetDouble() / s.fontSize))) {
            mData.lineHeightScale = static_cast<float>(lineHeightValue->GetDouble() / s.fontSize);
            mData.standardLineSpace = false;
        }
        mTextChanged = kMarksAll;
        mPointRectStale = true;
    }
    const rapidjson::Value* bubble = pointer(replace, "bubble_resource");
    if (bubble != nullptr && bubble->IsString()) {
        if (bubble->GetStringLength() == 0) {
            removeBubble();
        } else if (NQJXResource* resource = session != nullptr ? session->getResource(stringOf(*bubble)) : nullptr) {
            setBubble(*resource);
        }
    }
    const rapidjson::Value* style = pointer(replace, "style_resource");
    if (style != nullptr && style->IsString()) {
        if (style->GetStringLength() == 0) {
            removeTextStyle();
        } else if (NQJXResource* resource = session != nullptr ? session->getResource(stringOf(*style)) : nullptr) {
            setTextStyle(*resource);
        }
    }
}

} // namespace NQEdit
