#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/Vec2i.h"
#include "gl/ColorFormat.h"
#include "media/AVTypes.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderAVLayer;
class RenderComp;
class TextSourceProvider;

// What an AV layer shows, registered by key in a source table. This build has the sources that need no
// media files: a solid colour, a composition, a texture drawn elsewhere (shape layers) and text.
class AVSource {
public:
    // A solid of the colour (straight alpha) and size.
    static std::unique_ptr<AVSource> solid(const std::string& key, const ColorT<float>& color, int width, int height);
    // A composition drawn into its output texture.
    static std::unique_ptr<AVSource> composition(const std::string& key, RenderComp* comp);
    // A texture that its owner draws and installs (setMainTexture); format is the texture's.
    static std::unique_ptr<AVSource> texture(
        const std::string& key, const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height);
    // The source of a text layer.
    static std::unique_ptr<AVSource> text(const std::string& key, const std::shared_ptr<TextSourceProvider>& provider);

    AVSource(const AVSource& other);
    AVSource& operator=(const AVSource&) = delete;
    virtual ~AVSource();

    // A copy under another key, with no users and no texture of its own yet.
    std::unique_ptr<AVSource> duplicate(const std::string& key) const;

    std::string key() const { return mKey; }
    bool isValid() const;
    AVSourceType sourceType() const { return mType; }
    AVFileType fileType() const { return AVFileTypeGeneric; }
    bool hasAnimatedSource() const;

    RenderComp* sourceComp() const { return mComp; }
    void setSourceComp(RenderComp* comp) { mComp = comp; }

    // The set size (a composition's own size when none was set), scaled by the layer's resolution ratio when a
    // layer is given.
    int width(const RenderAVLayer* layer) const;
    int height(const RenderAVLayer* layer) const;
    void setSize(const Vec2i& size) { mSize = size; }
    // A composition's duration; one frame for everything else.
    TimeUnit sourceDuration() const;

    void useThisSource(RenderAVLayer* layer);
    void unuseThisSource(RenderAVLayer* layer);
    const std::set<RenderAVLayer*>& passesUseThisSource() const { return mUsers; }
    // Releases the source for the layer; the content goes when no other layer uses it.
    void unload(RenderAVLayer* layer);

    // Brings the content to the source time for the layer; a composition is told its owner and time and,
    // with draw set, drawn.
    void update(RenderAVLayer* layer, const TimeUnit& sourceTime, bool draw);
    // The current content, empty when there is none.
    std::shared_ptr<GLTexture> glTexture() const;
    void setMainTexture(const std::shared_ptr<GLTexture>& texture);
    // Keeps the composition's texture across the passes of one depth-peeled group (off forgets it).
    void setCacheCompTextureForOIT(bool on);
    // Appends the source time the layer needs under this source's key.
    void generateSourceTime(
        RenderAVLayer* layer, const TimeUnit& sourceTime, std::map<std::string, std::vector<double>>& times);
    std::shared_ptr<TextSourceProvider> getTextProvider() const { return mTextProvider; }
    const std::string& configuration() const { return mConfiguration; }
    void setConfiguration(const std::string& json) { mConfiguration = json; }

private:
    AVSource(const std::string& key, AVSourceType type);
    void makeSolidTexture(RenderAVLayer* layer);

    std::string mKey;
    AVSourceType mType;
    Vec2i mSize;
    ColorT<float> mColor;
    ColorFormat mFormat = ColorFormatRGBA;
    RenderComp* mComp = nullptr;
    std::shared_ptr<GLTexture> mTexture;
    bool mOwnsTexture = false;
    bool mCacheForOIT = false;
    bool mCachedForOIT = false;
    std::set<RenderAVLayer*> mUsers;
    std::shared_ptr<TextSourceProvider> mTextProvider;
    std::string mConfiguration;
};

} // namespace Core
} // namespace NQVideoEngine
