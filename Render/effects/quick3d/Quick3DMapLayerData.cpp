/*
 * Turns the settings of one texture-map layer into the sampler and struct uniforms of its slot.
 * The calls of a frame run read, setTexture, submit, and an empty slot still writes a full set of
 * uniforms.
 */
#include "effects/quick3d/Quick3DMapLayerData.h"

#include <algorithm>
#include <cstdint>

#include "gl/GLTexture.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

void Quick3DMapLayerData::read(const Parm& parm)
{
    if (parm.layer == nullptr) {
        // A zero width marks the slot empty for empty() and uniforms(). Scale, offset and edge
        // type keep their earlier values.
        mSize = Vec2T<float>(0.0f, 0.0f);
        mMapLayer = nullptr;
        return;
    }
    mSize = Vec2T<float>(static_cast<float>(parm.layer->width(false)), static_cast<float>(parm.layer->height(false)));
    mMapLayer = parm.layer;
    // As an unsigned number: an unset menu (-1) becomes a large value, which the shading code clamps.
    mEdgeType = static_cast<float>(static_cast<uint32_t>(parm.edgeType));
    mOffset = Vec2T<float>(parm.offsetX, parm.offsetY);
    mScale = Vec2T<float>(parm.scaleX, parm.scaleY);
}

Quick3DUniforms Quick3DMapLayerData::uniforms(int index, int unit) const
{
    using U = Quick3DUniform;
    const std::string i = std::to_string(index);
    const std::string data = "mapData[" + i + "].";
    const bool present = mSize.x != 0.0f;
    Quick3DUniforms u;
    u.add(U::Sampler("map[" + i + "]", present && mTexture ? mTexture->id : 0, unit));
    u.add(U::Int(data + "index", index));
    // 0 marks an empty slot, -1 a flipped picture and 1 any other, including a layer whose picture
    // is not set.
    u.add(U::Float(data + "t_flip", !present ? 0.0f : (mTexture && mTexture->flipped ? -1.0f : 1.0f)));
    u.add(U::Float(data + "size", mSize));
    // The floor also replaces zero and negative scales: (0.5, 0) is sent as (0.5, 0.01).
    u.add(U::Float(data + "scale", Vec2T<float>(std::max(mScale.x, 0.01f), std::max(mScale.y, 0.01f))));
    u.add(U::Float(data + "offset", mOffset));
    u.add(U::Float(data + "edg_type", mEdgeType));
    return u;
}

void Quick3DMapLayerData::submit(const std::shared_ptr<GLShader>& shader, int index, int unit)
{
    uniforms(index, unit).upload(shader.get());
    // The next submit needs a new setTexture first, or the sampler gets texture 0.
    mTexture.reset();
}

void Quick3DMapLayerData::unprepare()
{
    mTexture.reset();
    mMapLayer = nullptr;
}

// Choices count from 1 and slots from 0, so choice 3 gives slot 2.
std::string Quick3DMapLayerData::IndexToMapLayerName(int kind)
{
    switch (kind) {
    case 2:
        return "mapData[1]";
    case 3:
        return "mapData[2]";
    case 4:
        return "mapData[3]";
    default:
        return "mapData[0]";
    }
}

} // namespace Core
} // namespace NQVideoEngine
