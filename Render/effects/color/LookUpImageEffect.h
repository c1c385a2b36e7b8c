#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Recolours a layer through a look-up image: the source picture of another layer of the composition, a square
// of tiles (one per blue level), each a red-by-green gradient.
class LookUpImageEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit LookUpImageEffect(RenderLayer* host);
    LookUpImageEffect(const LookUpImageEffect& other);
    ~LookUpImageEffect() override;

    // The look-up layer by its position from the end of the composition's list, when "Look Up Layer" is empty.
    void setLayerId(int index);
    // The look-up layer: by the id in "Look Up Layer", else by the index; null when there is none.
    RenderLayer* getLayer();
    // Registers the variant of one tile layout (0: 8 x 8 tiles of 64, any other: 4 x 4 tiles of 16).
    void addShaderToManger(int layout);
    static std::string fragmentSource(int layout);

    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& keys) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    int layoutIndex() const { return mLayout; }
    float intensity() const { return mIntensity; }

private:
    static const StreamTable<LookUpImageEffect>& streamTable();

    int mLayerIndex = 0;
    std::string mLayerId;
    int mLayout = 0;
    float mIntensity = 1.0f;
    GLPassRunner mRunner;
    // The variant found at the first draw after unprepare (kept by the runner).
    GLShader* mShader = nullptr;
    std::shared_ptr<KeyframeStream> mTypeStream;
    std::shared_ptr<KeyframeStream> mLayerStream;
    std::shared_ptr<KeyframeStream> mIntensityStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
