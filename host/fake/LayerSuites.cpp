// The layer and light suites of the in-memory host.
#include "SuiteSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

namespace HostStandIn {
namespace Suites {

// ---- Layer suite ----
A_Err GetCompNumLayers(AEGP_CompH compH, A_long* count)
{
    return Call("AEGP_GetCompNumLayers", "", [&] {
        // A composition's handle is its item's handle under another type, hence the cast. The type
        // test then refuses items that are not compositions.
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp") {
            return Bad();
        }
        *count = static_cast<A_long>(comp->comp.layers.size());
        return A_Err_NONE;
    });
}

// A layer handle is the address of the Layer inside its composition's vector. It stays meaningful
// only while the elements do not move, which is why duplicating and reordering below are
// restricted. The output is cleared first, so a refused call leaves null in it.
A_Err GetCompLayerByIndex(AEGP_CompH compH, A_long index, AEGP_LayerH* layer)
{
    return Call("AEGP_GetCompLayerByIndex", std::to_string(index), [&] {
        *layer = nullptr;
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp" || index < 0 || index >= static_cast<A_long>(comp->comp.layers.size())) {
            return Bad();
        }
        *layer = reinterpret_cast<AEGP_LayerH>(&comp->comp.layers[static_cast<size_t>(index)]);
        return A_Err_NONE;
    });
}

A_Err GetLayerIndex(AEGP_LayerH handle, A_long* index)
{
    return LayerCall("AEGP_GetLayerIndex", handle, [&](Layer& layer) {
        // The index is the layer's distance from the start of the vector, so the third layer gives
        // 2. This works only because the handle points into that very vector and not at a copy.
        const Item* comp = Host().compOf(&layer);
        *index = static_cast<A_long>(&layer - comp->comp.layers.data());
        return A_Err_NONE;
    });
}

A_Err GetLayerID(AEGP_LayerH handle, A_long* id)
{
    return LayerCall("AEGP_GetLayerID", handle, [&](Layer& layer) {
        *id = layer.id;
        return A_Err_NONE;
    });
}

A_Err GetLayerObjectType(AEGP_LayerH handle, AEGP_ObjectType* type)
{
    return LayerCall("AEGP_GetLayerObjectType", handle, [&](Layer& layer) {
        // Any other type string, an empty one included, is reported as an AV layer.
        const QString& t = layer.objectType;
        *type = t == "text" ? AEGP_ObjectType_TEXT
            : t == "shape"  ? AEGP_ObjectType_VECTOR
            : t == "camera" ? AEGP_ObjectType_CAMERA
            : t == "light"  ? AEGP_ObjectType_LIGHT
                            : AEGP_ObjectType_AV;
        return A_Err_NONE;
    });
}

A_Err GetLayerParentComp(AEGP_LayerH handle, AEGP_CompH* comp)
{
    return LayerCall("AEGP_GetLayerParentComp", handle, [&](Layer& layer) {
        *comp = reinterpret_cast<AEGP_CompH>(Host().compOf(&layer));
        return A_Err_NONE;
    });
}

A_Err GetLayerInPoint(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    // The in point is kept in comp time, unlike key times, so here it is layer mode that needs the
    // conversion.
    return LayerCall("AEGP_GetLayerInPoint", handle, [&](Layer& layer) {
        *time = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? layer.inPoint : layer.layerTime(layer.inPoint));
        return A_Err_NONE;
    });
}

A_Err GetLayerDuration(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    // The duration is kept in layer time. A length depends on the stretch but not on the offset,
    // so 4 s at stretch 2 lasts 8 s in the composition.
    return LayerCall("AEGP_GetLayerDuration", handle, [&](Layer& layer) {
        *time
            = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? layer.duration * layer.stretch : layer.duration);
        return A_Err_NONE;
    });
}

A_Err GetLayerOffset(AEGP_LayerH handle, A_Time* time)
{
    return LayerCall("AEGP_GetLayerOffset", handle, [&](Layer& layer) {
        *time = LayerTimeValue(layer, layer.offset);
        return A_Err_NONE;
    });
}

A_Err GetLayerStretch(AEGP_LayerH handle, A_Ratio* stretch)
{
    return LayerCall("AEGP_GetLayerStretch", handle, [&](Layer& layer) {
        // The ratio is given in ten-thousandths: stretch 0.5 becomes 5000/10000, and one third
        // becomes 3333/10000. Rounding keeps a product that falls just short of a whole number
        // from losing one.
        stretch->num = static_cast<A_long>(std::lround(layer.stretch * 10000));
        stretch->den = 10000;
        return A_Err_NONE;
    });
}

A_Err GetLayerSourceItem(AEGP_LayerH handle, AEGP_ItemH* item)
{
    *item = nullptr;
    // The output is cleared before the call, so it is null after a refused handle too. Null
    // together with success means that the layer has no source item.
    return LayerCall("AEGP_GetLayerSourceItem", handle, [&](Layer& layer) {
        *item = layer.sourceItem ? Host().itemHandle(layer.sourceItem) : nullptr;
        return A_Err_NONE;
    });
}

A_Err ConvertLayerToCompTime(AEGP_LayerH handle, const A_Time* layerTime, A_Time* compTime)
{
    return LayerCall("AEGP_ConvertLayerToCompTime", handle, [&](Layer& layer) {
        *compTime = LayerTimeValue(layer, layer.compTime(FakeHost::Seconds(*layerTime)));
        return A_Err_NONE;
    });
}

A_Err ConvertCompToLayerTime(AEGP_LayerH handle, const A_Time* compTime, A_Time* layerTime)
{
    return LayerCall("AEGP_ConvertCompToLayerTime", handle, [&](Layer& layer) {
        *layerTime = LayerTimeValue(layer, layer.layerTime(FakeHost::Seconds(*compTime)));
        return A_Err_NONE;
    });
}

// The source name is the fixture's "source_name", else the source item's name.
A_Err GetLayerName(AEGP_PluginID, AEGP_LayerH handle, AEGP_MemHandle* layerName, AEGP_MemHandle* sourceName)
{
    return LayerCall("AEGP_GetLayerName", handle, [&](Layer& layer) {
        // Both outputs are required, and this is tested before anything is allocated, so a failure
        // here leaves no handle behind.
        if (!layerName || !sourceName) {
            return Bad();
        }
        QString source = layer.sourceName;
        const Item* item = Host().project().item(layer.sourceItem);
        // When neither a source name nor a source item exists, the name stays empty and the caller
        // still receives a handle, holding just the terminator.
        if (source.isEmpty() && item) {
            source = item->name;
        }
        // The UTF-16 copies are named locals so that their buffers outlive the calls below. Sizes
        // are in bytes with the terminator: "Logo" takes 5 units, that is 10 bytes. Both handles
        // pass to the caller, who has to free them.
        const std::u16string own = layer.name.toStdU16String();
        const std::u16string src = source.toStdU16String();
        *layerName = Host().newMemHandle("layer name", own.c_str(), (own.size() + 1) * sizeof(char16_t));
        *sourceName = Host().newMemHandle("source name", src.c_str(), (src.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetLayerFromLayerID(AEGP_CompH compH, AEGP_LayerIDVal id, AEGP_LayerH* layer)
{
    return Call("AEGP_GetLayerFromLayerID", std::to_string(id), [&] {
        *layer = nullptr;
        Item* comp = Host().item(reinterpret_cast<AEGP_ItemH>(compH));
        if (!comp || comp->type != "comp") {
            return Bad();
        }
        // Ids stay with a layer when its index changes, so they are searched for rather than used
        // as positions. The first match wins.
        for (Layer& candidate : comp->comp.layers) {
            if (candidate.id == id) {
                *layer = reinterpret_cast<AEGP_LayerH>(&candidate);
                return A_Err_NONE;
            }
        }
        // An unknown id is a failure, with the output left null.
        return Bad();
    });
}

// ---- Layer suite: flags, mattes, transfer mode, label, parent, current time, world transform ----
const std::pair<const char*, AEGP_LayerFlags> kBits[] = {{"video", AEGP_LayerFlag_VIDEO_ACTIVE},
    {"audio", AEGP_LayerFlag_AUDIO_ACTIVE}, {"effects", AEGP_LayerFlag_EFFECTS_ACTIVE},
    {"locked", AEGP_LayerFlag_LOCKED}, {"shy", AEGP_LayerFlag_SHY}, {"collapse", AEGP_LayerFlag_COLLAPSE},
    {"adjustment", AEGP_LayerFlag_ADJUSTMENT_LAYER}, {"3d", AEGP_LayerFlag_LAYER_IS_3D},
    {"auto_orient", AEGP_LayerFlag_LOOK_AT_POI}, {"null", AEGP_LayerFlag_NULL_LAYER},
    {"guide", AEGP_LayerFlag_GUIDE_LAYER}, {"time_remap", AEGP_LayerFlag_TIME_REMAPPING}};

A_Err GetLayerFlags(AEGP_LayerH handle, AEGP_LayerFlags* flags)
{
    return LayerCall("AEGP_GetLayerFlags", handle, [&](Layer& layer) {
        *flags = 0;
        // Names that are not in the table add no bit and cause no error.
        for (const auto& bit : kBits) {
            if (layer.flags.contains(bit.first)) {
                *flags |= bit.second;
            }
        }
        // The remap is on by the layer's switch; a host keys its remap only while it is on.
        StreamNode* parent = nullptr;
        // The parent is an output the lookup asks for and is not used here. Since KeyCount is
        // asked, a stated key count of 1 or more turns the flag on even when no keys are listed.
        const StreamNode* remap = FindLayerStream(layer, AEGP_LayerStream_TIME_REMAP, &parent);
        if (remap && KeyCount(*remap) > 0) {
            *flags |= AEGP_LayerFlag_TIME_REMAPPING;
        }
        return A_Err_NONE;
    });
}

// A layer is a track matte when the layer below it uses one.
A_Err IsLayerUsedAsTrackMatte(AEGP_LayerH handle, A_Boolean, A_Boolean* used)
{
    return LayerCall("AEGP_IsLayerUsedAsTrackMatte", handle, [&](Layer& layer) {
        const Item* comp = Host().compOf(&layer);
        // The layer below has the next higher index. For the last layer this equals the size, so
        // the range test must come before the element is read, and that layer is never reported as
        // a matte.
        const size_t below = static_cast<size_t>(&layer - comp->comp.layers.data()) + 1;
        *used = below < comp->comp.layers.size() && comp->comp.layers[below].trackMatte != 0;
        return A_Err_NONE;
    });
}

A_Err GetLayerTransferMode(AEGP_LayerH handle, AEGP_LayerTransferMode* mode)
{
    return LayerCall("AEGP_GetLayerTransferMode", handle, [&](Layer& layer) {
        mode->mode = layer.transferMode;
        mode->flags = 0;
        mode->track_matte = layer.trackMatte;
        return A_Err_NONE;
    });
}

A_Err GetLayerLabel(AEGP_LayerH handle, AEGP_LabelID* label)
{
    return LayerCall("AEGP_GetLayerLabel", handle, [&](Layer& layer) {
        *label = layer.label;
        return A_Err_NONE;
    });
}

A_Err GetLayerParent(AEGP_LayerH handle, AEGP_LayerH* parent)
{
    *parent = nullptr;
    return LayerCall("AEGP_GetLayerParent", handle, [&](Layer& layer) {
        // Parent id 0 means no parent. That case, and an id that no layer of the composition has,
        // both give null with success.
        if (layer.parent != 0) {
            for (Layer& candidate : Host().compOf(&layer)->comp.layers) {
                if (candidate.id == layer.parent) {
                    *parent = reinterpret_cast<AEGP_LayerH>(&candidate);
                }
            }
        }
        return A_Err_NONE;
    });
}

A_Err GetLayerCurrentTime(AEGP_LayerH handle, AEGP_LTimeMode mode, A_Time* time)
{
    return LayerCall("AEGP_GetLayerCurrentTime", handle, [&](Layer& layer) {
        // The composition keeps its current time in comp time, so layer mode converts it for this
        // layer.
        const double comp = Host().compOf(&layer)->comp.currentTime;
        *time = LayerTimeValue(layer, mode == AEGP_LTimeMode_CompTime ? comp : layer.layerTime(comp));
        return A_Err_NONE;
    });
}

// The layer's own 2-D placement (parents are not followed), for row vectors: v * M, that is
// translate(-anchor), scale, rotate about z (degrees, clockwise on screen), translate(position).
// The layer's own 2-D placement at a layer time (anchor, scale, z rotation, position; parents are not followed)
// as the matrix for row vectors: x' = x m00 + y m10 + m30, y' = x m01 + y m11 + m31.
QTransform LayerPlacement(Layer& layer, double t)
{
    // The fallback serves twice: as the value when the layer lacks the stream, and as the least
    // number of components. A position of {50} is padded to {50, 0}, so the reads of [1] below
    // stay in bounds, while a third component is left in place and not read.
    auto value = [&](AEGP_LayerStream which, std::vector<double> fallback) {
        StreamNode* parent = nullptr;
        const StreamNode* node = FindLayerStream(layer, which, &parent);
        std::vector<double> v = node ? node->valueAt(t, false) : fallback;
        v.resize(std::max(v.size(), fallback.size()), 0.0);
        return v;
    };
    const std::vector<double> a = value(AEGP_LayerStream_ANCHORPOINT, {0, 0});
    const std::vector<double> p = value(AEGP_LayerStream_POSITION, {0, 0});
    const std::vector<double> s = value(AEGP_LayerStream_SCALE, {100, 100});
    const double r = value(AEGP_LayerStream_ROTATION, {0})[0] * M_PI / 180.0;
    const double sx = s[0] / 100.0, sy = s[1] / 100.0, c = std::cos(r), n = std::sin(r);
    // The translation is chosen so that the anchor lands on the position. With anchor (10, 0),
    // position (100, 50), scale 200 % and rotation 90, the linear part is 0, 2, -2, 0 and the
    // translation (100, 30). The anchor then maps to x = 100 and y = 10 * 2 + 30 = 50.
    return QTransform(sx * c, sx * n, -sy * n, sy * c, p[0] - (a[0] * sx * c - a[1] * sy * n),
        p[1] - (a[0] * sx * n + a[1] * sy * c));
}

A_Err GetLayerToWorldXform(AEGP_LayerH handle, const A_Time* compTime, A_Matrix4* matrix)
{
    return LayerCall("AEGP_GetLayerToWorldXform", handle, [&](Layer& layer) {
        // LayerPlacement samples the streams in layer time, so the comp time is converted first.
        const QTransform m = LayerPlacement(layer, layer.layerTime(FakeHost::Seconds(*compTime)));
        // Elements not set below must be zero. The 1 at [2][2] passes z through unchanged, and the
        // translation sits in row 3 because the matrix is for row vectors.
        std::memset(matrix, 0, sizeof(*matrix));
        matrix->mat[0][0] = m.m11();
        matrix->mat[0][1] = m.m12();
        matrix->mat[1][0] = m.m21();
        matrix->mat[1][1] = m.m22();
        matrix->mat[2][2] = 1;
        matrix->mat[3][0] = m.dx();
        matrix->mat[3][1] = m.dy();
        matrix->mat[3][3] = 1;
        return A_Err_NONE;
    });
}

// A text layer's characters at a layer time in layer space, laid out from the baseline origin with the font
// family and pixel size of its document, placed by its justification; lines go down by the document's leading
// (1.2 em without one). Glyph outlines need an application (Qt's fonts): without one the path is empty and
// estimate, when given, receives the layout's box at 0.6 em a character, 0.8 em above and 0.2 em below the
// baseline.
QPainterPath TextPath(Layer& layer, double seconds, QRectF* estimate)
{
    QPainterPath path;
    StreamNode* parent = nullptr;
    const StreamNode* node = FindLayerStream(layer, AEGP_LayerStream_SOURCE_TEXT, &parent);
    if (!node) {
        return path;
    }
    // Without a key for this time, the text comes from the node itself, and styleOf is given the
    // null key.
    const Keyframe* key = node->keyAt(seconds);
    const QString text = key ? key->text : node->text;
    const QJsonObject style = node->styleOf(key);
    const double size = style.value("fontSize").toDouble(12);
    const QString justification = style.value("justification").toString();
    // A leading in the document wins, even 0, which puts all lines on one baseline. Size 20
    // without a leading gives 24.
    const double leading = style.contains("leading") ? style.value("leading").toDouble() : size * 1.2;
    // The pair \r\n comes first in the pattern so that it counts as one break and not two. Empty
    // lines stay in the list, so they still take up their leading.
    const QStringList lines = text.split(QRegularExpression("\\r\\n|\\r|\\n"));
    // The cast gives null both without an application and with a plain QCoreApplication, which has
    // no fonts.
    const bool fonts = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    QFont font;
    if (fonts) {
        font = QFont(style.value("fontFamily").toString(style.value("font").toString()));
        // Qt takes whole pixel sizes above 0, so 12.5 becomes 13 and 0.3 is raised to 1. The
        // leading still follows the unrounded size.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The estimate for 10 characters at size 20 is 120 wide.
        const double advance = fonts ? QFontMetricsF(font).horizontalAdvance(line) : 0.6 * size * line.size();
        // With an advance of 120, a centred line starts at -60 and a right-justified one at -120.
        // Any other justification starts at 0.
        const double x = justification == "CENTER_JUSTIFY" ? -advance / 2
            : justification == "RIGHT_JUSTIFY"             ? -advance
                                                           : 0;
        // Without fonts, the boxes of the lines are united, and blank lines are left out so that
        // they do not enlarge the result. At size 20 and leading 24, the second line's box runs
        // from 24 - 16 = 8 down to 28.
        if (fonts) {
            path.addText(x, i * leading, font, line);
        } else if (estimate && !line.trimmed().isEmpty()) {
            *estimate |= QRectF(x, i * leading - 0.8 * size, advance, size);
        }
    }
    return path;
}

// The layer-space bounds of a text layer's characters at a layer time: of their outlines when an application
// lays them out, else the estimate.
QRectF TextBounds(Layer& layer, double seconds)
{
    // With fonts, TextPath does not touch the box, so text without outlines, such as spaces alone,
    // gives an empty rectangle at 0.
    QRectF box;
    const QPainterPath path = TextPath(layer, seconds, &box);
    return path.isEmpty() ? box : path.boundingRect();
}

A_Err GetLayerMaskedBounds(AEGP_LayerH handle, AEGP_LTimeMode mode, const A_Time* time, A_FloatRect* bounds)
{
    return LayerCall("AEGP_GetLayerMaskedBounds", handle, [&](Layer& layer) {
        const std::vector<double>& b = layer.maskedBounds;
        // Exactly four stored values, in the order left, top, right, bottom, take precedence, and
        // time and mode are then ignored. Otherwise a text layer is measured at the given time,
        // and anything else gets a zero rectangle with success.
        if (b.size() == 4) {
            *bounds = A_FloatRect{
                static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), static_cast<float>(b[3])};
        } else if (layer.objectType == "text" && time && time->scale) {
            // TextBounds expects layer time, so a comp time is converted first.
            const double seconds = mode == AEGP_LTimeMode_CompTime ? layer.layerTime(FakeHost::Seconds(*time))
                                                                   : FakeHost::Seconds(*time);
            const QRectF box = TextBounds(layer, seconds);
            *bounds = A_FloatRect{static_cast<float>(box.left()), static_cast<float>(box.top()),
                static_cast<float>(box.right()), static_cast<float>(box.bottom())};
        } else {
            *bounds = A_FloatRect{0, 0, 0, 0};
        }
        return A_Err_NONE;
    });
}

// One above the project's largest layer id.
int NextLayerId()
{
    // All compositions are searched, so a new id is unique in the whole project and not just in
    // its own composition. A project without layers gives 1.
    int id = 0;
    for (const Item& item : Host().project().items) {
        for (const Layer& layer : item.comp.layers) {
            id = std::max(id, layer.id);
        }
    }
    return id + 1;
}

// The copy goes to the end of the composition's layers with a new id. A composition has room for eight
// layers more than its fixture gives, so that no handle moves; beyond that the call fails.
A_Err DuplicateLayer(AEGP_LayerH handle, AEGP_LayerH* duplicate)
{
    return LayerCall("AEGP_DuplicateLayer", handle, [&](Layer& layer) {
        *duplicate = nullptr;
        Item* comp = Host().compOf(&layer);
        std::vector<Layer>& layers = comp->comp.layers;
        // At full capacity, push_back would move the vector to new storage and leave all layer
        // handles of this composition dangling.
        if (layers.size() == layers.capacity()) {
            return Bad();
        }
        // The id is changed on a separate copy, so the original keeps its own. Everything else,
        // the name and parent id included, is carried over.
        Layer copy = layer;
        copy.id = NextLayerId();
        layers.push_back(copy);
        *duplicate = reinterpret_cast<AEGP_LayerH>(&layers.back());
        return A_Err_NONE;
    });
}

A_Err SetLayerFlag(AEGP_LayerH handle, AEGP_LayerFlags flag, A_Boolean value)
{
    return LayerCall("AEGP_SetLayerFlag", handle, [&](Layer& layer) {
        for (const auto& bit : kBits) {
            // The flag must equal one table entry, so a combination of two bits matches none and
            // fails.
            if (bit.second == flag) {
                // Removing first keeps the name from being listed twice when a set flag is set
                // again.
                layer.flags.removeAll(bit.first);
                if (value) {
                    layer.flags.append(bit.first);
                }
                return A_Err_NONE;
            }
        }
        return Bad();
    });
}

// Only moves that change no handle are supported: the last layer (where a duplicate is) to the end, and a
// layer to the index it already has (where a new null is).
A_Err ReorderLayer(AEGP_LayerH handle, A_long index)
{
    return LayerCall("AEGP_ReorderLayer", handle, [&](Layer& layer) {
        const Item* comp = Host().compOf(&layer);
        // Nothing is moved here; the call just succeeds when the layer is already where it is
        // wanted. Of three layers, the last may go to index 2 or to the end, and layer 1 to index
        // 1, but layer 1 to index 0 fails.
        const bool last = &layer == &comp->comp.layers.back();
        const A_long current = static_cast<A_long>(&layer - comp->comp.layers.data());
        return (last
                   && (index == AEGP_REORDER_LAYER_TO_END_OF_LAYERS
                       || index == static_cast<A_long>(comp->comp.layers.size()) - 1))
                || index == current
            ? A_Err_NONE
            : Bad();
    });
}

// The handles of the layers below a deleted layer move up by one.
A_Err DeleteLayer(AEGP_LayerH handle)
{
    return LayerCall("AEGP_DeleteLayer", handle, [&](Layer& layer) {
        Item* comp = Host().compOf(&layer);
        // The elements after it shift by one slot, so a handle to the deleted layer now names the
        // next one, and the handle of the former last layer points past the end. Callers must
        // fetch their handles again, and the layer reference must not be used after this line.
        comp->comp.layers.erase(comp->comp.layers.begin() + (&layer - comp->comp.layers.data()));
        return A_Err_NONE;
    });
}

// Matched by position. ConvertLayerToCompTime and ConvertCompToLayerTime share a signature, so a
// swap would compile and reverse the conversions.
const AEGP_LayerSuite13 kLayerSuite13 = {GetCompNumLayers, GetCompLayerByIndex, GetLayerIndex, GetLayerID,
    GetLayerObjectType, GetLayerParentComp, GetLayerInPoint, GetLayerDuration, GetLayerOffset, GetLayerStretch,
    GetLayerSourceItem, ConvertLayerToCompTime, ConvertCompToLayerTime, GetLayerName, GetLayerFromLayerID,
    GetLayerFlags, IsLayerUsedAsTrackMatte, GetLayerTransferMode, GetLayerLabel, GetLayerParent, GetLayerCurrentTime,
    GetLayerToWorldXform, GetLayerMaskedBounds, DuplicateLayer, SetLayerFlag, ReorderLayer, DeleteLayer};

// ---- Light suite ----
A_Err GetLightType(AEGP_LayerH handle, AEGP_LightType* type)
{
    return LayerCall("AEGP_GetLightType", handle, [&](Layer& layer) {
        // Other layers fail instead of reporting a light type that has no meaning for them.
        if (layer.objectType != "light") {
            return Bad();
        }
        *type = layer.lightType;
        return A_Err_NONE;
    });
}

const AEGP_LightSuite2 kLightSuite2 = {GetLightType};

} // namespace Suites
} // namespace HostStandIn
