#pragma once

#include <memory>

#include "core/ColorT.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class NamedGroupStream;
class PropertyValue;

// A light of a composition. Its parameters are streams under the host's match names, sampled once per frame
// into plain values for the renderers that light 3-D content. It draws nothing.
class RenderLightLayer : public RenderLayer {
public:
    // The host's light types.
    enum Type { Parallel = 0, Spot = 1, Point = 2, Ambient = 3 };

    RenderLightLayer(RenderComp* comp, int lightType);
    // Copies the type and the streams; the values start at their defaults until the first frame.
    RenderLightLayer(const RenderLightLayer& other);
    ~RenderLightLayer() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool draw(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool hasContent() const override;
    // Samples every stream at the layer's local time.
    void prepareForFrame(const TimeUnit& t) override;

    int lightType() const { return mLightType; }
    float intensity() const { return mIntensity; }
    const ColorT<float>& color() const { return mColor; }
    float coneAngle() const { return mConeAngle; }
    float coneFeather() const { return mConeFeather; }
    int falloff() const { return mFalloff; }
    float radius() const { return mRadius; }
    float falloffDistance() const { return mFalloffDistance; }
    bool castsShadow() const { return mCastsShadow; }
    float shadowDarkness() const { return mShadowDarkness; }
    float shadowDiffusion() const { return mShadowDiffusion; }

    // Each setter stores the value, drops the stream's keyframes and makes the value its default.
    void setIntensity(float value);
    void setColor(const ColorT<float>& value);
    void setConeAngle(float value);
    void setConeFeather(float value);
    void setFalloff(int value);
    void setRadius(float value);
    void setFalloffDistance(float value);
    void setCastsShadow(bool value);
    void setShadowDarkness(float value);
    void setShadowDiffusion(float value);

    const std::shared_ptr<NamedGroupStream>& optionsGroup() const { return mOptionsGroup; }

private:
    enum Stream {
        IntensityStream,
        ColorStream,
        ConeAngleStream,
        ConeFeatherStream,
        FalloffStream,
        RadiusStream,
        FalloffDistanceStream,
        CastsShadowStream,
        ShadowDarknessStream,
        ShadowDiffusionStream,
        StreamCount,
    };
    // Stores value in field and stored as the stream's only value.
    template <class T> void assign(Stream which, T& field, const T& value, const PropertyValue& stored);

    int mLightType;
    float mIntensity = 100;
    ColorT<float> mColor = ColorT<float>(1, 1, 1, 1);
    float mConeAngle = 90;
    float mConeFeather = 50;
    int mFalloff = 1;
    float mRadius = 500;
    float mFalloffDistance = 500;
    bool mCastsShadow = false;
    float mShadowDarkness = 100;
    float mShadowDiffusion = 0;
    std::shared_ptr<NamedGroupStream> mOptionsGroup;
    std::shared_ptr<KeyframeStream> mStreams[StreamCount];
};

} // namespace Core
} // namespace NQVideoEngine
