#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "text/TextBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace NQVideoEngine {
namespace Core {

struct AnimationData;
class GLTexture;
class PLBrush;
class PLShape;
class RenderLayer;

// Draws the characters of a text layer; owns the cache of text style packages.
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

    explicit TextSourceRender(RenderLayer* layer);
    ~TextSourceRender();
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
    void clearEmoji();
    size_t emojiTextureCount() const { return mEmojiTextures.size(); }

private:
    RenderLayer* mLayer;
    std::unordered_map<std::string, std::shared_ptr<GLTexture>> mEmojiTextures;
    std::unordered_map<std::string, std::vector<CustomTextStyleData>> mStylePackages;
};

} // namespace Core
} // namespace NQVideoEngine
