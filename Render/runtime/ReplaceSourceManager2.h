#pragma once

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "media/VideoSequenceData.h"
#include "template/JxReplaceableAssetInfo.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// How new media is fitted into the space of the content it replaces.
enum MediaAdaptType : int32_t {
    MediaAdaptTypeNone = 0, // used as it is
    MediaAdaptTypeFill = 1, // uniform scale by the larger ratio, centred, overflow cut
    MediaAdaptTypeFit = 2, // uniform scale by the smaller ratio, centred
    MediaAdaptTypeStretch = 3, // each axis scaled to the target
    MediaAdaptTypeTransform = 4, // placed by an affine transform
};

// Replacement of a template's placeholder media and texts from a replacement document (a JSON array).
// This part reads the document: the attribute records and one record per entry of either dialect.
class ReplaceSourceManager2 {
public:
    // Largest width or height accepted from a document for a target or custom size; larger or negative values
    // are refused and treated as absent.
    static constexpr int32_t kMaxReplaceSize = 8192;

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
        std::vector<SlotEntry> slots; // one per element of "replaces": the slot index is the position

        bool isSegmentEntry() const { return !mainFile.empty(); }
        static SlotDocumentEntry read(const rapidjson::Value& entry);
    };

    // Parses a document, skipping a byte-order mark; false when it does not parse or its root is not an array.
    // Logs nothing: the callers' messages differ.
    static bool parseDocument(const std::string& json, rapidjson::Document& document);
    // One record per element of the root array, in order; an empty list for anything but an array.
    static std::vector<PositionalEntry> readPositionalDocument(const rapidjson::Value& root);
    static std::vector<SlotDocumentEntry> readSlotDocument(const rapidjson::Value& root);
};

} // namespace Core
} // namespace NQVideoEngine
