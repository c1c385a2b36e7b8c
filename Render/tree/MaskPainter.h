#pragma once

#include <memory>
#include <string>

#include "gl/CoverageMeshBuffers.h"

namespace NQVideoEngine {
namespace Core {

class GLGlobalSettings;
class GLShader;
class GLTexture;
class MaskGroup;

// Draws the mask mesh of a group into the current render destination of the group's layer: coverage alone
// (black, coverage in alpha) or a source texture times coverage. Edges are anti-aliased with the mesh's
// fringe strip: the fringe is drawn with maximum blending, then the interior with subtractive blending.
class MaskPainter {
public:
    static const char* const kNoSourceProgram;
    static const char* const kSourceProgram;

    explicit MaskPainter(MaskGroup* owner);
    ~MaskPainter();
    MaskPainter(const MaskPainter&) = delete;
    MaskPainter& operator=(const MaskPainter&) = delete;

    // Clears the destination and paints the mesh; always true.
    bool draw(const std::shared_ptr<GLTexture>& source);
    void prepareArrayBuffer();
    void prepareAntiArrayBuffer();
    // Deletes the buffers; the next draw makes them again.
    void unprepare();

    int vertexCapacity() const { return mBuffers.vertexCapacity(); }
    int indexCapacity() const { return mBuffers.indexCapacity(); }
    int fringeCapacity() const { return mBuffers.fringeCapacity(); }
    GLuint vertexBuffer() const { return mBuffers.vertexBuffer(); }
    GLuint fringeBuffer() const { return mBuffers.fringeBuffer(); }

private:
    void registerPrograms();
    // The levels of a graded mesh, each at its alpha.
    void drawLevels(GLGlobalSettings& settings);

    MaskGroup* mOwner;
    CoverageMeshBuffers mBuffers;
    std::shared_ptr<GLShader> mShader;
    std::string mShaderName;
};

} // namespace Core
} // namespace NQVideoEngine
