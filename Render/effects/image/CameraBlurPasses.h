#pragma once

#include <memory>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The values the map pass draws with, in pixels (y down).
struct CameraBlurMapSettings {
    float feather = 0.0f;
    Vec2T<float> center{0.0f, 0.0f};
    Vec2T<float> scale{1.0f, 1.0f};
    float rotation = 0.0f;
    bool invert = false;
};

// Draws the grey blur map of the camera blur: a flat field, a two- or three-band split, an ellipse or a rectangle.
class CameraBlurMapRender {
public:
    enum MapType { kFlatColor = 1, kLinear2 = 2, kLinear3 = 3, kCircle = 4, kSquare = 5, kCustomLayer = 6 };

    explicit CameraBlurMapRender(RenderLayer* layer);
    ~CameraBlurMapRender();
    CameraBlurMapRender(const CameraBlurMapRender&) = delete;
    CameraBlurMapRender& operator=(const CameraBlurMapRender&) = delete;

    // The inverse of p -> Rot(rotation) diag(scale) (p - size / 2) + centre as a 2 x 3 matrix, row-major (a, b, tx,
    // d, e, ty); a singular map keeps only the translation terms. Type 4 ignores the scale, type 6 gives identity.
    static void mapTransform(const CameraBlurMapSettings& s, const Vec2T<float>& size, int type, float out[6]);

    // Draws the map of types 2 to 5 at size into the current destination; false for other types.
    bool draw(const Vec2T<float>& size, int type);

    CameraBlurMapSettings settings;

private:
    RenderLayer* mLayer = nullptr;
    int mType = kFlatColor;
    std::unique_ptr<GLShader> mShader;
    GLPassRunner mRunner;
};

// Turns an image into a reduced map of row prefix sums of (colour - 0.5), so that any horizontal run of pixels
// sums with two reads.
class CameraBlurJumpFoldBlur {
public:
    explicit CameraBlurJumpFoldBlur(RenderLayer* layer);
    ~CameraBlurJumpFoldBlur();
    CameraBlurJumpFoldBlur(const CameraBlurJumpFoldBlur&) = delete;
    CameraBlurJumpFoldBlur& operator=(const CameraBlurJumpFoldBlur&) = delete;

    // The smallest level count L >= 1 with 2^L >= ceil(a / b): enough doublings for a row of that many texels.
    static int CalculateJFAIteration(int a, int b);

    // Builds the map of input for an output of size pixels, reduced by the quality step (1 to 4).
    bool draw(const std::shared_ptr<GLTexture>& input, const Vec2T<float>& size, int maxDimension, int quality);

    std::shared_ptr<GLTexture> readTexture() const { return mTextures[1 - mWriteIndex]; }
    std::shared_ptr<GLTexture> writeTexture() const { return mTextures[mWriteIndex]; }
    int step() const { return mStep; }
    int levels() const { return mLevels; }
    const Vec2i& mapSize() const { return mMapSize; }
    // How many scan passes the last draw ran.
    int scanPasses() const { return mScanPasses; }

private:
    void deleteTextures();

    std::unique_ptr<GLShader> mOffsetShader;
    std::unique_ptr<GLShader> mScanShader;
    RenderLayer* mLayer = nullptr;
    int mLevels = 12;
    Vec2i mMapSize{0, 0};
    std::shared_ptr<GLTexture> mTextures[2];
    int mWriteIndex = 0;
    int mStep = 1;
    int mScanPasses = 0;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
