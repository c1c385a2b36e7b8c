#pragma once

#include <memory>
#include <string>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the radial scale wipe.
struct RadialScaleWipeValues {
    // A fraction, used as stored.
    float completion = 0.0f;
    // Layer pixels, origin top left.
    Vec2T<float> center{0.5f, 0.5f};
    bool reverse = false;
};

// Opens a circular hole from a centre (or, reversed, closes a circle of image onto it); the ring just outside the
// edge shows the image squeezed radially.
class CCRadialScaleWipe : public StreamedShaderEffect<CCRadialScaleWipe, RadialScaleWipeValues> {
public:
    static const char* const kMatchName;

    explicit CCRadialScaleWipe(RenderLayer* host);
    CCRadialScaleWipe(const CCRadialScaleWipe& other);
    ~CCRadialScaleWipe() override;

    static const std::string& fragmentSource();

    // The centre in drawn pixels: the loaded one moved by the layer's accumulated extension offset, converted by
    // the resolution ratio.
    Vec2T<float> drawnCenter() const;
    // The largest distance from center to a corner of a size rectangle.
    static float maxRadius(const Vec2T<float>& center, const Vec2i& size);

protected:
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<CCRadialScaleWipe, RadialScaleWipeValues>;
    static const StreamTable<CCRadialScaleWipe, RadialScaleWipeValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
