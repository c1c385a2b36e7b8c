/*
 * Tracks nested render destinations; pushing and popping only unbind the old top, so
 * useCurrentDestination must follow before drawing goes to the new one.
 */
#include "gl/GLFrameBufferManager.h"

#include "gl/Driver.h"
#include "gl/GLRenderDestination.h"

namespace NQVideoEngine {
namespace Core {

void GLFrameBufferManager::pushDestination(const std::shared_ptr<GLRenderDestination>& destination)
{
    // An entry may be null, which stands for the default framebuffer in useCurrentDestination.
    if (!mStack.empty() && mStack.back()) {
        mStack.back()->unbind();
    }
    mStack.push_back(destination);
}

std::shared_ptr<GLRenderDestination> GLFrameBufferManager::popDestination()
{
    if (mStack.empty()) {
        return std::shared_ptr<GLRenderDestination>();
    }
    // This copy keeps the destination alive once pop_back drops the stack's share.
    std::shared_ptr<GLRenderDestination> top = mStack.back();
    if (top) {
        top->unbind();
    }
    mStack.pop_back();
    return top;
}

std::shared_ptr<GLRenderDestination> GLFrameBufferManager::currentDestination() const
{
    return mStack.empty() ? std::shared_ptr<GLRenderDestination>() : mStack.back();
}

void GLFrameBufferManager::useCurrentDestination(bool clear, ColorT<float> color)
{
    // The clear request is ignored on this path.
    if (mStack.empty() || !mStack.back()) {
        Driver::GL()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    mStack.back()->bind(clear, color);
}

} // namespace Core
} // namespace NQVideoEngine
