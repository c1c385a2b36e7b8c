/*
 * Turns a JSON project fixture into a Project of items, compositions, layers and stream trees, and
 * answers questions about stream values at a time. Parsing runs in a fixed order: a syntax pass
 * that builds nothing, a Reader that checks and copies one object at a time, then checks across
 * items, and last the streams a host would add by itself. The caller's project is replaced after
 * the last check has passed, so a refused fixture leaves it as it was. At run time, valueAt picks
 * expression samples, keys or the static value and hands keyed data to Interpolate, which relies
 * on the time order enforced while reading.
 */
#include "ProjectModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace HostStandIn {

namespace {

// These lists are the whole vocabulary of the fixture. A word outside them is refused with an
// error and not skipped, so a typing mistake in a fixture cannot pass as a missing setting. A new
// word must be added here before a fixture can use it.
const QStringList kItemTypes = {"comp", "footage", "solid", "folder"};
const QStringList kObjectTypes = {"av", "text", "shape", "camera", "light"};
const QStringList kLayerFlags = {"video", "audio", "effects", "locked", "shy", "guide", "adjustment", "3d", "collapse",
    "null", "auto_orient", "time_remap"};
// What the host gives a new layer: video and effects on.
const QStringList kNewLayerFlags = {"video", "effects"};
const QStringList kItemFlags = {"video", "audio", "still"};
const QStringList kGroupings = {"leaf", "named", "indexed"};
const QStringList kStreamFlags = {"hidden", "active_eyeball", "disabled", "elided"};
const QStringList kInterpolations = {"linear", "hold", "bezier"};

// What a host holds, and so the stand-in: items of at most 30,000 pixels a side, time stretches from 1/100 %
// to 10,000 % either way (never 0) and texts of at most 65,535 UTF-16 units.
constexpr int kMaxItemSide = 30000;
// Stretch is a factor and not a percentage: 1 is 100 %, 0.0001 is 1/100 % and 100 is 10,000 %. The
// limits are compared with the absolute value, so -1 (reversed) is accepted and 0 is not.
constexpr double kMinStretch = 0.0001;
constexpr double kMaxStretch = 100;
constexpr int kMaxTextLength = 65535;

// Match name of the tree's root node for a layer of this type. The last return serves "av";
// Reader::layer refuses unknown types before it calls this, so no misspelt type gets here.
QString RootMatchName(const QString& objectType)
{
    if (objectType == "text") {
        return "ADBE Text Layer";
    }
    if (objectType == "shape") {
        return "ADBE Vector Layer";
    }
    if (objectType == "camera") {
        return "ADBE Camera Layer";
    }
    if (objectType == "light") {
        return "ADBE Light Layer";
    }
    return "ADBE AV Layer";
}

// The progress (0 to 1) at time fraction x of a segment whose ease curve is the cubic Bezier from (0, 0) to
// (1, 1) with control points (x1, y1) and (x2, y2), x1 and x2 in 0..1.
double EasedProgress(double x1, double y1, double x2, double y2, double x)
{
    // One coordinate of the curve at parameter u. The end points 0 and 1 are built in: the term
    // for 0 vanishes and the one for 1 is u * u * u.
    const auto bezier = [](double p1, double p2, double u) {
        const double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    // The curve gives x and y by u, but the caller knows x, so u is found by bisection. With x1
    // and x2 in 0..1 the x coordinate does not fall as u grows, which is what makes halving valid.
    // Sixty halvings bring the interval to the limit of a double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(x1, x2, mid) < x ? lo : hi) = mid;
    }
    // The progress is not clamped, so a fast ease can overshoot below 0 or above 1. Example:
    // control points (1/3, 0) and (2/3, 1) give x = u, and at x = 0.25 the progress is 3 * 0.75 *
    // 0.0625 + 0.015625 = 0.15625, a slow start.
    return bezier(y1, y2, (lo + hi) / 2);
}

// An influence as a fraction of the segment: a host gives it in percent, as the fixtures do.
double Influence(double influence)
{
    // The clamp keeps the control points' x in 0..1, as the bisection in EasedProgress needs: 75
    // becomes 0.75, while 150 becomes 1.
    return std::clamp(influence / 100, 0.0, 1.0);
}

// The progress over a segment of signed length `length` (value units, in which the eases' speeds are given) and
// `duration` seconds at time fraction x: a linear side leaves its key at the segment's mean speed, a Bezier
// side at its ease's speed for its influence.
double SegmentProgress(const Keyframe& a, const Keyframe& b, size_t dimension, double length, double duration, double x)
{
    const bool easedOut = a.outInterpolation == "bezier";
    const bool easedIn = b.inInterpolation == "bezier";
    // With two linear sides progress equals time. The other two conditions also protect the
    // arithmetic below: a zero duration would divide by zero, and a zero length would make the
    // mean speed 0, by which both eases are divided.
    if ((!easedOut && !easedIn) || length == 0 || duration <= 0) {
        return x;
    }
    // A key may carry fewer eases than the value has dimensions. A missing one counts as speed 0
    // with an influence of one third, a gentle stop.
    const auto ease = [dimension](const std::vector<std::pair<double, double>>& eases) {
        return dimension < eases.size() ? eases[dimension] : std::pair<double, double>(0.0, 100.0 / 3.0);
    };
    const double mean = length / duration;
    // These handles lie on the diagonal at one third and two thirds, where the curve gives back y
    // = x. A side that is not Bezier keeps its handle and so moves at the mean speed near its key.
    double x1 = 1.0 / 3, y1 = 1.0 / 3, x2 = 2.0 / 3, y2 = 2.0 / 3;
    if (easedOut) {
        const auto [speed, influence] = ease(a.outEase);
        x1 = Influence(influence);
        // Speed is measured against the mean, which turns value units into curve units. Example:
        // 100 units in 2 s have a mean of 50; an ease of speed 100 and influence 50 gives x1 = 0.5
        // and y1 = 0.5 * 100 / 50 = 1. For a falling value both speed and mean are negative, and
        // the ratio comes out positive.
        y1 = x1 * speed / mean;
    }
    if (easedIn) {
        const auto [speed, influence] = ease(b.inEase);
        x2 = 1 - Influence(influence);
        // The mirror image at the end of the segment, measured back from (1, 1). Speed 0 gives y2
        // = 1, so the value arrives flat.
        y2 = 1 - (1 - x2) * speed / mean;
    }
    return EasedProgress(x1, y1, x2, y2, x);
}

// The point at the share `progress` of the arc length of the cubic Bezier from a through a + out and b + in to
// b (a straight line without tangents).
std::vector<double> PointAlong(const std::vector<double>& a, const std::vector<double>& b,
    const std::vector<double>& out, const std::vector<double>& in, double progress)
{
    const size_t n = a.size();
    // Tangents are offsets from their own key, not absolute points. A missing tangent or component
    // counts as 0, which puts that control point on its key.
    const auto at = [&](double u) {
        std::vector<double> p(n);
        const double v = 1 - u;
        for (size_t k = 0; k < n; ++k) {
            const double c1 = a[k] + (k < out.size() ? out[k] : 0.0);
            const double c2 = b[k] + (k < in.size() ? in[k] : 0.0);
            p[k] = v * v * v * a[k] + 3 * v * v * u * c1 + 3 * v * u * u * c2 + u * u * u * b[k];
        }
        return p;
    };
    constexpr int kSteps = 256;
    // lengths[i] is the path length from the start to sample i, summed over short chords. The
    // table is needed because u does not move evenly along the path: without tangents, u = 0.25 is
    // only 15.6 % of the way.
    std::vector<double> lengths(kSteps + 1, 0.0);
    std::vector<double> previous = a;
    for (int i = 1; i <= kSteps; ++i) {
        const std::vector<double> p = at(static_cast<double>(i) / kSteps);
        double d = 0;
        for (size_t k = 0; k < n; ++k) {
            d += (p[k] - previous[k]) * (p[k] - previous[k]);
        }
        lengths[i] = lengths[i - 1] + std::sqrt(d);
        previous = p;
    }
    const double target = progress * lengths[kSteps];
    // A path without length has no share to look up, so progress serves directly as the curve
    // parameter.
    if (lengths[kSteps] <= 0) {
        return at(progress);
    }
    int i = 1;
    // Finds the first sample whose length reaches the target. The bound keeps i at the last sample
    // when the progress overshoots 1, and starting at 1 leaves a sample before i for the step
    // below.
    while (i < kSteps && lengths[i] < target) {
        ++i;
    }
    const double span = lengths[i] - lengths[i - 1];
    // Goes back from length to u: i - 1 whole steps plus the part of the last one. If the target
    // lies halfway between samples 63 and 64, then u = 63.5 / 256. Overshooting progress gives a u
    // outside 0..1 and extends the curve past its end; the test on span avoids dividing by a chord
    // of no length.
    const double u = (i - 1 + (span > 0 ? (target - lengths[i - 1]) / span : 0.0)) / kSteps;
    return at(u);
}

// Length of the same path that PointAlong follows, needed first because SegmentProgress turns it
// into a mean speed. The sampling has the same 256 steps and the same formula as PointAlong;
// change both together, or the speed and the position will refer to different lengths.
double ArcLength(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& out,
    const std::vector<double>& in)
{
    const size_t n = a.size();
    constexpr int kSteps = 256;
    double length = 0;
    std::vector<double> previous = a;
    for (int i = 1; i <= kSteps; ++i) {
        const double u = static_cast<double>(i) / kSteps, v = 1 - u;
        std::vector<double> p(n);
        double d = 0;
        for (size_t k = 0; k < n; ++k) {
            const double c1 = a[k] + (k < out.size() ? out[k] : 0.0);
            const double c2 = b[k] + (k < in.size() ? in[k] : 0.0);
            p[k] = v * v * v * a[k] + 3 * v * v * u * c1 + 3 * v * u * u * c2 + u * u * u * b[k];
            d += (p[k] - previous[k]) * (p[k] - previous[k]);
        }
        length += std::sqrt(d);
        previous = p;
    }
    return length;
}

// The value between keys as the host moves it: held after a hold key; else each temporal dimension (every
// component of a two- or three-dimensional value, else the whole value) advances by its segment's ease curve,
// and a spatial value moves along the Bezier its spatial tangents make, at the eased share of its length.
std::vector<double> Interpolate(const std::vector<Keyframe>& keys, double time, int type)
{
    // The list must not be empty, since front() is read at once; valueAt checks this before
    // calling. Times before the first key hold its value, and so does a time exactly on it.
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        // As keys are in time order, the first segment that ends after the time is the one that
        // holds it. A time exactly on an inner key falls into the segment that starts there, with
        // x = 0, and so gives that key's own value.
        if (time < b.time) {
            // Besides hold keys this catches values of different lengths, whose components could
            // not be paired; the earlier key's value then stands for the whole segment.
            if (a.outInterpolation == "hold" || b.time <= a.time || a.value.size() != b.value.size()) {
                return a.value;
            }
            const double duration = b.time - a.time;
            const double x = (time - a.time) / duration;
            std::vector<double> value(a.value.size());
            // An empty tangent counts as flat too, because all_of is true for an empty range. A
            // spatial segment with no tangents therefore skips the curve and moves in a straight
            // line further down.
            const auto flat = [](const std::vector<double>& tangent) {
                return std::all_of(tangent.begin(), tangent.end(), [](double v) { return v == 0; });
            };
            if ((type == 1 || type == 3) && !(flat(a.outTangent) && flat(b.inTangent))) {
                // One ease drives a spatial move: the speed applies to the distance along the
                // path, not to x and y apart, so dimension 0 is used for the whole point.
                const double length = ArcLength(a.value, b.value, a.outTangent, b.inTangent);
                return PointAlong(
                    a.value, b.value, a.outTangent, b.inTangent, SegmentProgress(a, b, 0, length, duration, x));
            }
            if (type == 2 || type == 4) {
                for (size_t k = 0; k < value.size(); ++k) {
                    // Each component has its own signed length and its own ease, so a scale can
                    // ease in width while it moves evenly in height. A component that does not
                    // change has length 0 and stays put.
                    const double length = b.value[k] - a.value[k];
                    value[k] = a.value[k] + (b.value[k] - a.value[k]) * SegmentProgress(a, b, k, length, duration, x);
                }
                return value;
            }
            // The remaining types share one progress for the whole value. The sum of squares gives
            // the straight distance between the keys, which is the length against which the ease's
            // speed is measured.
            double length = 0;
            for (size_t k = 0; k < value.size(); ++k) {
                length += (b.value[k] - a.value[k]) * (b.value[k] - a.value[k]);
            }
            // One value moves by its signed change; a colour's speed is in 8-bit units along its change.
            length = value.size() == 1 ? b.value[0] - a.value[0] : std::sqrt(length) * (type == 6 ? 255 : 1);
            // For a colour that goes from 0 to 1 in red within 2 s, the length is 255 and the mean
            // speed 127.5, so an ease of speed 127.5 moves evenly. The progress itself has no unit
            // and is applied to the stored 0 to 1 components.
            const double u = SegmentProgress(a, b, 0, length, duration, x);
            for (size_t k = 0; k < value.size(); ++k) {
                value[k] = a.value[k] + (b.value[k] - a.value[k]) * u;
            }
            return value;
        }
    }
    // Reached when the time is at or after the last key, and also for a list of a single key.
    return keys.back().value;
}

// Gives an AV, text or shape layer every transform stream a host layer has that the fixture leaves out, with the
// host's value for a new layer: the anchor at the source's centre (the origin without a source), the position at
// the composition's centre, scale 100 %, no rotation, opacity 100 %; a 3-D layer also has orientation and the x
// and y rotations. Cameras and lights keep what the fixture gives.
void CompleteTransformGroup(const Item& comp, const Item* source, Layer* layer)
{
    if (layer->objectType == "camera" || layer->objectType == "light") {
        return;
    }
    std::vector<StreamNode>& root = layer->streams.children;
    auto group = std::find_if(
        root.begin(), root.end(), [](const StreamNode& node) { return node.matchName == "ADBE Transform Group"; });
    if (group == root.end()) {
        StreamNode transform;
        transform.matchName = "ADBE Transform Group";
        transform.name = "Transform";
        transform.grouping = "named";
        transform.type = 0;
        root.push_back(transform);
        // push_back may move the vector's storage, which would leave the earlier iterator
        // dangling, so the group is looked up afresh as the last element.
        group = root.end() - 1;
    }
    const bool is3D = layer->flags.contains("3d");
    const double sourceWidth = source ? source->width : 0;
    const double sourceHeight = source ? source->height : 0;
    // Defaults for the missing leaves. In a 1920 x 1080 composition the position becomes (960,
    // 540, 0), and a 200 x 100 source puts the anchor at (100, 50, 0). The type numbers matter to
    // Interpolate: 1 may follow tangents, 2 eases each component alone, 5 is a single number.
    const struct {
        const char* matchName;
        const char* name;
        int type;
        std::vector<double> value;
        bool only3D;
    } leaves[] = {
        {"ADBE Anchor Point", "Anchor Point", 1, {sourceWidth / 2, sourceHeight / 2, 0}, false},
        {"ADBE Position", "Position", 1, {comp.width / 2.0, comp.height / 2.0, 0}, false},
        {"ADBE Scale", "Scale", 2, {100, 100, 100}, false},
        {"ADBE Orientation", "Orientation", 2, {0, 0, 0}, true},
        {"ADBE Rotate X", "X Rotation", 5, {0}, true},
        {"ADBE Rotate Y", "Y Rotation", 5, {0}, true},
        {"ADBE Rotate Z", "Rotation", 5, {0}, false},
        {"ADBE Opacity", "Opacity", 5, {100}, false},
    };
    // Added leaves go after those the fixture gives, which keep their indices.
    std::vector<StreamNode>& children = group->children;
    for (const auto& leaf : leaves) {
        // A leaf the fixture gives is recognised by its match name and kept whole, with its keys
        // and expression. Nodes for 3-D alone are left out of a 2-D layer, where z in anchor,
        // position and scale still exists as a third component.
        if ((leaf.only3D && !is3D) || std::any_of(children.begin(), children.end(), [&](const StreamNode& node) {
                return node.matchName == leaf.matchName;
            })) {
            continue;
        }
        // The new node has no keys, so valueAt returns this static value at every time.
        StreamNode node;
        node.matchName = leaf.matchName;
        node.name = leaf.name;
        node.type = leaf.type;
        node.value = leaf.value;
        children.push_back(node);
    }
}

// A host gives every layer that shows footage with time or a composition a time-remap stream, switched on or
// not; a fixture that writes none gets it after its own nodes, which keep their indices.
void CompleteTimeRemap(const Item* source, Layer* layer)
{
    // A still has no time of its own to remap and is left out, as are solids and folders. A null
    // source, which a layer with source_item 0 has, counts as not timed.
    const bool timed
        = source && (source->type == "comp" || (source->type == "footage" && !source->itemFlags.contains("still")));
    std::vector<StreamNode>& root = layer->streams.children;
    if (layer->objectType != "av" || !timed || std::any_of(root.begin(), root.end(), [](const StreamNode& node) {
            return node.matchName == "ADBE Time Remapping";
        })) {
        return;
    }
    StreamNode remap;
    remap.matchName = "ADBE Time Remapping";
    remap.name = "Time Remap";
    // One number, without keys, starting at 0. The layer's own flags stay as they are, so the
    // stream's presence does not say that remapping is switched on.
    remap.type = 5;
    remap.value = {0};
    root.push_back(remap);
}

// Checks and copies fixture objects field by field. The readers return false after writing a
// message that starts with the place, such as "items[0].comp.layers[2]", and callers stop at the
// first false. An absent optional key is no error and leaves the target at the default it came
// with, so targets must be set before the call.
class Reader {
public:
    explicit Reader(QString* error)
        : mError(error)
    {
    }

    // Returns false in all cases, so a reader can report and leave in one statement. A later call
    // replaces the earlier message, which lets an outer reader put a more general text over an
    // inner one. The error pointer may be null.
    bool fail(const QString& where, const QString& what)
    {
        if (mError) {
            *mError = where + ": " + what;
        }
        return false;
    }

    bool number(const QJsonObject& object, const char* key, const QString& where, double* out, bool required = false)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return required ? fail(where, QString("\"%1\" is missing").arg(key)) : true;
        }
        if (!value.isDouble()) {
            return fail(where, QString("\"%1\" is not a number").arg(key));
        }
        *out = value.toDouble();
        return true;
    }

    bool integer(const QJsonObject& object, const char* key, const QString& where, int* out, bool required = false)
    {
        // Starts from the caller's value, so an absent key passes through the checks and is
        // written back unchanged. A whole number written as 3.0 is accepted, and 3.5 is refused
        // instead of being cut to 3.
        double value = *out;
        if (!number(object, key, where, &value, required)) {
            return false;
        }
        // Checked in doubles first: converting a value outside int's range is undefined.
        if (!(value >= INT_MIN && value <= INT_MAX) || value != std::trunc(value)) {
            return fail(where, QString("\"%1\" is not an integer").arg(key));
        }
        *out = static_cast<int>(value);
        return true;
    }

    bool boolean(const QJsonObject& object, const char* key, const QString& where, bool* out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return true;
        }
        if (!value.isBool()) {
            return fail(where, QString("\"%1\" is not true or false").arg(key));
        }
        *out = value.toBool();
        return true;
    }

    bool string(const QJsonObject& object, const char* key, const QString& where, QString* out, bool required = false)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return required ? fail(where, QString("\"%1\" is missing").arg(key)) : true;
        }
        if (!value.isString()) {
            return fail(where, QString("\"%1\" is not a string").arg(key));
        }
        *out = value.toString();
        return true;
    }

    // The target must have room for three doubles. They are stored in the written order, red
    // first, unlike the alpha-first colours of streams, and their range is not checked.
    bool color(const QJsonObject& object, const char* key, const QString& where, double* out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return true;
        }
        const QJsonArray array = value.toArray();
        if (!value.isArray() || array.size() != 3) {
            return fail(where, QString("\"%1\" is not an array of three numbers").arg(key));
        }
        for (int i = 0; i < 3; ++i) {
            if (!array[i].isDouble()) {
                return fail(where, QString("\"%1\" is not an array of three numbers").arg(key));
            }
            out[i] = array[i].toDouble();
        }
        return true;
    }

    // A value of the stream's type; a colour is written red, green, blue[, alpha] and kept alpha first.
    bool value(const QJsonValue& json, int type, const QString& where, std::vector<double>* out)
    {
        // A single number becomes a list of one, so later code handles one shape of value. The
        // list is cleared first because the target may hold a default.
        out->clear();
        if (json.isDouble()) {
            out->push_back(json.toDouble());
        } else if (json.isArray()) {
            for (const QJsonValue& v : json.toArray()) {
                if (!v.isDouble()) {
                    return fail(where, "a value is not a number or an array of numbers");
                }
                out->push_back(v.toDouble());
            }
        } else {
            return fail(where, "a value is not a number or an array of numbers");
        }
        if (out->size() > 4) {
            return fail(where, "a value has more than four numbers");
        }
        if (type == 6) {
            if (out->size() < 3) {
                return fail(where, "a colour needs red, green and blue");
            }
            // Example: [1, 0.5, 0] is stored as {1, 1, 0.5, 0}, with an opaque alpha put in front.
            // Alpha must be fetched before the reorder, as a three-number colour has none to read.
            const double alpha = out->size() == 4 ? (*out)[3] : 1.0;
            *out = {alpha, (*out)[0], (*out)[1], (*out)[2]};
        }
        return true;
    }

    // [[speed, influence], ...], one pair per temporal dimension.
    bool eases(
        const QJsonObject& object, const char* key, const QString& where, std::vector<std::pair<double, double>>* out)
    {
        // Speed comes first in a pair and influence second, in percent; Influence turns it into a
        // fraction later. Pairs are added to the target, so the caller passes an empty list.
        const QJsonValue array = object.value(key);
        if (array.isUndefined()) {
            return true;
        }
        for (const QJsonValue& pair : array.toArray()) {
            const QJsonArray p = pair.toArray();
            if (p.size() != 2 || !p[0].isDouble() || !p[1].isDouble()) {
                return fail(where, QString("\"%1\" is not a list of [speed, influence]").arg(key));
            }
            out->emplace_back(p[0].toDouble(), p[1].toDouble());
        }
        return true;
    }

    // An arbitrary-data block as hex text.
    bool hex(const QJsonValue& json, const QString& where, std::vector<unsigned char>* out)
    {
        // QByteArray::fromHex skips characters that are not hex digits, so its result alone would
        // hide an error. Comparing sizes finds it: "0aff" gives 2 bytes for 4 characters and
        // passes, while "0a ff" gives 2 bytes for 5 characters and is refused. An empty text is an
        // empty block.
        const QByteArray bytes = QByteArray::fromHex(json.toString().toLatin1());
        if (!json.isString() || bytes.size() * 2 != json.toString().size()) {
            return fail(where, "an arbitrary-data value is not hex text");
        }
        out->assign(bytes.begin(), bytes.end());
        return true;
    }

    // {"closed": true, "vertices": [[x, y, in x, in y, out x, out y], ...]}
    bool outline(const QJsonValue& json, const QString& where, Outline* out)
    {
        const QJsonObject o = json.toObject();
        if (!json.isObject()) {
            return fail(where, "an outline is not an object");
        }
        // An outline is closed unless the fixture says otherwise.
        out->closed = o.value("closed").toBool(true);
        for (const QJsonValue& v : o.value("vertices").toArray()) {
            const QJsonArray a = v.toArray();
            // The six numbers are the point and its two tangents. A vertex of any other length is
            // refused, since a shorter one would shift the meaning of the rest.
            if (a.size() != 6) {
                return fail(where, "a vertex is not [x, y, in x, in y, out x, out y]");
            }
            std::array<double, 6> vertex;
            for (int i = 0; i < 6; ++i) {
                vertex[static_cast<size_t>(i)] = a[i].toDouble();
            }
            out->vertices.push_back(vertex);
        }
        return true;
    }

    // Reads a key list for a stream of the given type. The type decides which field of Keyframe
    // receives "value", so it has to be known before this is called. The caller's list is appended
    // to and is expected to be empty; an absent list is fine and leaves the stream static.
    bool keys(const QJsonObject& object, const char* key, int type, const QString& where, std::vector<Keyframe>* out)
    {
        const QJsonValue array = object.value(key);
        if (array.isUndefined()) {
            return true;
        }
        if (!array.isArray()) {
            return fail(where, QString("\"%1\" is not an array").arg(key));
        }
        int i = 0;
        for (const QJsonValue& entry : array.toArray()) {
            const QString at = where + QString(".%1[%2]").arg(key).arg(i++);
            if (!entry.isObject()) {
                return fail(at, "not an object");
            }
            const QJsonObject k = entry.toObject();
            Keyframe keyframe;
            // "interp" names how the value leaves the key, and "in_interp" how it arrives. A key
            // given just one of them keeps the default for the other side.
            if (!number(k, "time", at, &keyframe.time, true) || !string(k, "interp", at, &keyframe.outInterpolation)
                || !integer(k, "flags", at, &keyframe.flags)) {
                return false;
            }
            if (!string(k, "in_interp", at, &keyframe.inInterpolation) || !eases(k, "in_ease", at, &keyframe.inEase)
                || !eases(k, "out_ease", at, &keyframe.outEase)) {
                return false;
            }
            // Tangents are read as type 5, not as the stream's type: value() then copies the
            // numbers as written and skips the reordering it does for colours.
            if ((k.contains("in_tangent") && !value(k.value("in_tangent"), 5, at, &keyframe.inTangent))
                || (k.contains("out_tangent") && !value(k.value("out_tangent"), 5, at, &keyframe.outTangent))) {
                return false;
            }
            if (!kInterpolations.contains(keyframe.outInterpolation)
                || !kInterpolations.contains(keyframe.inInterpolation)) {
                return fail(at, QString("unknown interp \"%1\"").arg(keyframe.outInterpolation));
            }
            // Types 0 and 7 are byte blocks, 11 an outline, 12 a text with an optional style
            // object, 8 a marker; the rest are one to four numbers. This split must match the one
            // for static values in stream(), or a stream would keep its keys and its value in
            // different forms.
            if (type == 0 || type == 7) {
                if (!hex(k.value("value"), at, &keyframe.bytes)) {
                    return false;
                }
            } else if (type == 11) {
                if (!outline(k.value("value"), at, &keyframe.outline)) {
                    return false;
                }
            } else if (type == 12) {
                if (!k.value("value").isString()) {
                    return fail(at, "\"value\" is not a text");
                }
                keyframe.text = k.value("value").toString();
                if (keyframe.text.size() > kMaxTextLength) {
                    return fail(at,
                        QString("a text of %1 characters, more than %2").arg(keyframe.text.size()).arg(kMaxTextLength));
                }
                // The key's style is optional and may be partial: styleOf lays it over the style
                // of the stream.
                const QJsonValue document = k.value("document");
                if (!document.isUndefined() && !document.isObject()) {
                    return fail(at, "\"document\" is not an object");
                }
                keyframe.document = document.toObject();
            } else if (type == 8) {
                const QJsonObject m = k.value("value").toObject();
                keyframe.marker.comment = m.value("comment").toString();
                keyframe.marker.duration = m.value("duration").toDouble();
            } else if (!k.contains("value")) {
                return fail(at, "\"value\" is missing");
            } else if (!value(k.value("value"), type, at, &keyframe.value)) {
                return false;
            }
            // HeldAt and Interpolate search by time and depend on this order. Equal times pass:
            // with two keys at 1 s, the value runs to the first and jumps to the second there.
            if (!out->empty() && keyframe.time < out->back().time) {
                return fail(at, "keys are not in time order");
            }
            out->push_back(keyframe);
        }
        return true;
    }

    // [{"colors": [[position, midpoint, red, green, blue], ...], "opacities": [[position, midpoint, opacity], ...]}]
    bool gradients(const QJsonValue& json, const QString& where, std::vector<GradientStops>* out)
    {
        if (!json.isArray()) {
            return fail(where, "\"gradients\" is not an array");
        }
        for (const QJsonValue& entry : json.toArray()) {
            const QJsonObject g = entry.toObject();
            GradientStops stops;
            // Reads one list of stops and checks that each has the expected count, 5 numbers for a
            // colour and 3 for an opacity. It returns false without a message; the caller below
            // gives one text for either list. An absent list is read as empty.
            const auto read = [&](const char* key, int size, std::vector<std::vector<double>>* list) {
                for (const QJsonValue& stop : g.value(key).toArray()) {
                    const QJsonArray numbers = stop.toArray();
                    if (numbers.size() != size) {
                        return false;
                    }
                    std::vector<double> values;
                    for (const QJsonValue& number : numbers) {
                        values.push_back(number.toDouble());
                    }
                    list->push_back(values);
                }
                return true;
            };
            if (!entry.isObject() || !read("colors", 5, &stops.colors) || !read("opacities", 3, &stops.opacities)) {
                return fail(where, "a gradient is not {\"colors\": [[p, m, r, g, b]], \"opacities\": [[p, m, o]]}");
            }
            out->push_back(stops);
        }
        return true;
    }

    // isEffect: the node is an effect. effect: the match name of the effect whose parameter of host index `index`
    // (from 1) the node is; a parameter without "match_name" is named as a host names it, "<effect>-<index in four
    // digits>".
    bool stream(const QJsonObject& object, const QString& where, StreamNode* node, bool isEffect = false,
        const QString& effect = QString(), int index = 0)
    {
        // A parameter takes a generated name when the fixture gives none: effect "X" and index 12
        // make "X-0012". For an effect itself the `effect` argument is empty, so its match name
        // must be written out, as for a stream outside effects.
        const bool hostNamed = !effect.isEmpty() && !object.contains("match_name");
        if (hostNamed) {
            node->matchName = QString("%1-%2").arg(effect).arg(index, 4, 10, QChar('0'));
        }
        if ((!hostNamed && !string(object, "match_name", where, &node->matchName, true))
            || !string(object, "name", where, &node->name) || !string(object, "grouping", where, &node->grouping)
            || !integer(object, "type", where, &node->type)) {
            return false;
        }
        if (!kGroupings.contains(node->grouping)) {
            return fail(where, QString("unknown grouping \"%1\"").arg(node->grouping));
        }
        // The type is checked before the value, keys and expression are read, because each of them
        // is interpreted by it.
        if (node->type < 0 || node->type > 12) {
            return fail(where, "\"type\" is not a stream type 0..12");
        }
        // A stream without a display name shows its match name, so the name is not empty when a
        // match name was given.
        if (node->name.isEmpty()) {
            node->name = node->matchName;
        }
        const QJsonValue flags = object.value("flags");
        if (!flags.isUndefined()) {
            for (const QJsonValue& flag : flags.toArray()) {
                if (!flag.isString() || !kStreamFlags.contains(flag.toString())) {
                    return fail(where, "unknown stream flag");
                }
                node->flags << flag.toString();
            }
        }
        const QJsonValue canVary = object.value("can_vary");
        if (!canVary.isUndefined()) {
            if (!canVary.isBool()) {
                return fail(where, "\"can_vary\" is not a boolean");
            }
            node->canVary = canVary.toBool();
        }
        // The static value goes into the field that fits the type. Unlike in a key, "value" may be
        // absent here, since a stream can be defined by its keys or children alone.
        if (node->type == 0 || node->type == 7) {
            if (object.contains("value") && !hex(object.value("value"), where, &node->bytes)) {
                return false;
            }
            if (object.contains("gradients") && !gradients(object.value("gradients"), where, &node->gradients)) {
                return false;
            }
        } else if (node->type == 11) {
            if (object.contains("value") && !outline(object.value("value"), where, &node->outline)) {
                return false;
            }
        } else if (node->type == 12) {
            if (object.contains("value") && !object.value("value").isString()) {
                return fail(where, "\"value\" is not a text");
            }
            node->text = object.value("value").toString();
            if (node->text.size() > kMaxTextLength) {
                return fail(
                    where, QString("a text of %1 characters, more than %2").arg(node->text.size()).arg(kMaxTextLength));
            }
            const QJsonValue document = object.value("document");
            if (!document.isUndefined() && !document.isObject()) {
                return fail(where, "\"document\" is not an object");
            }
            node->document = document.toObject();
        } else if (object.contains("value") && !value(object.value("value"), node->type, where, &node->value)) {
            return false;
        }
        if (object.contains("effect_flags") && !integer(object, "effect_flags", where, &node->effectFlags)) {
            return false;
        }
        const QJsonValue mask = object.value("mask");
        if (!mask.isUndefined()) {
            const QJsonObject m = mask.toObject();
            // The presence of a "mask" object is what makes the node a mask; its fields are
            // optional and keep their defaults.
            node->isMask = true;
            if (!mask.isObject() || !integer(m, "mode", where, &node->maskMode)
                || !integer(m, "id", where, &node->maskId)) {
                // Replaces the narrower message that integer() may just have written, so a bad
                // field and a bad object read alike.
                return fail(where + ".mask", "not an object of \"mode\", \"inverted\" and \"id\"");
            }
            node->maskInverted = m.value("inverted").toBool();
        }
        if (!keys(object, "keys", node->type, where, &node->keys)) {
            return false;
        }
        // The count is stored beside the keys and not compared with them, so a fixture may state a
        // number that differs from its list. hasKeyCount tells a stated 0 from no statement.
        if (object.contains("num_keys")) {
            node->hasKeyCount = true;
            if (!integer(object, "num_keys", where, &node->keyCount)) {
                return false;
            }
        }
        const QJsonValue separation = object.value("separation");
        if (!separation.isUndefined()) {
            const QJsonObject sep = separation.toObject();
            const QString at = where + ".separation";
            if (!separation.isObject() || !integer(sep, "dimension", at, &node->separationDimension)) {
                return fail(at, "not an object of \"followers\", \"separated\" or \"dimension\"");
            }
            for (const QJsonValue& follower : sep.value("followers").toArray()) {
                node->followers << follower.toString();
            }
            // A node with followers is the leader of separated dimensions; one with just
            // "dimension" is a follower. The leader counts as separated unless the fixture says
            // otherwise: {"followers": ["a", "b"]} gives true for both fields, {"dimension": 1}
            // gives false for both.
            node->separationLeader = !node->followers.isEmpty();
            node->dimensionsSeparated = sep.value("separated").toBool(node->separationLeader);
        }
        const QJsonValue expression = object.value("expression");
        if (!expression.isUndefined()) {
            if (!expression.isObject()) {
                return fail(where, "\"expression\" is not an object");
            }
            const QJsonObject e = expression.toObject();
            const QString at = where + ".expression";
            // An expression is on unless the fixture switches it off. Its results are not
            // computed: "values" lists them as keys of the stream's own type, and valueAt reads
            // them from there.
            node->expressionEnabled = e.value("enabled").toBool(true);
            if (!string(e, "text", at, &node->expression)
                || !keys(e, "values", node->type, at, &node->expressionValues)) {
                return false;
            }
        }
        const QJsonValue children = object.value("children");
        if (!children.isUndefined() && !children.isArray()) {
            return fail(where, "\"children\" is not an array");
        }
        int i = 0;
        // The children of an effect are its parameters, and so are those of a group of parameters: each has the
        // host index that follows its elder siblings' (a group's end takes one too).
        const QString parameterOf = isEffect ? node->matchName : effect;
        // An effect's own parameters start at 1, those of a group right after the group's index.
        // Example: a leaf is 1, a group 2, its two leaves 3 and 4, its end 5, and the next leaf 6.
        int parameterIndex = isEffect ? 1 : index + 1;
        for (const QJsonValue& entry : children.toArray()) {
            const QString at = where + QString(".children[%1]").arg(i++);
            if (!entry.isObject()) {
                return fail(at, "not an object");
            }
            StreamNode child;
            // The recursion passes on whether the child is an effect, which holds for direct
            // children of the effect parade, along with the effect's name and the child's index.
            if (!stream(entry.toObject(), at, &child, node->matchName == "ADBE Effect Parade", parameterOf,
                    parameterIndex)) {
                return false;
            }
            // Counted for children with a written match name too, so naming one parameter by hand
            // does not shift the numbers of those after it. This has to come before the move
            // below, which empties the child.
            parameterIndex += child.parameterSpan();
            // A host gives every effect as a named group, with or without parameters.
            if (node->matchName == "ADBE Effect Parade") {
                if (child.grouping == "indexed") {
                    return fail(at, "an effect is a named group, not an indexed one");
                }
                child.grouping = "named";
            }
            // The host shows an active effect with its switch on.
            if (node->matchName == "ADBE Effect Parade" && !entry.toObject().contains("flags")
                && (child.effectFlags & 1)) {
                // Applies just when the fixture writes no "flags" for the effect; a written list,
                // even an empty one, is taken as it stands.
                child.flags << "active_eyeball";
            }
            node->children.push_back(std::move(child));
        }
        // A node with children cannot be a leaf, so a fixture may leave out the grouping.
        // parameterSpan then sees a group.
        if (!node->children.empty() && node->grouping == "leaf") {
            node->grouping = "named";
        }
        return true;
    }

    bool layer(const QJsonObject& object, const QString& where, Layer* layer)
    {
        // Only the id is required. The chain stops at the first bad field, so the message names
        // that one. The index comes in already set by composition() and is replaced if the fixture
        // has its own.
        if (!integer(object, "id", where, &layer->id, true) || !integer(object, "index", where, &layer->index)
            || !string(object, "name", where, &layer->name) || !string(object, "source_name", where, &layer->sourceName)
            || !string(object, "object_type", where, &layer->objectType)
            || !number(object, "in_point", where, &layer->inPoint) || !number(object, "offset", where, &layer->offset)
            || !number(object, "duration", where, &layer->duration)
            || !number(object, "stretch", where, &layer->stretch) || !integer(object, "parent", where, &layer->parent)
            || !integer(object, "transfer_mode", where, &layer->transferMode)
            || !integer(object, "track_matte", where, &layer->trackMatte)
            || !integer(object, "label", where, &layer->label)
            || !integer(object, "light_type", where, &layer->lightType)
            || !integer(object, "source_item", where, &layer->sourceItem)) {
            return false;
        }
        // Written as a negated range so that a value that compares false with everything, such as
        // a NaN, is refused as well.
        if (!(std::fabs(layer->stretch) >= kMinStretch && std::fabs(layer->stretch) <= kMaxStretch)) {
            return fail(where,
                QString("stretch %1 is not between %2 and %3 either way")
                    .arg(layer->stretch)
                    .arg(kMinStretch)
                    .arg(kMaxStretch));
        }
        const QJsonValue selected = object.value("selected");
        if (!selected.isUndefined() && !selected.isBool()) {
            return fail(where, "\"selected\" is not a boolean");
        }
        layer->selected = selected.toBool(false);
        const QJsonValue textOutlines = object.value("text_outlines");
        if (!textOutlines.isUndefined()) {
            if (!textOutlines.isArray()) {
                return fail(where, "\"text_outlines\" is not an array");
            }
            int i = 0;
            for (const QJsonValue& entry : textOutlines.toArray()) {
                const QString at = where + QString(".text_outlines[%1]").arg(i++);
                const QJsonObject o = entry.toObject();
                TextOutlineFrame frame;
                if (!entry.isObject() || !number(o, "time", at, &frame.time, true) || !o.value("paths").isArray()) {
                    return fail(at, "not an object of \"time\" and \"paths\"");
                }
                for (const QJsonValue& path : o.value("paths").toArray()) {
                    Outline outline;
                    // The local variable hides the member function of the same name, so the call
                    // needs this->. The same holds for the layer call in composition().
                    if (!this->outline(path, at, &outline)) {
                        return false;
                    }
                    frame.paths.push_back(outline);
                }
                layer->textOutlines.push_back(frame);
            }
        }
        // An absent rectangle leaves the list empty, so a list has either no numbers or exactly
        // four. The same rule holds for the source rectangle below.
        const QJsonValue maskedBounds = object.value("masked_bounds");
        if (!maskedBounds.isUndefined()) {
            if (!maskedBounds.isArray() || maskedBounds.toArray().size() != 4) {
                return fail(where, "\"masked_bounds\" is not four numbers");
            }
            for (const QJsonValue& v : maskedBounds.toArray()) {
                if (!v.isDouble()) {
                    return fail(where, "\"masked_bounds\" is not four numbers");
                }
                layer->maskedBounds.push_back(v.toDouble());
            }
        }
        const QJsonValue sourceRect = object.value("source_rect");
        if (!sourceRect.isUndefined()) {
            if (!sourceRect.isArray() || sourceRect.toArray().size() != 4) {
                return fail(where, "\"source_rect\" is not four numbers");
            }
            for (const QJsonValue& v : sourceRect.toArray()) {
                if (!v.isDouble()) {
                    return fail(where, "\"source_rect\" is not four numbers");
                }
                layer->sourceRect.push_back(v.toDouble());
            }
        }
        if (!kObjectTypes.contains(layer->objectType)) {
            return fail(where, QString("unknown object_type \"%1\"").arg(layer->objectType));
        }
        const QJsonValue flags = object.value("flags");
        // Absent flags and an empty list differ: the first gives a new layer's video and effects,
        // the second a layer with everything off.
        if (flags.isUndefined()) {
            layer->flags = kNewLayerFlags;
        } else {
            if (!flags.isArray()) {
                return fail(where, "\"flags\" is not an array");
            }
            for (const QJsonValue& flag : flags.toArray()) {
                if (!flag.isString() || !kLayerFlags.contains(flag.toString())) {
                    // The refused entry may be something other than a string, so it is printed as
                    // JSON. QJsonDocument takes an array or an object, hence the wrapping: the
                    // message shows ["foo"] for a flag "foo".
                    return fail(where,
                        QString("unknown flag %1")
                            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{flag}).toJson(QJsonDocument::Compact))));
                }
                layer->flags << flag.toString();
            }
        }
        const QJsonValue markers = object.value("markers");
        if (!markers.isUndefined()) {
            if (!markers.isArray()) {
                return fail(where, "\"markers\" is not an array");
            }
            int i = 0;
            for (const QJsonValue& value : markers.toArray()) {
                const QString at = where + QString(".markers[%1]").arg(i++);
                if (!value.isObject()) {
                    return fail(at, "not an object");
                }
                Marker marker;
                const QJsonObject m = value.toObject();
                if (!number(m, "time", at, &marker.time, true) || !number(m, "duration", at, &marker.duration)
                    || !string(m, "comment", at, &marker.comment)) {
                    return false;
                }
                layer->markers.push_back(marker);
            }
        }
        // The root of the stream tree is made here and not read: the fixture's "streams" become
        // its children. It takes the layer's name, so this must come after the name has been read.
        layer->streams.matchName = RootMatchName(layer->objectType);
        layer->streams.name = layer->name;
        layer->streams.grouping = "named";
        layer->streams.type = 0;
        const QJsonValue streams = object.value("streams");
        if (!streams.isUndefined()) {
            if (!streams.isArray()) {
                return fail(where, "\"streams\" is not an array");
            }
            int i = 0;
            for (const QJsonValue& entry : streams.toArray()) {
                const QString at = where + QString(".streams[%1]").arg(i++);
                if (!entry.isObject()) {
                    return fail(at, "not an object");
                }
                StreamNode child;
                if (!stream(entry.toObject(), at, &child)) {
                    return false;
                }
                layer->streams.children.push_back(std::move(child));
            }
        }
        return true;
    }

    bool composition(const QJsonObject& object, const QString& where, Composition* comp)
    {
        if (!number(object, "frame_rate", where, &comp->frameRate, true)
            || !number(object, "duration", where, &comp->duration, true)
            || !color(object, "bg_color", where, comp->bgColor)
            || !number(object, "current_time", where, &comp->currentTime)) {
            return false;
        }
        if (comp->frameRate <= 0 || comp->duration < 0) {
            return fail(where, "frame_rate must be positive and duration not negative");
        }
        int frameValue = 0;
        unsigned frameScale = 0;
        // Refuses rates that no whole-number frame duration can express, and gives the scale that
        // is used when the default one is too fine for a long composition.
        if (!FrameDuration(comp->frameRate, &frameValue, &frameScale)) {
            return fail(
                where, QString("a frame rate of %1 has no frame duration a host time holds").arg(comp->frameRate));
        }
        // The largest signed 32-bit number, which a time counted in units of 1/scale second must
        // not pass. A fine scale leaves room for less time: at 24000 units a second it ends at
        // about 89,478 s.
        const double limit = 2147483647.0;
        // Room for layers and samples past the end: twice the duration and a second.
        comp->timeScale = (comp->duration * 2 + 1) * FakeTimeScale <= limit ? FakeTimeScale : frameScale;
        // A written scale wins over the chosen one, even without the spare room. It must be whole
        // and from 1 to the largest unsigned 32-bit number, which makes the conversion below well
        // defined.
        if (object.contains("time_scale")) {
            double scale = 0;
            if (!number(object, "time_scale", where, &scale) || scale < 1 || scale > 4294967295.0
                || scale != std::floor(scale)) {
                return fail(where, "\"time_scale\" is not a positive 32-bit integer");
            }
            comp->timeScale = static_cast<unsigned>(scale);
        }
        // Tested again after the scale is settled, because neither the fallback nor a written
        // scale has been compared with the duration so far.
        if (!(comp->duration * comp->timeScale <= limit)) {
            return fail(where,
                QString("a duration of %1 s does not fit a 32-bit time at the scale %2")
                    .arg(comp->duration)
                    .arg(comp->timeScale));
        }
        // Set first, so a composition without "work_area" has one as long as itself.
        comp->workAreaDuration = comp->duration;
        const QJsonValue workArea = object.value("work_area");
        if (!workArea.isUndefined()) {
            const QJsonArray array = workArea.toArray();
            if (!workArea.isArray() || array.size() != 2 || !array[0].isDouble() || !array[1].isDouble()) {
                return fail(where, "\"work_area\" is not [start, duration]");
            }
            comp->workAreaStart = array[0].toDouble();
            comp->workAreaDuration = array[1].toDouble();
        }
        const QJsonValue layers = object.value("layers");
        if (!layers.isUndefined() && !layers.isArray()) {
            return fail(where, "\"layers\" is not an array");
        }
        // Layer ids must be unique within one composition; the set is made anew for each, so two
        // compositions may use the same ids.
        QSet<int> ids;
        int i = 0;
        for (const QJsonValue& value : layers.toArray()) {
            const QString at = where + QString(".layers[%1]").arg(i);
            if (!value.isObject()) {
                return fail(at, "not an object");
            }
            Layer layer;
            // Layers are numbered from 1 in the order written, unless a layer gives its own index.
            layer.index = i + 1;
            if (!this->layer(value.toObject(), at, &layer)) {
                return false;
            }
            if (ids.contains(layer.id)) {
                return fail(at, QString("duplicate layer id %1").arg(layer.id));
            }
            ids.insert(layer.id);
            comp->layers.push_back(layer);
            ++i;
        }
        return true;
    }

private:
    QString* mError;
};

} // namespace

namespace {

// Builds nothing; stops at a key that appears twice in one object, and names it.
struct SyntaxCheck : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SyntaxCheck> {
    // A stack with one set of keys for each object that is open. The same key in an inner object
    // is therefore no repeat: {"a": {"a": 1}} passes and {"a": 1, "a": 2} does not. The other JSON
    // events fall to the base class, which accepts them.
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    bool StartObject()
    {
        keys.emplace_back();
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // insert reports whether the key was new. The length is used because a key may contain an
        // escaped zero character, at which a plain C string would end. Returning false stops the
        // parse, so the offset points near the repeated key.
        if (!keys.back().insert(std::string(text, length)).second) {
            repeated.assign(text, length);
            return false;
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        keys.pop_back();
        return true;
    }
};

// The last key at or before the time, without interpolation, for data that cannot be blended, such
// as text or outlines. With keys at 0, 2 and 5, time 3 gives the one at 2 and time -1 gives the
// first. An empty list gives null. The pointer leads into the list, so it is good until the list
// changes.
const Keyframe* HeldAt(const std::vector<Keyframe>& keys, double layerTime)
{
    const Keyframe* found = keys.empty() ? nullptr : &keys.front();
    for (const Keyframe& key : keys) {
        if (key.time <= layerTime) {
            found = &key;
        }
    }
    return found;
}

} // namespace

const Keyframe* StreamNode::keyAt(double layerTime) const
{
    return HeldAt(keys, layerTime);
}

// Looks at the samples alone: it does not test whether the expression is enabled, which is left to
// the caller.
const Keyframe* StreamNode::expressionValueAt(double layerTime) const
{
    return HeldAt(expressionValues, layerTime);
}

// Sources in order of rank: the expression's samples if it is enabled, has some and is wanted;
// then the keys; then the static value. For text, outlines and byte blocks the numbers stay empty,
// and keyAt is the way to their keys.
std::vector<double> StreamNode::valueAt(double layerTime, bool preExpression) const
{
    if (!preExpression && expressionEnabled && !expressionValues.empty()) {
        // Type 0 makes Interpolate treat the samples as one joint value, without spatial paths or
        // separate eases for the components.
        return Interpolate(expressionValues, layerTime, 0);
    }
    if (!keys.empty()) {
        return Interpolate(keys, layerTime, type);
    }
    return value;
}

// Starts from the stream's style and lets the key's entries replace those of the same name. Stream
// {"size": 10, "bold": true} with key {"size": 20} gives size 20 and bold true. A null key gives
// the stream's style unchanged.
QJsonObject StreamNode::styleOf(const Keyframe* key) const
{
    QJsonObject style = document;
    if (key) {
        for (auto entry = key->document.begin(); entry != key->document.end(); ++entry) {
            style.insert(entry.key(), entry.value());
        }
    }
    return style;
}

// Searches direct children only and returns the first match, so of several nodes with one match
// name the later ones are not reached. Null means none.
const StreamNode* StreamNode::child(const QString& match) const
{
    for (const StreamNode& node : children) {
        if (node.matchName == match) {
            return &node;
        }
    }
    return nullptr;
}

// Finds a parameter by host index, with the numbering stream() uses for generated names. group
// receives the node that directly holds it, and depth is 1 for a direct child and one more for
// each group between. An index past the last parameter, or below 1, gives null.
StreamNode* StreamNode::parameter(int index, StreamNode** group, int* depth)
{
    int next = 1;
    for (StreamNode& node : children) {
        if (next == index) {
            *group = this;
            *depth = 1;
            return &node;
        }
        const int span = node.parameterSpan();
        // True when the index lies inside this child's group, between its start and its end. For a
        // group at 2 with two leaves the span is 4, so 3 and 4 are inside; 5 is the group's end,
        // which no node stands for, and the search gives null for it.
        if (index > next && index < next + span - 1) {
            // Inside the group the count starts again: its own index becomes 0 and its first child
            // 1. Index 4 in the example turns into 2, the second leaf, found at depth 2.
            StreamNode* found = node.parameter(index - next, group, depth);
            *depth += found ? 1 : 0;
            return found;
        }
        next += span;
    }
    return nullptr;
}

// How many host indices a node takes: 1 for a leaf, and for a group its own, one for its end and
// those of its children. A group of two leaves takes 4; a group without children still takes 2.
// stream() and parameter() both count with it, so their numbers agree.
int StreamNode::parameterSpan() const
{
    if (children.empty() && grouping == "leaf") {
        return 1;
    }
    int span = 2;
    for (const StreamNode& node : children) {
        span += node.parameterSpan();
    }
    return span;
}

// A description of a composition that shows itself through its layers (directly or through other
// compositions), which no host allows; empty when there is none.
static QString ContainmentCycle(const Project& project)
{
    std::map<int, int> state; // 1 on the current path, 2 done
    std::vector<int> path;
    std::function<QString(int)> visit = [&](int id) -> QString {
        const Item* item = project.item(id);
        // Nothing can loop through an item that is not a composition, and a missing item or a
        // layer without a source ends here as well. A finished composition is skipped, so one used
        // by many others is searched once.
        if (!item || item->type != "comp" || state[id] == 2) {
            return QString();
        }
        if (state[id] == 1) {
            QStringList chain;
            // The part of the path before the repeated composition does not belong to the loop, so
            // the chain starts at its first appearance: path 1, 3, 5 meeting 3 again is shown as 3
            // > 5 > 3.
            for (auto at = std::find(path.begin(), path.end(), id); at != path.end(); ++at) {
                chain << QString::number(*at);
            }
            chain << QString::number(id);
            return QString("composition %1 contains itself (items %2)").arg(id).arg(chain.join(" > "));
        }
        state[id] = 1;
        path.push_back(id);
        for (const Layer& layer : item->comp.layers) {
            const QString found = visit(layer.sourceItem);
            if (!found.isEmpty()) {
                // The path is not tidied up here because the whole search ends with the first
                // cycle found.
                return found;
            }
        }
        path.pop_back();
        state[id] = 2;
        return QString();
    };
    // The search starts from every item, since a loop may lie among compositions that no other
    // item shows.
    for (const Item& item : project.items) {
        const QString found = visit(item.id);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return QString();
}

// Expresses a frame as value / scale seconds in whole numbers. It returns false and leaves both
// outputs untouched if the rate is not a positive finite number or a result does not fit its
// 32-bit type.
bool FrameDuration(double rate, int* value, unsigned* scale)
{
    const double largestScale = 4294967295.0;
    const double largestValue = 2147483647.0;
    if (!(rate > 0) || !std::isfinite(rate)) {
        return false;
    }
    const double whole = std::round(rate);
    const double ntsc = std::round(rate * 1.001);
    double v = 1000;
    double s = std::round(rate * 1000);
    // Whole rates are exact: 25 gives 1/25.
    if (std::fabs(rate - whole) < 1e-9) {
        v = 1;
        s = whole;
    } else if (ntsc >= 1 && std::fabs(rate * 1.001 - ntsc) < 1e-3) {
        // Rates near a whole number divided by 1.001 get their exact fraction back. 29.97 * 1.001
        // = 29.99997 is close to 30 and gives 1001/30000. A rate such as 12.5 does not fit and
        // keeps the preset thousandths, 1000/12500.
        v = 1001;
        s = ntsc * 1000;
    } else if (s < 1) {
        // Slower than a thousandth of a frame a second: whole seconds a frame.
        v = std::round(1 / rate);
        // Example: a rate of 0.0004 rounds to a scale of 0 above, so it becomes 2500 / 1, a frame
        // of 2500 s.
        s = 1;
    }
    // Also catches a rate so small that it passed as the whole number 0 and has scale 0.
    if (!(s >= 1 && s <= largestScale && v >= 1 && v <= largestValue)) {
        return false;
    }
    *value = static_cast<int>(v);
    *scale = static_cast<unsigned>(s);
    return true;
}

// Finds an item by id. Null means no such item, as for 0, which layers use for no source. The
// pointer leads into the item list, so adding items can make it invalid.
const Item* Project::item(int id) const
{
    for (const Item& item : items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool ParseProjectFixture(const QByteArray& json, const QString& baseFolder, Project* project, QString* error)
{
    Reader reader(error);
    // Qt's parser keeps part of what it built when it meets a syntax error, or a key repeated in one object, so
    // the syntax is checked first by a reader that builds nothing, and a repeated key is refused.
    const int nul = json.indexOf('\0');
    // MemoryStream reports its end as a zero character, so a real one in the data would look like
    // the end and hide what follows.
    if (nul >= 0) {
        return reader.fail("fixture", QString("not JSON: a NUL byte at offset %1").arg(nul));
    }
    rapidjson::MemoryStream stream(json.constData(), static_cast<size_t>(json.size()));
    SyntaxCheck check;
    rapidjson::Reader syntax;
    // The iterative mode keeps its own stack instead of recursing, so deep nesting does not use up
    // the call stack.
    const rapidjson::ParseResult checked = syntax.Parse<rapidjson::kParseIterativeFlag>(stream, check);
    // A repeated key also ends the parse with an error, so it is looked at first; the general test
    // below would report just that the parse was stopped.
    if (!check.repeated.empty()) {
        return reader.fail("fixture", QString("the key \"%1\" appears twice in one object (offset %2)")
                                          .arg(QString::fromStdString(check.repeated))
                                          .arg(checked.Offset()));
    }
    if (checked.IsError()) {
        return reader.fail("fixture", QString("not JSON: %1 at offset %2")
                                          .arg(rapidjson::GetParseError_En(checked.Code()))
                                          .arg(checked.Offset()));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Qt's parser has limits of its own, such as one on nesting depth, so text that passed the
    // first check can still fail here.
    if (parseError.error != QJsonParseError::NoError) {
        return reader.fail(
            "fixture", QString("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    }
    if (!document.isObject()) {
        return reader.fail("fixture", "the top level is not an object");
    }
    const QJsonObject root = document.object();
    // The project is built aside and moved to the caller at the very end, so the early returns
    // below leave the caller's project alone.
    Project result;
    if (!reader.string(root, "path", "fixture", &result.path)
        || !reader.integer(root, "active_item", "fixture", &result.activeItem)) {
        return false;
    }
    // Relative paths are taken from the base folder and not from the process's working directory,
    // so a fixture works from wherever it is run. The item files below follow the same rule, and
    // empty paths stay empty.
    if (!result.path.isEmpty() && QFileInfo(result.path).isRelative()) {
        result.path = QDir(baseFolder).absoluteFilePath(result.path);
    }
    const QJsonValue items = root.value("items");
    if (!items.isUndefined() && !items.isArray()) {
        return reader.fail("fixture", "\"items\" is not an array");
    }
    QSet<int> ids;
    int i = 0;
    for (const QJsonValue& value : items.toArray()) {
        const QString where = QString("items[%1]").arg(i++);
        if (!value.isObject()) {
            return reader.fail(where, "not an object");
        }
        const QJsonObject object = value.toObject();
        Item item;
        if (!reader.integer(object, "id", where, &item.id, true)
            || !reader.string(object, "name", where, &item.name, true)
            || !reader.string(object, "type", where, &item.type, true)
            || !reader.integer(object, "width", where, &item.width)
            || !reader.integer(object, "height", where, &item.height)
            || !reader.integer(object, "parent_folder", where, &item.parentFolder)
            || !reader.string(object, "file", where, &item.file) || !reader.color(object, "color", where, item.color)
            || !reader.number(object, "fps", where, &item.fps)
            || !reader.number(object, "conform_fps", where, &item.conformFps)
            || !reader.integer(object, "signature", where, &item.signature)
            || !reader.string(object, "render_image", where, &item.renderImage)) {
            return false;
        }
        // Without a conform rate the footage plays at its own rate.
        if (item.conformFps == 0) {
            item.conformFps = item.fps;
        }
        if (item.type == "solid") {
            // A solid gets this signature whatever the fixture says.
            item.signature = 0x536F6C69;
        }
        const QJsonValue itemFlags = object.value("item_flags");
        if (!itemFlags.isUndefined()) {
            if (!itemFlags.isArray()) {
                return reader.fail(where + ".item_flags", "not an array");
            }
            // A written list replaces the default flags instead of adding to them.
            item.itemFlags.clear();
            for (const QJsonValue& flag : itemFlags.toArray()) {
                if (!flag.isString() || !kItemFlags.contains(flag.toString())) {
                    return reader.fail(where + ".item_flags", "unknown item flag");
                }
                item.itemFlags << flag.toString();
            }
        }
        // Zero is taken: a layer's source_item of 0 means that it has no source. A repeated id
        // would make the second item unreachable, as Project::item returns the first match.
        if (item.id <= 0 || ids.contains(item.id)) {
            return reader.fail(where, QString("item id %1 is not positive or not unique").arg(item.id));
        }
        ids.insert(item.id);
        if (!kItemTypes.contains(item.type)) {
            return reader.fail(where, QString("unknown type \"%1\"").arg(item.type));
        }
        if (item.width < 0 || item.height < 0) {
            return reader.fail(where, "negative size");
        }
        if (item.width > kMaxItemSide || item.height > kMaxItemSide) {
            return reader.fail(where,
                QString("%1 x %2 pixels: a host makes no item larger than %3 a side")
                    .arg(item.width)
                    .arg(item.height)
                    .arg(kMaxItemSide));
        }
        if (!item.file.isEmpty() && QFileInfo(item.file).isRelative()) {
            item.file = QDir(baseFolder).absoluteFilePath(item.file);
        }
        if (!item.renderImage.isEmpty() && QFileInfo(item.renderImage).isRelative()) {
            item.renderImage = QDir(baseFolder).absoluteFilePath(item.renderImage);
        }
        const QJsonValue still = object.value("still");
        if (!still.isUndefined() && !still.isBool()) {
            return reader.fail(where, "\"still\" is not a boolean");
        }
        // The test avoids listing the flag twice when a fixture uses both forms. A "still" of
        // false does not remove a flag that is already there.
        if (still.toBool() && !item.itemFlags.contains("still")) {
            item.itemFlags << "still"; // the short form of "item_flags" [..., "still"]
        }
        const QJsonValue files = object.value("files");
        if (!files.isUndefined()) {
            if (!files.isArray()) {
                return reader.fail(where + ".files", "not an array");
            }
            for (const QJsonValue& file : files.toArray()) {
                if (!file.isString()) {
                    return reader.fail(where + ".files", "not a string");
                }
                const QString path = file.toString();
                item.files.push_back(QFileInfo(path).isRelative() ? QDir(baseFolder).absoluteFilePath(path) : path);
            }
        }
        if (item.type == "comp") {
            const QJsonValue comp = object.value("comp");
            // Required for a composition and not read for other types. Their layer list stays
            // empty, so the loops over layers further down pass them by.
            if (!comp.isObject()) {
                return reader.fail(where, "a comp item needs a \"comp\" object");
            }
            if (!reader.composition(comp.toObject(), where + ".comp", &item.comp)) {
                return false;
            }
        }
        result.items.push_back(item);
    }
    // Waits until all items are read, because a layer may refer to an item that stands later in
    // the list.
    for (const Item& item : result.items) {
        for (const Layer& layer : item.comp.layers) {
            if (layer.sourceItem != 0 && !result.item(layer.sourceItem)) {
                return reader.fail(QString("item %1 layer %2").arg(item.id).arg(layer.id),
                    QString("source_item %1 does not exist").arg(layer.sourceItem));
            }
        }
    }
    bool acceptCycles = false;
    if (!reader.boolean(root, "accept_self_containing", "fixture", &acceptCycles)) {
        return false;
    }
    // A fixture can ask for a composition that contains itself, to see how code copes with one.
    // Without that request the loop is refused, so code that walks through sources can expect to
    // come to an end.
    if (!acceptCycles) {
        const QString cycle = ContainmentCycle(result);
        if (!cycle.isEmpty()) {
            return reader.fail("fixture", cycle);
        }
    }
    // Comes last because the anchor needs the source's size and the time remap its type. Each
    // layer looks just one source deep, so this ends even for an accepted loop. No items are added
    // here, so the source pointers stay good.
    for (Item& item : result.items) {
        for (Layer& layer : item.comp.layers) {
            CompleteTransformGroup(item, result.item(layer.sourceItem), &layer);
            CompleteTimeRemap(result.item(layer.sourceItem), &layer);
        }
    }
    *project = std::move(result);
    return true;
}

// Reads the file and leaves the rest to ParseProjectFixture, with the fixture's own folder as the
// base for relative paths. A file that cannot be opened is reported in the same error text, and
// the project is not touched.
bool ReadProjectFixture(const QString& file, Project* project, QString* error)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = file + ": cannot be read";
        }
        return false;
    }
    return ParseProjectFixture(input.readAll(), QFileInfo(file).absolutePath(), project, error);
}

} // namespace HostStandIn
