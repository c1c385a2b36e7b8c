// The captured value of a host text layer's source text at one time, and its compact JSON.
#pragma once

#include <cstdint>

#include <QColor>
#include <QRect>
#include <QString>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace NQVideoEngine {
namespace Fennick {

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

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

    // Writes the one JSON object of the value. Replaces every CR and every LF of the text by LF first, so
    // the stored text keeps that form; bounds and source rectangle are not written.
    void toJson(JsonWriter& writer);

    bool boxText = false;
    Size boxSize = {-1, -1};
    Point boxPosition = {0, 0};
    QString text;
    uint16_t maxCharacters = 100;
    QString font;        // PostScript name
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
    int alignment = 0;            // 0 left, 1 right, 2 centre, 3 justified
    int direction = 0;            // 0 horizontal, 1 vertical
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
