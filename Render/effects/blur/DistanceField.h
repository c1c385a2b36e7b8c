#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class BevelGaussianBlurRender;
class GaussianBlurRender;
class GLShader;
class GLTexture;
class RenderLayer;

// Two textures of one map size that jump-flood passes read and write in turn.
class JumpFloodTextures {
public:
    JumpFloodTextures() = default;
    ~JumpFloodTextures();
    JumpFloodTextures(const JumpFloodTextures&) = delete;
    JumpFloodTextures& operator=(const JumpFloodTextures&) = delete;

    // Makes both textures of size (half float when the GL version code is above 2) when the size changed or
    // there are none.
    void ensure(const Vec2i& size, int glVersion);
    // Deletes both GL textures and empties the slots.
    void release();
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures[mIndex]; }
    std::shared_ptr<GLTexture> readTexture() const { return mTextures[1 - mIndex]; }
    void flip() { mIndex = 1 - mIndex; }
    void resetIndex() { mIndex = 0; }
    const Vec2i& size() const { return mSize; }
    // Sets both textures' minifying and magnifying filters.
    void setFilter(int filter);

private:
    std::shared_ptr<GLTexture> mTextures[2];
    int mIndex = 0;
    Vec2i mSize;
};

// Pass-count rule of the jump-flood renderers: ceil(log2(ceil(a / b))) limited to 1..11.
int CalculateJumpFloodIteration(int a, int b);

// The downscale factor limited to 1..4.
int ClampJumpFloodFactor(int factor);

// The map of a picture of size (layer pixels) at 1 / factor (factors below 1 count as 1), converted by the
// layer's resolution ratio; at least 1 x 1.
Vec2i JumpFloodMapSize(const RenderLayer* layer, const Vec2T<float>& size, int factor);

// Appends to list a pass of shader sampling input as "t0" on unit 0 (coordinates not flipped) that writes the
// pair's write texture, then swaps the pair; returns the pass for its further settings.
GLPass& AppendJumpFloodPass(
    std::vector<GLPass>& list, JumpFloodTextures& textures, GLShader* shader, const std::shared_ptr<GLTexture>& input);

// Blurs the read texture of the pair in place at the given blur scale, borrowing the write texture for the first
// pass; the blur converts the unconverted map size of (size, factor) itself. Nothing without a render destination.
void SmoothJumpFloodMap(GaussianBlurRender& blur, RenderLayer* layer, JumpFloodTextures& textures,
    const Vec2T<float>& size, int factor, float scale);

// The shaders, ping-pong textures and pass count shared by the jump-flood renderers.
class JumpFloodRenderer {
public:
    JumpFloodRenderer(const JumpFloodRenderer&) = delete;
    JumpFloodRenderer& operator=(const JumpFloodRenderer&) = delete;

    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    const Vec2i& mapSize() const { return mTextures.size(); }
    // Full-screen passes of the last draw (smoothing not counted).
    int passCount() const { return mPasses; }

protected:
    explicit JumpFloodRenderer(RenderLayer* layer)
        : mLayer(layer)
    {
    }
    ~JumpFloodRenderer() = default;

    // Deletes the textures and drops the shaders.
    void releaseResources();
    // Starts a draw: clears the pass count and clamps the factor; false without input or layer.
    bool beginDraw(const std::shared_ptr<GLTexture>& input, int factor);
    // Makes the textures of map size, looks the shaders up (output may be null) and returns the size as floats.
    Vec2T<float> prepareMap(const Vec2i& map, const char* seed, const char* jump, const char* output);

    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    std::shared_ptr<GLShader> mOutput;
    JumpFloodTextures mTextures;
    GLPassRunner mRunner;
    int mFactor = 1;
    float mDistanceLimit = 1.0f;
    int mPasses = 0;
};

// Unsigned distance of each map pixel to the nearest opaque pixel (outer) or transparent pixel (inner), divided
// by a distance limit, smoothed by a gaussian blur of scale blur when blur is at least 1.
class DistanceField : public JumpFloodRenderer {
public:
    enum Type { Inner = 0, Outer = 1 };

    explicit DistanceField(RenderLayer* layer);
    ~DistanceField();

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel, Type type,
        float distance, float blur);
    void unprepare();

    float distanceLimit() const { return mDistanceLimit; }
    bool smoothed() const { return mSmoothed; }

private:
    GaussianBlurRender* mBlur = nullptr;
    bool mSmoothed = false;
};

// Distance from each pixel inside the shape to the nearest pixel outside it, shaped by gamma and clip ramps into
// a bevel height (r, g) with an edge alpha.
class BevelDistanceField : public JumpFloodRenderer {
public:
    explicit BevelDistanceField(RenderLayer* layer);
    ~BevelDistanceField();

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel,
        float distance, float blur, float gamma, float startClip, float edgeClip, float edgeFeather);
    void unprepare();

private:
    BevelGaussianBlurRender* mBlur = nullptr;
};

// Signed distance to the shape's outline (alpha at least 0.1 is inside), negative inside, divided by a distance
// limit and always smoothed at blur scale 1 or more.
class SDFRender : public JumpFloodRenderer {
public:
    explicit SDFRender(RenderLayer* layer);
    ~SDFRender();

    void draw(
        const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, float distance, float blur);
    void unprepare();
    static int CalculateJFAIteration(int a, int b) { return CalculateJumpFloodIteration(a, b); }

    float distanceLimit() const { return mDistanceLimit; }

private:
    GaussianBlurRender* mBlur = nullptr;
};

// The thresholded bright parts of a texture summed along rays towards a centre point, the step doubling from
// pass to pass.
class GodRayJFRender : public JumpFloodRenderer {
public:
    explicit GodRayJFRender(RenderLayer* layer);
    ~GodRayJFRender();

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& srcSize, const Vec2T<float>& mapSize,
        const Vec2T<float>& offset, const Vec2T<float>& center, float length, const Vec2T<float>& threshold,
        int factor);
    static int CalculateJFAIteration(int a, int b) { return CalculateJumpFloodIteration(a, b); }

    int levels() const { return mLevels; }

private:
    int mLevels = 1;
    float mLength = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
