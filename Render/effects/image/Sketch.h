#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of Sketch; the construction values until the first frame.
struct SketchSettings {
    // Rendered pixels between the centre and its neighbours.
    int step = 1;
    // Only its red, green and blue are drawn.
    ColorT<float> lineColor{1, 1, 1, 1};
};

// A line drawing: a Sobel edge detector on the luma, every pixel past a fixed edge strength drawn in the line
// colour on opaque white paper.
class Sketch : public StreamedShaderEffect<Sketch, SketchSettings> {
public:
    static const char* const kMatchName;

    using Settings = SketchSettings;
    struct Uniforms {
        ColorT<float> color;
        Vec2T<float> texelSize;
    };

    explicit Sketch(RenderLayer* host);
    Sketch(const Sketch& other);
    ~Sketch() override;

    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size);
    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<Sketch, SketchSettings>;
    static const StreamTable<Sketch, Settings>& streamTable();
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;
};

} // namespace Core
} // namespace NQVideoEngine
