/*
 * Copies a texture's pixels into memory by binding it as a render destination for one read at its
 * full size, then unbinding it, so a GL context must be current throughout the call.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"

namespace treetest {

// The RGBA pixels of a texture, bottom row first.
inline std::vector<uint8_t> readTexture(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture)
{
    NQVideoEngine::Core::GLRenderDestination destination(texture);
    destination.bind(false, NQVideoEngine::Core::ColorT<float>(0, 0, 0, 0));
    std::vector<uint8_t> pixels = nqtest::readPixelsRGBA(0, 0, texture->width, texture->height);
    destination.unbind();
    return pixels;
}

} // namespace treetest
