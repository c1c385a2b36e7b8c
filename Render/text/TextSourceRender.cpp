/*
 * Loads text style packages and turns their styles into decoration shapes for single characters,
 * and keeps a cache of emoji textures. stylePackage reads a folder's jx.json once through
 * loadStyleJson, which builds a brush per style and stores lengths relative to the font size.
 * createShapeFromStyle later copies that brush and fits it to one character from its index, the
 * font size and its animated stroke width. Image textures are loaded on first use and kept in the
 * style, so they live as long as the package cache. The destructor deletes the textures held in
 * both caches.
 */
#include "text/TextSourceRender.h"

#include "core/FileManager.h"
#include "core/JsonParse.h"
#include "core/corelog.h"
#include "gl/GLTextureUpload.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/LocalBlendPass.h"
#include "shapes/PLBrush.h"
#include "shapes/PLShape.h"
#include "text/TextAnimation.h"
#include "text/TextSourceProvider.h"

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

// A value of another type counts as missing: 1.5 or "1" gives the fallback, as an absent key does.
int intOr(const rapidjson::Value& object, const char* key, int fallback)
{
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsInt()) {
        return fallback;
    }
    return found->value.GetInt();
}

// Clamps instead of wrapping: 300 becomes 255 and -5 becomes 0.
uint8_t toByte(int value)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, value)));
}

// Entries that are not strings are skipped, which moves the colours after them one index down.
void appendColors(const rapidjson::Value& array, std::vector<ColorT<float>>& out)
{
    for (const auto& element : array.GetArray()) {
        if (element.IsString()) {
            out.emplace_back(std::string(element.GetString(), element.GetStringLength()));
        }
    }
}

// An image name inside the package folder: relative, without "..", "." or empty components.
bool insidePackage(const std::string& name)
{
    // The colon rules out drive letters. Both kinds of slash are tested on every platform, because
    // the descriptor may have been written on another one.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes the end of the name, so "img/" yields an empty last component and is
    // refused. "img/a.png" passes and "img/../a.png" does not.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Brushes start white or without a texture, and createShapeFromStyle puts the real colour or image
// into its copy. Null means an unknown type or pattern, and the caller then drops the style.
std::shared_ptr<PLBrush> makeBrush(int brushType, int patternType, int gradientType)
{
    const auto type = static_cast<PLGradientType>(gradientType);
    if (brushType == PLBrushStroke) {
        switch (patternType) {
        case PLPatternSolid:
            return std::make_shared<PLSolidStrokeBrush>(1.0f, 1.0f, 1.0f);
        case PLPatternGradient: {
            auto brush = std::make_shared<PLGradientStrokeBrush>();
            brush->setGradientType(type);
            return brush;
        }
        case PLPatternImage:
            return std::make_shared<PLImageStrokeBrush>(nullptr);
        default:
            return nullptr;
        }
    }
    if (brushType == PLBrushFill) {
        switch (patternType) {
        case PLPatternSolid:
            return std::make_shared<PLSolidFillBrush>(1.0f, 1.0f, 1.0f);
        case PLPatternGradient: {
            auto brush = std::make_shared<PLGradientFillBrush>();
            brush->setGradientType(type);
            return brush;
        }
        case PLPatternImage:
            return std::make_shared<PLImageFillBrush>(nullptr);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Needs data.brush to be set already, since the brush's type and pattern choose which keys are
// read. Missing or mistyped keys leave the values from makeBrush.
void readAttributes(
    const rapidjson::Value& attr, TextSourceRender::CustomTextStyleData& data, const std::string& descriptorPath)
{
    PLBrush& brush = *data.brush;
    auto opacity = attr.FindMember("a");
    if (opacity != attr.MemberEnd() && opacity->value.IsNumber()) {
        // The descriptor gives opacity as a fraction and the brush takes percent: 0.5 becomes 50.
        brush.setOpacity(static_cast<float>(opacity->value.GetDouble() * 100.0));
    }
    if (brush.brushType() == PLBrushFill) {
        if (brush.patternType() == PLPatternGradient) {
            auto gr = attr.FindMember("gr");
            if (gr == attr.MemberEnd() || !gr->value.IsObject() || gr->value.MemberCount() == 0) {
                return;
            }
            // The cast holds because makeBrush creates exactly this class for a fill with a
            // gradient pattern.
            auto* gradient = static_cast<PLGradientFillBrush*>(&brush);
            std::vector<ColorT<float>> colors;
            std::vector<double> stops;
            for (const auto& member : gr->value.GetObject()) {
                const std::string key = member.name.GetString();
                if (key == "t" && member.value.IsInt()) {
                    // The descriptor counts gradient types from 0 and the brush from 1, as in
                    // loadStyleJson.
                    gradient->setGradientType(static_cast<PLGradientType>(member.value.GetInt() + 1));
                } else if (key == "d" && member.value.IsInt()) {
                    data.direction = static_cast<uint8_t>(member.value.GetInt());
                } else if (key == "c" && member.value.IsArray()) {
                    appendColors(member.value, colors);
                } else if (key == "cs" && member.value.IsArray()) {
                    for (const auto& stop : member.value.GetArray()) {
                        if (stop.IsNumber()) {
                            stops.push_back(stop.GetDouble());
                        }
                    }
                }
            }
            // Colours and stops are joined after the loop because their keys may come in either
            // order. Without colours the brush keeps the stops it has.
            if (!colors.empty()) {
                gradient->clearStops();
                for (size_t i = 0; i < colors.size(); ++i) {
                    // Positions are in ten-thousandths, negative ones become 0, and a colour
                    // without a stop goes to the end. Three colours with stops 0 and 0.5 land at
                    // 0, 5000 and 10000.
                    const unsigned position = i < stops.size()
                        ? static_cast<unsigned>(std::max(0.0, std::trunc(stops[i] * 10000.0)))
                        : 10000u;
                    gradient->addColorStop(position, colors[i].r, colors[i].g, colors[i].b);
                }
            }
        } else if (brush.patternType() == PLPatternImage) {
            auto im = attr.FindMember("im");
            if (im == attr.MemberEnd() || !im->value.IsObject()) {
                return;
            }
            auto f = im->value.FindMember("f");
            if (f == im->value.MemberEnd() || !f->value.IsString()) {
                return;
            }
            const std::string name(f->value.GetString(), f->value.GetStringLength());
            // A refused name leaves imagePath empty, so the style stays in the list but no texture
            // is loaded for it.
            if (!insidePackage(name)) {
                JXLogError("Text style image \"%s\" lies outside its package; ignored", name.c_str());
                return;
            }
            data.imagePath = FileManager::getDirectory(descriptorPath) + FileManager::getOsSeparator() + name;
        } else {
            auto c = attr.FindMember("c");
            if (c != attr.MemberEnd() && c->value.IsArray()) {
                appendColors(c->value, data.colors);
            }
            // Gives a solid fill at least one colour. Strokes have no such fallback; a solid
            // stroke without colours keeps the white set by makeBrush.
            if (data.colors.empty()) {
                JXLogWarn("TextSourceRender loadStyleJson : There is no color, use white instead");
                data.colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
        return;
    }
    for (const auto& member : attr.GetObject()) {
        const std::string key = member.name.GetString();
        if (key == "c" && member.value.IsArray()) {
            appendColors(member.value, data.colors);
        } else if (key == "w" && member.value.IsNumber()) {
            data.strokeWidth = static_cast<float>(member.value.GetDouble());
        }
    }
}
} // namespace

// The provider is borrowed: it creates this object and deletes it.
TextSourceRender::TextSourceRender(TextSourceProvider* provider)
    : mProvider(provider)
{
}

TextSourceRender::~TextSourceRender()
{
    delete mBlur;
    delete mBlendPass;
    if (mDepthTexture != nullptr && mDepthTexture->id != 0) {
        DeleteTexture(*mDepthTexture);
    }
    clearEmoji();
    // Brushes made by createShapeFromStyle share these textures, so their shapes must not be drawn
    // after this point.
    for (auto& entry : mStylePackages) {
        for (CustomTextStyleData& style : entry.second) {
            if (style.imageTexture != nullptr) {
                DeleteTexture(*style.imageTexture);
            }
        }
    }
}

// Returns null for an empty folder name and for a package without usable styles. The folder is
// cached under the name exactly as given, so "a" and "a/" are two entries.
std::vector<TextSourceRender::CustomTextStyleData>* TextSourceRender::stylePackage(const std::string& folder)
{
    if (folder.empty()) {
        return nullptr;
    }
    auto found = mStylePackages.find(folder);
    if (found != mStylePackages.end()) {
        return found->second.empty() ? nullptr : &found->second;
    }
    std::string path = folder;
    const char last = folder.back();
    if (last != '/' && last != '\\') {
        path += FileManager::getOsSeparator();
    }
    path += "jx.json";
    // The entry is made before loading. If the load fails, the empty list stays behind and later
    // calls return null without reading the file again.
    std::vector<CustomTextStyleData>& list = mStylePackages[folder];
    loadStyleJson(path, list);
    return list.empty() ? nullptr : &list;
}

// Appends to the list and reports problems only through the log; a file that cannot be read or
// parsed adds nothing.
void TextSourceRender::loadStyleJson(const std::string& path, std::vector<CustomTextStyleData>& out)
{
    char* bytes = nullptr;
    unsigned long size = 0;
    if (!FileManager::readFile(path, &bytes, &size)) {
        return;
    }
    std::string text(bytes, size);
    // readFile hands over a buffer that the caller has to release, so it is freed as soon as its
    // bytes are copied.
    free(bytes);
    // Drops a UTF-8 byte order mark, which is not part of the JSON text and could make parsing
    // fail.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, text, "text style") || !document.IsObject()) {
        JXLogError("Text style json error.");
        return;
    }
    const rapidjson::Value* styles = rapidjson::Pointer("/style_s").Get(document);
    if (styles == nullptr || !styles->IsArray()) {
        JXLogError("Text style json dose not has key:style_s");
        return;
    }
    const auto array = styles->GetArray();
    // Walks backwards, so the last style in the file becomes the first in the list. The index is n
    // - 1 because an unsigned counter could never drop below 0 to end the loop.
    for (rapidjson::SizeType n = array.Size(); n > 0; --n) {
        const rapidjson::Value& element = array[n - 1];
        if (!element.IsObject()) {
            continue;
        }
        const int brushType = intOr(element, "bt", -1);
        const int patternType = intOr(element, "pt", -1);
        // The gradient type is looked up ahead of the other attributes because makeBrush needs it.
        // Without one, type 1 is used.
        int gradientType = 1;
        auto attr = element.FindMember("attr");
        if (attr != element.MemberEnd() && attr->value.IsObject()) {
            auto gr = attr->value.FindMember("gr");
            if (gr != attr->value.MemberEnd() && gr->value.IsObject()) {
                gradientType = intOr(gr->value, "t", 0) + 1;
            }
        }
        // A missing or non-integer type reads as -1, and the style is skipped.
        if (brushType < 0 || patternType < 0) {
            continue;
        }
        std::shared_ptr<PLBrush> brush = makeBrush(brushType, patternType, gradientType);
        if (brush == nullptr) {
            continue;
        }
        // Added only once the brush exists, so skipped styles leave no half-filled entry behind.
        out.emplace_back();
        CustomTextStyleData& data = out.back();
        // Must come before the member loop, because readAttributes dereferences the brush.
        data.brush = brush;
        for (const auto& member : element.GetObject()) {
            const std::string key = member.name.GetString();
            if (key == "bl" && member.value.IsInt()) {
                data.blur = toByte(member.value.GetInt());
            } else if (key == "of" && member.value.IsNumber()) {
                data.offset = static_cast<float>(member.value.GetDouble());
            } else if (key == "ag" && member.value.IsNumber()) {
                // Given in degrees and stored in radians for the cosine and sine taken later: 90
                // becomes about 1.5708.
                data.angle = static_cast<float>(member.value.GetDouble()) * kDegreesToRadians;
            } else if (key == "si" && member.value.IsInt()) {
                // Spans past one byte are capped so the span never wraps to 0.
                const int span = member.value.GetInt();
                data.span = span < 2 ? 1 : toByte(span);
            } else if (key == "attr" && member.value.IsObject()) {
                readAttributes(member.value, data, path);
            }
        }
    }
}

// Builds the shape for one character and one style. The index picks the character's place in its
// group of span characters, so a gradient, an image or a colour list can run across several
// characters.
TextSourceRender::Decoration TextSourceRender::createShapeFromStyle(CustomTextStyleData& style,
    const AnimationData& animation, const TextBuilder::LayoutData3& character, size_t index, float fontSize)
{
    const float S = fontSize;
    // The lower bound of 1 keeps the modulo below from dividing by zero. With a span of 3, index 4
    // gives k = 1.
    const unsigned span = std::max<unsigned>(1, style.span);
    const float k = static_cast<float>(index % span);
    const float spanF = static_cast<float>(span);
    auto shape = std::make_shared<PLShape>(layer());
    // Works on a copy, so what is fitted to this character does not change the style shared by the
    // others.
    std::shared_ptr<PLBrush> brush = style.brush->copy();
    auto solidColor = [&]() -> const ColorT<float>* {
        if (style.colors.empty()) {
            return nullptr;
        }
        // Positions past the end of the list take the last colour: with two colours and a span of
        // 3, index 5 has k = 2 and uses colour 1.
        const size_t at = std::min(static_cast<size_t>(k), style.colors.size() - 1);
        return &style.colors[at];
    };

    if (brush->brushType() == PLBrushFill) {
        auto* fill = static_cast<PLFillBrush*>(brush.get());
        fill->setFillRule(PLFillRuleNonZero);
        if (brush->patternType() == PLPatternGradient) {
            auto* gradient = static_cast<PLGradientFillBrush*>(brush.get());
            if (gradient->gradientType() == PLGradientRadial) {
                // Start and end lie half the span apart, and both shift left by k characters. With
                // S 100, span 3 and k 1 they are at x 50 and -100, a distance of 150.
                gradient->setStartPoint(Vec2T<double>(spanF * S * 0.5 - k * S, -0.3 * S));
                gradient->setEndPoint(Vec2T<double>(-k * S, -0.3 * S));
            } else if (gradient->gradientType() == PLGradientLinear) {
                if (style.direction == 0) {
                    // Shifting by k characters makes neighbours show consecutive parts of one
                    // gradient. With S 100 and span 3, the first character has 0 to 300 and the
                    // second -100 to 200.
                    gradient->setStartPoint(Vec2T<double>(-k * S, 0));
                    gradient->setEndPoint(Vec2T<double>((spanF - k) * S, 0));
                } else if (style.direction == 1) {
                    // The same idea along y, again span times S long. With S 100 and span 3, k = 0
                    // runs from -80 to 220 and k = 1 from -180 to 120.
                    gradient->setStartPoint(Vec2T<double>(0, -(k + 0.8) * S));
                    gradient->setEndPoint(Vec2T<double>(0, (spanF + 0.2 - 1 - k) * S));
                } else {
                    gradient->setStartPoint(Vec2T<double>(0, 0));
                    gradient->setEndPoint(Vec2T<double>(0, 0));
                }
            }
        } else if (brush->patternType() == PLPatternImage) {
            // Loaded for the first character that needs it and then kept in the style. After a
            // failed load the texture stays null, and the next character tries again.
            if (style.imageTexture == nullptr && !style.imagePath.empty()) {
                std::shared_ptr<GLTexture> texture;
                if (UpdateImageTexture(style.imagePath, texture, false)) {
                    style.imageTexture = texture;
                }
            }
            // The height is a divisor below, so an empty texture is left out and the brush copy
            // stays without an image.
            if (style.imageTexture != nullptr && style.imageTexture->height > 0) {
                auto* image = static_cast<PLImageFillBrush*>(brush.get());
                image->setTexture(style.imageTexture);
                image->edgeType = 3;
                const float W = static_cast<float>(style.imageTexture->width);
                const float H = static_cast<float>(style.imageTexture->height);
                // Slides a square window as high as the image from its left edge to its right edge
                // over the span. An image of 400 by 100 with span 4 gives a step of 100, so k = 3
                // starts at 300 and ends at the right edge. A span of 1 has no step, which avoids
                // dividing by zero.
                const float step = span >= 2 ? (W - H) / (spanF - 1) : 0.0f;
                const float s = S / H;
                // Scales the image height to the font size and moves the window to the character.
                // For that image, S 50 and k = 2 give scale 0.5, x -100 and y -40.
                image->setTransform(AffineT<float>(s, 0, -s * k * step, 0, s, -0.8f * S));
            }
        } else if (const ColorT<float>* c = solidColor()) {
            static_cast<PLSolidFillBrush*>(brush.get())->setColor(c->r, c->g, c->b);
        }
    } else {
        // Anything that is not a fill is a stroke here, since makeBrush creates no other kind.
        auto* stroke = static_cast<PLStrokeBrush*>(brush.get());
        stroke->setMiterLimit(2);
        stroke->setLineJoinStyle(2);
        // The style's width is a percentage of the font size, while the animated width is added as
        // it is. With S 50, width 4 and animation -3 the sum is -1, which is raised to 0.
        stroke->setWidth(std::max(0.0f, S / 100.0f * style.strokeWidth + static_cast<float>(animation.strokeWidth)));
        if (brush->patternType() == PLPatternSolid) {
            if (const ColorT<float>* c = solidColor()) {
                static_cast<PLSolidStrokeBrush*>(brush.get())->setColor(c->r, c->g, c->b);
            }
        }
    }
    shape->setPreparePathInside(false);
    shape->setBrush(brush);
    shape->addPaths(character.paths);
    // Offset and blur are also percentages of the font size, so the decoration grows with the
    // text. With S 50, angle 0 and offset 10 the shift is (5, 0), and a blur of 20 becomes 10.
    const Vec2T<float> offset(
        std::cos(style.angle) * style.offset * S / 100.0f, std::sin(style.angle) * style.offset * S / 100.0f);
    return Decoration(shape, offset, static_cast<float>(style.blur) * S / 100.0f);
}

// Includes the parts with their offsets, so two emoji that share a base glyph but differ in their
// parts get separate textures. The face is identified by its address, so a key has meaning only
// while that face is loaded.
std::string TextSourceRender::EmojiTextureKey(const Character& character)
{
    std::string key
        = std::to_string(reinterpret_cast<uintptr_t>(character.face)) + ":" + std::to_string(character.glyphIndex);
    for (const EmojiPartGlyph& part : character.emojiParts) {
        key += "|" + std::to_string(part.glyphIndex) + "@" + std::to_string(part.offsetX) + ","
            + std::to_string(part.offsetY);
    }
    return key;
}

std::shared_ptr<GLTexture> TextSourceRender::CreateEmojiTexture(
    int width, int height, int pixelMode, const uint8_t* pixels)
{
    // Glyphs without pixels give null instead of an empty texture.
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return nullptr;
    }
    // Modes 5 and 6 are uploaded as RGB and all others as BGRA, so the pixel buffer must match the
    // mode passed in.
    const ColorFormat layout = (pixelMode == 5 || pixelMode == 6) ? ColorFormatRGB : ColorFormatBGRA;
    return std::make_shared<GLTexture>(CreateTextureFromPixels(width, height, layout, pixels));
}

// Takes a key string rather than a codepoint. Null can mean an unknown key or one that was stored
// with a null texture.
std::shared_ptr<GLTexture> TextSourceRender::getTextureByCodepoint(const std::string& key) const
{
    auto found = mEmojiTextures.find(key);
    return found == mEmojiTextures.end() ? nullptr : found->second;
}

void TextSourceRender::insertTexture(const std::string& key, const std::shared_ptr<GLTexture>& texture)
{
    mEmojiTextures[key] = texture;
}

// Used by the destructor and by the provider before each new layout. The textures are deleted here
// even if another shared pointer still refers to them, so records of the old layout must not be
// drawn afterwards.
void TextSourceRender::clearEmoji()
{
    for (auto& entry : mEmojiTextures) {
        if (entry.second != nullptr) {
            DeleteTexture(*entry.second);
        }
    }
    mEmojiTextures.clear();
}

} // namespace Core
} // namespace NQVideoEngine
