#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/stylize/LineCorners.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Wipes the layer away behind a straight edge that moves across it at an angle, with an optional soft band in
// which the image breaks into stripes, squares or dots.
class LinearWipe : public RenderEffect {
public:
    static const char* const kMatchName;

    // The start point and the two diagonals uploaded for an angle (degrees) and a drawing size.
    using Corners = LineCorners;

    // The stream values of a frame.
    struct Settings {
        // A fraction.
        float progress = 0.0f;
        float angle = 0.0f;
        int feather = 200;
        // Zero-based shader kind; -1 the plain edge.
        int kind = -1;
        int shapeSize = 0;
    };

    explicit LinearWipe(RenderLayer* host);
    LinearWipe(const LinearWipe& other);
    ~LinearWipe() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void prepareForFrame(const TimeUnit& time) override;
    void unprepare() override;

    // False for a NaN angle, which selects no quadrant.
    static bool cornersFor(float angle, const Vec2i& size, Corners& out);
    // Uploads cornersFor(angle, size) to the cached shader, which must be in use; nothing for a NaN angle.
    void calculateCorner(float angle, const Vec2i& size, const std::string& startPointName,
        const std::string& cornerName, const std::string& corner2Name);

    // The shader key drawn with for a shader kind: the plain edge for kinds without a program of their own and
    // for shaped kinds with no shape size.
    static std::string shaderKey(int kind, int shapeSize);
    static std::string fragmentSource(int kind);

    // The values at time (milliseconds).
    Settings settingsAt(long long time) const;
    // The values loaded by the last preparation.
    const Settings& settings() const { return mSettings; }

private:
    static const StreamTable<LinearWipe, Settings>& streamTable();
    void buildShader(int kind);

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Settings mSettings;
    std::shared_ptr<GLShader> mShader;
    std::string mShaderKey;
};

} // namespace Core
} // namespace NQVideoEngine
