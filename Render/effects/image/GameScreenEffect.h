#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"
#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of GameScreenEffect.
struct GameScreenSettings {
    // Zero-based.
    int type = 0;
    // Cell edge in layer pixels.
    float pixelSize = 5.0f;
};

// The shader sources of the game screen.
struct GameScreenShaderLib {
    static const char* const EightBitFragmentShader;
    static const char* const GameBoyFragmentShader;
    static const char* const ZXSpectrumFragmentShader;
};

// Redraws the layer as an old games machine's screen: large square cells recoloured with a four-shade green
// palette and ordered dithering (type 0), two colours per 4x4 block of cells from eight basic colours (type 1),
// or four levels per channel with a small ordered dither (type 2). The output is opaque. Cell counts follow the
// layer's own pixel size, not the rendering resolution.
class GameScreenEffect : public StreamedShaderEffect<GameScreenEffect, GameScreenSettings> {
public:
    static const char* const kMatchName;
    enum Type { GameBoy = 0, ZXSpectrum = 1, EightBit = 2 };

    // The 8x8 ordered-dither levels, row 0 first (read by the top row of cells); the pattern repeats every
    // eight cells.
    static const std::array<uint8_t, 64> kBayerColors;
    // The Game Boy shades, as 0..255 RGB.
    static const std::array<std::array<int, 3>, 4> kPalette;

    using Settings = GameScreenSettings;
    // What the chosen program receives for an output size of W x H.
    struct Uniforms {
        // Empty when nothing is drawn (a cell size that is not positive).
        std::string key;
        Vec2T<float> viewSize;
        // Type 2 (and unknown types): the cell counts.
        Vec2T<float> size;
        // Type 0: (W / ps, H / ps) and the cell counts from the shorter side.
        float res[4] = {0, 0, 0, 0};
        // Type 1: the cell counts.
        Vec2T<float> resolution;
    };

    explicit GameScreenEffect(RenderLayer* host);
    // Starts without shader, key or texture.
    GameScreenEffect(const GameScreenEffect& other);
    ~GameScreenEffect() override;

    // False, drawing nothing, for a cell size that is not a positive number.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    // Deletes the dither texture and forgets the shader.
    void unprepare() override;

    // Types other than 0 and 1 draw the 8-bit look.
    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size);

    // The dither texture's GL name, 0 before the first Game Boy frame.
    unsigned ditherTexture() const { return mBayer.id; }
    // The key of the last program drawn with; empty after unprepare.
    const std::string& heldKey() const { return mShaderKey; }

private:
    friend class StreamedShaderEffect<GameScreenEffect, GameScreenSettings>;
    static const StreamTable<GameScreenEffect, Settings>& streamTable();
    void buildShader();
    void createBayerTexture();

    std::string mShaderKey;
    GLTexture mBayer;
};

} // namespace Core
} // namespace NQVideoEngine
