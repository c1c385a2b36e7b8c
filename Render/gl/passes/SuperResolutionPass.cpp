/*
 * Doubles the size of a picture with a small convolutional network that runs in fragment shaders.
 * The picture is pre-filtered with a mirrored margin, turned into 24 feature channels, mapped to
 * 12 and rebuilt at twice the size; the network supplies the luminance, and a Catmull-Rom
 * enlargement supplies the colour. The shader sources are text generated from the weight tables,
 * once for each stage, and shared by all instances. Channels are stored four to a texel in tiles
 * side by side, so the tile order in the generators, the texture sizes in prepareForFrame() and
 * the size uniforms in drawSelf() must agree. prepareForFrame() has to come before drawSelf().
 */
#include "gl/passes/SuperResolutionPass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperResolutionPass::kMatchName = "JX_Super_Resolution";

// No coordinates are passed on: the fragment stages work out which texels to read from
// gl_FragCoord.
const char* const SuperResolutionPass::kVertexString = "in vec2 position;\n"
                                                       "in vec2 input_uv;\n"
                                                       "uniform lowp float flip;\n"
                                                       "void main()\n"
                                                       "{\n"
                                                       "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                                       "}\n";

namespace {

// Stored as six RGBA tiles, three across and two down; tile t holds channels 4t to 4t + 3.
constexpr int kFeatureChannels = 24;
// Stored as three RGBA tiles in one row.
constexpr int kMappedChannels = 12;
// Taps of a 6 x 6 kernel, numbered y * 6 + x.
constexpr int kTaps6 = 36;
// The reconstruction reads the mapped texels around (I + kShiftX, J + kShiftY) for the output block (2I, 2J);
// tools/super_resolution_weights.py trains with the same shift.
constexpr int kShiftX = 1;
// For I = 5 and J = 10 the 3 x 3 read is centred on texel (6, 10), before the margin is added.
constexpr int kShiftY = 0;
// Texels of mirrored picture around the input that the pre-filter, feature and mapping stages compute as well:
// every read the reconstruction of the picture makes, through every stage, then lands on picture or mirrored
// picture, never on a clamped edge (an output block depends on the input texels from 6 before it to 7 after it).
// tools/super_resolution_weights.py evaluates the network the same way.
constexpr int kMargin = 8;

#include "gl/passes/SuperResolutionWeights.inc"

// The trained network weights (tools/super_resolution_weights.py writes the table). The first tap's weights
// and the biases of feature channels 0..3 and the reconstruction bias are the network's fixed values; the
// training keeps them.
struct NetworkWeights {
    // [tap y * 6 + x][output channel]
    float feature[kTaps6][kFeatureChannels] = {};
    float featureBias[kFeatureChannels] = {};
    // [input group][tap y * 2 + x][component][output channel]
    float mapping[kFeatureChannels / 4][4][4][kMappedChannels] = {};
    float mappingBias[kMappedChannels] = {};
    // [input group][tap y * 6 + x][component]
    float reconstruction[kMappedChannels / 4][kTaps6][4] = {};
    // The value the reconstruction shader starts its luminance sum from.
    float reconstructionBias = 0.3150385f;

    // The copies take their byte counts from the members, so the tables must have the same
    // dimensions in the same order; a change of a channel count needs new tables.
    NetworkWeights()
    {
        std::memcpy(feature, kTrainedFeature, sizeof(feature));
        std::memcpy(featureBias, kTrainedFeatureBias, sizeof(featureBias));
        std::memcpy(mapping, kTrainedMapping, sizeof(mapping));
        std::memcpy(mappingBias, kTrainedMappingBias, sizeof(mappingBias));
        std::memcpy(reconstruction, kTrainedReconstruction, sizeof(reconstruction));
        const float firstTap[4] = {0.239f, 0.6935f, 3.865f, -0.08295f};
        const float firstBiases[4] = {-0.09481341f, -0.09043419f, -1.1155417f, 0.11924907f};
        // Runs after the copies, so that the fixed values win over whatever the tables hold in
        // these places.
        for (int c = 0; c < 4; ++c) {
            feature[0][c] = firstTap[c];
            featureBias[c] = firstBiases[c];
        }
    }
};

const NetworkWeights& weights()
{
    // Built on first use and never changed afterwards; the language makes this initialisation safe
    // when several threads arrive at once.
    static const NetworkWeights w;
    return w;
}

// The shortest decimal text that reads back as the float v.
std::string number(float v)
{
    char buffer[32];
    // Nine significant digits always bring a float back exactly, so the loop ends with a faithful
    // text even if no shorter one matched; 0.1f already stops at six digits, as 0.1.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) {
            break;
        }
    }
    std::string s = buffer;
    // A whole number prints without a point, and GLSL would read it as an int: 2 becomes 2.0,
    // while 1e+10 is a float literal already.
    if (s.find_first_of(".e") == std::string::npos) {
        s += ".0";
    }
    return s;
}

// Texel offsets go into float vectors, so -2 is written as -2.0.
std::string number(int v)
{
    return std::to_string(v) + ".0";
}

// Takes v[0], v[stride], v[2 * stride] and v[3 * stride]; with stride 1 these are four
// neighbouring channels of one tile.
std::string vec4Of(const float* v, int stride)
{
    return "vec4(" + number(v[0]) + ", " + number(v[stride]) + ", " + number(v[2 * stride]) + ", "
        + number(v[3 * stride]) + ")";
}

// A constant array of vec4 in GLSL 3.
std::string vec4Array(const std::string& name, const std::vector<std::string>& items)
{
    std::string s = "const vec4 " + name + "[" + std::to_string(items.size()) + "] = vec4["
        + std::to_string(items.size()) + "](\n";
    // The last item writes the closing bracket, so the list must not be empty.
    for (size_t i = 0; i < items.size(); ++i) {
        s += "    " + items[i] + (i + 1 < items.size() ? ",\n" : ");\n");
    }
    return s;
}

// The biases of a layer, one vec4 per tile of four channels.
std::string biasArray(const float* biases, int tiles)
{
    // The generated main() functions index this array by tile, under the fixed name biases.
    std::vector<std::string> items;
    for (int tile = 0; tile < tiles; ++tile) {
        items.push_back(vec4Of(&biases[tile * 4], 1));
    }
    return vec4Array("biases", items);
}

// Shared by the four fragment sources. flipUv() gives 1 - v for a flip of -1 and v for a flip of
// 1, so a stage can read a texture stored either way up.
const char kHeader[] = "uniform vec2 viewSize;\n"
                       "uniform vec2 sourceSize;\n"
                       "uniform sampler2D texture_s;\n"
                       "uniform lowp float flip;\n"
                       "out vec4 fragColor;\n"
                       "vec2 flipUv(vec2 uv)\n"
                       "{\n"
                       "    return vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0));\n"
                       "}\n";

// Writes the 6 x 6 convolution from luminance to 24 channels. One draw covers all six tiles: each
// pixel finds its tile, then its place inside it. In a 300 x 200 target, pixel (250, 150) is in
// column 2 and row 1, so tile 5, at local position (50, 50), and computes channels 20 to 23.
std::string buildFeatureSource()
{
    const NetworkWeights& w = weights();
    std::vector<std::string> taps;
    // Gives 36 * 6 = 216 vec4 in the order tap * 6 + tile, which the index in the generated sum
    // repeats.
    for (int t = 0; t < kTaps6; ++t) {
        for (int tile = 0; tile < 6; ++tile) {
            taps.push_back(vec4Of(&w.feature[t][tile * 4], 1));
        }
    }
    std::string s = kHeader + vec4Array("weights", taps) + biasArray(w.featureBias, 6);
    s += "void main()\n"
         "{\n"
         "    vec2 stc = floor(gl_FragCoord.xy);\n"
         "    vec2 tileSize = floor(viewSize / vec2(3.0, 2.0));\n"
         "    int tile = int(floor(3.0 * stc.x / viewSize.x) + 3.0 * floor(2.0 * stc.y / viewSize.y));\n"
         "    vec2 local = mod(stc, tileSize);\n"
         "    vec4 sum = vec4(0.0);\n";
    // The loops are unrolled into 36 lines of GLSL. Columns reach from 2 texels before the pixel
    // to 3 after it; rows count downwards from +3 to -2, so tap 0 reads the offset (-2, 3).
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            s += "    sum += weights[" + std::to_string((y * 6 + x) * 6)
                + " + tile] * dot(texture(texture_s, flipUv((local + 0.5 + vec2(" + number(x - 2) + ", " + number(3 - y)
                + ")) / tileSize)).rgb, vec3(0.299, 0.587, 0.114));\n";
        }
    }
    // Negative sums are cut to 0, the network's activation; there is no upper limit.
    s += "    fragColor = max(sum + biases[tile], vec4(0.0));\n"
         "}\n";
    return s;
}

std::string buildMappingSource()
{
    const NetworkWeights& w = weights();
    std::vector<std::string> items;
    // The nesting fixes the index as ((g * 4 + t) * 4 + k) * 3 + tile, 288 vec4 in all; the index
    // computed further down must follow any change here.
    for (int g = 0; g < kFeatureChannels / 4; ++g) {
        for (int t = 0; t < 4; ++t) {
            for (int k = 0; k < 4; ++k) {
                for (int tile = 0; tile < 3; ++tile) {
                    items.push_back(vec4Of(&w.mapping[g][t][k][tile * 4], 1));
                }
            }
        }
    }
    std::string s = kHeader + vec4Array("weights", items) + biasArray(w.mappingBias, 3);
    s += "void main()\n"
         "{\n"
         "    vec2 stc = floor(gl_FragCoord.xy);\n"
         "    int tile = int(floor(3.0 * stc.x / viewSize.x));\n"
         "    vec2 localTile = floor(viewSize / vec2(3.0, 1.0));\n"
         "    vec2 local = mod(stc, localTile);\n"
         "    vec2 inputTile = floor(sourceSize / vec2(3.0, 2.0));\n"
         "    vec2 base = local / localTile * inputTile - 1.25;\n"
         "    vec4 sum = vec4(0.0);\n"
         "    vec4 c;\n";
    for (int g = 0; g < kFeatureChannels; g += 4) {
        // Finds the tile that holds channels g to g + 3. For g = 16 the divisions give 17 / 4 = 4
        // and 17 / 12 = 1, so column 4 - 3 = 1 and row 1.
        const int column = (g + 1) / 4 - 3 * ((g + 1) / 12);
        const int row = (g + 1) / 12;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                // The first weight for component x of this tap; y, z and w follow at steps of 3,
                // one step per component with an entry for each output tile. For g = 8, y = 1, x =
                // 0 it is (2 * 4 + 2) * 4 * 3 = 120.
                const int index = (((g / 4) * 4 + y * 2 + x) * 4) * 3;
                // Clamped to the group's own tile: a read past its edge would take another group's channels.
                s += "    c = texture(texture_s, (vec2(" + number(column) + ", " + number(row)
                    + ") * inputTile + clamp(base + vec2(" + number(x - 1) + ", " + number(1 - y)
                    + "), vec2(0.5), inputTile - 0.5)) / sourceSize);\n";
                s += "    sum += weights[" + std::to_string(index) + " + tile] * c.x + weights["
                    + std::to_string(index + 3) + " + tile] * c.y + weights[" + std::to_string(index + 6)
                    + " + tile] * c.z + weights[" + std::to_string(index + 9) + " + tile] * c.w;\n";
            }
        }
    }
    s += "    fragColor = max(sum + biases[tile], vec4(0.0));\n"
         "}\n";
    return s;
}

// kMargin in GLSL.
std::string marginConstant()
{
    // Written from the C++ constant, so the shaders and the texture sizes cannot disagree about
    // the margin.
    return "const int kMargin = " + std::to_string(kMargin) + ";\n";
}

// Writes the last stage, which produces the doubled picture. The network's luminance is clamped to
// the nearby input luminances kept in the pre-filtered texture's alpha: for output column 21, near
// is 11 + 7 = 18, so the columns read are 18 and 19, picture texels 10 and 11. The enlarged colour
// then has its own luminance replaced by the network's, which leaves the differences between the
// channels as they were.
std::string buildReconstructionSource()
{
    const NetworkWeights& w = weights();
    // Each output position of a 2 x 2 block has its own 108 weights (a stride-2 transposed convolution): output
    // (2I + a, 2J + b) takes from texel (I + kShiftX + dx, J + kShiftY + dy) the weights of tap
    // (3 - b + 2 dy, a + 2 - 2 dx); the mapped tiles hold kMargin texels of mirrored picture on each side. Texels
    // are fetched exactly and clamped to the group's own tile.
    std::vector<std::string> items;
    // Lays the weights out as (g * 9 + t) * 4 + phase, with t = (dy + 1) * 3 + dx + 1 and phase =
    // a + 2 * b. Over all dx, dy, a and b each of the 36 taps is used once: dx = dy = 0 with a =
    // 1, b = 0 takes row 3, column 3, which is tap 21.
    for (int g = 0; g < kMappedChannels / 4; ++g) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                for (int b = 0; b < 2; ++b) {
                    for (int a = 0; a < 2; ++a) {
                        items.push_back(vec4Of(w.reconstruction[g][(3 - b + 2 * dy) * 6 + a + 2 - 2 * dx], 1));
                    }
                }
            }
        }
    }
    std::string s = kHeader + vec4Array("weights", items) + marginConstant();
    // Output pixel (21, 40) lies in block (10, 20), which the margin moves to (18, 28); its
    // position in the block is (1, 0), so its phase is 1. catmullRom() is 1 at 0 and 0 at the
    // other whole distances, and reaches two texels each way, hence the 4 x 4 colour read.
    s += "uniform vec2 originSize;\n"
         "uniform sampler2D texture_o;\n"
         "float catmullRom(float x)\n"
         "{\n"
         "    x = abs(x);\n"
         "    if (x < 1.0) {\n"
         "        return 1.5 * x * x * x - 2.5 * x * x + 1.0;\n"
         "    }\n"
         "    if (x < 2.0) {\n"
         "        return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;\n"
         "    }\n"
         "    return 0.0;\n"
         "}\n"
         "void main()\n"
         "{\n"
         "    ivec2 stc = ivec2(floor(gl_FragCoord.xy));\n"
         "    ivec2 tileSize = ivec2(floor(sourceSize / vec2(3.0, 1.0)));\n"
         "    ivec2 position = stc - 2 * (stc / 2);\n"
         "    ivec2 block = stc / 2 + ivec2(kMargin);\n"
         "    int phase = position.x + 2 * position.y;\n"
         "    ivec2 texel[9];\n";
    // The nine positions are the same in each group's tile, so they are worked out and clamped
    // once.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            s += "    texel[" + std::to_string((dy + 1) * 3 + dx + 1) + "] = clamp(block + ivec2("
                + std::to_string(kShiftX + dx) + ", " + std::to_string(kShiftY + dy) + "), ivec2(0), tileSize - 1);\n";
        }
    }
    s += "    float luma = " + number(w.reconstructionBias) + ";\n";
    // Each group lies one tile further to the right, so the clamped position is moved by g tiles
    // after the clamp, not before it.
    for (int g = 0; g < kMappedChannels / 4; ++g) {
        for (int t = 0; t < 9; ++t) {
            s += "    luma += dot(weights[" + std::to_string((g * 9 + t) * 4)
                + " + phase], texelFetch(texture_s, texel[" + std::to_string(t) + "] + ivec2(" + std::to_string(g)
                + " * tileSize.x, 0), 0));\n";
        }
    }
    // Held to the least and the greatest input luminance of the 2 x 2 texels around the pixel, so that no light
    // speck or dark halo passes what the picture holds there.
    s += "    ivec2 near = (stc + 1) / 2 + ivec2(kMargin - 1);\n"
         "    vec4 around = vec4(texelFetch(texture_o, near, 0).a, texelFetch(texture_o, near + ivec2(1, 0), 0).a,\n"
         "        texelFetch(texture_o, near + ivec2(0, 1), 0).a, texelFetch(texture_o, near + ivec2(1, 1), 0).a);\n"
         "    luma = clamp(luma, min(min(around.x, around.y), min(around.z, around.w)),\n"
         "        max(max(around.x, around.y), max(around.z, around.w)));\n";
    // The colour: the pre-filtered picture (with its mirrored margin) enlarged twice.
    s += "    vec2 res = originSize;\n"
         "    vec2 uv = flipUv((gl_FragCoord.xy / 2.0 + float(kMargin)) / res);\n"
         "    vec2 t = uv * res - 0.5;\n"
         "    vec2 f = fract(t);\n"
         "    vec2 centre = floor(t) + 0.5;\n"
         "    vec4 wx = vec4(catmullRom(f.x + 1.0), catmullRom(f.x), catmullRom(1.0 - f.x), catmullRom(2.0 - f.x));\n"
         "    vec4 wy = vec4(catmullRom(f.y + 1.0), catmullRom(f.y), catmullRom(1.0 - f.y), catmullRom(2.0 - f.y));\n"
         "    vec3 colour = vec3(0.0);\n"
         "    for (int j = 0; j < 4; ++j) {\n"
         "        vec3 row = vec3(0.0);\n"
         "        for (int i = 0; i < 4; ++i) {\n"
         "            row += wx[i] * texture(texture_o, (centre + vec2(float(i - 1), float(j - 1))) / res).rgb;\n"
         "        }\n"
         "        colour += wy[j] * row;\n"
         "    }\n"
         "    float Y = dot(colour, vec3(0.299, 0.587, 0.114));\n"
         "    fragColor = vec4(colour - Y + luma, 1.0);\n"
         "}\n";
    return s;
}

std::string buildPrefilterSource()
{
    // mirrored() repeats the edge texel: with n = 100, index -1 becomes 199 and then 0, -8 becomes
    // 7, and 100 becomes 99. The pre-filter's weights add up to 4 * 2 + 2 * 3 + 18 = 32, the
    // divisor, so a flat area keeps its colour.
    std::string s = kHeader + marginConstant();
    // The target is the picture with kMargin texels of its mirror image around it (the mirror repeats for a
    // picture smaller than the margin). Texels are fetched exactly, where a nearest read at a texel's edge could
    // land on either side of it; a flipped input is read upright, an input of another size than the pass scaled to it.
    // It holds the pre-filtered colour, and in alpha the input's own luminance (the reconstruction's bounds; the
    // network reads the pre-filtered luminance from the colour).
    s += "uniform vec2 pictureSize;\n"
         "int mirrored(int i, int n)\n"
         "{\n"
         "    int k = i - 2 * n * int(floor(float(i) / float(2 * n)));\n"
         "    return k < n ? k : 2 * n - 1 - k;\n"
         "}\n"
         "vec3 tap(ivec2 stc, ivec2 offset)\n"
         "{\n"
         "    ivec2 picture = ivec2(pictureSize);\n"
         "    ivec2 at = stc + offset - ivec2(kMargin);\n"
         "    vec2 position = vec2(float(mirrored(at.x, picture.x)), float(mirrored(at.y, picture.y))) + 0.5;\n"
         "    ivec2 texel = ivec2(floor(position * sourceSize / pictureSize));\n"
         "    if (flip < 0.0) {\n"
         "        texel.y = int(sourceSize.y) - 1 - texel.y;\n"
         "    }\n"
         "    return texelFetch(texture_s, texel, 0).rgb;\n"
         "}\n"
         "void main()\n"
         "{\n"
         "    ivec2 stc = ivec2(floor(gl_FragCoord.xy));\n"
         "    vec3 tl = tap(stc, ivec2(-1, -1));\n"
         "    vec3 tr = tap(stc, ivec2(1, -1));\n"
         "    vec3 bl = tap(stc, ivec2(-1, 2));\n"
         "    vec3 br = tap(stc, ivec2(1, 2));\n"
         "    vec3 cl = tap(stc, ivec2(-1, 0));\n"
         "    vec3 cr = tap(stc, ivec2(2, 0));\n"
         "    vec3 cc = tap(stc, ivec2(0, 0));\n"
         "    vec3 rgb = (2.0 * (tl + tr + bl + br) + 3.0 * (cl + cr) + 18.0 * cc) / 32.0;\n"
         "    fragColor = vec4(rgb, dot(cc, vec3(0.299, 0.587, 0.114)));\n"
         "}\n";
    return s;
}

// Each pass owns its programs instead of sharing them through the layer's shader manager. The two
// bindings match the locations that drawQuad() feeds.
std::shared_ptr<GLShader> makeProgram(const std::string& fragment)
{
    auto shader = std::make_shared<GLShader>(SuperResolutionPass::kVertexString, fragment, GLShaderTypeGLSL3);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

// Feature and mapped values have a floor of 0 but may exceed 1, which a normalised 8-bit texture
// would cut off.
std::shared_ptr<GLTexture> makeFloatTexture(int width, int height)
{
    return std::make_shared<GLTexture>(CreateTextureFloat(width, height, true, nullptr));
}

// Works on whichever texture unit is active and leaves that unit's 2D binding empty.
void setFilter(const GLTexture& texture, GLint filter)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glBindTexture(GL_TEXTURE_2D, texture.id);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// drawSelf() and runStage() make the program current before they call this.
void setSizes(GLShader& program, const char* name, const GLTexture& texture)
{
    program.setUniform2f(name, static_cast<float>(texture.width), static_cast<float>(texture.height));
}

} // namespace

// The letters do not give the running order: the stages run D, A, B, C. Each source is built on
// the first call and returned by reference from then on.
const std::string& SuperResolutionPass::ABufferFragString()
{
    static const std::string source = buildFeatureSource();
    return source;
}

const std::string& SuperResolutionPass::BBufferFragString()
{
    static const std::string source = buildMappingSource();
    return source;
}

const std::string& SuperResolutionPass::CBufferFragString()
{
    static const std::string source = buildReconstructionSource();
    return source;
}

const std::string& SuperResolutionPass::DBufferFragString()
{
    static const std::string source = buildPrefilterSource();
    return source;
}

// width and height are those of the input picture, without the margin; the output is twice as
// large. Programs and textures wait for prepareForFrame().
SuperResolutionPass::SuperResolutionPass(RenderLayer* layer, int width, int height)
    : RenderPass(layer, kMatchName, width, height)
{
}

// The call resolves to this class's own unprepare(), as virtual calls in a destructor do. It
// deletes GL textures, so the GL context has to be current.
SuperResolutionPass::~SuperResolutionPass()
{
    unprepare();
}

// Creates whatever is missing and keeps the rest, so the textures hold the size of their first
// creation until unprepare() drops them. A 100 x 50 picture gives w = 116 and h = 66: pre-filtered
// 116 x 66, features 348 x 132, mapped 348 x 66.
void SuperResolutionPass::prepareForFrame(const TimeUnit&)
{
    const int w = width(true) + 2 * kMargin;
    const int h = height(true) + 2 * kMargin;
    if (!mFeatureProgram) {
        mFeatureProgram = makeProgram(ABufferFragString());
    }
    if (!mMappingProgram) {
        mMappingProgram = makeProgram(BBufferFragString());
    }
    if (!mReconstructionProgram) {
        mReconstructionProgram = makeProgram(CBufferFragString());
    }
    if (!mPrefilterProgram) {
        mPrefilterProgram = makeProgram(DBufferFragString());
    }
    if (!mFeatureTexture) {
        mFeatureTexture = makeFloatTexture(3 * w, 2 * h);
        OpenGLSuite* gl = Driver::GL();
        gl->glBindTexture(GL_TEXTURE_2D, mFeatureTexture->id);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (!mMappingTexture) {
        mMappingTexture = makeFloatTexture(3 * w, h);
    }
    if (!mPrefilteredTexture) {
        mPrefilteredTexture = makeFloatTexture(w, h);
    }
    // One destination serves all three offscreen stages; drawSelf() swaps its texture before each.
    // It is made last because it needs a texture to start with.
    if (!mDestination) {
        mDestination = std::make_shared<GLRenderDestination>(mFeatureTexture);
    }
}

// Draws one offscreen stage. The caller must already have made target the current destination and
// set the uniforms special to the stage. The settings are not tested here because drawSelf() has
// done so.
void SuperResolutionPass::runStage(GLShader& program, const GLTexture& source, const GLTexture& target)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    program.useProgram();
    setSizes(program, "viewSize", target);
    program.setUniformTexture("texture_s", GL_TEXTURE_2D, static_cast<int>(source.id), 0);
    program.setUniform1f("flip", PassDrawing::flipValue(source));
    PassDrawing::drawQuad(program, settings->quadBuffer(), GL_TRIANGLE_FAN);
}

bool SuperResolutionPass::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    // prepareForFrame() creates mDestination after the programs and textures, so testing it alone
    // tells whether the pass has been prepared.
    if (!input || !settings || !mDestination) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    const ColorT<float> clear(0, 0, 0, 0);
    // The pre-filter works with exact texels of the input; linear filtering is set again at the
    // end, whatever the input had before.
    setFilter(*input, GL_NEAREST);

    mDestination->setTexture(mPrefilteredTexture);
    // Pushed once for the three offscreen stages. Each later stage only swaps the texture and
    // calls useCurrentDestination() again, which also clears it.
    framebuffers->pushDestination(mDestination);
    framebuffers->useCurrentDestination(true, clear);
    mPrefilterProgram->useProgram();
    setSizes(*mPrefilterProgram, "sourceSize", *input);
    // Derived from the texture and not from the pass, so the picture and its margin always fill
    // the target exactly.
    mPrefilterProgram->setUniform2f("pictureSize", static_cast<float>(mPrefilteredTexture->width - 2 * kMargin),
        static_cast<float>(mPrefilteredTexture->height - 2 * kMargin));
    runStage(*mPrefilterProgram, *input, *mPrefilteredTexture);

    // Each stage reads the texture written by the one before and writes another, so no texture is
    // sampled while it is being drawn into.
    mDestination->setTexture(mFeatureTexture);
    framebuffers->useCurrentDestination(true, clear);
    mFeatureProgram->useProgram();
    setSizes(*mFeatureProgram, "sourceSize", *mPrefilteredTexture);
    runStage(*mFeatureProgram, *mPrefilteredTexture, *mFeatureTexture);

    mDestination->setTexture(mMappingTexture);
    framebuffers->useCurrentDestination(true, clear);
    mMappingProgram->useProgram();
    // The size of the whole tiled texture; the shader divides it by 3 and 2 to get one tile.
    setSizes(*mMappingProgram, "sourceSize", *mFeatureTexture);
    runStage(*mMappingProgram, *mFeatureTexture, *mMappingTexture);
    // Brings back the destination that was current on entry, which the reconstruction draws into.
    framebuffers->popDestination();

    framebuffers->useCurrentDestination(true, clear);
    GLShader& reconstruction = *mReconstructionProgram;
    reconstruction.useProgram();
    reconstruction.setUniform2f("viewSize", 2.0f * static_cast<float>(mPrefilteredTexture->width - 2 * kMargin),
        2.0f * static_cast<float>(mPrefilteredTexture->height - 2 * kMargin));
    setSizes(reconstruction, "sourceSize", *mMappingTexture);
    setSizes(reconstruction, "originSize", *mPrefilteredTexture);
    // Two units are in use at once: the mapped channels on 0 for the luminance, and the
    // pre-filtered picture on 1 for the colour and the clamping bounds.
    reconstruction.setUniformTexture("texture_s", GL_TEXTURE_2D, static_cast<int>(mMappingTexture->id), 0);
    reconstruction.setUniformTexture("texture_o", GL_TEXTURE_2D, static_cast<int>(mPrefilteredTexture->id), 1);
    reconstruction.setUniform1f("flip", PassDrawing::flipValue(*mPrefilteredTexture));
    PassDrawing::drawQuad(reconstruction, settings->quadBuffer(), GL_TRIANGLE_FAN);
    reconstruction.unuseProgram();

    OpenGLSuite* gl = Driver::GL();
    // Unit 1 was used above, so unit 0 is made active again before setFilter() binds and unbinds
    // on the active unit.
    gl->glActiveTexture(GL_TEXTURE0);
    setFilter(*input, GL_LINEAR);
    return true;
}

// Safe to call again: the pointers are empty after the first call, and the next prepareForFrame()
// creates everything anew.
void SuperResolutionPass::unprepare()
{
    mFeatureProgram.reset();
    mMappingProgram.reset();
    mReconstructionProgram.reset();
    mPrefilterProgram.reset();
    // The destination refers to one of the textures, so it is let go before they are deleted.
    mDestination.reset();
    // Loops over pointers to the members, so that reset() empties the members themselves and not
    // copies; prepareForFrame() relies on finding them empty.
    for (std::shared_ptr<GLTexture>* texture : {&mFeatureTexture, &mMappingTexture, &mPrefilteredTexture}) {
        if (*texture) {
            DeleteTexture(**texture);
            texture->reset();
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
