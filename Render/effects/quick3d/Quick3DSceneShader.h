#pragma once

#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class GLShader;
class Quick3DEffect;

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

    Quick3DSceneShader() = default;
    // A copy starts without a program.
    Quick3DSceneShader(const Quick3DSceneShader& other);
    Quick3DSceneShader& operator=(const Quick3DSceneShader&) = delete;

    // Refreshes the model states from the effect and generates a new program when there is none, the blend
    // mode changed, a model appeared or vanished, or a geometry or material record raised its change flag.
    void prepare(Quick3DEffect* effect);
    // The current program; empty before the first prepare.
    std::shared_ptr<GLShader> shader() const { return mShader; }
    void unprepare();
    int blendMode() const { return mBlendMode; }
    // The scene program of a fragment text, not yet built.
    static std::shared_ptr<GLShader> NewProgram(const std::string& fragment);
    // The whole fragment text for the current state and the effect's materials.
    std::string fragmentSource(Quick3DEffect* effect) const;

    void setModelState(int modelIndex, const ModelState& state);
    // Blend modes 0 to 5; any other index combines as mode 0.
    void setBlendMode(int mode);
    const ModelState& modelState(int modelIndex) const;

    // The model functions of both models and sdfScene.
    std::string modelFunction() const;
    // SceneHitTest: the box test of the models present.
    std::string sceneHitFunction() const;
    // shadeScene: the material of the hit model.
    std::string shadeFunction() const;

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
    int mBlendMode = 0;
    std::shared_ptr<GLShader> mShader;
};

} // namespace Core
} // namespace NQVideoEngine
