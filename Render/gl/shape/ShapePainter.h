#pragma once

#include <qopengl.h>

#include <memory>
#include <vector>

#include "core/Range.h"
#include "core/geometry/FlattenShape.h"
#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class Brush;
class BrushShader;
class DrawableShape;
class GLShader;
struct ShapeBufferVertex;

// Draws one geometry cache of a drawable shape with one brush into the bound render destination. Fills go
// through the stencil (even-odd rule): the fans flip the stencil, the fringe is drawn outside the marked
// area and the cover inside it. An inverse shape draws the complement: the fringe with its coverage
// reversed, then a cover of the whole view outside both the marked area and the fringe.
// Strokes draw their strips directly. The brush's shader is made when the painter is.
class ShapePainter : public RenderPass {
public:
    enum Mode {
        ModeFill = 0,
        ModeConvexFill = 1,
        ModeStroke = 2,
    };

    ShapePainter(Brush* brush, DrawableShape* shape, bool fill);
    ~ShapePainter() override;

    // Rereads the fill (or stroke) cache after a rebuild.
    void updateData(bool fill);
    // Nothing to draw because the shape has collapsed to nothing (a zero scale): an inverse fill then covers
    // the whole view, everything else draws nothing.
    void setCollapsed();

    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;

    void drawFill();
    void drawConvexFill();
    void drawStroke();
    void submitShaderData(GLShader* shader);

    int mode() const { return mMode; }
    bool isEmpty() const { return mEmpty; }
    Brush* brush() const { return mBrush; }
    BrushShader* brushShader() const { return mBrushShader; }
    BrushShader* stencilShader() const { return mStencilShader; }
    int coverOffset() const { return mCoverOffset; }

private:
    void fillThroughStencil(bool convex);
    void drawCover();
    // The fringe of an inverse shape: the normal fringe's coverage turned into its complement.
    void drawInverseFringe();
    void drawInverseCover();

    DrawableShape* mShape;
    std::vector<PathCache>* mPaths;
    int mCoverOffset;
    int mCoverCount;
    Range* mRange;
    int mMode;
    bool mEmpty;
    bool mCollapsed;
    bool mFill;
    bool mAntiAlias;
    float mStrokeMult;
    Brush* mBrush;
    BrushShader* mBrushShader;
    BrushShader* mStencilShader;
    std::vector<float> mColors;
    float mFragmentParameters[9];
    GLuint mQuadBuffer;
    // The inverse fringe, copied from the shared vertex list at each inverse draw.
    GLuint mFringeBuffer;
    std::vector<ShapeBufferVertex> mFringe;
};

} // namespace Core
} // namespace NQVideoEngine
