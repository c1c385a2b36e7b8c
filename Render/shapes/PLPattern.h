#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/ChangeMarker.h"
#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class KeyframeStream;
class NamedGroupStream;
class TimeUnit;

enum PLPatternType {
    PLPatternSolid = 0,
    PLPatternImage = 1,
    PLPatternGradient = 2,
};

enum PLGradientType {
    PLGradientLinear = 1,
    PLGradientRadial = 2,
    PLGradientSweep = 3,
};

enum PLPatternShaderType {
    PLPatternShaderRed = 0,
    PLPatternShaderSolid = 1,
    PLPatternShaderLinear = 2,
    PLPatternShaderSweep = 3,
    PLPatternShaderRadial = 4,
    PLPatternShaderImage = 5,
};

// Animatable colour and opacity stops with the geometry of a linear, radial or sweep gradient, evaluated at a
// frame time into plain lists for the shader. Every stop is drawn: lists longer than the shader's arrays are drawn
// from a ramp of kRampTexels premultiplied colours sampled along the gradient.
class PLGradientPattern {
public:
    // Entries of each stop array in the shader; a gradient with more colour or opacity stops draws from its ramp.
    static constexpr size_t kMaxStops = 21;
    static constexpr int kRampTexels = 1024;

    static const char* const kColorsMatchName;
    static const char* const kStartMatchName;
    static const char* const kEndMatchName;
    static const char* const kHighlightLengthMatchName;
    static const char* const kHighlightAngleMatchName;
    static const char* const kTypeMatchName;

    PLGradientPattern();
    PLGradientPattern(const PLGradientPattern& other);
    PLGradientPattern& operator=(const PLGradientPattern&) = delete;
    ~PLGradientPattern();

    void addColorStop(unsigned position, float r, float g, float b);
    void addOpacityStop(unsigned position, float opacity);
    void removeColorStop(unsigned position);
    void removeOpacityStop(unsigned position);
    void clearStops();
    void setStartPoint(const Vec2T<double>& p);
    void setEndPoint(const Vec2T<double>& p);
    void setGradientType(PLGradientType type);
    void setHighlightLength(float length);
    void setHighlightAngle(float degrees);
    bool valid() const { return true; }

    void prepareForTime(const TimeUnit& time);

    int gradientType() const { return mGradientType; }
    const Vec2T<float>& startPoint() const { return mStartPoint; }
    const Vec2T<float>& endPoint() const { return mEndPoint; }
    const Vec2T<float>& focalPoint() const { return mFocalPoint; }
    double radius() const { return mRadius; }
    const std::vector<ColorT<float>>& colors() const { return mColors; }
    const std::vector<float>& colorStops() const { return mColorStops; }
    const std::vector<float>& opacities() const { return mOpacities; }
    const std::vector<float>& opacityStops() const { return mOpacityStops; }
    // Whether the stops are more than the shader's arrays hold; the ramp then holds the gradient: kRampTexels RGBA
    // colours times opacities at positions 0, 1 / (kRampTexels - 1), ..., 1, as the stop arrays mix them.
    bool usesRamp() const { return mColors.size() > kMaxStops || mOpacities.size() > kMaxStops; }
    const std::vector<float>& ramp() const { return mRamp; }

    // The streams, in the order a brush files them.
    std::vector<std::shared_ptr<KeyframeStream>> patternStreams() const;
    const std::shared_ptr<KeyframeStream>& colorStream() const { return mColorStream; }
    ChangeMarker& patternMarker() { return mMarker; }
    const ChangeMarker& patternMarker() const { return mMarker; }

private:
    std::vector<std::shared_ptr<KeyframeStream>*> streamMembers();
    // Samples the stops into the ramp when the shader's arrays cannot hold them; empties it otherwise.
    void makeRamp();

    // Files the streams until a brush files them in its own group.
    std::shared_ptr<NamedGroupStream> mStreamGroup;
    std::shared_ptr<KeyframeStream> mColorStream;
    std::shared_ptr<KeyframeStream> mStartStream;
    std::shared_ptr<KeyframeStream> mEndStream;
    std::shared_ptr<KeyframeStream> mHighlightLengthStream;
    std::shared_ptr<KeyframeStream> mHighlightAngleStream;
    std::shared_ptr<KeyframeStream> mTypeStream;
    Vec2T<float> mFocalPoint;
    double mRadius = 0;
    float mHighlightLength = 0;
    float mHighlightAngle = 0;
    Vec2T<float> mStartPoint;
    Vec2T<float> mEndPoint;
    int mGradientType = PLGradientLinear;
    ChangeMarker mMarker;
    std::vector<ColorT<float>> mColors;
    std::vector<float> mColorStops;
    std::vector<float> mOpacities;
    std::vector<float> mOpacityStops;
    std::vector<float> mRamp;
};

// A texture mapped onto shape space. Edge type: 0 transparent, 1 clamp, 2 repeat, 3 mirror.
class PLImagePattern {
public:
    explicit PLImagePattern(std::shared_ptr<GLTexture> texture);
    PLImagePattern(const PLImagePattern& other) = default;
    PLImagePattern& operator=(const PLImagePattern&) = delete;

    void setTransform(const AffineT<float>& transform) { mTransform = transform; }
    void setTexture(std::shared_ptr<GLTexture> texture) { mTexture = std::move(texture); }
    const std::shared_ptr<GLTexture>& texture() const { return mTexture; }
    // Texture pixels to shape space.
    const AffineT<float>& transform() const { return mTransform; }

    int edgeType = 2;

private:
    std::shared_ptr<GLTexture> mTexture;
    AffineT<float> mTransform;
};

// The program of one pattern kind: a shared vertex source and a fragment source assembled from fixed pieces,
// optionally writing the fragment depth to a second colour output "jx_depth".
class PLPatternShader : public GLShader {
public:
    PLPatternShader(PLPatternShaderType type, bool depth, bool ramp = false);
    ~PLPatternShader() override = default;

    // ramp: a gradient's colour read from the texture "ramp" (PLGradientPattern::ramp) instead of its stop arrays.
    static std::shared_ptr<PLPatternShader> Create(PLPatternShaderType type, bool depth, bool ramp = false);
    // Solid and image patterns; null for anything else.
    static std::shared_ptr<PLPatternShader> CreateShaderByPattern(int pattern, bool depth);
    // Linear, radial and sweep gradients; null for anything else.
    static std::shared_ptr<PLPatternShader> CreateShaderByGradient(int gradient, bool depth, bool ramp = false);

    static std::string VertexSource();
    static std::string FragmentSource(PLPatternShaderType type, bool depth, bool ramp = false);

    std::string getVertexString() const { return vertexSource(); }
    std::string getFragmentString() const { return fragmentSource(); }
    bool depth() const { return mDepth; }
    PLPatternShaderType shaderType() const { return mShaderType; }

private:
    bool mDepth;
    PLPatternShaderType mShaderType;
};

} // namespace Core
} // namespace NQVideoEngine
