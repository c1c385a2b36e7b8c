#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class RenderLayer;
class StyleEffect;

// Paints the layer styler's gradient fill into every rectangle of a list (the character boxes of its text),
// each rectangle carrying the gradient laid out in its own box.
class FillRender {
public:
    enum FillType { Solid = 0, Gradient = 5 };

    // The styler's fill description.
    struct FillInfo {
        int fillType = 0;
        // Gradient end, or the focal point of a radial fill.
        Vec2T<float> endPoint;
        float radius = 0.0f;
        // Gradient start, or the centre of a radial fill.
        Vec2T<float> startPoint;
        // Stop position to an index into colors, ascending.
        std::map<float, size_t> colorIndex;
        std::vector<ColorT<float>> colors;
        std::vector<float> stops;
    };

    explicit FillRender(RenderLayer* layer);
    ~FillRender();
    FillRender(const FillRender&) = delete;
    FillRender& operator=(const FillRender&) = delete;

    // Registers the program of the type as "Styler_FillRender_" and the type.
    void addShaderToManager(FillType type);
    // Appends six vertices of (position, texture coordinate, grown rectangle) per rectangle.
    static void BuildVertexBuffer(const Vec2i& size, const std::vector<RectT<float>>& rects, std::vector<float>& out);
    // Clears the current destination and fills every rectangle with the effect's fill.
    void draw(StyleEffect* effect, const Vec2i& size, const std::vector<RectT<float>>& rects);

    const std::shared_ptr<GLShader>& shader() const { return mShader; }

private:
    RenderLayer* mLayer;
    GLPassRunner mRunner;
    std::shared_ptr<GLShader> mShader;
    int mFillType = 0;
};

} // namespace Core
} // namespace NQVideoEngine
