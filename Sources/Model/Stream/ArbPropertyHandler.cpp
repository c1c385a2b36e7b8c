/*
 * Turns properties that the host hands over as opaque data blocks into JSON, through handlers
 * found by match name. The helper objects at the end register one creation function per match name
 * during static initialization, and the factory's lookups read that map. A handler's
 * readStreamValue gives an untyped pointer that the same handler's toJson casts back, so the two
 * calls must stay on one handler. Such a pointer is valid until that handler is cleared or
 * destroyed. A value with a number that is not finite gives null instead of reaching the writer.
 */
#include "Model/Stream/ArbPropertyHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include <QFile>

#include <rapidjson/document.h>

#include "Helper/CaptureRefusal.h"
#include "Helper/ScriptHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/Stream/PropertyStream.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

// The values vector is left untouched, so a handler that does not override this adds no samples.
void ArbPropertyHandler::bakeStreamValue(SPBasicSuite*, int, PropertyStream*, double, int, std::vector<void*>&) { }

// Nothing is freed per value: the handlers below keep what they read until clear.
void ArbPropertyHandler::releaseValue(void*) { }

// The map is a function-local static, built on first use, so a static initializer in another
// source file can register a handler whatever the initialization order.
std::map<std::string, ArbPropertyHandlerFactory::CreateFunc>& ArbPropertyHandlerFactory::ArbConstructors()
{
    static std::map<std::string, CreateFunc> constructors;
    return constructors;
}

// A name registered twice keeps the later function, since the assignment overwrites the entry.
void ArbPropertyHandlerFactory::RegArb(const std::vector<std::string>& matchNames, CreateFunc func)
{
    for (const std::string& name : matchNames) {
        ArbConstructors()[name] = func;
    }
}

// BaseStream::CreateStream asks this before it makes a node for a leaf that needs a handler; a
// name that is not registered drops that leaf from the tree.
bool ArbPropertyHandlerFactory::Support(const std::string& matchName)
{
    return ArbConstructors().count(matchName) != 0;
}

// The lookup uses find because operator[] would insert a null function for an unknown name, which
// Support would then count as registered.
ArbPropertyHandler* ArbPropertyHandlerFactory::Get(const std::string& matchName)
{
    const auto it = ArbConstructors().find(matchName);
    return it == ArbConstructors().end() ? nullptr : it->second();
}

namespace {

// Every number a block's JSON is written from is finite (the writer has no text for the others).
bool Finite(const ColorWheelData& data)
{
    return std::all_of(std::begin(data.values), std::end(data.values), [](float v) { return std::isfinite(v); });
}

// Only the points that SplineArbDataHandler::toJson writes are checked, so leftover bytes in
// unused slots cannot refuse a curve. The clamp must match the one there: a count of -3 checks no
// points, 7 checks seven and 25 checks twenty.
bool Finite(const SplineArbData& data)
{
    for (const SplineArbData::Curve& curve : data.curves) {
        const int count = std::max(0, std::min<int>(curve.count, 20));
        for (int i = 0; i < count; ++i) {
            if (!std::isfinite(curve.points[i][0]) || !std::isfinite(curve.points[i][1])) {
                return false;
            }
        }
    }
    return true;
}

bool Finite(const ChannelRanges& data)
{
    return std::all_of(std::begin(data.ranges), std::end(data.ranges), [](const ChannelRangeData& r) {
        return std::isfinite(r.s) && std::isfinite(r.i) && std::isfinite(r.o) && std::isfinite(r.e);
    });
}

// Reads a block of the handler's type from the host's arbitrary-data value and keeps a copy.
template <typename Block> class BlockHandler : public ArbPropertyHandler {
public:
    // Copies one host value into a block the handler owns. A keyIndex of zero or more reads that
    // keyframe; a negative one reads the stream at the layer's in point. Returns null when the
    // block is too short or holds a number that is not finite. Without a data handle the result is
    // a block of zeros.
    void* readStreamValue(SPBasicSuite* suite, int pluginId, int keyIndex, PropertyStream* stream) override
    {
        SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
        AEGP_StreamValue2 value;
        // Zeroing makes arbH null, so a host call that fills in nothing is recognised below by the
        // missing handle.
        std::memset(&value, 0, sizeof(value));
        A_Err err = A_Err_NONE;
        if (keyIndex >= 0) {
            SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
            A_Time time = {0, 1};
            keys->AEGP_GetKeyframeTime(stream->stream(), keyIndex, AEGP_LTimeMode_LayerTime, &time);
            err = keys->AEGP_GetNewKeyframeValue(pluginId, stream->stream(), keyIndex, &value);
        } else {
            SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
            A_Time inPoint = {0, 1};
            layers->AEGP_GetLayerInPoint(stream->layer(), AEGP_LTimeMode_LayerTime, &inPoint);
            // The true argument asks for the value before expressions are applied.
            err = streams->AEGP_GetNewStreamValue(
                pluginId, stream->stream(), AEGP_LTimeMode_LayerTime, &inPoint, true, &value);
        }
        std::unique_ptr<Block> block(new Block());
        std::memset(block.get(), 0, sizeof(Block));
        bool refused = false;
        if (value.val.arbH) {
            SuiteScoper<PF_HandleSuite2> handles(suite, kPFHandleSuite, 2);
            // Only a block that holds the whole record is read.
            const A_HandleSize size = handles->host_get_handle_size(value.val.arbH);
            // A longer block is accepted and only its leading bytes are copied. For
            // ColorWheelData, 24 bytes long, a block of 20 bytes is refused, while one of 32 gives
            // its first 24.
            if (size < sizeof(Block)) {
                JXLogError("the data block of %s holds %llu bytes, fewer than its record's %zu: it is not exported",
                    stream->streamFullPath().c_str(), static_cast<unsigned long long>(size), sizeof(Block));
                refused = true;
            } else {
                if (const void* data = handles->host_lock_handle(value.val.arbH)) {
                    std::memcpy(block.get(), data, sizeof(Block));
                }
                handles->host_unlock_handle(value.val.arbH);
                // The overload is chosen by Block. The overloads sit in an unnamed namespace,
                // which argument-dependent lookup does not reach from the block types, so the one
                // for a new block type must be declared above this template.
                if (!Finite(*block)) {
                    // The documents have no text for it: the export is refused.
                    CaptureRefusal::Note(
                        QString("the data block of %1 holds a number that is not finite (stream %2)")
                            .arg(stream->matchName(), QString::fromStdString(stream->streamFullPath())));
                    refused = true;
                }
            }
        }
        // The host value is given back before the refusal is acted on, so a refused block does not
        // leak it. Only a value that was obtained without an error is disposed of.
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&value);
        }
        if (refused) {
            return nullptr;
        }
        // The vector holds pointers to the blocks, so when it grows the blocks stay where they are
        // and pointers returned earlier remain valid.
        mBlocks.push_back(std::move(block));
        return mBlocks.back().get();
    }

    // Frees the blocks, so pointers returned by earlier reads must no longer be used.
    void clear() override { mBlocks.clear(); }

protected:
    std::vector<std::unique_ptr<Block>> mBlocks;
};

class ColorWheelHandler : public BlockHandler<ColorWheelData> {
public:
    // Writes the six floats as one flat array in block order. The value must come from this
    // handler's readStreamValue, because the cast checks nothing.
    void toJson(void* value, JsonWriter& writer) override
    {
        const auto* data = static_cast<const ColorWheelData*>(value);
        writer.StartArray();
        for (float v : data->values) {
            writer.Double(static_cast<double>(v));
        }
        writer.EndArray();
    }
};

class SplineArbDataHandler : public BlockHandler<SplineArbData> {
public:
    // Writes {"s":[{"p":[[x,y],...]},...]}. All five curves are written, an empty one as {"p":[]},
    // so a curve is known by its position in the array.
    void toJson(void* value, JsonWriter& writer) override
    {
        const auto* data = static_cast<const SplineArbData*>(value);
        writer.StartObject();
        writer.Key("s");
        writer.StartArray();
        for (const SplineArbData::Curve& curve : data->curves) {
            writer.StartObject();
            writer.Key("p");
            writer.StartArray();
            // A count beyond the record's 20 points holds no further points.
            const int count = std::max(0, std::min<int>(curve.count, 20));
            for (int i = 0; i < count; ++i) {
                writer.StartArray();
                writer.Double(curve.points[i][0]);
                writer.Double(curve.points[i][1]);
                writer.EndArray();
            }
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
};

class HSLChannelRangeHandler : public BlockHandler<ChannelRanges> {
public:
    void toJson(void* value, JsonWriter& writer) override
    {
        const auto* data = static_cast<const ChannelRanges*>(value);
        // The order must follow the records in the block, because the index ties a key to its
        // range: ranges[1] goes out under "y" and ranges[5] under "m".
        static const char* const kChannels[] = {"r", "y", "g", "c", "b", "m"};
        writer.StartObject();
        for (int i = 0; i < 6; ++i) {
            const ChannelRangeData& range = data->ranges[i];
            writer.Key(kChannels[i]);
            writer.StartObject();
            writer.Key("s");
            writer.Double(range.s);
            writer.Key("i");
            writer.Double(range.i);
            writer.Key("o");
            writer.Double(range.o);
            writer.Key("e");
            writer.Double(range.e);
            writer.EndObject();
        }
        writer.EndObject();
    }
};

// The colour stops of a shape gradient, read by the host script from the saved project file: one entry
// per keyframe (one for a static stream), cached until clear.
class GradientHandler : public ArbPropertyHandler {
public:
    // The cache holds raw pointers, so clear has to delete them here.
    ~GradientHandler() override { clear(); }

    // The first call reads the gradients of all keyframes at once and later calls answer from the
    // cache. The handler therefore serves one stream until clear: a different stream passed in
    // between would get the first one's gradients.
    void* readStreamValue(SPBasicSuite* suite, int, int keyIndex, PropertyStream* stream) override
    {
        if (!mRead) {
            // Set before loading, so a load that fails is not tried again for each keyframe; the
            // script runs once until clear.
            mRead = true;
            load(suite, stream);
        }
        if (mCache.empty()) {
            return nullptr;
        }
        // Without a matching entry the first one is used. With three entries, index 2 gives the
        // third, while -1 and 3 both give the first.
        const bool valid = keyIndex >= 0 && static_cast<size_t>(keyIndex) < mCache.size();
        return mCache[valid ? static_cast<size_t>(keyIndex) : 0];
    }

    // Both lists are flat: "c" holds position, red, green and blue per colour stop, and "a" holds
    // position and opacity in percent. Two colour stops thus give eight numbers. The colour's
    // alpha is not written.
    void toJson(void* value, JsonWriter& writer) override
    {
        const auto* data = static_cast<const GradientData*>(value);
        writer.StartObject();
        writer.Key("c");
        writer.StartArray();
        for (size_t i = 0; i < data->colors.size(); ++i) {
            const Core::ColorT<float>& color = data->colors[i];
            for (float v : {data->colorPositions[i], color.r, color.g, color.b}) {
                writer.Double(static_cast<double>(v));
            }
        }
        writer.EndArray();
        writer.Key("a");
        writer.StartArray();
        for (size_t i = 0; i < data->alphas.size(); ++i) {
            writer.Double(static_cast<double>(data->alphaPositions[i]));
            writer.Double(static_cast<double>(data->alphas[i]));
        }
        writer.EndArray();
        writer.EndObject();
    }

    // Also resets mRead, so the next read runs the script again.
    void clear() override
    {
        for (GradientData* data : mCache) {
            delete data;
        }
        mCache.clear();
        mRead = false;
    }

private:
    // Fills mCache from the script's JSON. If the resource, the script text or the list is
    // missing, the cache stays empty and readStreamValue returns null.
    void load(SPBasicSuite* suite, PropertyStream* stream)
    {
        QFile resource(":/scripts/GradientReader.jsx");
        if (!resource.open(QIODevice::ReadOnly)) {
            JXLogError("gradient reader script is missing");
            return;
        }
        std::string script = resource.readAll().toStdString();
        if (script.empty()) {
            return;
        }
        // The path holds host match names: it enters the script only as a string literal.
        DOM::ReplaceAllDistinct(script, "%1", ScriptHelper::StringLiteral(stream->streamFullPath()));
        const std::string result = ScriptHelper::RunSriptAndGetStringResult(suite, script.c_str());
        rapidjson::Document json;
        json.Parse(result.c_str());
        if (json.HasParseError() || !json.IsArray()) {
            JXLogError("gradient reader gave no list for %s", stream->streamFullPath().c_str());
            return;
        }
        // Shared by all entries: one number out of range in one keyframe discards the whole list.
        bool finite = true;
        // Each element adds a cache entry, even one that is not an object, which gives an empty
        // gradient. Skipping it would shift later entries away from their keyframe index.
        for (const rapidjson::Value& element : json.GetArray()) {
            auto* data = new GradientData();
            if (element.IsObject()) {
                // Cuts the array under key into groups and passes each group to add. With group 4,
                // a list of ten numbers gives groups at 0 and 4; the one at 8 would need twelve,
                // so the last two numbers are dropped. A missing key adds nothing.
                const auto numbers = [&](const char* key, size_t group, const std::function<void(const float*)>& add) {
                    const auto member = element.FindMember(key);
                    if (member == element.MemberEnd() || !member->value.IsArray()) {
                        return;
                    }
                    const auto& list = member->value;
                    // An incomplete last group is left out.
                    for (rapidjson::SizeType i = 0; i + group <= list.Size(); i += static_cast<rapidjson::SizeType>(group)) {
                        // Four slots fit the largest group used below; a wider group would need a
                        // larger array.
                        float v[4] = {0, 0, 0, 0};
                        for (size_t k = 0; k < group; ++k) {
                            const rapidjson::Value& n = list[i + static_cast<rapidjson::SizeType>(k)];
                            // An entry that is not a number counts as 0, so the group keeps its
                            // place. A double too large for a float is caught by the finite check
                            // below.
                            v[k] = n.IsNumber() ? static_cast<float>(n.GetDouble()) : 0.0f;
                        }
                        finite = finite && std::all_of(v, v + group, [](float n) { return std::isfinite(n); });
                        add(v);
                    }
                };
                // A position and its colour are pushed together, so both vectors keep equal
                // lengths; toJson indexes them with one counter.
                numbers("c", 4, [&](const float* v) {
                    data->colorPositions.push_back(v[0]);
                    data->colors.emplace_back(v[1], v[2], v[3], 1.0f);
                });
                numbers("o", 2, [&](const float* v) {
                    data->alphaPositions.push_back(v[0]);
                    // The script's opacity is scaled to percent, so 0.5 is stored as 50. The
                    // product is checked again because a large finite float can overflow when
                    // multiplied by 100.
                    data->alphas.push_back(v[1] * 100);
                    finite = finite && std::isfinite(data->alphas.back());
                });
            }
            mCache.push_back(data);
        }
        if (!finite) {
            JXLogError("gradient reader gave a number beyond a float's range for %s: the gradient is not exported",
                stream->streamFullPath().c_str());
            clear();
            // clear has just reset the flag. Without setting it again, the next keyframe's read
            // would run the script and fail once more.
            mRead = true;
        }
    }

    std::vector<GradientData*> mCache;
    bool mRead = false;
};

// These lists must stay above the helper objects at the end: initialization within a source file
// follows definition order, and the helpers read the lists in their constructors.
const std::vector<std::string> gradientHandlerMatchNames = {"ADBE Vector Grad Colors"};
// Names are those of single parameters, not of effects, so one effect can use several handlers:
// JX_Color_Studio has a curves parameter here and a colour-wheel parameter below.
const std::vector<std::string> splineArbDataHandlerMatchNames = {"JX_Color_Curve-0003", "JX_Color_Studio-0014"};
const std::vector<std::string> colorWheelHandlerMatchNames = {"JX_Color_Wheel-0001", "JX_Color_Studio-0106"};
const std::vector<std::string> hslChannelRangeMatchNames = {"JX_Hue_Saturation_New-0002"};

// Registers Handler for a list of names as a side effect of construction; the object itself keeps
// no state.
template <typename Handler> struct ArbHelper {
    explicit ArbHelper(const std::vector<std::string>& names)
    {
        ArbPropertyHandlerFactory::RegArb(names, &creatObjFunc);
    }
    // A static member, so its address fits the plain function pointer type the factory stores.
    // Each call makes a separate handler with its own cache.
    static ArbPropertyHandler* creatObjFunc() { return new Handler(); }
};

// Binds the handler type to its name list, so the object below can be defined without arguments. A
// new handler needs such a struct, a name list and an object.
struct GradientHandlerArbHelper : ArbHelper<GradientHandler> {
    GradientHandlerArbHelper()
        : ArbHelper(gradientHandlerMatchNames)
    {
    }
};
struct SplineArbDataHandlerArbHelper : ArbHelper<SplineArbDataHandler> {
    SplineArbDataHandlerArbHelper()
        : ArbHelper(splineArbDataHandlerMatchNames)
    {
    }
};
struct ColorWheelHandlerArbHelper : ArbHelper<ColorWheelHandler> {
    ColorWheelHandlerArbHelper()
        : ArbHelper(colorWheelHandlerMatchNames)
    {
    }
};
struct HSLChannelRangeHandlerArbHelper : ArbHelper<HSLChannelRangeHandler> {
    HSLChannelRangeHandlerArbHelper()
        : ArbHelper(hslChannelRangeMatchNames)
    {
    }
};

// Defining these objects is what performs the registration; without its object a handler's match
// names are unknown to the factory.
GradientHandlerArbHelper sGradientHandlerArbHelper;
SplineArbDataHandlerArbHelper sSplineArbDataHandlerArbHelper;
ColorWheelHandlerArbHelper sColorWheelHandlerArbHelper;
HSLChannelRangeHandlerArbHelper sHSLChannelRangeHandlerArbHelper;

} // namespace

} // namespace Fennick
} // namespace NQVideoEngine
