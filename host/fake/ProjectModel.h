// The in-memory host project, read from a JSON fixture (schema in README.md).
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace HostStandIn {

struct Marker {
    double time = 0;
    double duration = 0;
    QString comment;
};

// A mask outline: closed or open, vertices as x, y, in-tangent x, y, out-tangent x, y.
struct Outline {
    bool closed = true;
    std::vector<std::array<double, 6>> vertices;
};

struct MarkerData {
    QString comment;
    double duration = 0;
};

// One keyframe: its time in layer time and its value in the host's value layout (one, two, three or four
// doubles; a colour as alpha, red, green, blue).
struct Keyframe {
    double time = 0;
    std::vector<double> value;
    QString outInterpolation = "linear"; // linear, hold, bezier
    QString inInterpolation = "linear";
    int flags = 0; // the host's keyframe flags (0x10 roving)
    std::vector<std::pair<double, double>> inEase, outEase; // (speed, influence) per temporal dimension
    std::vector<double> inTangent, outTangent; // spatial tangents
    Outline outline; // type 11
    MarkerData marker; // type 8
    std::vector<unsigned char> bytes; // types 0 and 7: the arbitrary-data block
    QString text; // type 12: the text document's characters
    QJsonObject document; // type 12: the entries of the text document's style that the key sets
};

// The stops of one shape gradient: colours as position, midpoint, red, green, blue; opacities as position,
// midpoint, opacity. A saved project file holds them for the gradient reader script.
struct GradientStops {
    std::vector<std::vector<double>> colors;
    std::vector<std::vector<double>> opacities;
};

// A node of a layer's stream tree: a named or indexed group, or a leaf with a value type.
struct StreamNode {
    QString matchName;
    QString name;
    QString grouping = "leaf"; // leaf, named, indexed
    QStringList flags; // hidden, active_eyeball, disabled, elided
    int type = 5; // the host's stream value type, for leaves
    bool canVary = true;
    std::vector<double> value; // the static value
    Outline outline; // the static outline of a mask path
    std::vector<unsigned char> bytes; // the static arbitrary-data block
    std::vector<GradientStops> gradients; // a gradient's stops, one per key (one when static)
    QString text; // the static characters of a text document (type 12)
    QJsonObject document; // a text document's static style, as the host's script objects give it (type 12)
    bool isMask = false; // a mask atom, with its mode, inversion and id
    int maskMode = 1;
    bool maskInverted = false;
    int maskId = 0;
    std::vector<Keyframe> keys;
    bool hasKeyCount = false; // the host's key count is `keyCount` rather than the number of keys
    int keyCount = 0;
    bool expressionEnabled = false;
    QString expression;
    std::vector<Keyframe> expressionValues; // the value after the expression, over time
    std::vector<StreamNode> children;
    // Separated dimensions: a leader names its followers (siblings, by match name, in dimension order); a
    // follower has its dimension.
    bool separationLeader = false;
    bool dimensionsSeparated = false;
    QStringList followers;
    int separationDimension = -1; // a follower's dimension, else -1
    int effectFlags = 1; // an effect's flags (1 active, 8 missing)

    // The keyframe in force at a time (the last at or before it, else the first); null without keys.
    const Keyframe* keyAt(double layerTime) const;
    // The expression value in force at the time (each held until the next), or nullptr without values.
    const Keyframe* expressionValueAt(double layerTime) const;
    // The value at a time in layer time, before or after the expression.
    std::vector<double> valueAt(double layerTime, bool preExpression) const;
    // A text document's style with a key in force: the leaf's, with the key's own entries over it.
    QJsonObject styleOf(const Keyframe* key) const;
    const StreamNode* child(const QString& matchName) const;
    // Of an effect: its parameter of host index `index` (from 1), numbered as a host numbers them: a group of
    // parameters is the parameter of its own index, its children follow it and its end takes the next index (a
    // group's end has no node: null, as for an index past the last). group gets the node holding the parameter
    // (the effect or a group in it), depth the parameter's nesting below the effect (1 for the effect's own).
    StreamNode* parameter(int index, StreamNode** group, int* depth);
    // The host indices a parameter takes: 1, or a group's own, its children's and its end's.
    int parameterSpan() const;
};

// The glyph outlines a text layer shows from a layer time on.
struct TextOutlineFrame {
    double time = 0;
    std::vector<Outline> paths;
};

struct Layer {
    int id = 0;
    int index = 0;
    QString name;
    QString sourceName;
    QString objectType = "av"; // av, text, shape, camera, light
    QStringList flags; // video, audio, effects, locked, shy, guide, adjustment, 3d, collapse, null, auto_orient
    double inPoint = 0;
    double offset = 0;
    double duration = 0;
    double stretch = 1;
    int parent = 0;
    int transferMode = 0;
    int trackMatte = 0;
    int label = 0;
    int lightType = 0;
    bool selected = false; // in its composition's selection
    int sourceItem = 0;
    std::vector<Marker> markers;
    StreamNode streams; // the layer's root group
    std::vector<double> sourceRect; // left, top, width, height of a text layer's source rectangle (scripts)
    std::vector<TextOutlineFrame> textOutlines; // in time order; none before the first
    std::vector<double> maskedBounds; // left, top, right, bottom (AEGP_GetLayerMaskedBounds); empty is zeros

    double startTime() const { return offset; } // composition time of layer time 0
    // Layer time runs from the offset at the stretch's rate (backwards when the stretch is negative).
    double compTime(double layerTime) const { return offset + layerTime * stretch; }
    double layerTime(double compTime) const { return stretch != 0 ? (compTime - offset) / stretch : 0.0; }
};

struct Composition {
    double frameRate = 30;
    // The scale of every time the host gives for the composition and its layers but frame durations: the
    // fixture's "time_scale", else 1,000,000 when twice the duration and a second fit a 32-bit time at that
    // scale, else the frame duration's own scale.
    unsigned timeScale = 1000000;
    double duration = 0;
    double bgColor[3] = {0, 0, 0};
    double currentTime = 0;
    double workAreaStart = 0;
    double workAreaDuration = 0;
    std::vector<Layer> layers;
};

struct Item {
    int id = 0;
    QString name;
    QString type; // comp, footage, solid, folder
    int width = 0;
    int height = 0;
    int parentFolder = 0;
    QString file; // footage: absolute, or relative to the fixture's folder
    QStringList files; // footage: the files of an image sequence, in order (then `file` is not used)
    double color[3] = {0, 0, 0}; // solid
    QStringList itemFlags = {"video"}; // of video, audio, still
    double fps = 0; // footage: the native frame rate
    double conformFps = 0; // footage: the conformed frame rate; default the native one
    int signature = 0x46696C65; // footage: the footage signature ('File'); solids are 'Soli'
    Composition comp; // comp
    QString renderImage; // the image whose pixels a render of the item gives; absolute, or relative to the fixture
    bool selected = false; // in the project panel's selection (AEGP_SelectItem)
};

struct Project {
    QString path;
    int activeItem = 0; // the id of the active item, 0 for none
    std::vector<Item> items;

    const Item* item(int id) const;
};

// The scale a composition's times have unless its duration needs a coarser one.
constexpr unsigned FakeTimeScale = 1000000;

// A frame rate's frame duration as a host gives it: {1, rate} for a whole rate, {1001, 1000 x N} for the
// rates a little below a whole N (23.976, 29.97, 59.94), {1000, rate x 1000} for others down to a thousandth of a
// frame a second and {1 / rate, 1} below. False, with nothing given, for a rate that no 32-bit frame duration
// holds (not positive, not finite, above 2^32 - 1 or below 1 / (2^31 - 1) frames a second).
bool FrameDuration(double rate, int* value, unsigned* scale);

// False with a message naming the offending field on malformed input.
bool ReadProjectFixture(const QString& file, Project* project, QString* error);
bool ParseProjectFixture(const QByteArray& json, const QString& baseFolder, Project* project, QString* error);

} // namespace HostStandIn
