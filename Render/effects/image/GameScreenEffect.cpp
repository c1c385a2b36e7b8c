/*
 * Redraws an image as coarse cells in one of three retro looks: colours cut to quarter steps, four
 * green shades, or two colours per block of 4x4 cells. uniformsFor() turns the screen type, pixel
 * size and output size into a shader key and a cell grid, and an empty key means there is nothing
 * to draw. drawSelf() then passes on just the grid values that the chosen shader reads. The
 * four-shade look also needs a small threshold texture, which is created on first use, kept
 * between frames and deleted by unprepare() or the destructor.
 */
#include "effects/image/GameScreenEffect.h"

#include <algorithm>
#include <cmath>

#include "gl/GLShader.h"
#include "gl/GLTextureUpload.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GameScreenEffect::kMatchName = "JX_Game_Screen";

namespace {

const EffectRegistrar<GameScreenEffect> registrar{GameScreenEffect::kMatchName};

} // namespace

// Each cell is sampled at its corner with the smaller coordinates.
const char* const GameScreenShaderLib::EightBitFragmentShader
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform vec2 size;\n"
      "uniform float t_flip;\n"
      "float ditherLevel(vec2 cell)\n"
      "{\n"
      "    float x = mod(cell.x, 4.0);\n"
      "    float y = mod(cell.y, 4.0);\n"
      "    vec4 column = x < 0.5 ? vec4(-4.0, 0.0, -3.0, 1.0)\n"
      "        : x < 1.5 ? vec4(2.0, -2.0, 3.0, -1.0)\n"
      "        : x < 2.5 ? vec4(-3.0, 1.0, -4.0, 0.0) : vec4(3.0, -1.0, 2.0, -2.0);\n"
      "    return y < 0.5 ? column.x : y < 1.5 ? column.y : y < 2.5 ? column.z : column.w;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 cell = floor(textureCoords * size);\n"
      "    vec2 p = cell / size;\n"
      "    p.y = p.y * sign(t_flip) + step(t_flip, 0.0);\n"
      "    vec3 colour = texture2D(t0, p).rgb + 0.005 * ditherLevel(cell);\n"
      "    gl_FragColor = vec4(floor(colour * 4.0) / 4.0, 1.0);\n"
      "}\n";

// res: (W / ps, H / ps, cell counts). Every cell of the grid is drawn from the image (the comparison allows for
// the rounding of the counts), the dither pattern repeats every eight cells, and the index stays in the palette.
const char* const GameScreenShaderLib::GameBoyFragmentShader
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform sampler2D t1;\n"
      "uniform vec4 res;\n"
      "uniform float t_flip;\n"
      "void main()\n"
      "{\n"
      "    vec2 uv = vec2(textureCoords.x, 1.0 - textureCoords.y);\n"
      "    vec2 cell = floor(uv * res.zw);\n"
      "    float index = 0.0;\n"
      "    if (abs(2.0 * cell.x - res.z) <= res.x + 0.5) {\n"
      "        vec2 p = cell / res.zw;\n"
      "        p.y = 1.0 - p.y;\n"
      "        p.y = p.y * sign(t_flip) + step(t_flip, 0.0);\n"
      "        float gray = dot(texture2D(t0, p).rgb, vec3(0.2126, 0.7152, 0.0722));\n"
      "        float dither = texture2D(t1, (mod(cell, 8.0) + 0.5) / 8.0).r;\n"
      "        index = clamp(floor(gray * 3.0 + dither), 0.0, 3.0);\n"
      "    }\n"
      "    vec3 colour = index < 0.5 ? vec3(8.0, 24.0, 32.0)\n"
      "        : index < 1.5 ? vec3(52.0, 104.0, 86.0)\n"
      "        : index < 2.5 ? vec3(136.0, 192.0, 112.0) : vec3(224.0, 248.0, 208.0);\n"
      "    gl_FragColor = vec4(colour / 255.0, 1.0);\n"
      "}\n";

// Two colours per 4x4 block of cells: the most frequent nearest basic colour of the dithered cells, the most
// frequent other one, both at the dim or the bright level that fits the block better; each cell takes the nearer
// of the two.
const char* const GameScreenShaderLib::ZXSpectrumFragmentShader
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform vec2 viewSize;\n"
      "uniform vec2 resolution;\n"
      "uniform float t_flip;\n"
      "const float kDim = 0.85;\n"
      "const float kMatch = 0.925;\n"
      "float threshold(vec2 q)\n"
      "{\n"
      "    float x = mod(q.x, 4.0);\n"
      "    float y = mod(q.y, 4.0);\n"
      "    vec4 column = x < 0.5 ? vec4(0.0, 12.0, 3.0, 15.0)\n"
      "        : x < 1.5 ? vec4(8.0, 4.0, 11.0, 7.0)\n"
      "        : x < 2.5 ? vec4(2.0, 14.0, 1.0, 13.0) : vec4(10.0, 6.0, 9.0, 5.0);\n"
      "    return (y < 0.5 ? column.x : y < 1.5 ? column.y : y < 2.5 ? column.z : column.w) / 16.0;\n"
      "}\n"
      "vec3 bits(float i)\n"
      "{\n"
      "    return vec3(mod(i, 2.0), mod(floor(i / 2.0), 2.0), floor(i / 4.0));\n"
      "}\n"
      "vec3 sampleCell(vec2 q)\n"
      "{\n"
      "    vec2 t = q / resolution;\n"
      "    float a = (resolution.x / resolution.y) / (viewSize.x / viewSize.y);\n"
      "    if (a > 0.0) {\n"
      "        t.x = (t.x - 0.5) * a + 0.5;\n"
      "    } else {\n"
      "        t.y = (t.y - 0.5) / a + 0.5;\n"
      "    }\n"
      "    if (t.x < 0.0 || t.x >= 1.0 || t.y < 0.0 || t.y >= 1.0) {\n"
      "        return vec3(0.85);\n"
      "    }\n"
      "    vec2 p = vec2(t.x, 1.0 - t.y);\n"
      "    p.y = p.y * sign(t_flip) + step(t_flip, 0.0);\n"
      "    return texture2D(t0, p).rgb;\n"
      "}\n"
      "vec3 dithered(vec3 c, float b)\n"
      "{\n"
      "    return clamp(c + 0.3 * b - 0.15, 0.0, 1.0);\n"
      "}\n"
      "float nearest(vec3 c, bool euclidean)\n"
      "{\n"
      "    float best = 999.0;\n"
      "    float index = 0.0;\n"
      "    for (int i = 0; i < 8; ++i) {\n"
      "        vec3 d = c - bits(float(i)) * kMatch;\n"
      "        float e = euclidean ? length(d) : dot(d, d);\n"
      "        if (e < best) {\n"
      "            best = e;\n"
      "            index = float(i);\n"
      "        }\n"
      "    }\n"
      "    return index;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 uv = vec2(textureCoords.x, 1.0 - textureCoords.y);\n"
      "    vec2 p = floor(uv * resolution);\n"
      "    vec2 origin = floor(p / 4.0) * 4.0;\n"
      "    vec3 samples[16];\n"
      "    float first[16];\n"
      "    float second[16];\n"
      "    for (int k = 0; k < 16; ++k) {\n"
      "        vec2 q = origin + vec2(mod(float(k), 4.0), floor(float(k) / 4.0));\n"
      "        samples[k] = sampleCell(q);\n"
      "        vec3 d = dithered(samples[k], threshold(q));\n"
      "        first[k] = nearest(d, false);\n"
      "        second[k] = nearest(d, true);\n"
      "    }\n"
      "    float a = 0.0;\n"
      "    float most = -1.0;\n"
      "    for (int i = 0; i < 8; ++i) {\n"
      "        float n = 0.0;\n"
      "        for (int k = 0; k < 16; ++k) {\n"
      "            n += first[k] == float(i) ? 1.0 : 0.0;\n"
      "        }\n"
      "        if (n > most) {\n"
      "            most = n;\n"
      "            a = float(i);\n"
      "        }\n"
      "    }\n"
      "    float b = a == 0.0 ? 1.0 : 0.0;\n"
      "    most = -1.0;\n"
      "    for (int i = 0; i < 8; ++i) {\n"
      "        if (float(i) == a) {\n"
      "            continue;\n"
      "        }\n"
      "        float n = 0.0;\n"
      "        for (int k = 0; k < 16; ++k) {\n"
      "            n += (first[k] != a && second[k] == float(i)) ? 1.0 : 0.0;\n"
      "        }\n"
      "        if (n > most) {\n"
      "            most = n;\n"
      "            b = float(i);\n"
      "        }\n"
      "    }\n"
      "    vec3 colourA = bits(a);\n"
      "    vec3 colourB = bits(b);\n"
      "    float dim = 0.0;\n"
      "    float bright = 0.0;\n"
      "    for (int k = 0; k < 16; ++k) {\n"
      "        dim += min(length(kDim * colourA - samples[k]), length(kDim * colourB - samples[k]));\n"
      "        bright += min(length(colourA - samples[k]), length(colourB - samples[k]));\n"
      "    }\n"
      "    float level = bright < dim ? 1.0 : kDim;\n"
      "    colourA *= level;\n"
      "    colourB *= level;\n"
      "    vec3 own = dithered(sampleCell(p), threshold(p));\n"
      "    vec3 da = own - colourA;\n"
      "    vec3 db = own - colourB;\n"
      "    gl_FragColor = vec4(dot(da, da) < dot(db, db) ? colourA : colourB, 1.0);\n"
      "}\n";

// Dither thresholds for the four-shade look. Entry y * 8 + x serves the cells whose column is x
// and whose row is y modulo 8, counted from the top left. The shader reads an entry as a fraction
// of 255, so 118 becomes about 0.46.
const std::array<uint8_t, 64> GameScreenEffect::kBayerColors = {{
    0, 118, 30, 151, 15, 126, 36, 160, //
    185, 56, 220, 85, 194, 64, 230, 93, //
    41, 168, 18, 133, 48, 177, 24, 143, //
    240, 100, 203, 70, 248, 108, 212, 77, //
    17, 129, 38, 164, 10, 122, 33, 154, //
    199, 67, 235, 96, 190, 60, 226, 89, //
    54, 181, 26, 146, 46, 171, 21, 138, //
    255, 113, 216, 80, 244, 105, 207, 75, //
}};

// The shades from dark to light. GameBoyFragmentShader spells out the same numbers and does not
// read this array, so a change has to be made in both places.
const std::array<std::array<int, 3>, 4> GameScreenEffect::kPalette
    = {{{{8, 24, 32}}, {{52, 104, 86}}, {{136, 192, 112}}, {{224, 248, 208}}}};

const StreamTable<GameScreenEffect, GameScreenEffect::Settings>& GameScreenEffect::streamTable()
{
    using E = GameScreenEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // The table is a function-local static, built once on first use and shared by all instances.
    // The default pixel size of 5 divides a 1920 x 1080 output into 384 x 216 cells.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Game_Screen-0002", "Screen Type", PropertyValue::kOneD, 1).loads(&S::type, true),
            Row("JX_Game_Screen-0003", "Pixel Size", PropertyValue::kOneD, 5).loads(&S::pixelSize),
        });
    return table;
}

GameScreenEffect::GameScreenEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    buildShader();
    streamTable().create(*this);
}

GameScreenEffect::GameScreenEffect(const GameScreenEffect& other)
    : StreamedShaderEffect(other)
{
    // The threshold texture is not copied; each instance creates and deletes its own.
    streamTable().copy(*this, other);
}

GameScreenEffect::~GameScreenEffect()
{
    // Covers an effect destroyed without unprepare(). After unprepare() the id is 0 and nothing is
    // deleted twice.
    if (mBayer.id != 0) {
        DeleteTexture(mBayer);
    }
}

void GameScreenEffect::buildShader()
{
    // The suffixes here must match those that uniformsFor() appends to the match name, or the key
    // would find no shader. This one shifts the colour by -0.02 to 0.015 before cutting it down to
    // quarters: 0.24 becomes 0.255 and then 0.25 at dither level 3, but 0.22 and then 0 at level
    // -4. Neighbouring cells thus mix two steps near a boundary.
    registerShader("_EightBit", GLPassRunner::kPlainQuadVertex, GameScreenShaderLib::EightBitFragmentShader);
    // The shade index is floor(gray * 3 + dither). A gray of 0.5 gives 1.5, so cells with a
    // threshold below 0.5 take shade 1 and the others shade 2. White with a threshold of 1 would
    // reach 4, which the clamp brings back to 3.
    registerShader("_GameBoy", GLPassRunner::kPlainQuadVertex, GameScreenShaderLib::GameBoyFragmentShader);
    // Each fragment examines all 16 cells of its block again, so this is by far the costliest of
    // the three. Cell (6, 5) belongs to the block at (4, 4), and every fragment there arrives at
    // the same two colours without an extra pass. Dithering moves a channel by -0.15 to about 0.13
    // and the on/off limit is half of kMatch, 0.4625: a channel of 0.5 becomes 0.35, off, at
    // threshold 0 and about 0.63, on, at 15/16. The counts are compared with a strict
    // greater-than, so a tie goes to the lower colour number.
    registerShader("_ZXSpectrum", GLPassRunner::kPlainQuadVertex, GameScreenShaderLib::ZXSpectrumFragmentShader);
}

void GameScreenEffect::createBayerTexture()
{
    // The table does not change, so one upload serves until unprepare().
    if (mBayer.id != 0) {
        return;
    }
    // One level per cell: the level in red of a table texture read nearest.
    std::array<uint8_t, 64 * 4> rgba{};
    // Green and blue stay 0, as the shader reads red only; alpha is opaque.
    for (size_t i = 0; i < kBayerColors.size(); ++i) {
        rgba[i * 4] = kBayerColors[i];
        rgba[i * 4 + 3] = 255;
    }
    mBayer = CreateTableTexture(8, 8, rgba.data());
}

GameScreenEffect::Uniforms GameScreenEffect::uniformsFor(const Settings& settings, const Vec2i& size)
{
    Uniforms u;
    const float ps = settings.pixelSize;
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    // The negated comparison also catches NaN. Rejecting zero, negative and infinite sizes here
    // keeps the divisions below finite, and the key stays empty.
    if (!(ps > 0.0f) || !std::isfinite(ps) || size.x <= 0 || size.y <= 0) {
        return u;
    }
    // Set for every look, though just the block shader reads it, to compare the grid's proportions
    // with those of the image.
    u.viewSize = Vec2T<float>(w, h);
    const std::string name(kMatchName);
    // The first two values are the extent the shader tests columns against, the last two the cell
    // counts.
    if (settings.type == GameBoy) {
        u.key = name + "_GameBoy";
        u.res[0] = w / ps;
        u.res[1] = h / ps;
        // Both branches amount to w / ps by h / ps and differ only in the side they start from,
        // hence in rounding: 1920 x 1080 at 5 gives 384 x 216. The shader's column test allows
        // half a cell for that rounding.
        if (h > w) {
            u.res[2] = w / ps;
            u.res[3] = h * (w / ps) / w;
        } else {
            u.res[2] = w * (h / ps) / h;
            u.res[3] = h / ps;
        }
    } else if (settings.type == ZXSpectrum) {
        u.key = name + "_ZXSpectrum";
        // The counts are not rounded to whole cells. A width of 1000 at pixel size 7 gives 142.86,
        // so the last column is cut off at the edge.
        u.resolution = Vec2T<float>(w / ps, h / ps);
    } else {
        u.key = name + "_EightBit";
        // The longer side is divided into m / ps cells and the other in proportion, which keeps
        // the cells square.
        const float m = std::max(w, h);
        u.size = Vec2T<float>(w * (m / ps) / m, (m / ps) * h / m);
    }
    return u;
}

void GameScreenEffect::unprepare()
{
    if (mBayer.id != 0) {
        DeleteTexture(mBayer);
        // Resetting the handle lets createBayerTexture() build a new texture if the effect is
        // drawn again.
        mBayer = GLTexture();
    }
    mShaderKey.clear();
    ShaderEffect::unprepare();
}

bool GameScreenEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    // Not converted by the resolution ratio: the cells follow the layer's own pixels.
    const Uniforms u = uniformsFor(mValues, outputSize(false));
    // An empty key marks unusable settings or an empty output; no pass is drawn and the caller
    // gets false.
    if (u.key.empty()) {
        return false;
    }
    const bool gameBoy = mValues.type == GameBoy;
    if (gameBoy) {
        // Has to come before the pass takes mBayer as an input, since the handle has no texture
        // until then.
        createBayerTexture();
    }
    mShaderKey = u.key;
    GLPass pass = inputPass(u.key, input);
    if (gameBoy) {
        pass.inputs.push_back(GLPassInput("t1", mBayer, 1));
    }
    // The shaders compute y * sign(t_flip) + step(t_flip, 0). For a flipped input that is 1 - y,
    // so 0.25 reads row 0.75; otherwise y is unchanged. They do this after snapping to cells, so
    // the grid and the dither pattern stay fixed to the output whichever way up the input is
    // stored.
    pass.values = {GLPassValue::Float("viewSize", u.viewSize.x, u.viewSize.y),
        GLPassValue::Float("t_flip", input->flipped ? -1.0f : 1.0f)};
    // These branches follow the same type test as uniformsFor(), so the uniform that is sent is
    // the one that was filled in. Any type other than the two named ones takes the quarter-step
    // look in both places.
    if (gameBoy) {
        pass.values.push_back(GLPassValue::Float("res", u.res[0], u.res[1], u.res[2], u.res[3]));
    } else if (mValues.type == ZXSpectrum) {
        pass.values.push_back(GLPassValue::Float("resolution", u.resolution.x, u.resolution.y));
    } else {
        pass.values.push_back(GLPassValue::Float("size", u.size.x, u.size.y));
    }
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
