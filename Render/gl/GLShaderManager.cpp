/*
 * Keeps shaders by name, so that they can be registered without a GL context and built later in
 * one go. addShader stores an unbuilt shader and sets the changed mark, the lookups hand out
 * shared pointers, and commit builds what the priority maps hold. One mutex guards the maps and
 * the mark.
 */
#include "gl/GLShaderManager.h"

#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The priority indexes the array of four maps, so a value outside 0 to 3 has to be turned away
// first.
bool validPriority(GLShaderCachePriority priority)
{
    return priority >= GLShaderCachePriority0 && priority <= GLShaderCachePriority3;
}

} // namespace

GLShaderManager::GLShaderManager() = default;
GLShaderManager::~GLShaderManager() = default;

void GLShaderManager::addShader(const std::string& name, const GLShaderProperty& property)
{
    if (!validPriority(property.priority)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    std::map<std::string, std::shared_ptr<GLShader>>& shaders = mShaders[property.priority];
    if (shaders.count(name) != 0) {
        return;
    }
    auto shader = std::make_shared<GLShader>(property.vertex, property.fragment, property.type);
    for (const auto& binding : property.attributes) {
        shader->addAttributeBinding(binding.first, binding.second);
    }
    shaders[name] = shader;
    markChanged();
}

std::shared_ptr<GLShader> GLShaderManager::getShader(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& shaders : mShaders) {
        auto it = shaders.find(name);
        if (it != shaders.end()) {
            return it->second;
        }
    }
    return std::shared_ptr<GLShader>();
}

std::shared_ptr<GLShader> GLShaderManager::getShader(const std::string& name, GLShaderCachePriority priority)
{
    if (!validPriority(priority)) {
        return std::shared_ptr<GLShader>();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mShaders[priority].find(name);
    return it != mShaders[priority].end() ? it->second : std::shared_ptr<GLShader>();
}

void GLShaderManager::addCompositeShader(const std::string& name, const std::shared_ptr<GLShader>& shader)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The test runs before the insert, so the cache can reach 31 entries; the next call empties it
    // and leaves 1. Shaders a caller still holds live on.
    if (mCompositeShaders.size() > kMaxCompositeShaders) {
        mCompositeShaders.clear();
    }
    mCompositeShaders[name] = shader;
}

std::shared_ptr<GLShader> GLShaderManager::getCompositeShader(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mCompositeShaders.find(name);
    return it != mCompositeShaders.end() ? it->second : std::shared_ptr<GLShader>();
}

void GLShaderManager::commit()
{
    // The changed mark is tested and cleared under the mutex that addShader sets it under.
    std::lock_guard<std::mutex> lock(mMutex);
    if (!stateChanged()) {
        return;
    }
    handleChanged();
    for (const auto& shaders : mShaders) {
        for (const auto& entry : shaders) {
            // Shaders already built or marked as failed return at once. The mutex stays held
            // meanwhile, so lookups wait for the builds.
            entry.second->buildShader();
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
