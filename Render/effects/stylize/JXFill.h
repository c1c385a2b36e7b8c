#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the fill: menus zero-based, percentages as fractions.
struct JXFillValues {
    struct Stop {
        ColorT<float> color{1, 1, 1, 1};
        float opacity = 1.0f;
        float position = 0.0f;
    };
    int fillType = 0;
    ColorT<float> solidColor{1, 1, 1, 1};
    Vec2T<float> gradientStart;
    Vec2T<float> gradientEnd;
    float radialRadius = 0.0f;
    Vec2T<float> radialCenter;
    // Degrees.
    float focalAngle = 0.0f;
    float focalDistance = 0.0f;
    Vec2T<float> sweepCenter;
    int blendMode = 0;
    float stopAmount = -1.0f;
    std::array<Stop, 11> stops;
};

// Paints a solid colour or a linear, radial or sweep gradient over the layer inside its alpha, composited onto
// the image with one of six blend modes.
class JXFill : public StreamedShaderEffect<JXFill, JXFillValues> {
public:
    static const char* const kMatchName;
    static constexpr int kMaxStops = 11;

    // The fill of a frame in layer pixels (y down): stops ascending by position, at most kMaxStops.
    struct Fill {
        // The linear end point, or the radial focal point.
        Vec2T<float> extent;
        // The linear start point, or the radial or sweep centre.
        Vec2T<float> complexPoint;
        float radius = 0.0f;
        std::vector<ColorT<float>> colors;
        std::vector<float> positions;
    };

    explicit JXFill(RenderLayer* host);
    JXFill(const JXFill& other);
    ~JXFill() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False without input, for a fill type outside 0..3 or a blend mode outside 0..5 (logged), or when the
    // program does not build.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    // The geometry and stops of values. Stops at one position keep the later colour; "Color Stop Amount" above
    // 10 uses the eleven stops there are. Gradient stops are premultiplied by their opacity, the solid colour is
    // taken as it is.
    static Fill fillFor(const JXFillValues& values);
    // The fragment program of a fill type and blend mode; empty for values outside 0..3 and 0..5.
    static std::string fragmentSource(int fillType, int blendMode);

    const Fill& fill() const { return mFill; }
    // The program in use, built for the loaded type and blend mode; null before a draw.
    GLShader* shader() const { return mProgram.get(); }
    // How many programs the effect has built.
    int programBuilds() const { return mProgramBuilds; }

private:
    friend class StreamedShaderEffect<JXFill, JXFillValues>;
    static const StreamTable<JXFill, JXFillValues>& streamTable();

    std::unique_ptr<GLShader> mProgram;
    int mProgramType = -1;
    int mProgramBlend = -1;
    int mProgramBuilds = 0;
    Fill mFill;
};

} // namespace Core
} // namespace NQVideoEngine
