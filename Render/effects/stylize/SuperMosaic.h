#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the super mosaic, as loaded (percentages as fractions).
struct SuperMosaicValues {
    int shapeType = 1;
    int size = 10;
    float ratio = 1.0f;
    float sizeRandom = 0.0f;
    int sizeLevel = 1;
    int sizeRandomSeed = 0;
    float dissolve = 0.0f;
    int dissolveRandomSeed = 0;
    int transitionType = 1;
    float transitionProgress = 0.0f;
    int feather = 0;
    // Degrees.
    float direction = 0.0f;
    int useAlpha = 1;
};

// What a mosaic program is assembled for.
struct MosaicRenderParam {
    int shapeType = 1;
    int transitionType = 1;
    bool feather = false;

    bool operator==(const MosaicRenderParam& other) const
    {
        return shapeType == other.shapeType && transitionType == other.transitionType && feather == other.feather;
    }
};

// The programs one mosaic built, one per parameter set met, in the order they were first asked for.
class MosaicShaderManager {
public:
    MosaicShaderManager();
    ~MosaicShaderManager();
    MosaicShaderManager(const MosaicShaderManager&) = delete;
    MosaicShaderManager& operator=(const MosaicShaderManager&) = delete;

    // The program of param, built and kept on first use.
    GLShader* getShader(const MosaicRenderParam& param);
    static std::unique_ptr<GLShader> createShader(const MosaicRenderParam& param);
    void purgeAllShaders();
    size_t size() const { return mShaders.size(); }

private:
    std::vector<std::pair<MosaicRenderParam, std::unique_ptr<GLShader>>> mShaders;
};

// Turns the layer into square or triangular cells, each the colour at its centre, with random cell sizes,
// random dissolving and a linear or radial transition whose front can be frayed.
class SuperMosaic : public StreamedShaderEffect<SuperMosaic, SuperMosaicValues> {
public:
    static const char* const kMatchName;

    explicit SuperMosaic(RenderLayer* host);
    // The clone starts with an empty program cache.
    SuperMosaic(const SuperMosaic& other);
    ~SuperMosaic() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    // The fragment program of param. Shape types other than 1 (squares) and 2 (triangles) draw no cells.
    static std::string fragmentSource(const MosaicRenderParam& param);

    const MosaicRenderParam& renderParam() const { return mParam; }
    const MosaicShaderManager& shaderCache() const { return mCache; }

private:
    friend class StreamedShaderEffect<SuperMosaic, SuperMosaicValues>;
    static const StreamTable<SuperMosaic, SuperMosaicValues>& streamTable();

    MosaicShaderManager mCache;
    MosaicRenderParam mParam;
};

} // namespace Core
} // namespace NQVideoEngine
