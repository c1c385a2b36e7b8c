#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "gl/GLPassRunner.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Pins images or numbered image sequences to the first face of the layer's source, one item per JSON object.
// Not in the effect registry: an embedding application creates it for a layer.
class FaceSticker : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr unsigned long kFaceFloats = 936;
    static constexpr int kPointCount = 468;

    struct FaceInfo {
        // 468 (x, y) points in view pixels.
        std::vector<float> points;
        Vec2T<float> leftEyeCenter;
        Vec2T<float> rightEyeCenter;
        float eyeDistance = 0.0f;
        float faceWidth = 0.0f;
        float faceHeight = 0.0f;
        bool valid = false;
        Mat4T<float> transform;

        void updateLandmark(const float* values, unsigned long count);
        // Point i; (0, 0) outside the list.
        Vec2T<float> getLandmark(int i) const;
    };

    struct FaceStickerInfo {
        int position = 1;
        std::vector<int> centerIndexList;
        int startIndex = 0;
        int endIndex = 0;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float baseScale = 1.0f;
        int width = 0;
        int height = 0;
        int frames = 1;
        int frameDuration = 1;
        bool loop = true;
        int duration = 1;
        std::string path;
        int blend = 0;
        bool loaded = false;
        GLTexture texture;
    };

    // What one sticker pass receives.
    struct StickerUniforms {
        // Clip space to sticker square, row by row.
        float affine[6];
        int blendMode;
        // The sequence index of the draw.
        long long index;
    };

    explicit FaceSticker(RenderLayer* host);
    FaceSticker(const FaceSticker& other);
    ~FaceSticker() override;

    // Reads "items"; an item whose point indices fall outside 0..467, or whose blend is not one of the seven
    // modes, is dropped with a logged error.
    void loadFromJson(const rapidjson::Value& json, Config* config) override;
    static void calculateCenterIndexs(FaceStickerInfo* item);
    void updateImageTexture(FaceStickerInfo* item, long long index);
    static bool createImageTexture(GLTexture& texture, const std::string& path);
    void addFace(const float* points, unsigned long count, const Mat4T<float>& transform);
    void clearFaces() { mFaces.clear(); }
    void clearStickers();

    const std::vector<std::unique_ptr<FaceInfo>>& faces() const { return mFaces; }
    const std::vector<std::unique_ptr<FaceStickerInfo>>& stickers() const { return mStickers; }
    long long drawCounter() const { return mDrawCounter; }

    // The placement of an item on a face in a w x h view: false when the item is not drawn at this count.
    static bool placeSticker(const FaceStickerInfo& item, const FaceInfo& face, int w, int h, StickerUniforms& out);

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    // Advances the count and loads the frame of a sequence; false when the item is skipped.
    bool drawSticker(FaceStickerInfo& item, const FaceInfo& face, int w, int h, StickerUniforms& out);

    std::vector<std::unique_ptr<FaceInfo>> mFaces;
    std::vector<std::unique_ptr<FaceStickerInfo>> mStickers;
    long long mDrawCounter = 0;
    std::string mFolder;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
