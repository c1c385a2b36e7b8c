#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/ColorFormat.h"
#include "media/JxReplaceableAssetInfo.h"
#include "media/VideoSequenceData.h"
#include "runtime/ReplaceSourceManagerShared.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class Config;
class GLTexture;
class RenderAVLayer;
class RenderComp;
class RenderLayer;
class RenderContext;
class RenderManager;
class TemplateAsset;

// How new media is fitted into the space of the content it replaces.
enum MediaAdaptType : int32_t {
    MediaAdaptTypeNone = 0, // used as it is
    MediaAdaptTypeFill = 1, // uniform scale by the larger ratio, centred, overflow cut
    MediaAdaptTypeFit = 2, // uniform scale by the smaller ratio, centred
    MediaAdaptTypeStretch = 3, // each axis scaled to the target
    MediaAdaptTypeTransform = 4, // placed by an affine transform
};

// Replacement of a template's placeholder media and texts from a replacement document (a JSON array), applied
// to one render tree through its render manager's tables and factories. Runs on the render thread.
class ReplaceSourceManager2 {
public:
    // Text description in, image path and "already drawn" out.
    using TextPainter = std::function<std::pair<std::string, bool>(const rapidjson::Value&)>;

    // Largest width or height accepted from a document for a target or custom size; larger or negative values
    // are refused and treated as absent.
    static constexpr int32_t kMaxReplaceSize = ReplaceShared::kMaxReplaceSize;

    // Media attributes of one replacement.
    struct MediaAttr {
        Vec2T<float> position; // target of the layer's anchor, composition pixels
        bool hasPosition = false;
        Vec2i size; // target size the media is fitted into
        bool hasSize = false;
        MediaAdaptType adaptType = MediaAdaptTypeNone;
        bool enable = true;
        bool hasEnable = false;
        std::array<float, 6> transform{{1, 0, 0, 0, 1, 0}}; // a, b, tx, c, d, ty
        JxReplaceableAssetInfo assetInfo; // path always empty

        MediaAttr() = default;
        // Defaults, then the members of attr when it is an object.
        explicit MediaAttr(const rapidjson::Value& attr);
        // Reads the members of attr over the current values, in document order; anything but an object is
        // ignored.
        void read(const rapidjson::Value& attr);
    };

    // Text attributes of one replacement. A colour is given when none of its components is negative.
    struct TextAttr {
        std::string text;
        bool hasText = false;
        bool enable = true;
        bool hasEnable = false;
        bool adapt = false;
        bool hasAdapt = false;
        bool truncate = true;
        bool hasTruncate = false;
        ColorF fillColor{-1, -1, -1, -1};
        ColorF strokeColor{-1, -1, -1, -1};
        float strokeWidth = 0;
        bool hasStrokeWidth = false;
        int32_t fontSize = -1; // given when above 0
        bool strokeOverFill = false;
        bool hasStrokeOverFill = false;
        std::string fontFamily; // given when not empty
        std::string fontFile; // given when not empty
        Vec2T<float> position;
        bool hasPosition = false;
        float lineHeightScale = 1.2f; // relative to the font size
        bool hasLineHeightScale = false;
        float lineHeight = 0; // pixels
        bool hasLineHeight = false;

        TextAttr() = default;
        explicit TextAttr(const rapidjson::Value& attr);
        TextAttr(const TextAttr& other) = default;
        TextAttr& operator=(const TextAttr& other) = default;
        void read(const rapidjson::Value& attr);

        bool hasFillColor() const { return isGiven(fillColor); }
        bool hasStrokeColor() const { return isGiven(strokeColor); }
        bool hasFontSize() const { return fontSize > 0; }

    private:
        static bool isGiven(const ColorF& c) { return c.r >= 0 && c.g >= 0 && c.b >= 0 && c.a >= 0; }
    };

    // What a media name ("main_file", "file") selects.
    enum MediaNameKind {
        MediaNameFile = 0, // a file path
        MediaNameVideoSequence = 1, // "videoSequence": the entry's "metaData" and "url"
        MediaNameCustomProvider = 2, // "customProvider_..." : a provider registered under the whole name
    };
    static const char* const kVideoSequenceName; // "videoSequence"
    static const char* const kCustomProviderPrefix; // "customProvider_"

    // The kind of a media name; a video sequence only where sequenceAllowed (positional entries).
    static MediaNameKind mediaNameKind(const std::string& name, bool sequenceAllowed);

    // "use_custom_size" with "custom_width" and "custom_height".
    struct CustomSize {
        bool use = false;
        bool hasWidth = false;
        bool hasHeight = false;
        int32_t width = 0;
        int32_t height = 0;

        // True when the new source takes this size.
        bool applies() const { return use && hasWidth && hasHeight; }
    };

    // An element of a "replaces" list: replaces what a key selects.
    struct PreciseEntry {
        int32_t type = 0; // 1 media, 2 text image, 3 power text
        std::string dKey;
        int32_t keyMode = 1; // 1 source "ui_key", else layer UI key
        std::string file;
        bool hasAttr = false; // "attr" is an object
        MediaAttr mediaAttr; // type 1
        TextAttr textAttr; // types 2 and 3
        CustomSize customSize;

        // False, with out unchanged, for anything but an object with an integer "type" of 1, 2 or 3.
        static bool read(const rapidjson::Value& entry, PreciseEntry& out);
    };

    // One entry of the positional dialect: entry i replaces the i-th replaceable asset of the template.
    struct PositionalEntry {
        int32_t type = 1; // as given
        int32_t kind = 1; // 3 with "power_text"; else type, where a non-empty "main_file" turns 2 into 1
        std::string mainFile;
        MediaNameKind mainFileKind = MediaNameFile;
        bool hasAttr = false; // attributes were given ("power_text", else "attr", as an object)
        MediaAttr mediaAttr; // kind 1: defaults, then the entry's "volume" and "loop", then "attr"
        TextAttr textAttr; // kinds 2 and 3
        float volume = 1;
        int32_t loop = 0;
        CustomSize customSize;
        VideoSequenceData sequence; // "metaData", read only for a video sequence
        std::string url;
        bool hasReplaces = false;
        std::vector<PreciseEntry> replaces; // the elements that are precise entries, in order

        // Any value gives an entry; anything but an object gives the defaults.
        static PositionalEntry read(const rapidjson::Value& entry);
    };

    // One element of a "replaces" list of the slot dialect.
    struct SlotEntry {
        std::string file;
        int32_t type = 0; // as given
        int32_t kind = 0; // type, where a type 2 with a non-empty file is 1
        MediaAttr mediaAttr; // type 1
        TextAttr textAttr; // types 2 and 3; "text" fills in when "attr" gives no text
        std::string keyPrefix = "dtext"; // "d_key_prefix"
        std::string dKey;

        // Anything but an object gives the defaults (kind 0, which replaces nothing).
        static SlotEntry read(const rapidjson::Value& slot);
    };

    // One entry of the slot dialect (dynamic templates).
    struct SlotDocumentEntry {
        std::string mainFile; // not empty: a segment entry addressing the next user file
        std::vector<SlotEntry> slotEntries; // one per element of "replaces": the slot index is the position

        bool isSegmentEntry() const { return !mainFile.empty(); }
        static SlotDocumentEntry read(const rapidjson::Value& entry);
    };

    // Parses a document, skipping a byte-order mark; false when it does not parse or its root is not an array.
    // Logs nothing: the callers' messages differ.
    static bool parseDocument(const std::string& json, rapidjson::Document& document);
    // One record per element of the root array, in order; an empty list for anything but an array.
    static std::vector<PositionalEntry> readPositionalDocument(const rapidjson::Value& root);
    static std::vector<SlotDocumentEntry> readSlotDocument(const rapidjson::Value& root);

    // ---- applying a document ----

    // The layers one slot entry of a dynamic document replaces.
    struct ReplaceableData {
        bool valid = false;
        std::vector<RenderAVLayer*> layers;
        std::vector<RenderComp*> comps; // where each layer was found
        std::string mainFile;
        std::string file;
        int32_t type = 0; // 1 media, 2 text image, 3 power text
        MediaAttr mediaAttr;
        TextAttr textAttr;
    };

    // What one fitting replacement added to the render manager's tables.
    struct ReplaceAdaptCompData {
        std::vector<std::string> comps;
        std::vector<std::string> sources;
    };

    // A text drawn into 32-bit pixels; frees them with itself.
    struct TextImage {
        bool success = false;
        int width = 0;
        int height = 0;
        int pitch = 0;
        unsigned char* pixels = nullptr;
        ColorFormat format = ColorFormatBGRA;

        TextImage() = default;
        TextImage(const TextImage&) = delete;
        TextImage& operator=(const TextImage&) = delete;
        ~TextImage();
    };

    // Largest width or height of a text image.
    static constexpr int kMaxTextImageSize = 4096;

    ReplaceSourceManager2(RenderContext* context, TextPainter textPainter);
    ReplaceSourceManager2(RenderComp* comp, std::vector<std::string> sourceKeys, Config* config, TextPainter textPainter);
    ReplaceSourceManager2(RenderComp* comp, std::vector<std::string> sourceKeys, TextPainter textPainter);
    ~ReplaceSourceManager2();
    ReplaceSourceManager2(const ReplaceSourceManager2&) = delete;
    ReplaceSourceManager2& operator=(const ReplaceSourceManager2&) = delete;

    // Applies a document: the slot dialect for a dynamic template player, else the positional one. Then removes
    // unused replacement sources and empties the template handle's custom providers. An empty text does nothing.
    void replace(const std::string& json);
    // A temporary manager applies json; what it made stays in the render manager's tables.
    static void replace(RenderContext* context, const std::string& json, const TextPainter& textPainter);
    static void replace(RenderComp* comp, std::vector<std::string> sourceKeys, const std::string& json, Config* config,
        const TextPainter& textPainter);
    static void replace(
        RenderComp* comp, std::vector<std::string> sourceKeys, const std::string& json, const TextPainter& textPainter);

    // Sources and fitting compositions made by the replacements so far (only growing).
    std::vector<std::string>& getNewSources() { return mNewSources; }
    std::vector<std::string>& getNewComps() { return mNewComps; }

    // Matches a dynamic document to layers; empty unless built on a dynamic template player with a stored document.
    std::vector<ReplaceableData> getReplacedLayers(const std::string& json);
    void handleDynamicTemplate(const rapidjson::Value& root, std::vector<ReplaceableData>& out);
    // One element of a "replaces" list.
    void preciseReplace(const rapidjson::Value& entry);

    // ---- media ----

    // Prepares newSource to take the place of oldSource; returns what the layers draw: newSource or a fitting
    // composition source showing it. layer limits re-placement to one layer.
    AVSource* replaceMediaFile(
        AVSource* newSource, AVSource* oldSource, const MediaAttr& attr, const TemplateAsset* asset, RenderAVLayer* layer);
    // A composition of width x height showing source fitted by attr's adapt type; null for type none or a size
    // outside 1..kMaxReplaceSize.
    static RenderComp* createCompToCrop(
        RenderManager* manager, int width, int height, AVSource* source, const MediaAttr& attr, bool longDuration);
    static RenderComp* createCompToCrop(
        RenderManager* manager, int width, int height, AVSource* source, MediaAdaptType type);
    // Removes the compositions of data, and its sources that no layer uses.
    static void ReleaseAdaptCompData(RenderManager* manager, Config* config, const ReplaceAdaptCompData& data);
    void releaseDeferred();
    void preciseMediaReplace(const rapidjson::Value& entry);
    // Moves the layer so that its anchor lies at (x, y) of its composition, whatever its parents do at its in point.
    static void placeLayerAt(RenderLayer* layer, float x, float y);
    // The corner of a text source's text box; (0, 0) for other sources.
    static Vec2T<float> textBoxOrigin(const AVSource* source);

    // The process-wide table of fitting compositions by replaced source key, shared by the render managers of all
    // threads under one lock. Emptied by every render manager's destructor.
    static void ClearAdaptTempComps();
    static bool HasAdaptTempComp(const std::string& key);
    static size_t AdaptTempCompCount();

    // ---- text ----

    // The text image of a description's "ui" with the attributes written in; null when it cannot be drawn.
    static std::shared_ptr<TextImage> DrawTextImageData(rapidjson::Document& description, TextAttr& attr);
    // The painter's image, or the engine's saved to the painter's path; empty when there is none.
    static std::string DrawTextImage(rapidjson::Document& description, TextAttr& attr, const TextPainter& painter);
    std::shared_ptr<GLTexture> drawTextImageTexture(rapidjson::Document& description, TextAttr& attr);
    static void replacePowerText(AVSource* source, const TextAttr& attr, RenderAVLayer* layer);
    void preciseTextReplace(const rapidjson::Value& entry);
    void precisePowerTextReplace(const rapidjson::Value& entry);

private:
    void applyPositional(const std::string& json);
    void applySlots(const std::string& json);
    void applyPrecise(const PreciseEntry& entry);
    bool positionalMediaEntry(size_t index, const PositionalEntry& entry, const std::vector<TemplateAsset>& assets);
    void dynamicMediaRecord(const ReplaceableData& record);
    // created takes over old's key and layers, through a fitting composition where attr asks for one.
    void takeOverSource(AVSource* created, AVSource* old, const MediaAttr& attr, const TemplateAsset& asset);
    // The layer shows created (or its fitting composition) instead of old, which is released.
    void replaceOnLayer(AVSource* created, AVSource* old, const MediaAttr& attr, RenderAVLayer* layer);
    void positionalTextImage(AVSource* oldSource, TextAttr attr);
    void dynamicTextImageRecord(const ReplaceableData& record);
    void preciseMediaReplace(const PreciseEntry& entry);
    void preciseTextReplace(const PreciseEntry& entry);
    void precisePowerTextReplace(const PreciseEntry& entry);
    // Segment layers and compositions of user file index from the dynamic construction; false when none.
    bool segmentLayers(long index, std::vector<RenderAVLayer*>& layers, std::vector<RenderComp*>& comps);
    // The new source for a media name, or null (a missing provider, a failed factory).
    AVSource* createMediaSource(const std::string& name, const VideoSequenceData* sequence, const std::string& url,
        const CustomSize* customSize);
    // Draws the text image of a parsed description: a path (painter) or a texture.
    void drawOldText(rapidjson::Document& description, TextAttr& attr, std::string& path,
        std::shared_ptr<GLTexture>& texture);
    // A text-image source from a path or a texture, marked as a replacement; null with "draw text failed!".
    AVSource* makeTextImageSource(const std::string& path, const std::shared_ptr<GLTexture>& texture,
        const std::string& configJson, const std::string& oldConfigJson, bool checkFile);
    void releaseReplacedSource(AVSource* oldSource);
    // The source of a replaceable asset: its key is the source table's key (with the instance prefix).
    AVSource* assetSource(const TemplateAsset& asset) const;
    std::vector<RenderLayer*> layersWithUIKey(RenderComp* comp, const std::string& key) const;

    RenderContext* mRenderContext = nullptr;
    RenderManager* mRenderManager = nullptr;
    RenderComp* mComp = nullptr;
    std::vector<std::string> mSourceKeys;
    Config* mConfig = nullptr;
    TextPainter mTextPainter;
    std::vector<std::string> mNewSources;
    std::vector<std::string> mNewComps;
    // Fitting compositions of replaced sources, released after the swap that retires those sources.
    std::vector<ReplaceAdaptCompData> mDeferredReleases;

    static std::map<std::string, ReplaceAdaptCompData> mAdaptTempComps;
};

} // namespace Core
} // namespace NQVideoEngine
