/*
 * Reads the JSON text of a Bodymovin animation into a summary (size, frame rate, frame range,
 * name) and, unless just the summary is asked for, into tables of assets, layers and fonts. Both
 * constructors run load and keep its result in mValid, which the size, rate and duration getters
 * consult before they answer. The small readers at the top leave a field at its default when its
 * key is absent. Nested objects such as shapes and transforms stay as JSON text for a later stage.
 * The tables hold raw pointers that this class owns and clearTables deletes.
 */
#include "template/bodymovin/BM_ConfigUtils.h"

#include "core/Unique.h"
#include "core/corelog.h"
#include "template/TemplateJson.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {

// The outcome of the conversion is not passed on, so one bad member does not stop the reading of
// the layer around it.
void readInt(const rapidjson::Value& object, const char* key, int32_t& out)
{
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd()) {
        TemplateJson::readInt(found->value, out);
    }
}

// A size: an integer, or a number with a fraction (exporters write sizes such as 1495.58) rounded to the nearest
// integer; false, with out unchanged, for anything else or a value outside 32 bits.
bool readSize(const rapidjson::Value& value, int32_t& out)
{
    // Integers are settled here without going through a double.
    if (TemplateJson::readInt(value, out)) {
        return true;
    }
    // An integer that readInt refused, such as one beyond 32 bits, is not stored as a double and
    // ends here.
    if (!value.IsDouble()) {
        return false;
    }
    // 1495.58 becomes 1496; a half goes away from zero, so 0.5 becomes 1.
    const double number = std::round(value.GetDouble());
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The cast below is undefined for a value outside int32_t, so this test must come first.
    if (!(number >= -2147483648.0 && number <= 2147483647.0)) {
        return false;
    }
    out = static_cast<int32_t>(number);
    return true;
}

// Drops the result of the overload above: a refused size leaves the caller's default, which is 0
// in BMLayer and BMAsset.
void readSize(const rapidjson::Value& object, const char* key, int32_t& out)
{
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd()) {
        readSize(found->value, out);
    }
}

// Any finite JSON number.
void readDouble(const rapidjson::Value& object, const char* key, double& out)
{
    const auto found = object.FindMember(key);
    // The finiteness test keeps infinities out of the times and the stretch, which later
    // arithmetic would spread.
    if (found != object.MemberEnd() && found->value.IsNumber() && std::isfinite(found->value.GetDouble())) {
        out = found->value.GetDouble();
    }
}

void readString(const rapidjson::Value& object, const char* key, std::string& out)
{
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd()) {
        TemplateJson::readString(found->value, out);
    }
}

// The flag array names the type the member must have: true for an array, false for an object. A
// member of another type leaves out as it was, so a later parser of the text meets either nothing
// or the expected type.
void readJson(const rapidjson::Value& object, const char* key, bool array, std::string& out)
{
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd() && (array ? found->value.IsArray() : found->value.IsObject())) {
        out = TemplateJson::write(found->value);
    }
}

// Returns a new layer that belongs to the caller; loadLayers puts it in a list whose owner deletes
// it. Missing keys keep the defaults of BMLayer, for example parent -1 and stretch 1.
BMLayer* readLayer(const rapidjson::Value& object)
{
    auto* layer = new BMLayer;
    readInt(object, "ind", layer->index);
    readInt(object, "ty", layer->type);
    readSize(object, "w", layer->width);
    readSize(object, "h", layer->height);
    readInt(object, "sw", layer->solidWidth);
    readInt(object, "sh", layer->solidHeight);
    readString(object, "sc", layer->solidColor);
    readString(object, "refId", layer->refId);
    readInt(object, "ddd", layer->threeD);
    readDouble(object, "st", layer->startTime);
    readDouble(object, "ip", layer->inPoint);
    readDouble(object, "op", layer->outPoint);
    readInt(object, "parent", layer->parent);
    readInt(object, "bm", layer->blendMode);
    readInt(object, "tt", layer->matteType);
    readInt(object, "td", layer->matteSource);
    readDouble(object, "sr", layer->stretch);
    const auto hidden = object.FindMember("hd");
    // Hides the layer for a JSON true alone; a number such as 1 does not count.
    layer->hidden = hidden != object.MemberEnd() && hidden->value.IsBool() && hidden->value.GetBool();
    // The sub-objects are written back to text because the parsed document is local to load and is
    // gone when load returns.
    readJson(object, "t", false, layer->text);
    readJson(object, "ks", false, layer->transform);
    readJson(object, "masksProperties", true, layer->masks);
    readJson(object, "shapes", true, layer->shapes);
    readJson(object, "ef", true, layer->effects);
    readJson(object, "sy", true, layer->styles);
    readJson(object, "tm", false, layer->timeRemap);
    readJson(object, "pe", false, layer->cameraZoom);
    return layer;
}

} // namespace

// An asset owns the layers nested in it, so deleting the asset is enough for clearTables and for
// the early exits of loadAssets.
BMAsset::~BMAsset()
{
    for (BMLayer* layer : layers) {
        delete layer;
    }
}

// Generates new identifiers for this reader; a copy made from it keeps them.
BM_ConfigUtils::BM_ConfigUtils(const std::string& text, bool summaryOnly)
    : mMainCompName(Unique::GenerateID())
    , mUuid(Unique::GenerateID())
{
    mValid = load(text, summaryOnly);
}

// Loading from the stored text gives the copy its own table entries, where copied pointers would
// have two owners. The read is a full one even if other held just a summary, and values set on
// other's assets after loading, such as sourceKey, are not carried over.
BM_ConfigUtils::BM_ConfigUtils(BM_ConfigUtils& other)
    : ConfigUtils(other)
    , mMainCompName(other.mMainCompName)
    , mUuid(other.mUuid)
{
    mValid = load(other.mContent, false);
}

BM_ConfigUtils::~BM_ConfigUtils()
{
    clearTables();
}

// The containers are emptied after the deletes, so no dangling pointer remains and a second call
// does nothing.
void BM_ConfigUtils::clearTables()
{
    for (BMLayer* layer : mLayers) {
        delete layer;
    }
    mLayers.clear();
    for (auto& asset : mAssets) {
        delete asset.second;
    }
    mAssets.clear();
    for (auto& font : mFonts) {
        delete font.second;
    }
    mFonts.clear();
}

// Null for an unknown id. The asset stays owned by this object and must not be deleted by the
// caller.
BMAsset* BM_ConfigUtils::findAsset(const std::string& id) const
{
    const auto found = mAssets.find(id);
    return found == mAssets.end() ? nullptr : found->second;
}

// The loop takes members in file order, and the checks follow it because size, rate and out point
// may stand in any order. After a failure the tables can hold entries read so far; the destructor
// frees them.
bool BM_ConfigUtils::load(const std::string& text, bool summaryOnly)
{
    mContent = text;
    mFrames = 0;
    rapidjson::Document document;
    std::string error;
    if (!TemplateJson::parseExact(document, text, true, &error) || !document.IsObject()) {
        JXLogError("Bodymovin main file is not a JSON object: %s", error.c_str());
        return false;
    }
    bool hasFps = false;
    bool outFinite = true;
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const rapidjson::Value& value = member->value;
        if (key == "v") {
            TemplateJson::readString(value, mVersionText);
        } else if (key == "fr" && value.IsNumber()) {
            mFps = value.GetDouble();
            hasFps = true;
        } else if (key == "ip" && value.IsNumber()) {
            mInPoint = value.GetDouble();
        } else if (key == "op" && value.IsNumber()) {
            mOutPoint = value.GetDouble();
            outFinite = std::isfinite(mOutPoint);
        } else if (key == "w") {
            // A refused size leaves the side at 0, which the range check after the loop rejects.
            readSize(value, mWidth);
        } else if (key == "h") {
            readSize(value, mHeight);
        } else if (key == "nm") {
            TemplateJson::readString(value, mName);
        } else if (!summaryOnly && key == "assets") {
            if (!loadAssets(value)) {
                JXLogError("Bodymovin \"assets\" is not an array");
                return false;
            }
        } else if (!summaryOnly && key == "layers") {
            if (!loadLayers(value, mLayers)) {
                JXLogError("Bodymovin \"layers\" is not an array");
                return false;
            }
        } else if (!summaryOnly && key == "fonts") {
            if (!loadFonts(value)) {
                JXLogError("Bodymovin \"fonts\" is not an object");
                return false;
            }
        }
    }
    // Every time of the animation is divided by the frame rate.
    if (!hasFps || !std::isfinite(mFps) || mFps <= 0) {
        JXLogError("Bodymovin frame rate missing or not above 0");
        return false;
    }
    if (mWidth < 1 || mWidth > kMaxSide || mHeight < 1 || mHeight > kMaxSide) {
        JXLogError("Bodymovin size %d x %d outside 1..%d", mWidth, mHeight, kMaxSide);
        return false;
    }
    // Finiteness is tested apart from the limit because NaN compares false with everything and
    // would pass the second test.
    if (!outFinite || mOutPoint > kMaxFrames) {
        JXLogError("Bodymovin out point not finite or above 2^53");
        return false;
    }
    // The frames run from the in point to the out point: none when the out point is not after it.
    if (!(mOutPoint > mInPoint)) {
        JXLogError("Bodymovin out point %g is at or before the in point %g: the animation has no frames", mOutPoint,
            mInPoint);
        return false;
    }
    // A negative out point is an empty animation.
    mFrames = mOutPoint > 0 ? static_cast<unsigned long>(mOutPoint) : 0;
    // mFrames comes from the out point alone, with the fraction dropped: an in point of 10 and an
    // out point of 90.7 give 90. This last check on count and rate decides the result.
    return durationAllowed(mFrames, mFps, "duration");
}

// Static, with the target passed in, so that it fills both the main layer list and the list nested
// in an asset. Elements that are not objects are skipped and the rest keep their order.
bool BM_ConfigUtils::loadLayers(const rapidjson::Value& value, std::vector<BMLayer*>& out)
{
    if (!value.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& element : value.GetArray()) {
        if (element.IsObject()) {
            out.push_back(readLayer(element));
        }
    }
    return true;
}

bool BM_ConfigUtils::loadAssets(const rapidjson::Value& value)
{
    if (!value.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& element : value.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        auto* asset = new BMAsset;
        readString(element, "id", asset->id);
        readSize(element, "w", asset->width);
        readSize(element, "h", asset->height);
        readString(element, "u", asset->folder);
        readString(element, "p", asset->file);
        const auto layers = element.FindMember("layers");
        // A missing "layers" is fine, but one of the wrong type fails the whole load. The asset is
        // not in mAssets yet, so it has to be deleted here.
        if (layers != element.MemberEnd() && !loadLayers(layers->value, asset->layers)) {
            delete asset;
            return false;
        }
        // Assets are looked up by id, so one without an id could not be told from another.
        if (asset->id.empty()) {
            delete asset;
            continue;
        }
        // A new id creates a null slot, on which delete does nothing. For a repeated id the
        // earlier asset is freed and the later one takes its place.
        BMAsset*& slot = mAssets[asset->id];
        delete slot;
        slot = asset;
    }
    return true;
}

// An absent or mistyped "list" just means no fonts; the load fails when "fonts" itself is not an
// object.
bool BM_ConfigUtils::loadFonts(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return false;
    }
    const auto list = value.FindMember("list");
    if (list == value.MemberEnd() || !list->value.IsArray()) {
        return true;
    }
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        auto* font = new BMFont;
        readString(element, "fPath", font->path);
        readString(element, "fFamily", font->family);
        readString(element, "fStyle", font->style);
        readString(element, "fName", font->name);
        readString(element, "fClass", font->fontClass);
        readString(element, "fWeight", font->weight);
        readDouble(element, "ascent", font->ascent);
        if (font->name.empty()) {
            delete font;
            continue;
        }
        // Fonts are keyed by "fName", and a repeated name frees the earlier font, as with assets.
        BMFont*& slot = mFonts[font->name];
        delete slot;
        slot = font;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
