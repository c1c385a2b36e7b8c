#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class TextWipe;

// The stream values of a frame of an AdobeLinearWipe.
struct AdobeLinearWipeSettings {
    // A fraction.
    float percent = 0.0f;
    float angle = 90.0f;
    float emergence = 0.0f;
};

// Hides the layer behind a straight edge that sweeps across a rectangle at an angle, with an optional soft band
// along the edge. It draws its own quad: the rectangle (the drawing area unless set) mapped through a matrix, so
// the text engine can wipe a text's rectangle wherever the text layer places it.
class AdobeLinearWipe : public StreamedShaderEffect<AdobeLinearWipe, AdobeLinearWipeSettings> {
public:
    static const char* const kMatchName;
    using Settings = AdobeLinearWipeSettings;

    // Registers the shader on the layer's shader manager; without a layer nothing is registered.
    explicit AdobeLinearWipe(RenderLayer* host);
    // Copies the streams, the rectangle and the matrix; caches and GL objects start empty.
    AdobeLinearWipe(const AdobeLinearWipe& other);
    ~AdobeLinearWipe() override;

    // False, drawing nothing, without input, for a layer's wipe that hides nothing (percent 0 or below: the
    // input stands as it is), or without a usable program registered under the match name on the drawing layer
    // (a wipe made without a layer registers none).
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    // Also marks the geometry changed: the next draw refills the vertex buffer from the stored rectangle.
    void unprepare() override;

    // The matrix placing the rectangle in the drawing area; a singular one leaves the inverse at identity.
    void setMat(const Mat4T<float>& m);
    // Marks the geometry changed only when an edge moves by more than 1e-6.
    void setRect(const RectT<float>& r);
    // Factor applied to Emergence before the resolution-ratio conversion.
    void setEmergenceScale(float scale) { mEmergenceScale = scale; }

    const RectT<float>& rect() const { return mRect; }
    bool geometryChanged() const { return mGeometryChanged; }
    // The buffer holding the quad's vertices; 0 before the first draw and after unprepare.
    unsigned int vertexBuffer() const { return mRunner.geometryBuffer(); }

    // Uploads the start point and the diagonal through it for angle and a rectangle size to the shader of the
    // draw in progress; nothing for a NaN angle or outside a draw.
    void CalculateCorner(
        float angle, const Vec2T<float>& size, const std::string& startPointName, const std::string& cornerName);

    // The values at time (milliseconds).
    Settings settingsAt(long long time) const { return valuesAt(time); }
    // The values loaded by the last preparation.
    const Settings& settings() const { return values(); }

    static std::string vertexSource();
    static std::string fragmentSource();

    // A text wipe over a new wipe of layer, using its own size and driven by its owner.
    static TextWipe* makeTextWipe(RenderLayer* layer);
    // The wipe behind a text wipe made by makeTextWipe (its streams are set through it); null for another one.
    static AdobeLinearWipe* effectOf(TextWipe* wipe);

protected:
    // A standalone wipe (a text's) draws its rectangle even when it hides nothing of it.
    bool neutral() const override { return !standalone() && mValues.percent <= 0.0f; }

private:
    friend class StreamedShaderEffect<AdobeLinearWipe, AdobeLinearWipeSettings>;
    static const StreamTable<AdobeLinearWipe, Settings>& streamTable();

    // The wipe's program while a draw sets its uniforms.
    GLShader* mShader = nullptr;
    // The rectangle's corners, counter-clockwise from the top right (two floats each).
    GLPassGeometry mQuad;
    RectT<float> mRect;
    bool mGeometryChanged = true;
    Mat4T<float> mMat;
    Mat4T<float> mInvertMat;
    float mEmergenceScale = 1.0f;
    bool mMissingShaderLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
