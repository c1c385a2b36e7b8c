#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Builds the generated GLSL of the 3-D scene program from the state of its two models.
class Quick3DSceneShader {
public:
    // What the generated text of one model depends on.
    struct ModelState {
        bool present = false;
        bool hole = false;
        bool bend = false;
        bool edgeDecay = false;
        int bendAxis = 0;
        int type = 0;
    };

    void setModelState(int modelIndex, const ModelState& state);
    const ModelState& modelState(int modelIndex) const;

    // baseName + (modelIndex + 1), of (vec3 p, ModelData model): the distance of the model's type without decay.
    std::string modelPureFunction(int modelIndex, const std::string& baseName) const;
    // "sdfModelData" + (modelIndex + 1): the same shapes with the edge-decay term.
    std::string modelEdgeDecayFunction(int modelIndex) const;
    // Statements of the layer-shape solid and hole variants, ending with the return.
    std::string layerSolidFunction(bool withDecay) const;
    std::string layerHoleFunction(bool withDecay) const;

private:
    std::string layerFunction(bool hole, bool withDecay) const;

    ModelState mModels[2];
};

} // namespace Core
} // namespace NQVideoEngine
