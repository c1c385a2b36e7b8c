// The image of a text asset: the glyph outlines of a captured text layer, filled and stroked.
#pragma once

#include <QImage>
#include <QRect>

namespace NQVideoEngine {
namespace Fennick {

class TextLayerData;

class TextDataPainter {
public:
    // A new image of rect's size (owned by the caller; null for an empty rect), transparent, showing the part
    // rect (in outline coordinates) of the outline filled with the fill colour and stroked with the stroke
    // colour (fill only below a stroke width of 1; the stroke over or under the fill). Nothing is drawn
    // without data, text, font name or outline.
    static QImage* paintTextData(const QRect& rect, const TextLayerData* data);
};

} // namespace Fennick
} // namespace NQVideoEngine
