/*
 * Converts the editing layer's paths, shapes, variants and resources to JSON or engine objects,
 * reads paths and extra data back, and decides which numbers an edit takes. Nothing is kept
 * between calls: results travel through return values, the writer or reference arguments. Both
 * path readers share readPoints and differ in whether they take "extra_points". Floating-point
 * numbers go out through writeNumber, so a key is not left without a value. The document functions
 * join both directions: they write a value as the document would, parse it and repeat until it
 * stands still. The range tests all rest on acceptNumber, whose finite test has to come first.
 */
#include "edit/NQUtilTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Vec2T.h"
#include "core/corelog.h"
#include "core/geometry/Path.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Writes names as well as values: inside an open object the writer takes strings in turn as name
// and value, so extraDataToJson calls this twice per entry. A text "ab", zero byte, "cd" is
// written as "ab".
void writeUpToZero(NQUtilTools::Writer& writer, const std::string& text)
{
    const std::string held = NQUtilTools::extraDataText(text);
    writer.String(held.c_str(), static_cast<rapidjson::SizeType>(held.size()));
}

const char* const kPoints = "path \"points\"";

// A coordinate of a path object: 0, as for a missing one, unless it is a number the setters take.
float coordinate(double value)
{
    // Narrowed before the test, so the range is checked on the very float that is stored. With a
    // limit of 1.0e6, 2000000 gives 0 while the rest of the path is still read.
    const float v = static_cast<float>(value);
    return NQUtilTools::acceptCoordinate("path point", v) ? v : 0.0f;
}

// Coordinate i of a point: 0, refused, when it is not a number.
float coordinateAt(const rapidjson::Value& point, rapidjson::SizeType i)
{
    // The index is not tested here; callers look at the point's size first.
    return jsonTake(point[i], JsonKind::Number, kPoints, nullptr) ? coordinate(point[i].GetDouble()) : 0.0f;
}

// Steps 1-3 of reading a path object: false when "points" is missing or empty, or its first point holds fewer
// than two coordinates. A point that is not an array is refused, one of another length than 2 or 6 left out.
bool readPoints(const rapidjson::Value& object, NQJXSegmentPath& path)
{
    if (!jsonTake(object, JsonKind::Object, "shape", nullptr)) {
        return false;
    }
    const rapidjson::Value* points = JsonMembers(object, "path").array("points");
    // Up to the moveTo below, every false return leaves path as it was passed in, without points.
    if (points == nullptr || points->Empty()) {
        return false;
    }
    const rapidjson::Value& list = *points;
    const rapidjson::Value& first = list[0];
    if (!jsonTake(first, JsonKind::Array, kPoints, nullptr) || first.Size() < 2) {
        return false;
    }
    // Only the first two numbers of the first point count, since no segment leads to it. The point
    // also gives the later entries a predecessor to hang their out tangent on.
    path.moveTo(coordinateAt(first, 0), coordinateAt(first, 1));
    for (rapidjson::SizeType i = 1; i < list.Size(); ++i) {
        const rapidjson::Value& e = list[i];
        if (!jsonTake(e, JsonKind::Array, kPoints, nullptr)) {
            // The segment of a skipped entry disappears with it: the next point that is kept joins
            // the last one kept before it.
            continue;
        }
        // Six numbers are the out tangent of the previous point, the in tangent of this one, then
        // the point itself. [1, 0, -1, 0, 10, 5] adds the point (10, 5) with in tangent (-1, 0)
        // and gives the point before it the out tangent (1, 0).
        if (e.Size() == 6) {
            // The tangents as written, relative to their points: through absolute control points they would
            // come back rounded to the float steps of the points.
            path.lineTo(coordinateAt(e, 4), coordinateAt(e, 5));
            // The moveTo above has already added a point, so last is at least 1 and last - 1 does
            // not wrap around. The index must be taken after lineTo, which adds the point it
            // names.
            const size_t last = path.points().size() - 1;
            path.outTangents()[last - 1] = NQJXVec2{coordinateAt(e, 0), coordinateAt(e, 1)};
            path.inTangents()[last] = NQJXVec2{coordinateAt(e, 2), coordinateAt(e, 3)};
        } else if (e.Size() == 2) {
            path.lineTo(coordinateAt(e, 0), coordinateAt(e, 1));
        } else {
            JXLogError("%s: a point of %u numbers is left out", kPoints, e.Size());
        }
    }
    return true;
}

// Starts from false, so a path whose "close" is not taken stays open.
bool closeFlag(const rapidjson::Value& object)
{
    bool close = false;
    JsonMembers(object, "path").boolean("close", close);
    return close;
}

} // namespace

void NQUtilTools::writeNumber(Writer& writer, double value)
{
    if (!std::isfinite(value)) {
        JXLogError("editing json: a non-finite number is written as 0");
        value = 0.0;
    }
    writer.Double(value);
}

void NQUtilTools::writeNumber(Writer& writer, float value)
{
    if (!std::isfinite(value)) {
        // The cast picks the double overload, which logs and writes the 0; without it this call
        // would choose the float overload again and never end.
        writeNumber(writer, static_cast<double>(value));
        return;
    }
    writeJsonFloat(writer, value);
}

void NQUtilTools::writeKeyNumber(Writer& writer, const char* key, double value)
{
    writer.Key(key);
    writeNumber(writer, value);
}

void NQUtilTools::writeKeyNumber(Writer& writer, const char* key, float value)
{
    writer.Key(key);
    writeNumber(writer, value);
}

namespace {

// What the allowance of writeComputedNumber adds, away from zero, to value written with decimals places: a
// thousandth of the last digit kept, or a few units of the value's last bit where those are larger; nothing when
// a writer keeps every digit or the double no longer holds that digit.
double computedAllowance(double value, int places)
{
    // The finite test also keeps the arithmetic below away from NaN and infinity; writeNumber
    // deals with those afterwards.
    if (!std::isfinite(value) || places >= NQUtilTools::Writer::kDefaultMaxDecimalPlaces) {
        return 0.0;
    }
    // With 6 places unit is 1e-6 and the allowance is normally 1e-9. A computed
    // 0.29999999999999993 would be cut to 0.299999; with the allowance added it is cut to 0.3.
    const double unit = std::pow(10.0, -places);
    const double magnitude = std::fabs(value);
    // Eight steps of the double at this magnitude. With 6 places they outgrow the 1e-9 from
    // 1048576 (2^20) on, where a fixed 1e-9 would be only a few steps wide.
    const double bits = 8.0 * (std::nextafter(magnitude, HUGE_VAL) - magnitude);
    const double allowance = std::max(unit * 1e-3, bits);
    // An allowance of a tenth of the last digit or more could change digits that are really there,
    // so none is made. With 6 places that starts at 67108864 (2^26), where eight steps come to
    // about 1.2e-7. The sign follows value because the cut goes toward zero on both sides.
    return allowance < unit * 0.1 ? std::copysign(allowance, value) : 0.0;
}

// Empty when there is no room for the text.
std::string documentText(double value, bool computed)
{
    return jsonText("document number", [&](NQUtilTools::Writer& writer) {
        // The same cut as in the editing document; with another setting here, readBack would
        // settle on a value the document does not give back.
        writer.SetMaxDecimalPlaces(NQUtilTools::kDocumentDecimals);
        writer.StartArray();
        if (computed) {
            NQUtilTools::writeComputedNumber(writer, value);
        } else {
            NQUtilTools::writeNumber(writer, value);
        }
        writer.EndArray();
    });
}

std::string documentText(const NQJXSegmentPath& path)
{
    return jsonText("document path", [&](NQUtilTools::Writer& writer) {
        writer.SetMaxDecimalPlaces(NQUtilTools::kDocumentDecimals);
        NQUtilTools::NQSegmentPathToJson(path, writer);
    });
}

// Rounds of writing and reading back before a value stands still: each round that changes it moves every number
// that has not settled by one last digit toward zero, and a number settles within a round or two.
constexpr int kDocumentRounds = 16;

// Repeats writing and parsing until the number read equals the number written. 2.5 returns
// unchanged after one round, while 0.1234567 is written as 0.123456 and goes on from there.
// Non-finite values are returned as they are, not as the 0 that writeNumber would put down.
double readBack(double value, bool computed)
{
    if (!std::isfinite(value)) {
        return value;
    }
    for (int round = 0; round < kDocumentRounds; ++round) {
        rapidjson::Document document;
        const std::string text = documentText(value, computed);
        // The flags the document reader parses with (JsonParse).
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (document.HasParseError() || !document.IsArray() || document.Empty() || !document[0].IsNumber()) {
            // Also reached when there was no room for the text, which is then empty and does not
            // parse; the last value held is returned instead of 0.
            return value;
        }
        const double read = document[0].GetDouble();
        if (read == value) {
            break;
        }
        value = read;
    }
    return value;
}

} // namespace

void NQUtilTools::writeComputedNumber(Writer& writer, double value)
{
    // The places come from the writer in use, so the allowance fits its cut, and a writer that
    // keeps all digits gets the value unaltered.
    writeNumber(writer, value + computedAllowance(value, writer.GetMaxDecimalPlaces()));
}

double NQUtilTools::documentNumber(double value)
{
    return readBack(value, false);
}

double NQUtilTools::documentComputedNumber(double value)
{
    return readBack(value, true);
}

// Settles a whole path at once, through the same writer and reader that documents use.
// CreatePathFromJson does not read "extra_points", so end tangents are lost in the first round and
// the next round finds the text stable.
NQJXSegmentPath NQUtilTools::documentPath(const NQJXSegmentPath& path)
{
    if (path.empty()) {
        return path;
    }
    NQJXSegmentPath held = path;
    std::string text = documentText(held);
    for (int round = 0; round < kDocumentRounds; ++round) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (document.HasParseError()) {
            return held;
        }
        NQJXSegmentPath read = CreatePathFromJson(document);
        // Keeps the last path that had points instead of handing back an empty one.
        if (read.empty()) {
            return held;
        }
        std::string again = documentText(read);
        // Replaced before the comparison, so the result is a path that was read back, even when
        // the texts agree in the first round.
        held = std::move(read);
        // Texts are compared rather than paths, so one test covers the points, the tangents and
        // the close flag as the document shows them.
        if (again == text) {
            break;
        }
        text = std::move(again);
    }
    return held;
}

bool NQUtilTools::acceptNumber(const char* what, double value, bool nonNegative)
{
    // Must precede the sign test: a comparison with NaN is false, so NaN would pass it.
    if (!std::isfinite(value)) {
        JXLogError("%s: a non-finite value is refused", what);
        return false;
    }
    if (nonNegative && value < 0.0) {
        JXLogError("%s: the negative value %f is refused", what, value);
        return false;
    }
    return true;
}

bool NQUtilTools::acceptWithin(const char* what, double value, double low, double high)
{
    // Needed before the comparison below, which NaN would also pass. The sign is left to low and
    // high, and both limits themselves are accepted.
    if (!acceptNumber(what, value, false)) {
        return false;
    }
    if (value < low || value > high) {
        JXLogError("%s: %g is refused: it lies outside %g to %g", what, value, low, high);
        return false;
    }
    return true;
}

bool NQUtilTools::acceptCoordinate(const char* what, double value)
{
    return acceptWithin(what, value, -kMaxCoordinate, kMaxCoordinate);
}

bool NQUtilTools::acceptFactor(const char* what, double value)
{
    return acceptWithin(what, value, -kMaxFactor, kMaxFactor);
}

bool NQUtilTools::acceptAffine(const char* what, const NQJXAffine& m)
{
    // The linear part is held to kMaxFactor and the translation to the much larger kMaxCoordinate:
    // 20000 is refused as a but accepted as tx. The first refusal ends the test, so a transform
    // logs one error at most.
    for (float factor : {m.a, m.b, m.c, m.d}) {
        if (!acceptFactor(what, factor)) {
            return false;
        }
    }
    return acceptCoordinate(what, m.tx) && acceptCoordinate(what, m.ty);
}

bool NQUtilTools::acceptPath(const char* what, const NQJXSegmentPath& path)
{
    // Tangents are tested as they are stored, relative to their points. A path without points
    // passes.
    for (const std::vector<NQJXVec2>* list : {&path.points(), &path.inTangents(), &path.outTangents()}) {
        for (const NQJXVec2& p : *list) {
            if (!acceptCoordinate(what, p.x) || !acceptCoordinate(what, p.y)) {
                return false;
            }
        }
    }
    return true;
}

bool NQUtilTools::acceptShape(const char* what, const NQJXShape& shape)
{
    for (const NQJXSegmentPath* path : shape.segments()) {
        if (!acceptPath(what, *path)) {
            return false;
        }
    }
    return true;
}

bool NQUtilTools::acceptSide(const char* what, double side)
{
    return acceptWithin(what, side, 1.0, kMaxSide);
}

bool NQUtilTools::acceptEnum(const char* what, double value, int first, int last)
{
    return acceptWithin(what, value, static_cast<double>(first), static_cast<double>(last));
}

bool NQUtilTools::acceptFrameRate(const char* what, double fps)
{
    return acceptWithin(what, fps, 1.0, kMaxEditFps);
}

bool NQUtilTools::acceptTime(const char* what, double seconds, bool nonNegative)
{
    if (!acceptNumber(what, seconds, nonNegative)) {
        return false;
    }
    // The limit holds on both sides of 0: when nonNegative is false, -1.0e12 is accepted and
    // -1.1e12 refused.
    if (std::fabs(seconds) > kMaxEditSeconds) {
        JXLogError("%s: %g s is refused: times lie within %g s", what, seconds, kMaxEditSeconds);
        return false;
    }
    return true;
}

// Mirrors readPoints: two numbers for a point reached by a line, six for one reached by a curve.
// An empty path gives empty arrays, which readPoints turns down.
void NQUtilTools::NQSegmentPathToJson(const NQJXSegmentPath& path, Writer& writer)
{
    const auto& points = path.points();
    const auto& in = path.inTangents();
    const auto& out = path.outTangents();
    writer.StartObject();
    writer.Key("close");
    writer.Bool(path.closed());
    writer.Key("points");
    writer.StartArray();
    for (size_t i = 0; i < points.size(); ++i) {
        writer.StartArray();
        // Segment i - 1 runs from point i - 1 to point i. Testing i > 0 first keeps the unsigned
        // index from wrapping at the first point, which is always written with two numbers.
        if (i > 0 && path.isBezierCurve(i - 1)) {
            writeNumber(writer, out[i - 1].x);
            writeNumber(writer, out[i - 1].y);
            writeNumber(writer, in[i].x);
            writeNumber(writer, in[i].y);
        }
        writeNumber(writer, points[i].x);
        writeNumber(writer, points[i].y);
        writer.EndArray();
    }
    writer.EndArray();
    // Holds the two tangents that no point entry has room for: the in tangent of the first point
    // and the out tangent of the last.
    writer.Key("extra_points");
    writer.StartArray();
    if (!points.empty()) {
        writeNumber(writer, in.front().x);
        writeNumber(writer, in.front().y);
        writeNumber(writer, out.back().x);
        writeNumber(writer, out.back().y);
    }
    writer.EndArray();
    writer.EndObject();
}

void NQUtilTools::NQShapeToJson(const NQJXShape& shape, Writer& writer)
{
    writer.StartArray();
    for (const NQJXSegmentPath* path : shape.segments()) {
        // An element without points could not be read back, so it is not written; the paths after
        // it move up one place in the array.
        if (!path->empty()) {
            NQSegmentPathToJson(*path, writer);
        }
    }
    writer.EndArray();
}

// Leaves "extra_points" unread, unlike CreateShapeFromJson, so the end tangents of the text do not
// reach the result. Text that readPoints turns down gives an empty path.
NQJXSegmentPath NQUtilTools::CreatePathFromJson(const Value& object)
{
    NQJXSegmentPath path;
    if (!readPoints(object, path)) {
        return NQJXSegmentPath();
    }
    // A single point has no segment to close and stays open whatever "close" says.
    if (closeFlag(object) && path.points().size() >= 2) {
        path.closePath(true);
    }
    return path;
}

NQJXShape NQUtilTools::CreateShapeFromJson(const Value& array)
{
    NQJXShape shape;
    if (!jsonTake(array, JsonKind::Array, "shape", "")) {
        return shape;
    }
    for (const Value& element : array.GetArray()) {
        NQJXSegmentPath path;
        if (!readPoints(element, path)) {
            // One unreadable element costs only itself; the others still become paths.
            continue;
        }
        double extra[4];
        const rapidjson::Value* ends = JsonMembers(element, "path").present("extra_points");
        // The four numbers are taken together or not at all; without them the end tangents stay as
        // readPoints left them. front() and back() need a point, which the successful readPoints
        // guarantees.
        if (ends != nullptr && jsonExactNumbers(*ends, 4, extra, "path", "extra_points")) {
            path.inTangents().front() = NQJXVec2{coordinate(extra[0]), coordinate(extra[1])};
            path.outTangents().back() = NQJXVec2{coordinate(extra[2]), coordinate(extra[3])};
        }
        if (closeFlag(element) && path.points().size() >= 2) {
            path.closePath(true);
        }
        // Rebuilt through the builders so the last path read is the shape's current path.
        const auto& points = path.points();
        // Opens a new path in the shape with a single point; the assignment below then replaces it
        // whole with the points, tangents and close flag that were read.
        shape.moveTo(points[0].x, points[0].y);
        NQJXSegmentPath* built = shape.segments().back();
        *built = path;
    }
    return shape;
}

bool NQUtilTools::packageLink(const Value& object, const char* key, std::string& link)
{
    const Value* package = JsonMembers(object, "package member").child(key);
    // The null test has to come first, as the package is dereferenced right after it.
    return package != nullptr && JsonMembers(*package, key).text("pack", link);
}

std::string NQUtilTools::extraDataText(const std::string& text)
{
    // Without a zero byte find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\0'));
}

void NQUtilTools::extraDataToJson(const std::map<std::string, std::string>& data, Writer& writer)
{
    if (data.empty()) {
        return;
    }
    writer.Key("extra_data");
    writer.StartObject();
    for (const auto& entry : data) {
        writeUpToZero(writer, entry.first);
        writeUpToZero(writer, entry.second);
    }
    writer.EndObject();
}

void NQUtilTools::jsonToExtraData(const Value& object, std::map<std::string, std::string>& data)
{
    const Value* extra = JsonMembers(object, "extra data").child("extra_data");
    if (extra == nullptr) {
        return;
    }
    for (const JsonMembers::Member member : JsonMembers(*extra, "extra_data")) {
        // Members that are not strings are passed over, and the rest are still added.
        if (member.take(JsonKind::String)) {
            // emplace does not overwrite, so among equal keys the first wins: "a": "1" followed by
            // "a": "2" leaves "1" in an empty map. Keys are compared after the cut at the zero
            // byte.
            data.emplace(extraDataText(member.key()), extraDataText(member.text()));
        }
    }
}

std::shared_ptr<PLPath> NQUtilTools::ConvertNQPathToJxPath(const NQJXSegmentPath& path)
{
    std::shared_ptr<PLPath> result = PLPath::emptyPath();
    if (path.empty()) {
        return result;
    }
    const auto& points = path.points();
    auto d = [](const NQJXVec2& v) { return Vec2T<double>(v.x, v.y); };
    result->moveTo(d(points[0]));
    // n points make n - 1 segments, and a single point leaves just the moveTo. The way from the
    // last point back to the first is not drawn here but left to closePath.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (path.isBezierCurve(i)) {
            result->cubicTo(d(path.controlPoint1(i)), d(path.controlPoint2(i)), d(points[i + 1]));
        } else {
            result->lineTo(d(points[i + 1]));
        }
    }
    if (path.closed()) {
        result->closePath();
    }
    return result;
}

NQJXVariant NQUtilTools::PropertyValueToVariant(const std::shared_ptr<PropertyValue>& value)
{
    if (!value) {
        return NQJXVariant();
    }
    switch (value->type()) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D: {
        const Vec3T<float> v = value->vec3();
        return NQJXVariant(NQJXVec3{v.x, v.y, v.z});
    }
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D: {
        const Vec2T<float> v = value->vec2();
        return NQJXVariant(NQJXVec2{v.x, v.y});
    }
    case PropertyValue::kOneD:
    // Ids become plain numbers, and VariantToPropertyValue makes kOneD of any number, so a trip
    // through a variant does not restore the id type.
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
        return NQJXVariant(value->number());
    case PropertyValue::kColor: {
        const ColorT<float> c = value->color();
        return NQJXVariant(NQJXColor{c.r, c.g, c.b, c.a});
    }
    case PropertyValue::kText:
        return NQJXVariant(value->text());
    default:
        return NQJXVariant();
    }
}

std::shared_ptr<PropertyValue> NQUtilTools::VariantToPropertyValue(const NQJXVariant& variant)
{
    if (variant.isNumber()) {
        // Going through float rounds the number: 0.1 arrives as 0.10000000149011612, and 16777217
        // as 16777216.
        return std::make_shared<PropertyValue>(static_cast<double>(variant.getFloat()), PropertyValue::kOneD);
    }
    if (variant.isVec2()) {
        const NQJXVec2 v = variant.getVec2();
        return std::make_shared<PropertyValue>(Vec2T<float>(v.x, v.y), false);
    }
    if (variant.isVec3()) {
        const NQJXVec3 v = variant.getVec3();
        return std::make_shared<PropertyValue>(Vec3T<float>(v.x, v.y, v.z), false);
    }
    if (variant.isColor()) {
        const NQJXColor c = variant.getColor();
        return std::make_shared<PropertyValue>(ColorT<float>(c.r, c.g, c.b, c.a));
    }
    if (variant.isString()) {
        return std::make_shared<PropertyValue>(variant.getString());
    }
    return std::make_shared<PropertyValue>();
}

NQJXVariant NQUtilTools::Lerp(const NQJXVariant& a, const NQJXVariant& b, float t)
{
    // Equal ends return x itself, since the weighted sum could differ from it by rounding, or give
    // NaN for two equal infinities. From 10 to 20, t = 0.25 gives 7.5 + 5 = 12.5, and t = 1.5 runs
    // on to 25.
    auto mix = [t](float x, float y) { return x == y ? x : (1.0f - t) * x + t * y; };
    if (a.isNumber() && b.isNumber()) {
        return NQJXVariant(mix(a.getFloat(), b.getFloat()));
    }
    if (a.isVec2() && b.isVec2()) {
        const NQJXVec2 x = a.getVec2();
        const NQJXVec2 y = b.getVec2();
        return NQJXVariant(NQJXVec2{mix(x.x, y.x), mix(x.y, y.y)});
    }
    return NQJXVariant();
}

std::shared_ptr<PLShape> NQUtilTools::ConvertNQShapeToJxShape(const NQJXShape& shape, RenderLayer* layer)
{
    const std::vector<NQJXSegmentPath*> paths = shape.segments();
    // Only a shape without any path gives a null pointer; one whose paths are all empty gives a
    // PLShape to which no path was added. Callers have to expect both.
    if (paths.empty()) {
        return nullptr;
    }
    auto result = std::make_shared<PLShape>(layer);
    for (const NQJXSegmentPath* path : paths) {
        if (path != nullptr && !path->empty()) {
            result->addPath(ConvertNQPathToJxPath(*path));
        }
    }
    return result;
}

NQJXSegmentPath NQUtilTools::ConvertJxPathToNQPath(const PLPath& path)
{
    NQJXSegmentPath result;
    // Held in a local for the whole function because data below points into this value.
    const std::shared_ptr<PropertyValue> value = path.shapeStream()->progress(0);
    const PLPathData* data = value ? value->path() : nullptr;
    if (data == nullptr) {
        return result;
    }
    auto f = [](const Vec2T<double>& v) { return NQJXVec2{static_cast<float>(v.x), static_cast<float>(v.y)}; };
    for (const PLPathPointData& point : data->points) {
        const NQJXVec2 p = f(point.point);
        if (result.empty()) {
            result.moveTo(p.x, p.y);
        } else {
            result.lineTo(p.x, p.y);
        }
        // Set right after the point is added, while back() is still that point's entry in both
        // tangent lists.
        result.inTangents().back() = f(point.inTangent);
        result.outTangents().back() = f(point.outTangent);
    }
    // Either flag closes the result: the one in the path data or the one on the path itself.
    result.closePath(data->closed || path.closed());
    return result;
}

NQJXShape NQUtilTools::ConvertJxShapeToNQShape(const PLShape& shape)
{
    NQJXShape result;
    for (const std::shared_ptr<PLPath>& path : shape.paths()) {
        if (path) {
            // Unlike the conversion to the engine, this also adds paths that come out empty, so
            // only null entries change the numbering.
            result.addPath(ConvertJxPathToNQPath(*path));
        }
    }
    return result;
}

Path* NQUtilTools::ConvertNQPathToJxOldPath(const NQJXSegmentPath& path)
{
    // Each return hands over this same object, so the caller has one to delete for an empty path
    // too.
    auto* result = new Path();
    if (path.empty()) {
        return result;
    }
    const auto& points = path.points();
    auto f = [](const NQJXVec2& v) { return Vec2T<float>(v.x, v.y); };
    result->moveTo(f(points[0]));
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (path.isBezierCurve(i)) {
            result->bezierTo(f(path.controlPoint1(i)), f(path.controlPoint2(i)), f(points[i + 1]));
        } else {
            result->lineTo(f(points[i + 1]));
        }
    }
    if (path.closed()) {
        result->closePath();
    }
    return result;
}

void NQUtilTools::resourceToJson(NQJXResource& resource, const std::string& linkId, Writer& writer)
{
    // Passes the resource's own path and face data; callers that need other texts in the document
    // use the longer overload directly.
    resourceToJson(resource, linkId, resource.resourcePath(), resource.faceData(), writer);
}

void NQUtilTools::resourceToJson(NQJXResource& resource, const std::string& linkId, const std::string& path,
    const std::string& faceData, Writer& writer)
{
    // The length is given explicitly, so these texts are written in full, zero bytes included,
    // unlike extra data.
    auto text = [&writer](const std::string& value) {
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    writer.Key("type");
    writer.Int(resource.resourceType());
    writer.Key("link_id");
    text(linkId);
    writer.Key("w");
    writer.Int(resource.width());
    writer.Key("h");
    writer.Int(resource.height());
    writer.Key("hold");
    writer.Bool(resource.isInterpolatorEnabled());
    writer.Key("i_set");
    writer.Bool(resource.applyResourceSettings());
    // Written as a pair or not at all: a custom size of 1920 by 0 leaves out both keys.
    if (resource.customWidth() != 0 && resource.customHeight() != 0) {
        writer.Key("c_w");
        writer.Int(resource.customWidth());
        writer.Key("c_h");
        writer.Int(resource.customHeight());
    }
    if (!faceData.empty()) {
        writer.Key("face_data");
        text(faceData);
    }
    // The type decides which source member follows. The path argument is used only in the default
    // case, so for a composite or a texture it has no effect.
    switch (resource.resourceType()) {
    case NQJXResourceTypeComposite:
        writer.Key("comp");
        text(resource.compositeId());
        break;
    case NQJXResourceTypeTexture:
        writer.Key("tex");
        writer.Uint(resource.textureId());
        writer.Key("flip");
        writer.Bool(resource.flip());
        break;
    default:
        writer.Key("path");
        text(path);
        break;
    }
    extraDataToJson(resource.fields(), writer);
    writer.EndObject();
}

} // namespace NQEdit
