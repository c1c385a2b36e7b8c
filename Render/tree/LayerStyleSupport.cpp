/*
 * Supplies small stateless helpers for layer styles: a drawing size taken from the parent
 * composition, a millisecond time key and GLSL vertex shader text.
 */
#include "tree/LayerStyleSupport.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

Vec2i LayerStyleSupport::compSize(const RenderLayer* layer, bool scaled)
{
    // A null layer gives a size of 0 by 0.
    if (layer == nullptr) {
        return Vec2i(0, 0);
    }
    const RenderLayer* owner = layer->parentComp() != nullptr ? layer->parentComp() : layer;
    return Vec2i(owner->width(scaled), owner->height(scaled));
}

long long LayerStyleSupport::streamTime(const TimeUnit& time)
{
    return JxSeconds2Milli(time.seconds());
}

std::string LayerStyleSupport::vertexSource(bool flipByUniform)
{
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 inCoords;\n"
                    "varying vec2 textureCoords;\n";
    if (flipByUniform) {
        s += "uniform lowp float flip;\n";
    }
    s += "void main()\n"
         "{\n"
         "    gl_Position = vec4(position, 0.0, 1.0);\n";
    // With flip = 1 the line gives y * 1 + 0 = y, with flip = -1 it gives y * -1 + 1 = 1 - y. A
    // flip of 0 would give 1 for every vertex, so the uniform must be set to a non-zero value.
    s += flipByUniform ? "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));\n"
                       : "    textureCoords = inCoords;\n";
    return s + "}\n";
}

} // namespace Core
} // namespace NQVideoEngine
