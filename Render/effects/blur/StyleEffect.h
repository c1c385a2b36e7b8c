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
    // The streams' values at one time, a field per row: menus zero-based, percentages as fractions.
    struct Settings {
        struct Stop {
            ColorT<float> color;
            float opacity = 0.0f;
            float position = 0.0f;
        };
        // A stroke (no spread or noise) or a shadow.
        struct Edge {
            int size = 0;
            float angle = 0.0f;
            int offset = 0;
            ColorT<float> color;
            float spread = 0.0f;
            float opacity = 0.0f;
            float noise = 0.0f;
        };
        int quality = 0;
        int fillType = 0;
        ColorT<float> solid;
        std::string textureLayer;
        int layerMode = 0;
        Vec2T<float> gradientStart;
        Vec2T<float> gradientEnd;
        float radialRadius = 0.0f;
        Vec2T<float> radialCenter;
        float focalAngle = 0.0f;
        float focalDistance = 0.0f;
        int colorStops = 0;
        Stop stops[4];
        Edge strokes[3];
        Edge dropShadow;
        Edge innerShadow;
    };
    // What the frame's parameters depend on besides the streams.
    struct Surroundings {
        // The layer's base size (the composition's for a collapsed layer).
        Vec2i reference;
        // The size the points were authored at; zero: the reference size.
        Vec2i dataRatio;
        float originFontSize = -1.0f;
        float currentFontSize = -1.0f;
    };
    // The parameters one frame is drawn with.
    struct Frame {
        FillRender::FillInfo fill;
        Stroke strokes[3];
        Shadow dropShadow;
        Shadow innerShadow;
        int quality = 1;
        int layerMode = 1;
        std::string textureLayerName;
    };

    explicit StyleEffect(RenderLayer* host);
    StyleEffect(const StyleEffect& other);
    ~StyleEffect() override;

    // The streams' values at time (milliseconds).
    Settings settingsAt(long long time) const;
    // The drawing parameters of settings: the fill type's records and points, sizes and offsets grown with the
    // font, a radial fill narrower than one pixel turned solid.
    static Frame FrameFor(const Settings& settings, const Surroundings& surroundings);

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

    const FillRender::FillInfo& fillInfo() const { return mFrame.fill; }
    const std::vector<RectT<float>>& textBounds() const { return mTextBounds; }
    const Stroke& stroke(int index) const { return mFrame.strokes[index]; }
    const Shadow& dropShadow() const { return mFrame.dropShadow; }
    const Shadow& innerShadow() const { return mFrame.innerShadow; }
    int quality() const { return mFrame.quality; }
    int layerMode() const { return mFrame.layerMode; }
    const std::string& textureLayerName() const { return mFrame.textureLayerName; }
    const std::string& mapImage() const { return mMapImage; }
    bool mapChanged() const { return mMapChanged; }
    const std::shared_ptr<GLTexture>& mapTexture() const { return mMapTexture; }
    float originFontSize() const { return mOriginFontSize; }
    float currentFontSize() const { return mCurrentFontSize; }
    bool hasProgram() const { return mProgram != nullptr; }
    const SDFRender* distanceRenderer() const { return mSDF; }

private:
    static const StreamTable<StyleEffect, Settings>& streamTable();
    void releaseGL();
    void deleteProgram();
    // The uniforms of the styling pass for the inputs and sizes of this draw.
    void setUniforms(GLShader& program, const GLTexture& input, const GLTexture& custom, const Vec2i& customSize,
        const Vec2i& d, float maxSize) const;
    bool loadCustomTexture(const std::shared_ptr<GLTexture>& input, const TimeUnit& time, const Vec2i& drawSize,
        std::shared_ptr<GLTexture>& custom, Vec2i& customSize);

    std::unique_ptr<GLShader> mProgram;
    SDFRender* mSDF = nullptr;
    FillRender* mFill = nullptr;
    std::vector<RectT<float>> mTextBounds;
    Frame mFrame;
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
