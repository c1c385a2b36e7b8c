// The snapshot of a host text layer that a text asset carries: its text document and the outlines of its
// glyphs in layer space.
#pragma once

#include <memory>

#include <QPainterPath>
#include <QSize>

#include "Model/TextDocument.h"
#include "core/Mat4T.h"

namespace NQVideoEngine {
namespace Fennick {

class TextLayerData : public TextDocument {
public:
    // Every document field at its default, or copied with adapt and a deep copy of the outline from `other`
    // when it is not null; the origin flag is `origin` either way.
    TextLayerData(const TextLayerData* other, bool origin);
    TextLayerData(const TextLayerData& other);
    TextLayerData& operator=(const TextLayerData& other);
    virtual ~TextLayerData();

    // The character count that fits `size` (the box, or 1000 x 1000 for point text, when the size is empty)
    // in lines of the document's font size; the text length + 10 when the text is already longer.
    int getSuggestedMaxCharCount(const QSize& size) const;

    static Core::Mat4T<float> ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix);

    bool origin() const { return mOrigin; }
    const QPainterPath* outline() const { return mOutline.get(); }
    void setOutline(QPainterPath* outline) { mOutline.reset(outline); }

    bool adapt = true; // the asset editor's "adapt" switch

private:
    bool mOrigin;
    std::unique_ptr<QPainterPath> mOutline; // winding fill rule, layer space; none until loaded
};

} // namespace Fennick
} // namespace NQVideoEngine
