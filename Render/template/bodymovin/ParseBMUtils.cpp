/*
 * Turns parsed Bodymovin JSON into the engine's keyframe streams, shapes, gradients, effects,
 * layer styles and text animators. Shape lists are walked recursively: each built kind creates its
 * path, brush or group, whose streams are then found by match name. Numeric properties go through
 * BMSetStreamValue, which has BMParseKeyframeData read the keyframes into records, converts frames
 * to milliseconds of layer time and moves each in tangent one keyframe on. Paths and gradient
 * colours have keyframe loops of their own that move the in tangent in the same way. Input that
 * cannot be used is mostly skipped, which leaves the target's earlier or default value.
 */
#include "template/bodymovin/ParseBMUtils.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "effects/stylize/JXFill.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
// Kept: the loader builds into the render manager and context that own the template, as the JX2 loader does.
#include "properties/PLPathData.h"
#include "runtime/RenderManager.h"
#include "shapes/PLBrush.h"
#include "shapes/PLEllipse.h"
#include "shapes/PLGroup.h"
#include "shapes/PLPath.h"
#include "shapes/PLPolyStar.h"
#include "shapes/PLRect.h"
#include "template/bodymovin/BMKinds.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSelector.h"
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"
#include "tree/StrokeLayerStyle.h"
#include "tree/TypeConverter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace NQVideoEngine {
namespace Core {

namespace {

// Null stands both for a missing key and for a value that is not an object, so callers can chain
// look-ups without testing the type first. The pointer leads into the document and is valid while
// that document is alive and unchanged.
const BMValue* findMember(const BMValue& object, const char* key)
{
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// The first n numbers of an array; false when it holds fewer or an element is not a number.
bool readNumbers(const BMValue& array, double* out, rapidjson::SizeType n)
{
    if (!array.IsArray() || array.Size() < n) {
        return false;
    }
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        // Elements before the bad one are already in out, so out may be used as a whole only after
        // a true result.
        if (!array[i].IsNumber()) {
            return false;
        }
        out[i] = array[i].GetDouble();
    }
    return true;
}

// The value must already be known to be an array, as both callers check first. An empty array
// gives true.
bool allNumbers(const BMValue& array)
{
    for (const BMValue& element : array.GetArray()) {
        if (!element.IsNumber()) {
            return false;
        }
    }
    return true;
}

// Tries the frame rate of the layer's parent composition, then that of its manager, then 25. The
// tests are written as "above 0" so that NaN falls through as well, and the result can be used as
// a divisor.
double compFps(RenderLayer* layer)
{
    RenderComp* comp = layer != nullptr ? layer->parentComp() : nullptr;
    double fps = comp != nullptr ? comp->frameRate() : 0.0;
    if (!(fps > 0) && layer != nullptr && layer->manager() != nullptr) {
        fps = layer->manager()->frameRate();
    }
    return fps > 0 ? fps : 25.0;
}

void addPathKeyframe(const std::shared_ptr<KeyframeStream>& stream, long long ms, const PLPathData& path, bool hold,
    const Vec2T<float>& in, const Vec2T<float>& out)
{
    const PropertyValue value(path);
    // A hold keyframe keeps its path until the next keyframe, so the tangents have no use and are
    // dropped.
    if (hold) {
        stream->addKeyframe(ms, value, kInterpolatorHold);
    } else {
        stream->addKeyframe(ms, value, in, out);
    }
}

// A number, or the first element of an array of numbers (easing written per dimension, as most files do: the
// first dimension's easing applies to all).
void readEasing(const BMValue* value, float& out)
{
    if (value == nullptr) {
        return;
    }
    // For {"x": [0.3, 0.7]} the value read is 0.3. An empty array is kept as it is, fails the
    // number test below and leaves out unchanged.
    const BMValue* number = value->IsArray() && !value->Empty() ? &(*value)[0] : value;
    if (number->IsNumber()) {
        out = number->GetFloat();
    }
}

} // namespace

// Keyframe times in the file count frames of the composition, while the streams take milliseconds
// of the layer's own time. The frame is divided by the rate to get seconds, moved into layer time
// when there is a layer, and converted last. Frame 50 at 25 frames per second is 2 seconds before
// that move.
long long BMFrameToLayerMilli(double frame, RenderLayer* layer)
{
    const double fps = compFps(layer);
    TimeUnit time(frame / fps, fps);
    if (layer != nullptr) {
        time = layer->parentTimeToLocalTime(time);
    }
    return JxSeconds2Milli(time.seconds());
}

// Reads one easing handle. A missing or unreadable coordinate keeps what v already holds, so the
// starting value set by the caller counts.
void BMSetVec2Dic(const BMValue& object, Vec2T<float>& v)
{
    readEasing(findMember(object, "x"), v.x);
    readEasing(findMember(object, "y"), v.y);
}

// Changes both coordinates or neither: an array with fewer than two leading numbers leaves v as it
// was.
void BMSetVec2(const BMValue& array, Vec2T<double>& v)
{
    double xy[2];
    if (readNumbers(array, xy, 2)) {
        v.x = xy[0];
        v.y = xy[1];
    }
}

// Reads "#" followed by 3, 4, 6 or 8 hex digits, with blanks allowed around it. On a false result
// the colour is opaque black, so it is usable whatever the outcome.
bool BMSolidColour(const std::string& text, ColorT<float>& colour)
{
    colour = ColorT<float>(0, 0, 0, 1);
    const size_t first = text.find_first_not_of(" \t\n\r\f");
    const size_t last = text.find_last_not_of(" \t\n\r\f");
    // Blank or empty text gives npos, which must be tested before text is indexed.
    if (first == std::string::npos || text[first] != '#') {
        return false;
    }
    // The count last - first covers the characters after the "#"; for "#" alone it is 0 and the
    // length test below refuses the text.
    const std::string hex = text.substr(first + 1, last - first);
    const size_t n = hex.size();
    if ((n != 3 && n != 4 && n != 6 && n != 8) || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    const auto digit = [&](size_t i) {
        const char c = hex[i];
        // The characters are known to be hex digits here. Setting bit 0x20 makes a letter lower
        // case, so "F" and "f" both give 5 + 10 = 15.
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    // A channel of one digit stands for the digit twice.
    const bool shortForm = n <= 4;
    // In "#f80" the second channel is 8 * 17 = 136, the same as the pair "88"; in "#ff8000" it is
    // 8 * 16 + 0 = 128. The division by 255 brings a channel into 0..1.
    const auto channel = [&](size_t k) {
        const int v = shortForm ? digit(k) * 17 : digit(2 * k) * 16 + digit(2 * k + 1);
        return static_cast<float>(v) / 255.0f;
    };
    colour = ColorT<float>(channel(0), channel(1), channel(2), n == 4 || n == 8 ? channel(3) : 1.0f);
    return true;
}

// Channels are written one at a time: three numbers leave alpha as it was, and an element that is
// not a number stops the reading with the channels before it already changed. Elements after the
// fourth are ignored.
void BMSetColor(const BMValue& array, ColorT<float>& colour)
{
    if (!array.IsArray()) {
        return;
    }
    float* channels[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
    for (rapidjson::SizeType i = 0; i < array.Size() && i < 4; ++i) {
        if (!array[i].IsNumber()) {
            return;
        }
        *channels[i] = array[i].GetFloat();
    }
}

// Reads what path and gradient keyframes have in common. Missing members leave the arguments
// alone, so callers must initialise them. Both tangents belong to the segment that starts at this
// keyframe, so the caller has to keep the in tangent for the keyframe that ends it.
void BMParseKeyframe(const BMValue& kf, double& t, bool& hold, Vec2T<float>& in, Vec2T<float>& out)
{
    if (const BMValue* time = findMember(kf, "t")) {
        if (time->IsNumber()) {
            t = time->GetDouble();
        }
    }
    if (const BMValue* h = findMember(kf, "h")) {
        if (h->IsNumber()) {
            hold = h->GetDouble() >= 1;
        }
    }
    if (const BMValue* i = findMember(kf, "i")) {
        BMSetVec2Dic(*i, in);
    }
    if (const BMValue* o = findMember(kf, "o")) {
        BMSetVec2Dic(*o, out);
    }
}

// Chooses the kind of PropertyValue from how many numbers there are and, where that is ambiguous,
// from the type of the stream. An empty array, more than four elements or an element that is not a
// number leaves out unchanged.
void BMSetProperty(const BMValue& v, PropertyValue& out, int valueType, const BlendMode* table, int count)
{
    if (v.IsNumber()) {
        out = PropertyValue(v.GetDouble(), PropertyValue::kOneD);
        return;
    }
    // The size limit matches the four places of n, and since all elements are numbers, the result
    // of readNumbers below needs no test.
    if (!v.IsArray() || v.Size() == 0 || v.Size() > 4 || !allNumbers(v)) {
        return;
    }
    double n[4] = {0, 0, 0, 0};
    readNumbers(v, n, v.Size());
    switch (v.Size()) {
    case 1:
        // With a table, the single number is an index into it: [2] becomes table[2]. An index
        // outside 0..count-1 is stored as a plain number.
        if (table != nullptr && n[0] >= 0 && n[0] < count) {
            out = PropertyValue(static_cast<int>(table[static_cast<int>(n[0])]), PropertyValue::kOneD);
        } else {
            out = PropertyValue(n[0], PropertyValue::kOneD);
        }
        break;
    case 2:
        // Three-dimensional streams take two numbers as a flat value: depth 0, or 100 % for a scale.
        if (valueType == PropertyValue::kSpatial3D || valueType == PropertyValue::k3D) {
            // A scale of [50, 50] becomes (50, 50, 100), which leaves depth at full size; a
            // position of [10, 20] becomes (10, 20, 0).
            const float z = valueType == PropertyValue::k3D ? 100.0f : 0.0f;
            out = PropertyValue(Vec3T<float>(static_cast<float>(n[0]), static_cast<float>(n[1]), z),
                valueType == PropertyValue::kSpatial3D);
        } else {
            out = PropertyValue(Vec2T<float>(static_cast<float>(n[0]), static_cast<float>(n[1])),
                valueType == PropertyValue::kSpatial2D);
        }
        break;
    case 3:
        // Colours are often written without alpha: opaque.
        if (valueType == PropertyValue::kColor) {
            // This test has to come before the general case, which would make a three-part vector
            // of the same numbers.
            out = PropertyValue(
                ColorT<float>(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), 1.0f));
            break;
        }
        out = PropertyValue(Vec3T<float>(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])),
            valueType == PropertyValue::kSpatial3D);
        break;
    default:
        // Four numbers become a colour whatever the stream type is; BMSetStreamValue checks
        // afterwards whether the stream takes the value.
        out = PropertyValue(ColorT<float>(
            static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3])));
        break;
    }
}

// Accepts three forms of "k": a bare number, an array of plain values, and an array of keyframe
// objects. The first two give one record without a time. The list is cleared first, so an unusable
// "k" gives no records and the caller then changes no value.
void BMParseKeyframeData(
    const BMValue& k, std::vector<BMKeyframe>& out, int valueType, const BlendMode* table, int count)
{
    out.clear();
    if (k.IsNumber()) {
        BMKeyframe record;
        if (valueType == PropertyValue::kText) {
            // The clamp keeps the number inside the range of long long, outside which the cast
            // would be undefined. The fraction is dropped, so 12.7 becomes "12", and anything that
            // truncates to 0 becomes an empty text.
            const long long whole = static_cast<long long>(std::max(-9.0e18, std::min(9.0e18, k.GetDouble())));
            record.value = PropertyValue(whole == 0 ? std::string() : std::to_string(whole));
        } else {
            record.value = PropertyValue(k.GetDouble(), PropertyValue::kOneD);
        }
        out.push_back(record);
        return;
    }
    if (!k.IsArray() || k.Size() == 0) {
        return;
    }
    // The first element decides for the whole list: if it is not an object, the array is one
    // constant value such as [100, 50].
    if (!k[0].IsObject()) {
        BMKeyframe record;
        BMSetProperty(k, record.value, valueType, nullptr, 0);
        out.push_back(record);
        return;
    }
    // Only objects take a record, so a stray element never becomes a keyframe of an empty value.
    size_t objects = 0;
    for (const BMValue& element : k.GetArray()) {
        objects += element.IsObject() ? 1 : 0;
    }
    // The full size is set before reading, because "e" of one keyframe writes into the record
    // after it and because record is a reference that a growing vector would invalidate.
    out.resize(objects);
    size_t index = 0;
    for (const BMValue& element : k.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        BMKeyframe& record = out[index];
        for (auto member = element.MemberBegin(); member != element.MemberEnd(); ++member) {
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const BMValue& value = member->value;
            if (key == "t" && value.IsNumber()) {
                record.t = value.GetDouble();
            } else if (key == "h" && value.IsNumber()) {
                record.hold = value.GetDouble() >= 1;
            } else if (key == "i") {
                BMSetVec2Dic(value, record.in);
            } else if (key == "o") {
                BMSetVec2Dic(value, record.out);
            } else if ((key == "to" || key == "ti") && value.IsArray()) {
                // Marks the record as lying on a curved motion path. Components that are missing
                // or not numbers count as 0, so a two-number tangent has no depth.
                record.spatial = true;
                double n[3] = {0, 0, 0};
                for (rapidjson::SizeType i = 0; i < value.Size() && i < 3; ++i) {
                    n[i] = value[i].IsNumber() ? value[i].GetDouble() : 0.0;
                }
                Vec3T<float>& target = key == "to" ? record.spatialOut : record.spatialIn;
                target = Vec3T<float>(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
            } else if (key == "s") {
                BMSetProperty(value, record.value, valueType, table, count);
            } else if (key == "e" && index + 1 < out.size()) {
                // The end value of this segment is also the start value of the next keyframe. It
                // is written first, so the next keyframe's own "s", read in the following round,
                // replaces it, and a final keyframe without "s" still gets a value.
                BMSetProperty(value, out[index + 1].value, valueType, table, count);
            }
        }
        if (index + 1 < out.size()) {
            record.last = false;
        }
        // Advances for objects alone, which keeps index in step with the records when stray
        // elements are skipped.
        ++index;
    }
}

// One record becomes the constant value of the stream, several become keyframes. A null stream is
// accepted, because the look-ups by match name give null for a name that is not there.
void BMSetStreamValue(const BMValue& property, const std::shared_ptr<KeyframeStream>& stream, RenderLayer* layer,
    const BlendMode* table, int count)
{
    if (!stream) {
        return;
    }
    // Comes before "k" is looked at, so a stream that the file mentions is switched on even when
    // it has no readable value.
    stream->setEnable(true);
    const BMValue* k = findMember(property, "k");
    if (k == nullptr) {
        return;
    }
    std::vector<BMKeyframe> records;
    BMParseKeyframeData(*k, records, stream->valueType(), table, count);
    if (records.size() == 1) {
        // A value of a type the stream does not take is dropped and the earlier default stays. The
        // time of a lone keyframe has no effect.
        if (stream->checkValueType(records[0].value)) {
            stream->setDefaultValue(records[0].value);
        }
        return;
    }
    // A Bodymovin keyframe holds both easing tangents ("o", "i") and both path tangents ("to", "ti") of the
    // segment that starts at it; the engine eases a segment by its first keyframe's out tangent and its second
    // keyframe's in tangent, so each keyframe takes its in tangents from the keyframe before it.
    for (size_t index = 0; index < records.size(); ++index) {
        const BMKeyframe& record = records[index];
        if (!stream->checkValueType(record.value)) {
            continue;
        }
        // With records A, B and C, B is added with A's in tangent and its own out tangent, so the
        // segment from A to B is eased by A's two tangents as the file means it. The first record
        // has no predecessor and falls back on its own in tangent.
        const BMKeyframe& previous = index > 0 ? records[index - 1] : record;
        // The time depends on the layer as well as on the frame rate, so it is computed here and
        // not while the records are parsed.
        const long long ms = BMFrameToLayerMilli(record.t, layer);
        if (record.hold) {
            stream->addKeyframe(ms, record.value, kInterpolatorHold);
        } else if (record.spatial || previous.spatial) {
            // The segment that ends here can be curved while the one that starts here is straight,
            // so path tangents on either record call for the spatial form.
            stream->addKeyframeForSpatial(
                ms, record.value, previous.in, record.out, previous.spatialIn, record.spatialOut);
        } else {
            stream->addKeyframe(ms, record.value, previous.in, record.out);
        }
    }
}

// Builds the outline in a local path and assigns it at the end, so a false result leaves path as
// it was. An empty vertex list counts as success and also leaves path unchanged. The keyframe loop
// of BMParsePoint builds on this when it uses one working path again and again.
bool BMParsePathData(PLPathData& path, const BMValue& shape)
{
    const BMValue* in = findMember(shape, "i");
    const BMValue* out = findMember(shape, "o");
    const BMValue* vertices = findMember(shape, "v");
    if (in == nullptr || !in->IsArray()) {
        JXLogError("BMParse: error inTangent");
        return false;
    }
    if (out == nullptr || !out->IsArray()) {
        JXLogError("BMParse: error outTangent");
        return false;
    }
    if (vertices == nullptr || !vertices->IsArray()) {
        JXLogError("BMParse: error vertex");
        return false;
    }
    const rapidjson::SizeType n = vertices->Size();
    // The three lists are indexed together below, so they must have one entry per vertex.
    if (in->Size() != n || out->Size() != n) {
        JXLogError("BMParse: error point size");
        return false;
    }
    if (n == 0) {
        return true;
    }
    std::vector<Vec2T<double>> v(n), i(n), o(n);
    for (rapidjson::SizeType k = 0; k < n; ++k) {
        BMSetVec2((*vertices)[k], v[k]);
        BMSetVec2((*in)[k], i[k]);
        BMSetVec2((*out)[k], o[k]);
    }
    PLPathData made;
    const auto segment = [&](rapidjson::SizeType from, rapidjson::SizeType to) {
        // Tangents are offsets from their vertex. When both are zero the control points fall on
        // the end points and the curve is a straight line.
        const bool straight = o[from].x == 0 && o[from].y == 0 && i[to].x == 0 && i[to].y == 0;
        if (straight) {
            made.lineTo(v[to]);
        } else {
            // A vertex (10, 0) with the out tangent (5, 0) gives the control point (15, 0). The
            // second control point is measured from the end vertex.
            made.cubicTo(v[from] + o[from], v[to] + i[to], v[to]);
        }
    };
    made.moveTo(v[0]);
    for (rapidjson::SizeType k = 1; k < n; ++k) {
        segment(k - 1, k);
    }
    const BMValue* closed = findMember(shape, "c");
    if (closed != nullptr && closed->IsBool() && closed->GetBool()) {
        // The last segment is drawn back to the first vertex explicitly, because closePath by
        // itself joins the ends with a straight line and would lose the curve of these two
        // tangents.
        segment(n - 1, 0);
        made.closePath();
    }
    path = made;
    return true;
}

// An object in "k" is a constant path, an array is a list of keyframes. A list with a single
// keyframe still adds a keyframe here, unlike in BMSetStreamValue, where it sets the default
// value.
void BMParsePoint(const std::shared_ptr<PLPath>& path, const BMValue& property, RenderLayer* layer)
{
    const BMValue* k = findMember(property, "k");
    if (!path || k == nullptr) {
        return;
    }
    const std::shared_ptr<KeyframeStream>& stream = path->shapeStream();
    if (!stream) {
        return;
    }
    PLPathData working;
    if (k->IsObject()) {
        if (BMParsePathData(working, *k)) {
            stream->setDefaultValue(PropertyValue(working));
        }
        return;
    }
    if (!k->IsArray()) {
        return;
    }
    const rapidjson::SizeType count = k->Size();
    // The in tangent of a keyframe's segment end, read from the keyframe that starts the segment.
    Vec2T<float> segmentIn;
    for (rapidjson::SizeType index = 0; index < count; ++index) {
        const BMValue& element = (*k)[index];
        if (!element.IsObject()) {
            continue;
        }
        double t = 0;
        bool hold = false;
        Vec2T<float> in;
        Vec2T<float> out;
        BMParseKeyframe(element, t, hold, in, out);
        const BMValue* s = findMember(element, "s");
        if (s != nullptr && s->IsArray() && s->Size() > 0) {
            // The path is the first element of the "s" array. If "s" is missing or cannot be read,
            // working still holds the path left by the keyframe before, from its "e" if it had a
            // readable one and otherwise the path it was added with.
            BMParsePathData(working, (*s)[0]);
        }
        // Takes the in tangent saved from the preceding keyframe, for the reason given in
        // BMSetStreamValue.
        addPathKeyframe(stream, BMFrameToLayerMilli(t, layer), working, hold, index == 0 ? in : segmentIn, out);
        segmentIn = in;
        const BMValue* e = findMember(element, "e");
        if (e != nullptr && e->IsArray() && e->Size() > 0) {
            // Must come after the keyframe is added: the end path belongs to the next keyframe,
            // and reading it earlier would overwrite the path of this one.
            BMParsePathData(working, (*e)[0]);
        }
    }
}

// The list is flat: count groups of offset, red, green and blue, then pairs of offset and opacity.
// With a count of 2 the first eight numbers are colours and the pairs start at position 8. Stops
// are stored by offset, so a later stop at the same offset replaces the earlier one.
void BMParseColorStop(GradientProperty::GradientData& data, int count, const BMValue& numbers)
{
    if (!numbers.IsArray()) {
        return;
    }
    // Clamping, with 0 for an offset that is not finite, keeps the product between 0 and
    // kKeyScale, so the cast to an unsigned integer is defined.
    const auto key = [](double offset) {
        const double clamped = std::isfinite(offset) ? std::min(1.0, std::max(0.0, offset)) : 0.0;
        return static_cast<uint32_t>(clamped * GradientProperty::kKeyScale);
    };
    const rapidjson::SizeType size = numbers.Size();
    rapidjson::SizeType at = 0;
    // The size test ends the loop when the stated count is larger than the list, so no number is
    // read past its end.
    for (int stop = 0; stop < count && at + 4 <= size; ++stop, at += 4) {
        double n[4];
        bool ok = true;
        for (int c = 0; c < 4; ++c) {
            ok = ok && numbers[at + c].IsNumber();
            n[c] = ok ? numbers[at + c].GetDouble() : 0;
        }
        // Stops read before a bad group stay in data; the rest of the list is given up, opacity
        // included.
        if (!ok) {
            return;
        }
        data.colorStops[key(n[0])]
            = ColorT<float>(static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3]), 1.0f);
    }
    // Goes on from where the colour groups ended, and a leftover single number at the end is
    // ignored.
    for (; at + 2 <= size; at += 2) {
        if (!numbers[at].IsNumber() || !numbers[at + 1].IsNumber()) {
            return;
        }
        // Opacity is turned from a fraction into percent, 0.5 into 50, while the colour channels
        // above stay as written.
        data.alphaStops[key(numbers[at].GetDouble())] = numbers[at + 1].GetFloat() * 100.0f;
    }
}

// The number is a position in the table: 1 gives BlendMultiply and 16 gives BlendAdd. Numbers
// outside 0..16 draw as normal.
BlendMode BMConvertToJXBlendMode(int bm)
{
    static const BlendMode table[] = {BlendNormal, BlendMultiply, BlendScreen, BlendOverlay, BlendDarken, BlendLighten,
        BlendColorDodge, BlendColorBurn, BlendHardLight, BlendSoftLight, BlendDifference, BlendExclusion, BlendHue,
        BlendSaturation, BlendColor, BlendLuminosity, BlendAdd};
    // The upper limit comes from the size of the table, so a mode appended to it is covered
    // without another change.
    return bm >= 0 && bm < static_cast<int>(sizeof(table) / sizeof(table[0])) ? table[bm] : BlendNormal;
}

// Indexed by the blend mode number of a layer style; 5 is BlendMultiply and 24 is BlendDifference.
// The BlendNormal entries between the groups hold the later modes at their positions, so removing
// one would shift everything after it.
const BlendMode AELayerStyleBlendModes[AELayerStyleBlendModesCount]
    = {BlendNormal, BlendNormal, BlendNormal, BlendNormal, BlendDarken, BlendMultiply, BlendColorBurn, BlendLinearBurn,
        BlendNormal, BlendNormal, BlendLighten, BlendScreen, BlendColorDodge, BlendLinearDodge, BlendNormal,
        BlendNormal, BlendOverlay, BlendSoftLight, BlendHardLight, BlendVividLight, BlendLinearLight, BlendPinLight,
        BlendHardMix, BlendNormal, BlendDifference, BlendNormal, BlendNormal, BlendHue, BlendSaturation, BlendColor,
        BlendLuminosity, BlendNormal, BlendSubtract, BlendNormal};

// Follows the table above for 4 to 30, gives BlendSubtract for 31 and BlendNormal for all other
// numbers. The range test also keeps a negative number from indexing the table.
BlendMode BMLayerStyleBlendModeConvertToJXBlendMode(int v)
{
    if (v < 4 || v > 31) {
        return BlendNormal;
    }
    return v == 31 ? BlendSubtract : AELayerStyleBlendModes[v];
}

namespace {

// A keyframe stream of a match name anywhere below group.
std::shared_ptr<KeyframeStream> findStream(const std::shared_ptr<NamedGroupStream>& group, const std::string& name)
{
    // The search asks the group itself first and then goes down its children in order, so with
    // equal match names the nearer stream wins along a branch. The null test also ends the
    // recursion if the cast of a child fails.
    if (!group) {
        return nullptr;
    }
    if (std::shared_ptr<KeyframeStream> found = group->getKeyframeStreamByMatchName(name)) {
        return found;
    }
    for (const std::shared_ptr<BaseStream>& child : group->streams()) {
        if (child && child->groupingType() == BaseStream::kGroupingNamed) {
            if (auto found = findStream(std::dynamic_pointer_cast<NamedGroupStream>(child), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Members of item that are objects, into the streams of their match names.
void setStreams(const std::shared_ptr<NamedGroupStream>& root, const BMValue& item, RenderLayer* layer,
    std::initializer_list<std::pair<const char*, const char*>> table)
{
    // Entries whose member is absent or not an object keep the value the target was created with.
    // A match name that the group lacks gives a null stream, which BMSetStreamValue ignores.
    for (const auto& entry : table) {
        const BMValue* value = findMember(item, entry.first);
        if (value != nullptr && value->IsObject()) {
            BMSetStreamValue(*value, findStream(root, entry.second), layer);
        }
    }
}

// The flag counts when it is a JSON true; a missing flag or a number means visible.
bool isHidden(const BMValue& item)
{
    const BMValue* hd = findMember(item, "hd");
    return hd != nullptr && hd->IsBool() && hd->GetBool();
}

// A hidden item is still built and keeps its place in its group; its root stream is switched off
// instead.
void disable(const std::shared_ptr<NamedGroupStream>& root)
{
    if (root) {
        root->setEnable(false);
    }
}

// The number is an index into a table of TypeConverter, hence the range test. A missing or unknown
// number leaves the blend mode the brush already has.
void brushBlendMode(PLBrush* brush, const BMValue& item)
{
    const BMValue* bm = findMember(item, "bm");
    if (bm != nullptr && bm->IsInt() && bm->GetInt() >= 0 && bm->GetInt() < TypeConverter::AE_Shape_Blend_Modes_Count) {
        brush->setBlendMode(TypeConverter::AE_Shape_Blend_Modes[bm->GetInt()]);
    }
}

} // namespace

// The value 3 reverses the path and any other integer makes it normal. Without an integer "d" the
// direction is not touched.
void BMParseDirection(PLPath* path, const BMValue& item)
{
    const BMValue* d = findMember(item, "d");
    if (path != nullptr && d != nullptr && d->IsInt()) {
        path->setDirection(d->GetInt() == 3 ? PLPathDirectionReversed : PLPathDirectionNormal);
    }
}

// Deals with the hidden flag itself, whereas for rectangles, ellipses and stars BMParseShapeGroup
// does so after the parse. The outline is under "ks" and has its own reader because its values are
// paths, not numbers.
void BMParsePath(const std::shared_ptr<PLPath>& path, const BMValue& item, RenderLayer* layer)
{
    if (isHidden(item)) {
        disable(path->rootStream());
    }
    BMParseDirection(path.get(), item);
    const BMValue* ks = findMember(item, "ks");
    if (ks != nullptr && ks->IsObject()) {
        BMParsePoint(path, *ks, layer);
    }
}

// The caller creates the rectangle with zero size, position and roundness, and those stay where
// the file gives nothing usable. The same holds for the ellipse below.
void BMParseRect(const std::shared_ptr<PLRect>& rect, const BMValue& item, RenderLayer* layer)
{
    BMParseDirection(rect.get(), item);
    setStreams(rect->rootStream(), item, layer,
        {{"s", "ADBE Vector Rect Size"}, {"p", "ADBE Vector Rect Position"}, {"r", "ADBE Vector Rect Roundness"}});
}

void BMParseEllipse(const std::shared_ptr<PLEllipse>& ellipse, const BMValue& item, RenderLayer* layer)
{
    BMParseDirection(ellipse.get(), item);
    setStreams(
        ellipse->rootStream(), item, layer, {{"s", "ADBE Vector Ellipse Size"}, {"p", "ADBE Vector Ellipse Position"}});
}

// A file need not carry all of these members: a shape without inner radius or inner roundness is
// handled by setStreams skipping the absent entries.
void BMParsePolyStar(const std::shared_ptr<PLPolyStar>& star, const BMValue& item, RenderLayer* layer)
{
    BMParseDirection(star.get(), item);
    setStreams(star->rootStream(), item, layer,
        {{"pt", "ADBE Vector Star Points"}, {"p", "ADBE Vector Star Position"}, {"r", "ADBE Vector Star Rotation"},
            {"or", "ADBE Vector Star Outer Radius"}, {"os", "ADBE Vector Star Outer Roundess"},
            {"ir", "ADBE Vector Star Inner Radius"}, {"is", "ADBE Vector Star Inner Roundess"}});
}

// Holds what solid and gradient fills share; their colours and opacity are read by the caller. A
// fill rule other than 1 or 2 is ignored and the brush keeps its own.
void BMParseFill(PLFillBrush* brush, const BMValue& item)
{
    brush->setCompositeOrder(PLCompositeBelow);
    const BMValue* r = findMember(item, "r");
    if (r != nullptr && r->IsInt() && (r->GetInt() == 1 || r->GetInt() == 2)) {
        brush->setFillRule(r->GetInt());
    }
    brushBlendMode(brush, item);
    if (isHidden(item)) {
        disable(brush->rootStream());
    }
}

// Holds what solid and gradient strokes share: blend mode, width, miter limit, caps and joins.
// Colours and opacity are left to the caller.
void BMParseStroke(PLStrokeBrush* brush, const BMValue& item, RenderLayer* layer)
{
    brush->setCompositeOrder(PLCompositeBelow);
    brushBlendMode(brush, item);
    setStreams(brush->rootStream(), item, layer,
        {{"w", "ADBE Vector Stroke Width"}, {"ml2", "ADBE Vector Stroke Miter Limit"}});
    // The miter limit can come as the property "ml2" or as the plain number "ml", and both lead to
    // the same stream. The plain number is applied second, so when both are constants it is the
    // one that stays.
    const BMValue* ml = findMember(item, "ml");
    if (ml != nullptr && ml->IsNumber()) {
        if (auto stream = findStream(brush->rootStream(), "ADBE Vector Stroke Miter Limit")) {
            stream->setDefaultValue(PropertyValue(ml->GetDouble(), PropertyValue::kOneD));
        }
    }
    const BMValue* lc = findMember(item, "lc");
    // Cap and join numbers are passed on unchanged once they are known to be 1, 2 or 3; otherwise
    // the brush keeps its style.
    if (lc != nullptr && lc->IsInt() && lc->GetInt() >= 1 && lc->GetInt() <= 3) {
        brush->setLineCapStyle(lc->GetInt());
    }
    const BMValue* lj = findMember(item, "lj");
    if (lj != nullptr && lj->IsInt() && lj->GetInt() >= 1 && lj->GetInt() <= 3) {
        brush->setLineJoinStyle(lj->GetInt());
    }
    if (isHidden(item)) {
        disable(brush->rootStream());
    }
}

// Used for gradient fills and gradient strokes alike, since the streams have the same match names
// in both. Start and end points and highlight go through BMSetStreamValue, while the colours need
// a loop of their own because a value there is a whole set of stops.
void BMParseGradient(PLBrush* brush, const BMValue& item, RenderLayer* layer)
{
    const std::shared_ptr<NamedGroupStream>& root = brush->rootStream();
    if (!item.IsObject()) {
        return;
    }
    for (auto member = item.MemberBegin(); member != item.MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const BMValue& value = member->value;
        static const std::map<std::string, std::string> points
            = {{"s", "ADBE Vector Grad Start Pt"}, {"e", "ADBE Vector Grad End Pt"},
                {"h", "ADBE Vector Grad HiLite Length"}, {"a", "ADBE Vector Grad HiLite Angle"}};
        const auto point = points.find(key);
        if (point != points.end()) {
            if (value.IsObject()) {
                BMSetStreamValue(value, findStream(root, point->second), layer);
            }
        } else if (key == "t" && value.IsInt()) {
            if (auto stream = findStream(root, "ADBE Vector Grad Type")) {
                stream->setDefaultValue(PropertyValue(value.GetInt(), PropertyValue::kOneD));
            }
        } else if (key == "g" && value.IsObject()) {
            const BMValue* p = findMember(value, "p");
            // Every colour stop the list holds is read (the stop reader ends with the list); the numbers after the
            // colour stops are opacity stops.
            const int count = p != nullptr && p->IsInt() ? std::max(0, p->GetInt()) : 0;
            // The stops lie two levels down: "k" of "g" is a property, and the "k" inside it is
            // either one flat list of numbers or a list of keyframes.
            const BMValue* k = findMember(value, "k");
            if (k == nullptr) {
                continue;
            }
            const BMValue* list = findMember(*k, "k");
            // The first element is examined below to tell the two forms apart, so the list must
            // not be empty.
            if (list == nullptr || !list->IsArray() || list->Empty()) {
                return;
            }
            auto stream = findStream(root, "ADBE Vector Grad Colors");
            if (!stream) {
                continue;
            }
            // A number in front means constant colours, set as the default value without
            // keyframes.
            if ((*list)[0].IsNumber()) {
                GradientProperty::GradientData data;
                BMParseColorStop(data, count, *list);
                stream->setDefaultValue(GradientProperty(data));
                continue;
            }
            const rapidjson::SizeType size = list->Size();
            // The colours an older keyframe list gives the next keyframe through "e" when that one has no "s".
            GradientProperty::GradientData carried;
            // The in tangent of a keyframe's segment end, read from the keyframe that starts the segment.
            Vec2T<float> segmentIn;
            for (rapidjson::SizeType index = 0; index < size; ++index) {
                const BMValue& element = (*list)[index];
                if (!element.IsObject()) {
                    continue;
                }
                double t = 0;
                bool hold = false;
                Vec2T<float> in;
                Vec2T<float> out;
                BMParseKeyframe(element, t, hold, in, out);
                GradientProperty::GradientData data;
                if (const BMValue* s = findMember(element, "s")) {
                    // The count of colour stops is given once for the gradient, so it splits the
                    // number list of each keyframe at the same position.
                    BMParseColorStop(data, count, *s);
                } else {
                    data = carried;
                }
                // Emptied before this keyframe's "e" is read, so colours are handed on by one
                // keyframe at most. A keyframe with no "s" after one with no "e" gets an empty set
                // of stops.
                carried = GradientProperty::GradientData();
                if (const BMValue* e = findMember(element, "e")) {
                    BMParseColorStop(carried, count, *e);
                }
                const long long ms = BMFrameToLayerMilli(t, layer);
                const GradientProperty value(data);
                if (hold) {
                    stream->addKeyframe(ms, value, kInterpolatorHold);
                } else {
                    // The in tangent again comes from the keyframe that starts the segment, as in
                    // BMSetStreamValue.
                    stream->addKeyframe(ms, value, index == 0 ? in : segmentIn, out);
                }
                segmentIn = in;
            }
        }
    }
}

// Adds the built items to group in file order and goes into nested groups by calling itself. Items
// that are not objects, have no "ty" text or are of a kind that is not built are passed over, and
// the rest of the list is still read.
void BMParseShapeGroup(const std::shared_ptr<PLGroup>& group, const BMValue& items, RenderLayer* layer)
{
    if (!group || !items.IsArray()) {
        return;
    }
    for (const BMValue& item : items.GetArray()) {
        if (!item.IsObject()) {
            JXLogError("BMParse: error shape");
            continue;
        }
        const BMValue* ty = findMember(item, "ty");
        if (ty == nullptr || !ty->IsString()) {
            continue;
        }
        const std::string type(ty->GetString(), ty->GetStringLength());
        // The table in BMKinds.h decides before the branches below do. A new kind therefore needs
        // both its built mark there and a branch here; with the branch alone it would be skipped.
        if (!BMBuildsShapeKind(type.c_str())) {
            continue;
        }
        const bool hidden = isHidden(item);
        if (type == "gr") {
            const BMValue* it = findMember(item, "it");
            // A group without an item list is left out entirely, so no empty group is added for
            // it.
            if (it == nullptr || !it->IsArray()) {
                continue;
            }
            auto child = std::make_shared<PLGroup>(layer);
            group->addGroup(child, -1);
            BMParseShapeGroup(child, *it, layer);
            // Switching off the root stream of the group is enough; the items inside keep their
            // own state.
            if (hidden) {
                disable(child->rootStream());
            }
        } else if (type == "sh") {
            auto path = std::make_shared<PLPath>();
            BMParsePath(path, item, layer);
            group->addPath(path, -1);
        } else if (type == "rc") {
            auto rect = std::make_shared<PLRect>(Vec2T<float>(0, 0), Vec2T<float>(0, 0), 0.0f);
            BMParseRect(rect, item, layer);
            group->addPath(rect, -1);
            if (hidden) {
                disable(rect->rootStream());
            }
        } else if (type == "el") {
            auto ellipse = std::make_shared<PLEllipse>(Vec2T<float>(0, 0), Vec2T<float>(0, 0));
            BMParseEllipse(ellipse, item, layer);
            group->addPath(ellipse, -1);
            if (hidden) {
                disable(ellipse->rootStream());
            }
        } else if (type == "sr") {
            const BMValue* sy = findMember(item, "sy");
            // The value 2 makes a polygon; any other value, or none, makes a star.
            const bool polygon = sy != nullptr && sy->IsInt() && sy->GetInt() == 2;
            auto star = std::make_shared<PLPolyStar>(
                polygon ? PLPolyStar::PLPolyStarTypePolygon : PLPolyStar::PLPolyStarTypeStar, 0.0f, Vec2T<float>(0, 0),
                0.0f, 0.0f);
            BMParsePolyStar(star, item, layer);
            group->addPath(star, -1);
            if (hidden) {
                disable(star->rootStream());
            }
        } else if (type == "tr") {
            // The transform stands in the list like an item but describes the group that contains
            // it, so its values go into that group's own streams and nothing is added.
            setStreams(group->rootStream(), item, layer,
                {{"a", "ADBE Vector Anchor"}, {"p", "ADBE Vector Position"}, {"s", "ADBE Vector Scale"},
                    {"sk", "ADBE Vector Skew"}, {"sa", "ADBE Vector Skew Axis"}, {"r", "ADBE Vector Rotation"},
                    {"o", "ADBE Vector Group Opacity"}});
        } else if (type == "fl") {
            // White is a starting colour that stays if "c" is absent or cannot be read.
            auto brush = std::make_shared<PLSolidFillBrush>(1, 1, 1);
            setStreams(
                brush->rootStream(), item, layer, {{"c", "ADBE Vector Fill Color"}, {"o", "ADBE Vector Fill Opacity"}});
            BMParseFill(brush.get(), item);
            group->addBrush(brush, -1);
        } else if (type == "gf") {
            auto brush = std::make_shared<PLGradientFillBrush>();
            // A gradient has no single colour, so opacity is the one stream set here and the stops
            // follow in BMParseGradient.
            setStreams(brush->rootStream(), item, layer, {{"o", "ADBE Vector Fill Opacity"}});
            BMParseFill(brush.get(), item);
            BMParseGradient(brush.get(), item, layer);
            group->addBrush(brush, -1);
        } else if (type == "st") {
            auto brush = std::make_shared<PLSolidStrokeBrush>(1, 1, 1);
            setStreams(brush->rootStream(), item, layer,
                {{"c", "ADBE Vector Stroke Color"}, {"o", "ADBE Vector Stroke Opacity"}});
            BMParseStroke(brush.get(), item, layer);
            group->addBrush(brush, -1);
        } else if (type == "gs") {
            auto brush = std::make_shared<PLGradientStrokeBrush>();
            setStreams(brush->rootStream(), item, layer, {{"o", "ADBE Vector Stroke Opacity"}});
            BMParseStroke(brush.get(), item, layer);
            BMParseGradient(brush.get(), item, layer);
            group->addBrush(brush, -1);
        }
    }
}

// Makes the recursive search available outside this source, with the same null result for a null
// group or an unknown name.
std::shared_ptr<KeyframeStream> BMFindStream(const std::shared_ptr<NamedGroupStream>& group, const std::string& name)
{
    return findStream(group, name);
}

// Fills an effect that already exists, pairing the parameters of the file with its streams by
// match name. Parameters without a name or an object "v", and names the effect does not have, are
// skipped, so their streams keep the defaults.
void BMParseEffectItem(RenderEffect* effect, const BMValue& item, RenderLayer* layer)
{
    const BMValue* parameters = findMember(item, "ef");
    if (effect == nullptr || parameters == nullptr || !parameters->IsArray()) {
        return;
    }
    for (const BMValue& parameter : parameters->GetArray()) {
        const BMValue* mn = findMember(parameter, "mn");
        const BMValue* v = findMember(parameter, "v");
        if (mn == nullptr || !mn->IsString() || v == nullptr || !v->IsObject()) {
            continue;
        }
        const std::string name(mn->GetString(), mn->GetStringLength());
        if (auto stream = effect->rootStream()->getKeyframeStreamByMatchName(name)) {
            BMSetStreamValue(*v, stream, layer);
        }
    }
}

namespace {

// The value "v" of the host effect parameter named matchName; null when there is none.
const BMValue* parameterValue(const BMValue& item, const char* matchName)
{
    const BMValue* parameters = findMember(item, "ef");
    if (parameters == nullptr || !parameters->IsArray()) {
        return nullptr;
    }
    for (const BMValue& parameter : parameters->GetArray()) {
        const BMValue* mn = findMember(parameter, "mn");
        const BMValue* v = findMember(parameter, "v");
        // An entry with the right name but no object in "v" does not end the search; a later entry
        // of the same name can still answer.
        if (mn != nullptr && mn->IsString() && std::string(mn->GetString(), mn->GetStringLength()) == matchName
            && v != nullptr && v->IsObject()) {
            return v;
        }
    }
    return nullptr;
}

// A colour of three or four numbers premultiplied by opacity (its own alpha dropped); other values unchanged.
void premultiplyColour(BMValue& colour, double opacity, rapidjson::Document::AllocatorType& allocator)
{
    // This test also tells a constant colour from a list of keyframes: a list of objects fails it
    // and stays untouched, so callers may pass either.
    if (!colour.IsArray() || colour.Size() < 3 || colour.Size() > 4 || !allNumbers(colour)) {
        return;
    }
    // With an opacity of 0.5, [1, 0.5, 0, 1] becomes [0.5, 0.25, 0, 0.5].
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        colour[i].SetDouble(colour[i].GetDouble() * opacity);
    }
    if (colour.Size() == 3) {
        // The fourth number has to be added, because BMSetProperty makes a colour of three numbers
        // opaque.
        colour.PushBack(opacity, allocator);
    } else {
        colour[3].SetDouble(opacity);
    }
}

// Wraps the number as {"k": value} so that a fixed setting takes the same way as a value from a
// file, including the type check and the switching on of the stream.
void setNumber(RenderEffect* effect, const char* matchName, double value, RenderLayer* layer)
{
    rapidjson::Document number(rapidjson::kObjectType);
    number.AddMember("k", value, number.GetAllocator());
    BMSetStreamValue(number, effect->rootStream()->getKeyframeStreamByMatchName(matchName), layer);
}

// The blend mode is kept apart from the table because its numbers are translated through modes. A
// null blendKey leaves it out, as the stroke style does.
void styleStreams(const std::shared_ptr<NamedGroupStream>& root, const BMValue& item, RenderLayer* layer,
    std::initializer_list<std::pair<const char*, const char*>> table, const char* blendKey, const BlendMode* modes,
    int count)
{
    setStreams(root, item, layer, table);
    const BMValue* bm = findMember(item, "bm");
    if (blendKey != nullptr && bm != nullptr && bm->IsObject()) {
        BMSetStreamValue(*bm, findStream(root, blendKey), layer, modes, count);
    }
}

} // namespace

// Builds the engine's own fill effect from a fill effect of the host. The opacity is worked into
// the colour values and not set as a parameter, which is why it is found before the colour is
// read. Null is returned when the effect cannot be created.
RenderEffect* BMCreateHostFill(const BMValue& item, RenderLayer* layer)
{
    RenderEffect* effect = RenderEffectManager::createEffect(JXFill::kMatchName, layer);
    if (effect == nullptr) {
        return nullptr;
    }
    // Fill type 1 is a solid colour; blend mode 6 puts the fill in place of the layer's colours.
    setNumber(effect, "JX_Fill-0001", 1, layer);
    setNumber(effect, "JX_Fill-0010", 6, layer);
    // The host's opacity is a fraction; one that is not a single number (animated) is not read.
    double opacity = 1.0;
    if (const BMValue* v = parameterValue(item, "ADBE Fill-0005")) {
        const BMValue* k = findMember(*v, "k");
        if (k != nullptr && k->IsNumber()) {
            // Both {"k": 0.5} and {"k": [0.5]} give 0.5.
            opacity = k->GetDouble();
        } else if (k != nullptr && k->IsArray() && k->Size() == 1 && (*k)[0].IsNumber()) {
            opacity = (*k)[0].GetDouble();
        }
        // Keeps the factor within 0..1, and a number that is not finite counts as full opacity.
        opacity = std::isfinite(opacity) ? std::max(0.0, std::min(1.0, opacity)) : 1.0;
    }
    // The fill's colour is drawn as given (premultiplied): the opacity scales all four channels of each value.
    if (const BMValue* v = parameterValue(item, "ADBE Fill-0002")) {
        rapidjson::Document colour;
        // A deep copy is needed because item is const and scaling changes the numbers. The copy
        // also brings its own allocator, which the added fourth channel requires.
        colour.CopyFrom(*v, colour.GetAllocator());
        const auto k = colour.FindMember("k");
        if (k != colour.MemberEnd() && k->value.IsArray()) {
            // Takes effect for a constant colour. For an animated one it does nothing, and the
            // loop below scales the start and end colours of the keyframes; in a constant colour
            // the elements are numbers, which that loop passes over.
            premultiplyColour(k->value, opacity, colour.GetAllocator());
            for (BMValue& keyframe : k->value.GetArray()) {
                for (const char* key : {"s", "e"}) {
                    // The member must be known to exist before it is indexed, since rapidjson
                    // asserts on an absent key.
                    if (keyframe.IsObject() && keyframe.HasMember(key)) {
                        premultiplyColour(keyframe[key], opacity, colour.GetAllocator());
                    }
                }
            }
        }
        BMSetStreamValue(colour, effect->rootStream()->getKeyframeStreamByMatchName("JX_Fill-0002"), layer);
    }
    return effect;
}

// The caller supplies the table that translates the numbers in "bm" into blend modes, together
// with its length.
void BMPraseDropShadow(
    DropShadowLayerStyle* style, const BMValue& item, RenderLayer* layer, const BlendMode* table, int count)
{
    styleStreams(style->rootStream(), item, layer,
        {{"c", "dropShadow/color"}, {"o", "dropShadow/opacity"}, {"a", "dropShadow/localLightingAngle"},
            {"s", "dropShadow/blur"}, {"d", "dropShadow/distance"}},
        "dropShadow/mode2", table, count);
}

// The opacity is under "so" in this style and not under "o" as in the drop shadow.
void BMPraseColorOverlay(
    ColorOverlayLayerStyle* style, const BMValue& item, RenderLayer* layer, const BlendMode* table, int count)
{
    styleStreams(style->rootStream(), item, layer, {{"c", "solidFill/color"}, {"so", "solidFill/opacity"}},
        "solidFill/mode2", table, count);
}

// Reads colour and size and passes no table, so a "bm" in the file has no effect on this style.
void BMPraseStrokeLayerStyle(StrokeLayerStyle* style, const BMValue& item, RenderLayer* layer)
{
    styleStreams(
        style->rootStream(), item, layer, {{"c", "frameFX/color"}, {"s", "frameFX/size"}}, nullptr, nullptr, 0);
}

namespace {

// Creates the animation when it is first needed and registers it with the animator; further calls
// with the same slot do nothing. This lets several properties write into one animation. With a
// null animator the slot stays null.
template <class T> void makeOnce(const std::shared_ptr<TextAnimator>& animator, std::shared_ptr<T>& slot)
{
    if (slot != nullptr || animator == nullptr) {
        return;
    }
    slot = std::make_shared<T>();
    animator->addAnimation(slot);
}

// Null for a null animation or an unknown name, which BMSetStreamValue accepts, so callers can
// pass the result straight on.
std::shared_ptr<KeyframeStream> animationStream(const std::shared_ptr<BaseAnimation>& animation, const char* name)
{
    if (animation == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<KeyframeStream>& stream : animation->streams()) {
        if (stream != nullptr && stream->matchName() == name) {
            return stream;
        }
    }
    return nullptr;
}

// A new single-stream animation, replacing one of its type in animator, with the value into its stream.
template <class T>
void setSingle(
    const std::shared_ptr<TextAnimator>& animator, const char* name, const BMValue& value, RenderLayer* layer)
{
    // The animator must not be null here; BMParseTextProperties tests it before its loop.
    auto animation = std::make_shared<T>();
    animator->addAnimation(animation);
    BMSetStreamValue(value, animationStream(animation, name), layer);
}

} // namespace

// Fill colour, opacity, hue, saturation and brightness are streams of one animation, so calls for
// the same animator must pass the same slot or each would create another.
void BMSetFillAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateFillColor>& slot)
{
    makeOnce(animator, slot);
}

// The five stroke colour members share one slot in the same way.
void BMSetStrokeAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateStrokeColor>& slot)
{
    makeOnce(animator, slot);
}

void BMSetStrokeWidthAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateStrokeWidth>& slot)
{
    makeOnce(animator, slot);
}

// Skew and skew axis share one slot, and whichever comes first in the file creates the animation.
void BMSetSkewAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateSkew>& slot)
{
    makeOnce(animator, slot);
}

void BMSetTrackingAnimation(std::shared_ptr<TextAnimator> animator, std::shared_ptr<AnimateTracking>& slot)
{
    makeOnce(animator, slot);
}

// The units are read ahead of the loop because they decide which streams take start, end and
// offset, and "r" can stand behind those members in the file.
void BMParseTextSelector(const std::shared_ptr<SelectorRange>& selector, const BMValue& item, RenderLayer* layer)
{
    if (selector == nullptr || !item.IsObject()) {
        return;
    }
    const BMValue* r = findMember(item, "r");
    if (r != nullptr && r->IsInt()) {
        selector->setUnits(static_cast<SelectorRange::RangeUnits>(r->GetInt()));
    }
    // Percent also applies when "r" is missing or not an integer; any other unit uses the index
    // streams.
    const bool percent = r == nullptr || !r->IsInt() || r->GetInt() == SelectorRange::kPercent;
    const std::shared_ptr<NamedGroupStream>& root = selector->rootStream();
    for (auto member = item.MemberBegin(); member != item.MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const BMValue& value = member->value;
        if (key == "b" && value.IsInt()) {
            selector->setBasis(static_cast<SelectorRange::BasisType>(value.GetInt()));
        } else if (key == "sh" && value.IsInt()) {
            selector->setShape(static_cast<SelectorRange::ShapeType>(value.GetInt()));
        } else if (key == "rn" && value.IsBool()) {
            selector->setRandomEnable(value.GetBool());
        } else if (!value.IsObject()) {
            // Everything below needs an object, so the members that are plain numbers or booleans
            // have to be tested above this point.
            continue;
        } else if (key == "xe") {
            BMSetStreamValue(value, findStream(root, "ADBE Text Levels Max Ease"), layer);
        } else if (key == "ne") {
            BMSetStreamValue(value, findStream(root, "ADBE Text Levels Min Ease"), layer);
        } else if (key == "a") {
            BMSetStreamValue(value, findStream(root, "ADBE Text Selector Max Amount"), layer);
        } else if (key == "s") {
            // The start goes into one of two streams, percent or index, and the other one is left
            // alone; end and offset work the same way.
            BMSetStreamValue(
                value, findStream(root, percent ? "ADBE Text Percent Start" : "ADBE Text Index Start"), layer);
        } else if (key == "e") {
            BMSetStreamValue(value, findStream(root, percent ? "ADBE Text Percent End" : "ADBE Text Index End"), layer);
        } else if (key == "o") {
            BMSetStreamValue(
                value, findStream(root, percent ? "ADBE Text Percent Offset" : "ADBE Text Index Offset"), layer);
        }
    }
}

// Puts the members of one animator's property object into animations. The slots live for this one
// call, so members that belong together meet in the same animation whatever their order, and two
// animators never share one.
void BMParseTextProperties(const std::shared_ptr<TextAnimator>& animator, const BMValue& item, RenderLayer* layer)
{
    if (animator == nullptr || !item.IsObject()) {
        return;
    }
    std::shared_ptr<AnimateSkew> skew;
    std::shared_ptr<AnimateFillColor> fill;
    std::shared_ptr<AnimateStrokeColor> stroke;
    std::shared_ptr<AnimateTracking> tracking;
    std::shared_ptr<AnimateStrokeWidth> strokeWidth;
    // These maps lead from a member to its stream within the shared fill or stroke animation; a
    // new fill or stroke member needs an entry here and no further branch.
    static const std::map<std::string, const char*> fillStreams
        = {{"fc", "ADBE Text Fill Color"}, {"fo", "ADBE Text Fill Opacity"}, {"fh", "ADBE Text Fill Hue"},
            {"fs", "ADBE Text Fill Saturation"}, {"fb", "ADBE Text Fill Brightness"}};
    static const std::map<std::string, const char*> strokeStreams
        = {{"sc", "ADBE Text Stroke Color"}, {"so", "ADBE Text Stroke Opacity"}, {"sh", "ADBE Text Stroke Hue"},
            {"ss", "ADBE Text Stroke Saturation"}, {"sb", "ADBE Text Stroke Brightness"}};
    for (auto member = item.MemberBegin(); member != item.MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const BMValue& value = member->value;
        if (!value.IsObject()) {
            // The property is reported and skipped, and the ones after it are still read.
            JXLogError("BMParse: text animator property '%s' is not an object: skipped", key.c_str());
            continue;
        }
        if (key == "a") {
            setSingle<AnimateAnchor>(animator, "ADBE Text Anchor Point 3D", value, layer);
        } else if (key == "p") {
            setSingle<AnimatePosition>(animator, "ADBE Text Position 3D", value, layer);
        } else if (key == "s") {
            setSingle<AnimateScale>(animator, "ADBE Text Scale 3D", value, layer);
        } else if (key == "r") {
            setSingle<AnimateRotation>(animator, "ADBE Text Rotation", value, layer);
        } else if (key == "o") {
            setSingle<AnimateOpacity>(animator, "ADBE Text Opacity", value, layer);
        } else if (key == "ls") {
            setSingle<AnimateLineSpace>(animator, "ADBE Text Line Spacing", value, layer);
        } else if (key == "sk" || key == "sa") {
            BMSetSkewAnimation(animator, skew);
            // The key picks the stream: "sk" is the amount and "sa" the axis, both inside the
            // animation made above.
            BMSetStreamValue(
                value, animationStream(skew, key == "sk" ? "ADBE Text Skew" : "ADBE Text Skew Axis"), layer);
        } else if (fillStreams.count(key) != 0) {
            BMSetFillAnimation(animator, fill);
            BMSetStreamValue(value, animationStream(fill, fillStreams.at(key)), layer);
        } else if (strokeStreams.count(key) != 0) {
            BMSetStrokeAnimation(animator, stroke);
            BMSetStreamValue(value, animationStream(stroke, strokeStreams.at(key)), layer);
        } else if (key == "t") {
            BMSetTrackingAnimation(animator, tracking);
            BMSetStreamValue(value, animationStream(tracking, "ADBE Text Tracking Amount"), layer);
        } else if (key == "sw") {
            BMSetStrokeWidthAnimation(animator, strokeWidth);
            BMSetStreamValue(value, animationStream(strokeWidth, "ADBE Text Stroke Width"), layer);
        }
    }
}

// Makes one animator from each element that has a property object in "a"; "s" holds its selector.
// Elements of the wrong type are reported and skipped, so one bad entry does not cost the others.
void BMParseTextAnimators(const std::shared_ptr<TextAnimatorGroup>& group, const BMValue& animators, RenderLayer* layer)
{
    if (group == nullptr) {
        return;
    }
    if (!animators.IsArray()) {
        JXLogError("BMParse: text animators are not an array: skipped");
        return;
    }
    for (rapidjson::SizeType i = 0; i < animators.Size(); ++i) {
        const BMValue& element = animators[i];
        if (!element.IsObject()) {
            JXLogError("BMParse: text animator %u is not an object: skipped", i);
            continue;
        }
        auto animator = std::make_shared<TextAnimator>();
        // A JSON object can repeat a member. The flag makes a second "a" count for nothing, so the
        // same animator does not enter the group twice.
        bool added = false;
        for (auto member = element.MemberBegin(); member != element.MemberEnd(); ++member) {
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const BMValue& value = member->value;
            if (key != "s" && key != "a") {
                continue;
            }
            if (!value.IsObject()) {
                JXLogError("BMParse: text animator %u member '%s' is not an object: skipped", i, key.c_str());
                continue;
            }
            if (key == "s") {
                auto selector = std::make_shared<SelectorRange>();
                BMParseTextSelector(selector, value, layer);
                // The group and this loop share the animator, so a selector that follows "a" in
                // the file still reaches an animator already in the group.
                animator->selectorMixer()->addSelector(selector);
            } else if (!added) {
                BMParseTextProperties(animator, value, layer);
                group->addTextAnimator(animator, -1);
                added = true;
            }
        }
        // Without "a" the animator was not given to the group, and it is released with its
        // selectors at the end of this round.
        if (!added) {
            JXLogError("BMParse: text animator %u has no properties object: skipped", i);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
