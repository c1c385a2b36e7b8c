#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "gl/RenderPass.h"
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

class FastBlur;
class GLShader;

// Fills the current destination behind a layer: with a blurred copy of the layer's picture that covers the
// destination without distortion (type 0) or with a solid colour (type 1). Blur amount and colour are
// animatable parameters.
class AddBackgroundPass : public RenderPass {
public:
    static const char* const kMatchName;
    static const char* const kFragmentShader;

    explicit AddBackgroundPass(RenderLayer* layer);
    AddBackgroundPass(const AddBackgroundPass& other);
    ~AddBackgroundPass() override;

    void setType(int type) { mType = type; }
    // Replaces the keyframes of the blur amount with a fixed value.
    void setBlurAmount(int amount);
    // Replaces the keyframes of the colour with a fixed value.
    void setColor(const ColorT<float>& color);
    void setAlpha(float alpha) { mAlpha = alpha; }

    int type() const { return mType; }
    int blurAmount() const { return mBlurAmount; }
    const ColorT<float>& color() const { return mColor; }
    FastBlur* blurEffect() const { return mBlur; }
    const std::shared_ptr<KeyframeStream>& blurAmountStream() const { return mBlurAmountStream; }

    // The aspect-fill scale and offset of a texture of aspect textureAspect in a destination of aspect
    // destinationAspect (texture coordinates = coordinates * scale + offset).
    static void aspectFill(float destinationAspect, float textureAspect, float scale[2], float offset[2]);

    void prepareForFrame(const TimeUnit& time) override;
    // Type 1 always fills and returns true; type 0 returns false, touching nothing, for an empty texture.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;

private:
    static const StreamTable<AddBackgroundPass>& streamTable();

    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mBlurAmountStream;
    std::shared_ptr<KeyframeStream> mColorStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    int mType = 0;
    int mBlurAmount = 10;
    int mBlurStrength = 4;
    ColorT<float> mColor{1, 1, 1, 1};
    float mAlpha = 1.0f;
    FastBlur* mBlur = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
