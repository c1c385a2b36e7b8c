#pragma once

#include <deque>
#include <memory>

#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Core {

class GLRenderDestination;

// Per-template stack of render destinations; the top is where drawing goes.
class GLFrameBufferManager {
public:
    GLFrameBufferManager() = default;
    GLFrameBufferManager(const GLFrameBufferManager&) = delete;
    GLFrameBufferManager& operator=(const GLFrameBufferManager&) = delete;

    void pushDestination(const std::shared_ptr<GLRenderDestination>& destination);
    // The removed top, or an empty pointer when the stack is empty.
    std::shared_ptr<GLRenderDestination> popDestination();
    std::shared_ptr<GLRenderDestination> currentDestination() const;
    // Binds the top destination (optionally clearing it to colour); with an empty stack binds the context's
    // default framebuffer and does nothing else.
    void useCurrentDestination(bool clear, ColorT<float> color);
    size_t depth() const { return mStack.size(); }

private:
    std::deque<std::shared_ptr<GLRenderDestination>> mStack;
};

} // namespace Core
} // namespace NQVideoEngine
