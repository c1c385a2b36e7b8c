/*
 * Replaces text in two ways. Text images are drawn again from the JSON description in the old
 * source's config, made into a new source and swapped in; power text keeps its source and gets new
 * UserTextData. For images, drawOldText picks the output: a file path if there is a text painter,
 * otherwise a GL texture, and makeTextImageSource turns the one that exists into a source carrying
 * the old config. Positional, slot and precise entries share these steps and differ in how they
 * find sources and layers.
 */
#include "runtime/ReplaceSourceManager2.h"

#include "core/FileManager.h"
#include "core/ImageLoader.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "properties/PropertyJson.h"
#include "runtime/NQPixelData.h"
#include "runtime/RenderManager.h"
#include "template/TemplateJson.h"
#include "text/TextSourceProvider.h"
#include "text/UserTextData.h"
#include "tree/RenderAVLayer.h"

#include <rapidjson/pointer.h>

#include <cstdlib>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {

using Value = rapidjson::Value;

// On false, out keeps its earlier value. DrawTextImageData relies on this: it starts its sizes at
// 0 and rejects 0 later, so it need not check most results.
bool readIntElement(const Value& array, rapidjson::SizeType index, int& out)
{
    if (!array.IsArray() || array.Size() <= index || !array[index].IsNumber()) {
        return false;
    }
    const double number = array[index].GetDouble();
    // The negated form also rejects NaN, for which both comparisons are false. Without the range
    // test, casting a number too large for int would be undefined. Fractions are cut off, so 12.9
    // gives 12.
    if (!(number > -2147483648.0 && number < 2147483648.0)) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

// The text engine's picture of a text description. The glyph renderer is not part of this build: the picture
// is the text box in the description's fill colour (white when none), so that size, colour and placement of a
// replaced text can be seen.
std::shared_ptr<ReplaceSourceManager2::TextImage> drawTextPicture(const Value& ui, int width, int height)
{
    ColorF fill(1, 1, 1, 1);
    if (const Value* colour = PropertyJson::member(ui, "fill")) {
        if (colour->IsString()) {
            fill = ColorF(std::string(colour->GetString(), colour->GetStringLength()));
        }
    }
    auto image = std::make_shared<ReplaceSourceManager2::TextImage>();
    image->width = width;
    image->height = height;
    image->pitch = width * 4;
    image->format = ColorFormatBGRA;
    // The buffer belongs to the TextImage, whose destructor frees it. The product is computed in
    // size_t, and the caller has already limited both sides to kMaxTextImageSize.
    image->pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(image->pitch) * height));
    if (image->pixels == nullptr) {
        return image;
    }
    // Clamps to the range 0 to 1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Pure
    // red at alpha 0.5 is therefore stored as 0, 0, 128, 128.
    auto channel = [](float v) { return static_cast<unsigned char>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    const unsigned char a = channel(fill.a);
    // Premultiplied blue, green, red, alpha.
    const unsigned char bgra[4] = {channel(fill.b * fill.a), channel(fill.g * fill.a), channel(fill.r * fill.a), a};
    for (int i = 0; i < width * height; ++i) {
        std::memcpy(image->pixels + 4 * static_cast<size_t>(i), bgra, 4);
    }
    image->success = true;
    return image;
}

} // namespace

// free accepts null, so an image whose buffer was handed on or could not be allocated needs no
// special case.
ReplaceSourceManager2::TextImage::~TextImage()
{
    std::free(pixels);
}

// Works in place: description ends up holding the resolved box and the attributes that were given,
// so a caller that needs the old JSON must read it from the source's config. Null means a missing
// ui object, a size out of range or a failed allocation.
std::shared_ptr<ReplaceSourceManager2::TextImage> ReplaceSourceManager2::DrawTextImageData(
    rapidjson::Document& description, TextAttr& attr)
{
    if (!description.IsObject()) {
        return nullptr;
    }
    const auto uiMember = description.FindMember("ui");
    if (uiMember == description.MemberEnd() || !uiMember->value.IsObject()) {
        return nullptr;
    }
    auto& allocator = description.GetAllocator();
    int w = 0;
    int h = 0;
    // If editSize is present it decides alone. Even when its elements cannot be read, area and
    // size are not consulted, and the remaining zeros are rejected below.
    if (const Value* editSize = PropertyJson::member(uiMember->value, "editSize")) {
        readIntElement(*editSize, 0, w);
        readIntElement(*editSize, 1, h);
    } else {
        const Value* area = PropertyJson::member(uiMember->value, "area");
        if (area != nullptr && area->IsArray() && area->Size() >= 4) {
            readIntElement(*area, 2, w);
            readIntElement(*area, 3, h);
        }
        const Value* size = PropertyJson::member(description, "size");
        int s0 = 0;
        int s1 = 0;
        if (size != nullptr && size->IsArray() && size->Size() >= 2 && readIntElement(*size, 0, s0)
            && readIntElement(*size, 1, s1)) {
            // Writing the canvas can add a member to ui and move its storage, so area must not be
            // used after this point; its numbers have already been read into w and h.
            rapidjson::Pointer("/ui/canvas/0").Set(description, s0, allocator);
            rapidjson::Pointer("/ui/canvas/1").Set(description, s1, allocator);
            // With area [0, 0, 0, 0] and size [640, 360] the picture is 640 by 360 and area is
            // filled in to match. With area [10, 20, 300, 100] it is 300 by 100, and size goes
            // just to the canvas.
            if (w == 0 || h == 0) {
                rapidjson::Pointer("/ui/area/2").Set(description, s0, allocator);
                rapidjson::Pointer("/ui/area/3").Set(description, s1, allocator);
                w = s0;
                h = s1;
            }
        }
    }
    // Sizes that could not be read are still 0 and stop here. The upper limit bounds the
    // allocation and the int pixel count in drawTextPicture.
    if (w <= 0 || h <= 0 || w > kMaxTextImageSize || h > kMaxTextImageSize) {
        return nullptr;
    }
    Value& ui = description["ui"];
    // Overwrites a member that is already there, because AddMember does not look for duplicates
    // and would store a second one with the same name. RapidJSON moves values on assignment, which
    // leaves the local value null afterwards.
    auto write = [&](const char* key, Value value) {
        const auto found = ui.FindMember(key);
        if (found != ui.MemberEnd()) {
            found->value = value;
        } else {
            ui.AddMember(Value(key, allocator), value, allocator);
        }
    };
    // Copies the characters into the document's allocator, so the JSON does not depend on attr or
    // on the temporary string that toHexString returns.
    auto text = [&](const std::string& s) { return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), allocator); };
    // From here on an attribute is written if it was given; otherwise the template's own value
    // stays in the description. Family and file are independent and may both be written.
    if (!attr.fontFamily.empty()) {
        write("font_family", text(attr.fontFamily));
    }
    if (!attr.fontFile.empty()) {
        write("font_file", text(attr.fontFile));
    }
    if (attr.hasFontSize()) {
        write("size", Value(attr.fontSize));
    }
    if (attr.hasAdapt) {
        write("adapt", Value(attr.adapt));
    }
    if (attr.hasText) {
        write("default", text(attr.text));
    }
    if (attr.hasFillColor()) {
        write("fill", text(attr.fillColor.toHexString(false)));
    }
    if (attr.hasStrokeColor()) {
        write("stroke", text(attr.strokeColor.toHexString(false)));
    }
    if (attr.hasStrokeWidth) {
        write("width", Value(attr.strokeWidth));
    }
    if (attr.hasStrokeOverFill) {
        write("strokeOverFill", Value(attr.strokeOverFill));
    }
    if (attr.hasLineHeightScale) {
        write("line_h_r", Value(attr.lineHeightScale));
    }
    if (attr.hasLineHeight) {
        write("line_height", Value(attr.lineHeight));
    }
    if (attr.hasTruncate) {
        write("truncate", Value(attr.truncate));
    }
    std::shared_ptr<TextImage> image = drawTextPicture(ui, w, h);
    return image && image->success ? image : nullptr;
}

// The painter returns a path and a flag. A true flag means the picture needs no more work and the
// path is returned as it is; a false one means the picture is drawn here and saved at that path.
// The painter sees the description before attr is written into it.
std::string ReplaceSourceManager2::DrawTextImage(
    rapidjson::Document& description, TextAttr& attr, const TextPainter& painter)
{
    std::pair<std::string, bool> painted;
    if (painter) {
        painted = painter(description);
    }
    if (painted.second) {
        return painted.first;
    }
    std::shared_ptr<TextImage> image = DrawTextImageData(description, attr);
    if (!image) {
        return std::string();
    }
    // An empty path is caught before saving is tried. After a failed save the path is still
    // returned, so a caller that depends on the file has to test that it exists.
    if (painted.first.empty()
        || !ImageLoader::instance()->saveToImage(
            image->pixels, image->width, image->height, image->pitch, painted.first, false)) {
        JXLogWarn("save image to '%s' failed!", painted.first.c_str());
    }
    return painted.first;
}

std::shared_ptr<GLTexture> ReplaceSourceManager2::drawTextImageTexture(rapidjson::Document& description, TextAttr& attr)
{
    std::shared_ptr<TextImage> image = DrawTextImageData(description, attr);
    if (!image || mRenderManager == nullptr || !mRenderManager->glGlobalSettings()) {
        return nullptr;
    }
    auto picture = std::make_shared<NQPixelData>(image->pixels, image->width, image->height, image->format, image->pitch);
    // The buffer has been handed to the NQPixelData; clearing the pointer keeps ~TextImage from
    // freeing it as well.
    image->pixels = nullptr;
    const std::shared_ptr<GLTextureManager> pool = mRenderManager->glGlobalSettings()->textureManager();
    std::shared_ptr<GLTexture> texture
        = pool ? pool->generateTexture(image->width, image->height, image->format) : std::shared_ptr<GLTexture>();
    if (!UpdateImageDataSTexture(texture, picture) || !texture) {
        return nullptr;
    }
    return texture;
}

// Fills one output and leaves the other as it was. Callers pass both in empty, so a path and a
// texture that are still empty tell them that drawing failed.
void ReplaceSourceManager2::drawOldText(
    rapidjson::Document& description, TextAttr& attr, std::string& path, std::shared_ptr<GLTexture>& texture)
{
    if (mTextPainter) {
        path = DrawTextImage(description, attr, mTextPainter);
    } else {
        texture = drawTextImageTexture(description, attr);
    }
}

// Prefers the path and falls back to the texture. With checkFile true, a path whose file does not
// exist counts as no path. Returns null, after logging, if neither can be used or the source
// cannot be created; configJson reaches file sources alone.
AVSource* ReplaceSourceManager2::makeTextImageSource(const std::string& path, const std::shared_ptr<GLTexture>& texture,
    const std::string& configJson, const std::string& oldConfigJson, bool checkFile)
{
    std::string key;
    if (!path.empty() && (!checkFile || FileManager::exist(path))) {
        key = mRenderManager->createAVFileSource(path, Unique::GenerateID(), 0, configJson, true);
    } else if (texture) {
        key = mRenderManager->createTextureSource(
            texture, texture->format, texture->width, texture->height, Unique::GenerateID());
    } else {
        JXLogError("draw text failed!");
        return nullptr;
    }
    AVSource* source = key.empty() ? nullptr : mRenderManager->source(key);
    if (source == nullptr) {
        JXLogError("draw text failed!");
        return nullptr;
    }
    // The old config holds ui_key and the ui description, so the new source can be matched and
    // drawn again by a later replacement. Setting it here covers texture sources too, which get no
    // config on creation.
    source->setConfigJson(oldConfigJson);
    source->setReplacementMark(true);
    return source;
}

// Takes attr by value because the drawing methods want a reference they may change, while the
// entry it comes from is const.
void ReplaceSourceManager2::positionalTextImage(AVSource* oldSource, TextAttr attr)
{
    rapidjson::Document description;
    if (!TemplateJson::parse(description, oldSource->getConfigJson(), true) || !description.IsObject()
        || !description.HasMember("ui")) {
        return;
    }
    // The top-level type member has to exist, but its value is not read; what counts is the
    // integer at /ui/type, which must be 2. On a mismatch the old source stays in place.
    const Value* type = rapidjson::Pointer("/ui/type").Get(description);
    if (!description.HasMember("type") || type == nullptr || !type->IsInt() || type->GetInt() != 2) {
        JXLogError("asset type not match");
        return;
    }
    std::string path;
    std::shared_ptr<GLTexture> texture;
    drawOldText(description, attr, path, texture);
    AVSource* created = makeTextImageSource(path, texture, "", oldSource->getConfigJson(), true);
    if (created != nullptr) {
        mRenderManager->replaceAVSource(oldSource, created);
    }
}

// record.layers must not be empty; applySlots has already skipped such records. The first layer's
// source supplies the description, one picture is drawn from it, and the layers of the record
// share the new source.
void ReplaceSourceManager2::dynamicTextImageRecord(const ReplaceableData& record)
{
    AVSource* first = record.layers.front() != nullptr ? record.layers.front()->layerSource() : nullptr;
    if (first == nullptr) {
        return;
    }
    rapidjson::Document description;
    if (!TemplateJson::parse(description, first->getConfigJson(), true)
        || PropertyJson::member(description, "ui") == nullptr || !description["ui"].IsObject()) {
        return;
    }
    TextAttr attr = record.textAttr;
    std::string path;
    std::shared_ptr<GLTexture> texture;
    drawOldText(description, attr, path, texture);
    AVSource* created = makeTextImageSource(path, texture, "", first->getConfigJson(), true);
    if (created == nullptr) {
        return;
    }
    for (RenderAVLayer* layer : record.layers) {
        // old is fetched before the layer switches and released after it. If two layers share old,
        // the first release finds it still in use and leaves it, so the pointer is good for the
        // second.
        AVSource* old = layer->layerSource();
        layer->setSourceID(created->key(), true);
        releaseReplacedSource(old);
    }
    mNewSources.push_back(created->key());
}

// Gives the place of the text box as the provider's text builder has it. Without a text provider
// the result is (0, 0), and a requested position is then used unshifted.
Vec2T<float> ReplaceSourceManager2::textBoxOrigin(const AVSource* source)
{
    std::shared_ptr<TextSourceProvider> provider = source != nullptr ? source->getTextProvider() : nullptr;
    if (!provider) {
        return Vec2T<float>(0, 0);
    }
    return Vec2T<float>(
        static_cast<float>(provider->getTextBuilder().boxX), static_cast<float>(provider->getTextBuilder().boxY));
}

// Changes the text on the source itself, so layers sharing the source change together. Attributes
// that were not given are not set on data. A null layer means that a new position goes to the
// layers using the source.
void ReplaceSourceManager2::replacePowerText(AVSource* source, const TextAttr& attr, RenderAVLayer* layer)
{
    if (source == nullptr) {
        return;
    }
    UserTextData data;
    if (attr.hasText) {
        data.setContent(attr.text);
    }
    // A font file wins over a family: with both given, the family is not passed on. The drawn
    // pictures differ here, as their description receives both.
    if (!attr.fontFile.empty()) {
        data.setFontFile(attr.fontFile);
    } else if (!attr.fontFamily.empty()) {
        data.setFontFamily(attr.fontFamily);
    }
    if (attr.hasFillColor()) {
        data.setFillColor(attr.fillColor);
    }
    if (attr.hasStrokeColor()) {
        data.setStrokeColor(attr.strokeColor);
    }
    if (attr.hasStrokeWidth) {
        data.setStrokeWidth(attr.strokeWidth);
    }
    if (attr.hasStrokeOverFill) {
        data.setStrokeOverFill(attr.strokeOverFill);
    }
    if (attr.hasFontSize()) {
        data.setFontSize(attr.fontSize);
    }
    if (attr.hasAdapt) {
        data.setAdapt(attr.adapt ? 1 : 0);
    }
    if (attr.hasLineHeightScale) {
        data.setLineSpaceOfScale(attr.lineHeightScale);
    }
    if (attr.hasLineHeight) {
        data.setLineSpace(attr.lineHeight);
    }
    if (attr.hasTruncate) {
        data.setTruncate(attr.truncate ? 1 : 0);
    }
    if (attr.hasEnable) {
        source->setEnabled(attr.enable);
    }
    source->setUserTextData(data);
    if (!attr.hasPosition) {
        return;
    }
    // Read after setUserTextData, when the source already has its new text. The requested position
    // is meant for the text box, so the box offset is subtracted: with the box at (12, -40) and a
    // request for (100, 200), the layer goes to (88, 240).
    const Vec2T<float> origin = textBoxOrigin(source);
    std::vector<RenderAVLayer*> targets;
    if (layer != nullptr) {
        targets.push_back(layer);
    } else {
        const std::set<RenderAVLayer*> users = source->passesUseThisSource();
        targets.assign(users.begin(), users.end());
    }
    for (RenderAVLayer* target : targets) {
        placeLayerAt(target, attr.position.x - origin.x, attr.position.y - origin.y);
    }
}

// The type test makes an entry of another kind a no-op here; preciseReplace is the entry point
// that dispatches by type.
void ReplaceSourceManager2::preciseTextReplace(const rapidjson::Value& entry)
{
    PreciseEntry record;
    if (PreciseEntry::read(entry, record) && record.type == 2) {
        preciseTextReplace(record);
    }
}

// With keyMode 1, sources from mSourceKeys are matched by the ui_key in their config; otherwise
// layers are searched by UI key and their sources redrawn. A failure on one match is logged or
// passed over, and the remaining matches are still handled.
void ReplaceSourceManager2::preciseTextReplace(const PreciseEntry& entry)
{
    TextAttr attr = entry.textAttr;
    if (entry.keyMode == 1) {
        // Holds a finished picture until the second loop. Drawing is completed for the matches
        // before the first swap, so the walk over mSourceKeys sees the sources unchanged.
        struct Drawn {
            AVSource* source;
            std::string path;
            std::shared_ptr<GLTexture> texture;
        };
        std::vector<Drawn> collected;
        for (const std::string& key : mSourceKeys) {
            AVSource* source = mRenderManager->source(key);
            if (source == nullptr) {
                continue;
            }
            rapidjson::Document description;
            if (!TemplateJson::parse(description, source->getConfigJson(), true) || !description.IsObject()
                || rapidjson::Pointer("/ui").Get(description) == nullptr) {
                continue;
            }
            const Value* uiKey = rapidjson::Pointer("/ui_key").Get(description);
            if (uiKey == nullptr || !uiKey->IsString() || entry.dKey != uiKey->GetString()) {
                continue;
            }
            Drawn drawn{source, std::string(), nullptr};
            // A fresh copy for this source, because drawOldText takes attr by a reference that it
            // may change.
            TextAttr copy = attr;
            drawOldText(description, copy, drawn.path, drawn.texture);
            // A path that leads to no file is emptied, so the next loop reports it as a failed
            // drawing. That loop can then call makeTextImageSource with checkFile false.
            if (mTextPainter && (drawn.path.empty() || !FileManager::exist(drawn.path))) {
                drawn.path.clear();
            }
            collected.push_back(std::move(drawn));
        }
        if (collected.empty()) {
            JXLogWarn("Can't find source with key '%s'!", entry.dKey.c_str());
        }
        for (Drawn& drawn : collected) {
            if (drawn.path.empty() && !drawn.texture) {
                JXLogError("draw text failed!");
                continue;
            }
            // Taken before the swap: afterwards these layers use the new source, and asking the
            // old one would no longer find the layers that have to be moved.
            const std::set<RenderAVLayer*> users = drawn.source->passesUseThisSource();
            AVSource* created
                = makeTextImageSource(drawn.path, drawn.texture, "", drawn.source->getConfigJson(), false);
            if (created == nullptr) {
                continue;
            }
            // Nothing uses the new source yet, so it is removed at once, and the old one stays in
            // place.
            if (!created->isValid()) {
                mRenderManager->removeSource(created->key(), true);
                continue;
            }
            mRenderManager->replaceAVSource(drawn.source, created);
            if (attr.hasEnable) {
                created->setEnabled(attr.enable);
            }
            if (attr.hasPosition) {
                for (RenderAVLayer* user : users) {
                    placeLayerAt(user, attr.position.x, attr.position.y);
                }
            }
        }
        return;
    }
    std::vector<RenderLayer*> found;
    if (!entry.dKey.empty()) {
        // Starts from the manager and not from mComp, so the search may reach beyond the comp this
        // object was built for. An empty key is not searched for.
        found = layersWithUIKey(mRenderManager, entry.dKey);
    }
    if (found.empty()) {
        JXLogWarn("Can't find replaceable layer with key '%s'!", entry.dKey.c_str());
    }
    for (RenderLayer* candidate : found) {
        auto* layer = dynamic_cast<RenderAVLayer*>(candidate);
        AVSource* old = layer != nullptr ? layer->layerSource() : nullptr;
        if (old == nullptr) {
            continue;
        }
        std::string path;
        std::shared_ptr<GLTexture> texture;
        rapidjson::Document description;
        // A matching layer key is not enough: the source's own config must carry the same ui_key
        // and have /ui/type 2. Otherwise path and texture stay empty, and makeTextImageSource logs
        // the failure and returns null.
        if (TemplateJson::parse(description, old->getConfigJson(), true) && description.IsObject()) {
            const Value* type = rapidjson::Pointer("/ui/type").Get(description);
            const Value* uiKey = rapidjson::Pointer("/ui_key").Get(description);
            if (type != nullptr && type->IsInt() && type->GetInt() == 2 && uiKey != nullptr && uiKey->IsString()
                && entry.dKey == uiKey->GetString()) {
                TextAttr copy = attr;
                drawOldText(description, copy, path, texture);
            }
        }
        AVSource* created = makeTextImageSource(path, texture, old->getConfigJson(), old->getConfigJson(), false);
        if (created == nullptr) {
            continue;
        }
        if (!created->isValid()) {
            mRenderManager->removeSource(created->key(), true);
            continue;
        }
        // The swap concerns the whole source, while the position is applied to the layer that was
        // found and not to others using the same source.
        mRenderManager->replaceAVSource(old, created);
        if (attr.hasPosition) {
            placeLayerAt(layer, attr.position.x, attr.position.y);
        }
    }
}

void ReplaceSourceManager2::precisePowerTextReplace(const rapidjson::Value& entry)
{
    PreciseEntry record;
    if (PreciseEntry::read(entry, record) && record.type == 3) {
        precisePowerTextReplace(record);
    }
}

// With keyMode 1, text sources are matched by the ui_key in their config; otherwise layers are
// searched under mComp. Both ways end in replacePowerText, which edits the source in place, so no
// source is created or released.
void ReplaceSourceManager2::precisePowerTextReplace(const PreciseEntry& entry)
{
    if (entry.keyMode == 1) {
        TextAttr attr = entry.textAttr;
        // A match by source singles out no layer. If the position stayed on, replacePowerText
        // would move the layers that use the source to the same spot.
        attr.hasPosition = false;
        std::vector<AVSource*> matched;
        for (const std::string& key : mSourceKeys) {
            AVSource* source = mRenderManager->source(key);
            if (source == nullptr || source->sourceType() != AVSourceTypeText) {
                continue;
            }
            rapidjson::Document config;
            if (!TemplateJson::parse(config, source->getConfigJson(), true) || !config.IsObject()) {
                continue;
            }
            const Value* uiKey = rapidjson::Pointer("/ui_key").Get(config);
            if (uiKey != nullptr && uiKey->IsString() && entry.dKey == uiKey->GetString()) {
                matched.push_back(source);
            }
        }
        if (matched.empty()) {
            JXLogWarn("Can't find source with key '%s'!", entry.dKey.c_str());
        }
        for (AVSource* source : matched) {
            replacePowerText(source, attr, nullptr);
        }
        return;
    }
    const std::vector<RenderLayer*> found = layersWithUIKey(mComp, entry.dKey);
    if (found.empty()) {
        JXLogWarn("Can't find replaceable layer with key '%s'!", entry.dKey.c_str());
    }
    for (RenderLayer* candidate : found) {
        auto* layer = dynamic_cast<RenderAVLayer*>(candidate);
        AVSource* source = layer != nullptr ? layer->layerSource() : nullptr;
        // A layer with the right key but a picture or video as its source is passed over. The
        // position is kept on this route and moves just this layer.
        if (source != nullptr && source->sourceType() == AVSourceTypeText) {
            replacePowerText(source, entry.textAttr, layer);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
