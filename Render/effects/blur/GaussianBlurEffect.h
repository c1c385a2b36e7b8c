#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "effects/PassThroughEffect.h"

namespace NQVideoEngine {
namespace Core {

class GaussianBlurEffect : public PassThroughEffect {
public:
    static const char* const kMatchName;

    explicit GaussianBlurEffect(RenderLayer* host);
    GaussianBlurEffect(const GaussianBlurEffect& other);

    void setBlurScale(float scale);
    void setColor(const ColorT<float>& color);
    const ColorT<float>& color() const { return mColor; }

private:
    static const StreamTable<GaussianBlurEffect>& streamTable();

    std::shared_ptr<KeyframeStream> mBlurScale;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    ColorT<float> mColor;
};

} // namespace Core
} // namespace NQVideoEngine
