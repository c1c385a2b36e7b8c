#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "effects/blur/FillRender.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class SDFRender;

// The layer styler: replaces the colours of the layer's alpha shape by a solid colour, a texture or a gradient
// and adds up to three strokes, a drop shadow and an inner shadow, all measured on a signed distance field of
// the layer's alpha. Text layers hand it their character boxes and font sizes.
class StyleEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // Map images larger than this on disk are not loaded.
    static constexpr long long kMaxMapImageBytes = 64LL * 1024 * 1024;

    struct ColorStopDataStreams {
        std::shared_ptr<KeyframeStream> color, opacity, stop;
    };
    struct StrokeDataStreams {
        std::shared_ptr<KeyframeStream> size, angle, offset, color, opacity;
    };
    struct ShadowDataStreams {
        std::shared_ptr<KeyframeStream> size, angle, offset, color, spread, opacity, noise;
    };
    struct Stroke {
        int size = 0;
        int offset = 0;
        float angle = 0.0f;
        ColorT<float> color{1, 1, 1, 1};
    };
    struct Shadow {
        int size = 0;
        int offset = 10;
        float angle = 0.0f;
        ColorT<float> color{1, 1, 1, 1};
        float spread = 0.0f;
        float noise = 0.0f;
    };

    explicit StyleEffect(RenderLayer* host);
    StyleEffect(const StyleEffect& other);
    ~StyleEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or destination, for a fill type outside 0..5 or when the program
    // does not build.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;
    bool hasAnimation() override;

    // Makes the program for the current configuration when none is held.
    void buildShader();
    // The fragment source for the current configuration.
    std::string fragmentSource() const;
    void insertColorRecord(float position, const ColorT<float>& color);
    void setTextBounds(const std::vector<RectT<float>>& bounds);
    // The image of the texture fill; it is read only from inside folder (the package it came from), the
    // template folder or a folder the host allowed.
    void setMapImage(const std::string& path, const std::string& folder = std::string());
    void setOriginFontSize(float size) { mOriginFontSize = size; }
    void setCurrentFontSize(float size) { mCurrentFontSize = size; }
    static int CalculateJFAIteration(int a, int b);

    const FillRender::FillInfo& fillInfo() const { return mFillInfo; }
    const std::vector<RectT<float>>& textBounds() const { return mTextBounds; }
    const Stroke& stroke(int index) const { return mStrokes[index]; }
    const Shadow& dropShadow() const { return mDropShadow; }
    const Shadow& innerShadow() const { return mInnerShadow; }
    int quality() const { return mQuality; }
    int layerMode() const { return mLayerMode; }
    const std::string& textureLayerName() const { return mTextureLayerName; }
    const std::string& mapImage() const { return mMapImage; }
    bool mapChanged() const { return mMapChanged; }
    const std::shared_ptr<GLTexture>& mapTexture() const { return mMapTexture; }
    float originFontSize() const { return mOriginFontSize; }
    float currentFontSize() const { return mCurrentFontSize; }
    bool hasProgram() const { return mProgram != nullptr; }
    const SDFRender* distanceRenderer() const { return mSDF; }

private:
    static const StreamTable<StyleEffect>& streamTable();
    void bindStreams();
    void releaseGL();
    void deleteProgram();
    // The size record of one frame into stroke or shadow fields; deletes the program on a switch on or off.
    void loadSize(const std::shared_ptr<KeyframeStream>& stream, long long at, float scale, int& size);
    bool loadCustomTexture(const std::shared_ptr<GLTexture>& input, const TimeUnit& time, const Vec2i& drawSize,
        std::shared_ptr<GLTexture>& custom, Vec2i& customSize);

    GLShader* mProgram = nullptr;
    SDFRender* mSDF = nullptr;
    FillRender* mFill = nullptr;
    std::vector<RectT<float>> mTextBounds;
    std::shared_ptr<KeyframeStream> mQualityStream, mFillTypeStream, mSolidColorStream, mTextureLayerStream,
        mLayerModeStream, mGradientStartStream, mGradientEndStream, mRadialRadiusStream, mRadialCenterStream,
        mFocalAngleStream, mFocalDistanceStream, mColorStopsStream;
    std::vector<ColorStopDataStreams> mColorStops;
    std::vector<StrokeDataStreams> mStrokeStreams;
    ShadowDataStreams mDropStreams;
    ShadowDataStreams mInnerStreams;
    FillRender::FillInfo mFillInfo;
    Stroke mStrokes[3];
    int mLayerMode = 1;
    std::string mTextureLayerName;
    Shadow mDropShadow;
    Shadow mInnerShadow;
    int mQuality = 1;
    bool mMapChanged = false;
    std::string mMapImage;
    std::string mMapFolder;
    std::shared_ptr<GLTexture> mMapTexture;
    float mOriginFontSize = -1.0f;
    float mCurrentFontSize = -1.0f;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
