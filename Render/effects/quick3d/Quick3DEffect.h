#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "effects/quick3d/Quick3DCompLights.h"
#include "effects/quick3d/Quick3DGeometryData.h"
#include "effects/quick3d/Quick3DMapLayerData.h"
#include "effects/quick3d/Quick3DMaterialData.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "effects/quick3d/Quick3DUniforms.h"
#include "gl/GLPassRunner.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class KeyframeStream;
class Quick3DModelLayerData;

// Replaces its layer's pixels with a ray-marched picture of up to two distance-field models, shaded by two
// materials with up to four texture map layers, lit by the composition's lights and seen through its camera.
class Quick3DEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit Quick3DEffect(RenderLayer* host);
    // Copies of other's streams, fresh data objects and a fresh scene program.
    Quick3DEffect(const Quick3DEffect& other);
    ~Quick3DEffect() override;
    Quick3DEffect& operator=(const Quick3DEffect&) = delete;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void setParent(RenderLayer* layer) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visited) override;
    bool deviceDetect() override;

    // The picture of a referenced layer, fetched once per cache.
    std::shared_ptr<GLTexture> getTextureRefWithLayerID(std::map<std::string, std::shared_ptr<GLTexture>>& cache,
        const std::string& layerId, const std::shared_ptr<GLTexture>& input, const TimeUnit& time);

    // Model or material 1 for index 0, 2 for any other index.
    Quick3DGeometryData* modelData(int index) { return &mModels[index == 0 ? 0 : 1]; }
    Quick3DMaterialData* materialData(int index) { return &mMaterials[index == 0 ? 0 : 1]; }
    // The model layer a layer-shape model extrudes this frame; null otherwise.
    Quick3DModelLayerData* activeModelLayer(int index) const { return mActiveModelLayers[index == 0 ? 0 : 1]; }
    Quick3DModelLayerData* modelLayerData(int index) const { return mModelLayerData[index == 0 ? 0 : 1]; }
    Quick3DMapLayerData* mapLayerData(int index) { return &mMapLayers[index]; }
    const Quick3DSceneShader& sceneShader() const { return mSceneShader; }
    const Mat4T<float>& cameraWorldMatrix() const { return mCameraWorld; }
    // The frame's render values: blend factor and precision as fractions, menus as indexes.
    float modelBlendFactor() const { return mModelBlendFactorValue; }
    int modelBlend() const { return mModelBlendValue; }
    int antiAlias() const { return mAntiAliasValue; }
    float renderPrecision() const { return mRenderPrecisionValue; }

    // Scalar uniforms of the frame's render values: "modelMix", "inverseModelMix", "stepFactor",
    // "enableAntiAlias" and, for anti-alias indexes 1 to 4, "antiAliasSamples".
    std::vector<GLPassValue> renderValues() const;
    // The uniforms of the frame but the materials': view size, camera, models, map layers (texture units in
    // that order from 0), lights and render values.
    Quick3DUniforms frameUniforms() const;
    // Writes them and the materials' uniforms to the shader, then releases the map layers' pictures.
    void submitFrame(const std::shared_ptr<GLShader>& shader);

    // Model layer 1's six streams then model layer 2's, in block order.
    const std::vector<std::shared_ptr<KeyframeStream>>& modelLayerStreams() const { return mModelLayerStreams; }
    // Map layer 1's six streams, then map layers 2, 3 and 4.
    const std::vector<std::shared_ptr<KeyframeStream>>& mapLayerStreams() const { return mMapLayerStreams; }
    const std::shared_ptr<KeyframeStream>& antiAliasStream() const { return mAntiAlias; }
    const std::shared_ptr<KeyframeStream>& renderPrecisionStream() const { return mRenderPrecision; }
    const std::shared_ptr<KeyframeStream>& modelBlendStream() const { return mModelBlend; }
    const std::shared_ptr<KeyframeStream>& modelBlendFactorStream() const { return mModelBlendFactor; }
    // Every stream of the effect in creation order.
    const std::vector<std::shared_ptr<KeyframeStream>>& streams() const { return mStreams; }

private:
    void setupStreamData();
    // Points the references at this effect's own streams.
    void bindStreamReferences();
    // Bounds and transforms of the models from their model layers.
    void updateModelBounds();

    std::vector<std::shared_ptr<KeyframeStream>> mModelLayerStreams;
    std::vector<std::shared_ptr<KeyframeStream>> mMapLayerStreams;
    Mat4T<float> mCameraWorld;
    float mCameraZoom = 0.0f;
    Quick3DSceneShader mSceneShader;
    Quick3DGeometryData mModels[2];
    Quick3DModelLayerData* mActiveModelLayers[2] = {nullptr, nullptr};
    Quick3DModelLayerData* mModelLayerData[2] = {nullptr, nullptr};
    Quick3DMapLayerData mMapLayers[4];
    Quick3DMaterialData mMaterials[2];
    Quick3DCompLights mLights;
    float mModelBlendFactorValue = 0.0f;
    int mModelBlendValue = 0;
    int mAntiAliasValue = 0;
    float mRenderPrecisionValue = 0.0f;
    std::shared_ptr<KeyframeStream> mAntiAlias;
    std::shared_ptr<KeyframeStream> mRenderPrecision;
    std::shared_ptr<KeyframeStream> mModelBlend;
    std::shared_ptr<KeyframeStream> mModelBlendFactor;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
