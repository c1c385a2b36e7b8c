#pragma once

#include <memory>
#include <vector>

#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;

class Quick3DEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit Quick3DEffect(RenderLayer* host);
    Quick3DEffect(const Quick3DEffect& other);

    bool deviceDetect() override;

    // Model layer 1's six streams then model layer 2's, in block order.
    const std::vector<std::shared_ptr<KeyframeStream>>& modelLayerStreams() const { return mModelLayerStreams; }
    // Map layer 1's six streams, then map layers 2, 3 and 4.
    const std::vector<std::shared_ptr<KeyframeStream>>& mapLayerStreams() const { return mMapLayerStreams; }
    const std::shared_ptr<KeyframeStream>& antiAliasStream() const { return mAntiAlias; }
    const std::shared_ptr<KeyframeStream>& renderPrecisionStream() const { return mRenderPrecision; }
    const std::shared_ptr<KeyframeStream>& modelBlendStream() const { return mModelBlend; }
    const std::shared_ptr<KeyframeStream>& modelBlendFactorStream() const { return mModelBlendFactor; }

private:
    void setupStreamData();
    // Points the references at this effect's own declared streams.
    void bindStreamReferences();

    std::vector<std::shared_ptr<KeyframeStream>> mModelLayerStreams;
    std::vector<std::shared_ptr<KeyframeStream>> mMapLayerStreams;
    std::shared_ptr<KeyframeStream> mAntiAlias;
    std::shared_ptr<KeyframeStream> mRenderPrecision;
    std::shared_ptr<KeyframeStream> mModelBlend;
    std::shared_ptr<KeyframeStream> mModelBlendFactor;
};

} // namespace Core
} // namespace NQVideoEngine
