#pragma once

#include "core/ColorT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "text/TextBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace NQVideoEngine {
namespace Core {

struct AnimationData;
class GaussianBlurRender;
class GLTexture;
class LocalBlendPass;
class PLBrush;
class PLShape;
class RenderLayer;
class TextSourceProvider;

// Draws the characters of a text layer: keeps a fill and a stroke shape of every glyph outline, the decoration
// shapes of its style package or an image shape for a colour glyph, places them each frame and draws them into
// the layer's texture. Owns the cache of text style packages and colour-glyph textures.
class TextSourceRender {
public:
    // One decoration layer of a style package.
    struct CustomTextStyleData {
        std::shared_ptr<PLBrush> brush;
        uint8_t blur = 0;
        float offset = 0;
        float angle = 0;
        uint8_t span = 1;
        std::vector<ColorT<float>> colors;
        uint8_t direction = 0;
        std::string imagePath;
        std::shared_ptr<GLTexture> imageTexture;
        float strokeWidth = 0;
    };
    using Decoration = std::tuple<std::shared_ptr<PLShape>, Vec2T<float>, float>;

    // One entry of the draw list: shape, offset, blur and character index.
    struct DrawEntry {
        std::shared_ptr<PLShape> shape;
        Vec2T<float> offset;
        float blur = 0;
        int index = 0;
    };

    // Reads the layout records, builder, path options and layer of the provider (which may be null for the
    // style-package helpers alone).
    explicit TextSourceRender(TextSourceProvider* provider);
    virtual ~TextSourceRender();
    TextSourceRender(const TextSourceRender&) = delete;
    TextSourceRender& operator=(const TextSourceRender&) = delete;

    // The layers of the package folder, read once per folder; null for an empty folder name or a package
    // without layers.
    std::vector<CustomTextStyleData>* stylePackage(const std::string& folder);
    // Appends the layers of a descriptor file, last array element first.
    static void loadStyleJson(const std::string& path, std::vector<CustomTextStyleData>& out);
    // One character's decoration: the shape of its glyph paths with a copy of the layer's brush, the offset
    // and the blur. fontSize is the document's default style size; index the character's place in the layout.
    Decoration createShapeFromStyle(CustomTextStyleData& style, const AnimationData& animation,
        const TextBuilder::LayoutData3& character, size_t index, float fontSize);

    // The cache key of a colour glyph's texture: its face, its glyph index and, for a composed emoji, every
    // part's glyph and offset, so glyphs of different faces or compositions never share a texture.
    static std::string EmojiTextureKey(const Character& character);
    // An RGBA texture of the pixels (read as RGB for the LCD pixel modes 5 and 6, else as BGRA), linear,
    // clamped; null for an empty size. Needs a current GL context.
    static std::shared_ptr<GLTexture> CreateEmojiTexture(int width, int height, int pixelMode, const uint8_t* pixels);
    std::shared_ptr<GLTexture> getTextureByCodepoint(const std::string& key) const;
    void insertTexture(const std::string& key, const std::shared_ptr<GLTexture>& texture);
    // Deletes every colour-glyph texture.
    virtual void clearEmoji();

    // Places every character's shapes for the animation records (one per layout record), measures the text
    // bounds into the provider and each character's screen rectangle.
    virtual void buildVertexBuffer(std::vector<AnimationData>& data);
    // Draws the placed shapes into the layer texture. Empty text: out null, true. No change since the last
    // drawing: out the last texture, false. Nothing to draw: out null, false.
    virtual bool updateTextureWithCurrentFrameData(std::shared_ptr<GLTexture>& out);
    // The order in which the visible characters' shapes are drawn.
    std::vector<DrawEntry> drawList();
    // The emoji shape of a colour glyph: an image fill of its bitmap over its glyph box; null without pixels.
    std::shared_ptr<PLShape> createEmojiShape(TextBuilder::LayoutData3& character);

    const std::vector<std::pair<RectT<float>, bool>>& charScreenRects() const { return mCharScreenRects; }
    unsigned depthTextureId() const;
    const std::shared_ptr<GLTexture>& texture() const { return mTexture; }
    // The part of the composition's target that texture() holds, in its pixels (rows from the bottom); empty
    // when it holds the whole target.
    const RectT<int>& contentArea() const { return mContentArea; }
    size_t emojiTextureCount() const { return mEmojiTextures.size(); }

private:
    RenderLayer* layer() const;
    const PerCharStyle& styleOf(const TextBuilder::LayoutData3& character) const;
    // The rectangle, in view pixels (y down), that an entry's drawing is blended into.
    RectT<float> blendRect(const DrawEntry& entry) const;
    // The part of the target of `pixels` that the entries' rectangles (and what blurs read around them) cover,
    // rounded up to whole steps; empty for the whole target, and whenever a part cannot hold the drawing exactly
    // (a target whose pixels are not the view's, blurs on a target of odd size).
    RectT<int> partArea(const std::vector<DrawEntry>& list, const Vec2i& pixels, const Vec2i& view) const;

    TextSourceProvider* mProvider;
    GaussianBlurRender* mBlur = nullptr;
    LocalBlendPass* mBlendPass = nullptr;
    std::shared_ptr<GLTexture> mTexture;
    std::shared_ptr<GLTexture> mDepthTexture;
    RectT<int> mContentArea;
    std::vector<std::pair<RectT<float>, bool>> mCharScreenRects;
    std::unordered_map<std::string, std::shared_ptr<GLTexture>> mEmojiTextures;
    std::unordered_map<std::string, std::vector<CustomTextStyleData>> mStylePackages;
};

} // namespace Core
} // namespace NQVideoEngine
