#pragma once

#include <memory>

#include "core/Vec2T.h"
#include "core/Vec2i.h"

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

// Unsigned distance of each map pixel to the nearest opaque pixel (outer) or transparent pixel (inner), divided
// by a distance limit, smoothed by a gaussian blur of scale blur when blur is at least 1.
class DistanceField {
public:
    enum Type { Inner = 0, Outer = 1 };

    explicit DistanceField(RenderLayer* layer);
    ~DistanceField();
    DistanceField(const DistanceField&) = delete;
    DistanceField& operator=(const DistanceField&) = delete;

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel, Type type,
        float distance, float blur);
    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    void unprepare();

    const Vec2i& mapSize() const { return mTextures.size(); }
    float distanceLimit() const { return mDistanceLimit; }
    // Full-screen passes of the last draw (smoothing not counted).
    int passCount() const { return mPasses; }
    bool smoothed() const { return mSmoothed; }

private:
    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    std::shared_ptr<GLShader> mOutput;
    JumpFloodTextures mTextures;
    int mFactor = 1;
    float mDistanceLimit = 1.0f;
    GaussianBlurRender* mBlur = nullptr;
    int mPasses = 0;
    bool mSmoothed = false;
};

// Distance from each pixel inside the shape to the nearest pixel outside it, shaped by gamma and clip ramps into
// a bevel height (r, g) with an edge alpha.
class BevelDistanceField {
public:
    explicit BevelDistanceField(RenderLayer* layer);
    ~BevelDistanceField();
    BevelDistanceField(const BevelDistanceField&) = delete;
    BevelDistanceField& operator=(const BevelDistanceField&) = delete;

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, int maxLevel,
        float distance, float blur, float gamma, float startClip, float edgeClip, float edgeFeather);
    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    void unprepare();

    const Vec2i& mapSize() const { return mTextures.size(); }
    int passCount() const { return mPasses; }

private:
    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    std::shared_ptr<GLShader> mOutput;
    JumpFloodTextures mTextures;
    int mFactor = 1;
    float mDistanceLimit = 1.0f;
    BevelGaussianBlurRender* mBlur = nullptr;
    int mPasses = 0;
};

// Signed distance to the shape's outline (alpha at least 0.1 is inside), negative inside, divided by a distance
// limit and always smoothed at blur scale 1 or more.
class SDFRender {
public:
    explicit SDFRender(RenderLayer* layer);
    ~SDFRender();
    SDFRender(const SDFRender&) = delete;
    SDFRender& operator=(const SDFRender&) = delete;

    void draw(
        const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int factor, float distance, float blur);
    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    void unprepare();
    static int CalculateJFAIteration(int a, int b) { return CalculateJumpFloodIteration(a, b); }

    const Vec2i& mapSize() const { return mTextures.size(); }
    float distanceLimit() const { return mDistanceLimit; }
    int passCount() const { return mPasses; }

private:
    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    std::shared_ptr<GLShader> mOutput;
    JumpFloodTextures mTextures;
    int mFactor = 1;
    float mDistanceLimit = 1.0f;
    GaussianBlurRender* mBlur = nullptr;
    int mPasses = 0;
};

// The thresholded bright parts of a texture summed along rays towards a centre point, the step doubling from
// pass to pass.
class GodRayJFRender {
public:
    explicit GodRayJFRender(RenderLayer* layer);
    ~GodRayJFRender();
    GodRayJFRender(const GodRayJFRender&) = delete;
    GodRayJFRender& operator=(const GodRayJFRender&) = delete;

    void draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& srcSize, const Vec2T<float>& mapSize,
        const Vec2T<float>& offset, const Vec2T<float>& center, float length, const Vec2T<float>& threshold,
        int factor);
    std::shared_ptr<GLTexture> readTexture() const { return mTextures.readTexture(); }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures.writeTexture(); }
    static int CalculateJFAIteration(int a, int b) { return CalculateJumpFloodIteration(a, b); }

    const Vec2i& mapSize() const { return mTextures.size(); }
    int levels() const { return mLevels; }
    int passCount() const { return mPasses; }

private:
    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mSeed;
    std::shared_ptr<GLShader> mJump;
    JumpFloodTextures mTextures;
    int mFactor = 1;
    int mLevels = 1;
    float mLength = 0.0f;
    int mPasses = 0;
};

} // namespace Core
} // namespace NQVideoEngine
