// The snapshot of a host text layer that a text asset carries: its text document and the outlines of its
// glyphs in layer space.
#pragma once

#include <memory>

#include <QPainterPath>
#include <QSize>

#include "Model/TextDocument.h"
#include "core/AffineT.h"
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

    // Reads the document at the layer's current time and the outlines of its glyphs. The last argument is not
    // used.
    void load(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool unused = false);

    // The glyph outlines of the layer; a 3-D layer is outlined from its neutral 2-D duplicate, deleted after.
    static QPainterPath* collectTextOutline(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // The outlines at the first frame that shows at least one, else at the last frame examined, mapped back
    // through the inverse of that frame's 2-D layer-to-world transform.
    static QPainterPath* collect2DTextPath(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // The closed outlines of three vertices or more as one winding path, each point through `transform`.
    static QPainterPath* convertTextOutlineToPath(
        SPBasicSuite* suite, AEGP_TextOutlinesH outlines, const Core::AffineT<float>& transform);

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
