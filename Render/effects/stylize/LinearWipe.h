#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"
#include "effects/stylize/LineCorners.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// The stream values of a frame of a LinearWipe.
struct LinearWipeSettings {
    // A fraction.
    float progress = 0.0f;
    float angle = 0.0f;
    int feather = 200;
    // Zero-based shader kind; -1 the plain edge.
    int kind = -1;
    int shapeSize = 0;
};

// Wipes the layer away behind a straight edge that moves across it at an angle, with an optional soft band in
// which the image breaks into stripes, squares or dots.
class LinearWipe : public StreamedShaderEffect<LinearWipe, LinearWipeSettings> {
public:
    static const char* const kMatchName;

    // The start point and the two diagonals uploaded for an angle (degrees) and a drawing size.
    using Corners = LineCorners;
    using Settings = LinearWipeSettings;

    explicit LinearWipe(RenderLayer* host);
    LinearWipe(const LinearWipe& other);
    ~LinearWipe() override;

    // False for a NaN angle, which selects no quadrant.
    static bool cornersFor(float angle, const Vec2i& size, Corners& out);
    // Uploads cornersFor(angle, size) to the program of the current key, which must be in use; nothing for a NaN
    // angle.
    void calculateCorner(float angle, const Vec2i& size, const std::string& startPointName,
        const std::string& cornerName, const std::string& corner2Name);

    // The shader key drawn with for a shader kind: the plain edge for kinds without a program of their own and
    // for shaped kinds with no shape size.
    static std::string shaderKey(int kind, int shapeSize);
    static std::string fragmentSource(int kind);

    // The values at time (milliseconds).
    Settings settingsAt(long long time) const { return valuesAt(time); }
    // The values loaded by the last preparation.
    const Settings& settings() const { return values(); }

protected:
    std::string drawKey() const override;
    // No progress leaves the layer as it is.
    bool neutral() const override { return mValues.progress == 0.0f; }
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<LinearWipe, LinearWipeSettings>;
    static const StreamTable<LinearWipe, Settings>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
