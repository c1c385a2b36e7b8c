/*
 * Turns text settings given as JSON into a pixel image, and saves such images as PNG or JPEG.
 * DrawImage fills a TextBuilder and takes one of two roads: drawToData rasterises on the CPU,
 * while drawToData3 measures the laid-out text and has the installed renderDocument hook draw it
 * on a worker thread with its own GL context. Both report where the text origin lies in the image,
 * from which DrawImage derives the position of the image itself. The caller owns a returned image
 * and releases its data with std::free and the struct with delete.
 */
#include "text/TextImage.h"

#include <FreeImage.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "gl/GLContext.h"
#include "gl/GLDrawState.h"
#include "gl/GLLimits.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"

namespace NQVideoEngine {
namespace Core {

namespace {

TextFontSource* fontsOrInstalled(TextFontSource* fonts)
{
    if (fonts != nullptr) {
        return fonts;
    }
    // Works on a copy of the hooks, so the font function runs without the hooks' mutex held. The
    // result may still be null.
    const TextImageHooks hooks = textImageHooks();
    return hooks.fonts ? hooks.fonts() : nullptr;
}

// Element i of a JSON array as a float, 0 when absent or not a number.
float arrayNumber(const rapidjson::Value& array, rapidjson::SizeType i)
{
    return i < array.Size() && array[i].IsNumber() ? static_cast<float>(array[i].GetDouble()) : 0.0f;
}

// Q, the quarter turn with the single-precision cosine of a right angle.
Vec2T<float> quarterTurn(const Vec2T<float>& p)
{
    // Because c is not quite zero, results carry a tiny residue: (1, 0) becomes (about 0, 1) and
    // (0, 1) becomes (-1, about 0).
    const float c = -4.371139e-08f;
    return Vec2T<float>(c * p.x - p.y, p.x + c * p.y);
}

// The transpose of quarterTurn, which undoes it up to rounding: (0, 1) goes back to (1, about 0).
Vec2T<float> inverseQuarterTurn(const Vec2T<float>& p)
{
    const float c = -4.371139e-08f;
    return Vec2T<float>(c * p.x + p.y, -p.x + c * p.y);
}

} // namespace

TextBuilder::ImageDataS* TextBuilder::DrawImage(const std::string& json, const std::string& fontFile,
    const std::string& stylePackage, Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts)
{
    rapidjson::Document parsed;
    if (!JsonParse::parse(parsed, json, "text image")) {
        JXLogError("text image: the text settings are not JSON (error %d at %zu)",
            static_cast<int>(parsed.GetParseError()), parsed.GetErrorOffset());
        return nullptr;
    }
    return DrawImage(parsed, fontFile, stylePackage, offset, premultiplied, fonts);
}

TextBuilder::ImageDataS* TextBuilder::DrawImage(const rapidjson::Value& json, const std::string& fontFile,
    const std::string& stylePackage, Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts)
{
    if (!json.IsObject()) {
        JXLogError("text image: the text settings are not an object");
        return nullptr;
    }
    TextBuilder builder;
    builder.loadFromJson(json);
    // A font file passed by the caller wins over the one in the JSON. The presence flag is set
    // with it, to mark the field as given.
    if (!fontFile.empty()) {
        builder.document.defaultStyle.fontFile = fontFile;
        builder.document.defaultStyle.presenceFlags |= PerCharStyle::kFontFile;
    }
    const rapidjson::Value* type = PropertyJson::member(json, "type");
    // A missing or non-integer type keeps the GPU road, as does 3. Any other integer takes the CPU
    // road, and 2 also switches to box text with the older layout rules.
    bool gpu = true;
    if (type != nullptr && type->IsInt()) {
        gpu = type->GetInt() == 3;
        if (type->GetInt() == 2) {
            builder.textType = kBoxText;
            builder.layoutAsOldVersion = true;
        }
    }
    Vec2T<float> o;
    if (!gpu) {
        ImageDataS* image = builder.drawToData(&o, premultiplied, fonts);
        if (image != nullptr && offset != nullptr) {
            *offset = Vec2T<float>(-o.x, -o.y);
        }
        return image;
    }
    // The first source present decides the base: img_start, then the box corner for box text, then
    // the anchor. The first two are negated, the anchor is taken as it is.
    Vec2T<float> base;
    const rapidjson::Value* start = PropertyJson::member(json, "img_start");
    const rapidjson::Value* anchor = PropertyJson::member(json, "a");
    if (start != nullptr && start->IsArray() && start->Size() > 0) {
        base = Vec2T<float>(-arrayNumber(*start, 0), -arrayNumber(*start, 1));
    } else if (builder.textType == kBoxText) {
        base = Vec2T<float>(static_cast<float>(-builder.boxX), static_cast<float>(-builder.boxY));
    } else if (anchor != nullptr && anchor->IsArray() && anchor->Size() > 0) {
        base = Vec2T<float>(arrayNumber(*anchor, 0), arrayNumber(*anchor, 1));
    }
    ImageDataS* image = builder.drawToData3(&o, premultiplied, stylePackage, fonts);
    // o is the negated low corner of the measured text, so this adds that corner to the base: base
    // (10, 20) and corner (-3, -5) give o = (3, 5) and an offset of (7, 15).
    if (image != nullptr && offset != nullptr) {
        *offset = Vec2T<float>(base.x - o.x, base.y - o.y);
    }
    return image;
}

// Lays out the text, unites the transformed character boxes to get the image size, then draws on a
// worker thread. Returns null when there is nothing to lay out, the size is refused, no renderer
// is installed or drawing fails.
TextBuilder::ImageDataS* TextBuilder::drawToData3(
    Vec2T<float>* offset, bool premultiplied, const std::string& stylePackage, TextFontSource* fonts)
{
    fonts = fontsOrInstalled(fonts);
    std::vector<LayoutData3> records;
    float fontSize = 0;
    if (!layout(records, fontSize, fonts) || records.empty()) {
        return nullptr;
    }
    const std::vector<AnimationData> animation(records.size());
    layoutWithAnim(records, animation);

    const PerCharStyle& style = document.defaultStyle;
    // Margin on each side of a character: the stroke width plus one pixel, so a stroke of 4 gives
    // 5.
    const float grow = style.strokeWidth + 1.0f;
    const bool vertical = textDirection == kVertical;
    Vec2T<float> lo(2147483648.0f, 2147483648.0f);
    Vec2T<float> hi(-2147483648.0f, -2147483648.0f);
    bool seenOther = false;
    for (const LayoutData3& c : records) {
        // Line feeds count towards the bounds only until another character has been seen. Text
        // made of line feeds alone therefore still gets finite bounds.
        if (c.codepoint == 10 && seenOther) {
            continue;
        }
        seenOther = seenOther || c.codepoint != 10;
        const RectT<float> b = c.getBoundingBoxWithBoldAndItalic(
            static_cast<float>(static_cast<int>(fontSize)), style.fauxBold, style.fauxItalic);
        const Vec2T<float> pen(c.frame.x - c.glyphBox.x, c.frame.y - c.glyphBox.y);
        // All four corners are followed, since after a turn or layoutTransform any of them may be
        // the outermost one.
        const Vec2T<float> corners[4] = {Vec2T<float>(b.x - grow, b.y - grow),
            Vec2T<float>(b.x - grow, b.y + b.height + grow), Vec2T<float>(b.x + b.width + grow, b.y - grow),
            Vec2T<float>(b.x + b.width + grow, b.y + b.height + grow)};
        for (Vec2T<float> p : corners) {
            // The inverse turn here cancels the quarter turn that vertical text gets after the pen
            // is added: Q(Q⁻¹p + pen) = p + Q(pen). The character keeps its own orientation while
            // its pen position is turned.
            if (vertical && c.isRotating) {
                p = c.transform.apply(p);
                if (c.isBitmap) {
                    const Vec2T<float> qe = quarterTurn(c.anchor);
                    p = inverseQuarterTurn(p);
                    p = Vec2T<float>(p.x + c.anchor.x + qe.x, p.y + c.anchor.y + qe.y);
                } else {
                    p = inverseQuarterTurn(p);
                }
            }
            p = Vec2T<float>(p.x + pen.x, p.y + pen.y);
            if (vertical) {
                p = quarterTurn(p);
            }
            p = layoutTransform.apply(p);
            lo = Vec2T<float>(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2T<float>(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
    }
    // m is the smallest width and height of the image, and also the font size it reports. With
    // fontSize 60 and adaptRatio 0.5 it is 120, so bounds of 80.3 x 140.2 give 120 x 141.
    const float m = adaptRatio != 0.0f ? fontSize / adaptRatio : fontSize;
    const double w = std::ceil(std::max(static_cast<double>(hi.x) - lo.x, static_cast<double>(m)));
    const double h = std::ceil(std::max(static_cast<double>(hi.y) - lo.y, static_cast<double>(m)));
    // Casting a double beyond the range of int64_t is undefined, so infinite and NaN sizes are
    // refused first and huge ones are cut to 1e12, which the size check then rejects.
    if (!std::isfinite(w) || !std::isfinite(h)
        || !TextImageSizeAllowed(static_cast<int64_t>(std::min(w, 1e12)), static_cast<int64_t>(std::min(h, 1e12)))) {
        return nullptr;
    }
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);

    TextDocument doc = toDocument();
    // A style package replaces the document's own runs with its plain text under a single style.
    // The length is taken before the pieces are cleared, as it is counted from them.
    if (!stylePackage.empty()) {
        PerCharStyle packaged;
        packaged.presenceFlags = PerCharStyle::kStylePackage;
        packaged.stylePackage = stylePackage;
        const size_t count = doc.styledText.codepointCount();
        doc.styledText.pieces.clear();
        doc.styledText.setPlainText(document.plainText());
        doc.styledText.applyStyleRange(0, count, packaged);
    }
    const TextImageHooks hooks = textImageHooks();
    if (!hooks.renderDocument) {
        JXLogError("text image: no GPU text renderer is installed");
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 1));
    if (pixels == nullptr) {
        JXLogError("text image: no memory for %d x %d pixels", width, height);
        return nullptr;
    }
    const Vec2T<float> origin = lo;
    // A GL context is current per thread, so the caller's own context is undisturbed. The lambda
    // captures locals by reference, which holds because task.get() waits for it before this method
    // goes on.
    std::future<bool> task = std::async(std::launch::async, [&]() {
        void* context = GLContextGet(width, height, nullptr);
        if (!GLContextMakeCurrent(context)) {
            JXLogError("text image: no offscreen GL context of %d x %d", width, height);
            GLContextDoneUse(context);
            return false;
        }
        // The device limit can be asked for only once a context is current, hence this second size
        // check: a 10000 pixel wide image passes the first one but fails where textures end at
        // 8192.
        const int maxSide = GLMaxTextureSide();
        bool drawn = false;
        if (TextImageSizeAllowed(width, height, maxSide)) {
            drawn = hooks.renderDocument(doc, fonts, origin, width, height, pixels);
        }
        // Waits for the queued GL work to end before the context is given back.
        GLFinish();
        GLContextDoneUse(context);
        return drawn;
    });
    if (!task.get()) {
        JXLogError("text image: the GPU road drew no %d x %d image", width, height);
        std::free(pixels);
        return nullptr;
    }
    // From here the image owns the calloc'd pixels.
    auto* image = new ImageDataS;
    image->valid = 1;
    image->width = width;
    image->height = height;
    image->stride = width * 4;
    image->colorFormat = 6;
    image->data = pixels;
    image->fontSize = static_cast<int32_t>(std::round(m));
    if (!premultiplied) {
        UnpremultiplyTextImage(image->data, width, height);
    }
    // The text origin as seen from the image's top-left: a low corner of (-5, -42) gives (5, 42).
    if (offset != nullptr) {
        *offset = Vec2T<float>(-lo.x, -lo.y);
    }
    return image;
}

// Uses the CPU road, and frees the image on each way out, whether or not it could be saved.
bool TextBuilder::drawToFile(const std::string& path, Vec2T<float>* offset, bool premultiplied, TextFontSource* fonts)
{
    ImageDataS* image = drawToData(offset, premultiplied, fonts);
    if (image == nullptr) {
        return false;
    }
    if (image->valid == 0 || image->data == nullptr) {
        std::free(image->data);
        delete image;
        return false;
    }
    // The text after the last dot, or nothing when there is no dot. Whatever is not PNG, in any
    // letter case, is written as JPEG.
    std::string suffix
        = path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.') + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::toupper(c); });
    // The masks match the blue, green, red byte order, and TRUE says that the top row comes first.
    // FreeImage copies the pixels, so image->data still has to be freed below.
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBits(
        image->data, image->width, image->height, image->stride, 32, 0xFF0000, 0xFF00, 0xFF, TRUE);
    bool saved = false;
    if (bitmap == nullptr) {
        JXLogError("text image: cannot make a %d x %d bitmap", image->width, image->height);
    } else if (suffix == "PNG") {
        saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), PNG_DEFAULT) != 0;
    } else {
        // The JPEG writer takes 24-bit pixels only.
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(bitmap);
        saved = rgb != nullptr && FreeImage_Save(FIF_JPEG, rgb, path.c_str(), JPEG_DEFAULT) != 0;
        if (rgb != nullptr) {
            FreeImage_Unload(rgb);
        }
    }
    if (bitmap != nullptr) {
        FreeImage_Unload(bitmap);
    }
    if (!saved) {
        JXLogError("text image: cannot save \"%s\"", path.c_str());
    }
    std::free(image->data);
    delete image;
    return saved;
}

} // namespace Core
} // namespace NQVideoEngine
