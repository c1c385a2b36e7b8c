#pragma once

#include <string>

#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the brick stylize.
struct LegoValues {
    // Layer pixels.
    int brickSize = 30;
};

// Rebuilds the layer from square bricks seen from above: each brick takes the image's colour at its corner and is
// shaded with a round stud, a light ring and darker side bands.
class Lego : public StreamedShaderEffect<Lego, LegoValues> {
public:
    static const char* const kMatchName;

    explicit Lego(RenderLayer* host);
    Lego(const Lego& other);
    ~Lego() override;

    // Whole bricks across and down an output of size (pixels) for a brick of brickSize output pixels; a brick
    // size below 1 counts as 1, and each direction holds at least one brick.
    static Vec2i gridFor(const Vec2i& size, int brickSize);
    static const std::string& fragmentSource();

protected:
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override;

private:
    friend class StreamedShaderEffect<Lego, LegoValues>;
    static const StreamTable<Lego, LegoValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
