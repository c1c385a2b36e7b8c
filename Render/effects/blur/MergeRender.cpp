/*
 * Sums up to five weighted textures in one pass with a fixed program, so a shorter list is padded
 * with empty slots instead of getting a program of its own. The constructor registers the program
 * for the layer. Each draw then pairs texture ids with their weights through MergeData::Alloc and
 * hands a single pass to the runner.
 */
#include "effects/blur/MergeRender.h"

#include <string>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const MergeRender::kProgramName = "Glow_MergeRender";

namespace {

// Each add goes onto all four channels, alpha included, and the shader does not clamp the sum.
const char* const kFragment = "uniform sampler2D t0;\n"
                              "uniform sampler2D t1;\n"
                              "uniform sampler2D t2;\n"
                              "uniform sampler2D t3;\n"
                              "uniform sampler2D t4;\n"
                              "uniform vec2 m0;\n"
                              "uniform vec2 m1;\n"
                              "uniform vec2 m2;\n"
                              "uniform vec2 m3;\n"
                              "uniform vec2 m4;\n"
                              "varying vec2 uv;\n"
                              "void main()\n"
                              "{\n"
                              "    gl_FragColor = texture2D(t0, uv) * m0.x + m0.y + texture2D(t1, uv) * m1.x + m1.y\n"
                              "        + texture2D(t2, uv) * m2.x + m2.y + texture2D(t3, uv) * m3.x + m3.y\n"
                              "        + texture2D(t4, uv) * m4.x + m4.y;\n"
                              "}\n";

} // namespace

void MergeData::Alloc(const std::vector<GLuint>& ids, const std::vector<float>& floats, std::vector<MergeData>& output)
{
    if (floats.size() != ids.size() * 2) {
        return;
    }
    output.resize(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        output[k].textureId = ids[k];
        // Weights are interleaved: for two ids, {0.5, 0, 1, 0.1} gives the first mul 0.5 and add
        // 0, the second mul 1 and add 0.1.
        output[k].mul = floats[2 * k];
        output[k].add = floats[2 * k + 1];
    }
}

MergeRender::MergeRender(RenderLayer* layer)
    : mLayer(layer)
{
    GLPassRunner::RegisterProgram(layer, kProgramName, kFragment);
}

MergeRender::~MergeRender() = default;

bool MergeRender::draw(const std::vector<std::shared_ptr<GLTexture>>& textures, const std::vector<float>& weights)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    if (!settings || !settings->frameBufferManager()->currentDestination()) {
        return false;
    }
    std::vector<MergeData> merge;
    if (!textures.empty() && weights.size() == textures.size() * 2) {
        std::vector<GLuint> ids;
        for (const std::shared_ptr<GLTexture>& texture : textures) {
            // A null texture keeps its place as id 0, so later textures still meet their own
            // weights; its add still counts.
            ids.push_back(texture ? texture->id : 0);
        }
        MergeData::Alloc(ids, weights, merge);
    }
    GLPass pass;
    pass.program = kProgramName;
    // The inputs are read as they are stored.
    pass.flipFromInput = false;
    // All five slots are set whatever the count: absent ones get id 0 with mul and add 0, so they
    // contribute nothing and no uniform keeps a value from an earlier draw. Textures past the
    // fifth are left out.
    for (int k = 0; k < kMaxInputs; ++k) {
        const bool present = static_cast<size_t>(k) < merge.size();
        const MergeData entry = present ? merge[static_cast<size_t>(k)] : MergeData();
        const std::string n = std::to_string(k);
        pass.values.push_back(GLPassValue::Float("m" + n, entry.mul, entry.add));
        GLPassInput input;
        input.sampler = "t" + n;
        input.texture = entry.textureId;
        input.unit = k;
        pass.inputs.push_back(input);
    }
    return mRunner.draw(settings.get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
