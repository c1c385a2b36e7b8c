#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of Convolution3x3.
struct Convolution3x3Settings {
    // Rendered pixels between the centre and its neighbours.
    int step = 1;
    // M00, M01, M02, M10, ... M22.
    std::array<float, 9> kernel{{0, 0, 0, 0, 1, 0, 0, 0, 0}};
};

// Filters the layer with a free 3x3 kernel whose neighbours lie a number of rendered pixels away. Row 0 of the
// kernel is the row above the centre in the upright image, row 2 the row below; column 0 lies to the left.
class Convolution3x3 : public StreamedShaderEffect<Convolution3x3, Convolution3x3Settings> {
public:
    static const char* const kMatchName;

    using Settings = Convolution3x3Settings;
    // What the shader receives for a frame at an output size.
    struct Uniforms {
        // Uploaded as the 3x3 matrix without transposition, so that convolutionMatrix[r][c] is Mrc.
        std::array<float, 9> matrix{};
        Vec2T<float> texelSize;
    };

    explicit Convolution3x3(RenderLayer* host);
    Convolution3x3(const Convolution3x3& other);
    ~Convolution3x3() override;

    void prepareForFrame(const TimeUnit& time) override;

    // Replaces the step's keyframes by a constant: step when it is 2 or more, else 1.
    void setStep(int step);
    // Replaces the keyframes of weight (row, column) by a constant; nothing for a row or column outside 0..2.
    void setMatValue(int row, int column, float value);

    // False for the identity kernel (M11 1, every other weight 0); a NaN weight differs.
    static bool changesImage(const std::array<float, 9>& kernel);
    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size);
    static const char* vertexSource();
    static const char* fragmentSource();

    // "Step", then the nine weights row by row.
    const std::vector<std::shared_ptr<KeyframeStream>>& declaredStreams() const { return mStreams; }

private:
    friend class StreamedShaderEffect<Convolution3x3, Convolution3x3Settings>;
    static const StreamTable<Convolution3x3, Settings>& streamTable();
    bool neutral() const override { return !mKernelChanged; }
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

    bool mKernelChanged = false;
};

} // namespace Core
} // namespace NQVideoEngine
