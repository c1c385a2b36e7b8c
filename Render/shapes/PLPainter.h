#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "gl/CoverageMeshBuffers.h"
#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

class GLGlobalSettings;
class GLShader;
class PLBrush;
class PLPatternShader;
class PLShape;

// Draws one shape node with the program of its brush's pattern: the anti-alias fringe first with maximum
// blending, then the interior subtracted over it, which leaves a linear coverage ramp across every edge. An
// even-odd fill meshed group by group (PLMeshConstruct::parity()) toggles a coverage mask with every group's
// fringe and interior, then paints the brush through it over the mesh's bounds.
// Programs are shared through the layer's shader manager under "PLPainter_<pattern>_<gradient>[_r][_d]" (_r: a
// gradient drawn from its ramp, uploaded as a texture of the painter's own).
class PLPainter {
public:
    explicit PLPainter(PLShape* shape);
    ~PLPainter();
    PLPainter(const PLPainter&) = delete;
    PLPainter& operator=(const PLPainter&) = delete;

    // The program name of a pattern and gradient kind.
    static std::string ProgramName(int pattern, int gradient, bool depth, bool ramp = false);
    // Registers the program of the combination with the layer's shader manager; false when the combination has
    // no program (an unknown pattern or gradient type) or there is no shader manager.
    bool buildShader(int pattern, int gradient, bool depth, bool ramp = false);
    void draw();
    void unprepare();

    void setTransform(const Mat4T<float>& m) { mTransform = m; }
    const Mat4T<float>& transform() const { return mTransform; }
    void setDrawDepth(bool on) { mDepth = on; }
    bool drawDepth() const { return mDepth; }

    int vertexCapacity() const { return mBuffers.vertexCapacity(); }
    int indexCapacity() const { return mBuffers.indexCapacity(); }
    int fringeCapacity() const { return mBuffers.fringeCapacity(); }
    int fringeCount() const { return mFringeCount; }
    GLuint vertexBuffer() const { return mBuffers.vertexBuffer(); }
    GLuint fringeBuffer() const { return mBuffers.fringeBuffer(); }
    // Buffer data transfers made so far.
    int uploadCount() const { return mBuffers.uploadCount(); }
    const std::string& programName() const { return mProgramName; }
    const float* fragmentParameters() const { return mFrag; }

private:
    void submitShaderData(const PLBrush& brush);
    void prepareAntiArrayBuffer();
    void prepareArrayBuffer();
    void drawFill();
    void drawParity(const PLBrush& brush, GLGlobalSettings& settings, bool is3D);
    // The depth of the first commands of the mesh into the second colour attachment (3D shapes with a depth
    // texture of their own); nothing otherwise.
    void drawDepthAttachment(size_t commands);
    // Uploads the ramp into the painter's texture unless it holds it already.
    void uploadRamp(const std::vector<float>& ramp);

    PLShape* mShape;
    float mFrag[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    Mat4T<float> mTransform;
    CoverageMeshBuffers mBuffers;
    int mFringeCount = 0;
    bool mDepth = false;
    std::string mProgramName;
    std::shared_ptr<GLShader> mProgram;
    std::shared_ptr<PLPatternShader> mDepthProgram;
    // The ramp of the brush's gradient as last uploaded, and its texture.
    std::vector<float> mUploadedRamp;
    GLTexture mRamp;
};

} // namespace Core
} // namespace NQVideoEngine
