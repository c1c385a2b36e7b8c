// The captured value of a host text layer's source text at one time, and its compact JSON.
#pragma once

#include <cstdint>

#include <QColor>
#include <QRect>
#include <QString>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

// The text as a UTF-8 JSON string.
inline void WriteJsonString(JsonWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// A plain value: copies are independent.
class TextDocument {
public:
    struct Size {
        double width;
        double height;
    };
    struct Point {
        double x;
        double y;
    };
    struct Rect {
        double left;
        double top;
        double width;
        double height;
    };

    // Fills the value from the host for the layer at a time in seconds of layer time: the characters from the
    // Text Document suite, the style from the text-layer host script, the bounds. A script that fails or gives
    // no JSON object leaves the style fields as they were. A suite that is missing throws its integer error.
    void loadValue(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, double time);

    // The sample time of loadValue: the layer's current-time scale, 6000 when that is below 1000, and the
    // seconds on it truncated.
    static A_Time SampleLayerTime(double seconds, A_u_long currentTimeScale);

    // The characters of a text-document stream's value (after expressions) at a time; empty when the host gives
    // none.
    static QString StreamText(
        SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream, AEGP_LTimeMode timeMode, const A_Time& time);
    // The file name of a font path of the host's system: either separator ends a folder.
    static QString FontFileName(const QString& path);

    // Makes a neutral duplicate of a text layer in its composition: 2-D, at the end of the layers, anchor point
    // and position without keyframes or expressions, scale 100 %, opacity 100, rotation 0, no masks. The caller
    // deletes it with AEGP_DeleteLayer. When a host call throws part of the way, the duplicate is deleted first.
    static void DuplicateFormatTextLayer(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_LayerH* duplicate);

    // Writes the one JSON object of the value. Replaces every CR and every LF of the text by LF first, so
    // the stored text keeps that form; bounds and source rectangle are not written.
    void toJson(JsonWriter& writer);

    bool boxText = false;
    Size boxSize = {-1, -1};
    Point boxPosition = {0, 0};
    QString text;
    uint16_t maxCharacters = 100;
    QString font; // PostScript name
    QString fontStyle;
    QString fontFamily;
    QString fontLocation; // path of the font file
    uint16_t fontSize = 0;
    QColor fillColor = Qt::black;
    bool applyFill = true;
    QColor strokeColor = Qt::black;
    float strokeWidth = 0;
    bool strokeOverFill = true;
    bool renderOrderFlag = false; // the fill-and-stroke order is not the per-character one
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    int direction = 0; // 0 horizontal, 1 vertical
    QRect bounds;
    float tracking = 0;
    float leading = 0;
    float baselineShift = 0;
    Rect sourceRect = {0, 0, 0, 0};
    bool fauxBold = false;
    bool fauxItalic = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
