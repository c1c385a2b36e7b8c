#pragma once

#include <memory>
#include <vector>

#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderLayer;

// One input of the merge: a texture and the (mul, add) applied to its texels.
struct MergeData {
    GLuint textureId = 0;
    float mul = 0.0f;
    float add = 0.0f;

    // Fills output with (id k, floats 2k, 2k + 1) when there are exactly two floats per id; otherwise leaves
    // it unchanged.
    static void Alloc(const std::vector<GLuint>& ids, const std::vector<float>& floats, std::vector<MergeData>& output);
};

// Adds up to five textures, each texel times its mul plus its add, into the layer's current destination.
class MergeRender {
public:
    static const char* const kProgramName;
    static constexpr int kMaxInputs = 5;

    explicit MergeRender(RenderLayer* layer);
    ~MergeRender();
    MergeRender(const MergeRender&) = delete;
    MergeRender& operator=(const MergeRender&) = delete;

    // A weight list without exactly two entries per texture draws transparent black. False, drawing nothing,
    // without destination or program.
    bool draw(const std::vector<std::shared_ptr<GLTexture>>& textures, const std::vector<float>& weights);

private:
    GLPassRunner mRunner;
    RenderLayer* mLayer;
};

} // namespace Core
} // namespace NQVideoEngine
