#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/ChangeMarker.h"
#include "gl/GLShaderProperty.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Per-template registry of programs by name in four priority maps, plus a small cache of compositing
// programs. Registration and lookup are safe from any thread; building needs the GL context.
class GLShaderManager : public ChangeMarker {
public:
    static constexpr size_t kMaxCompositeShaders = 30;

    GLShaderManager();
    ~GLShaderManager() override;
    GLShaderManager(const GLShaderManager&) = delete;
    GLShaderManager& operator=(const GLShaderManager&) = delete;

    // Registers a program under name in the property's priority map; the first registration of a name wins.
    void addShader(const std::string& name, const GLShaderProperty& property);
    // The program of that name from map 0, else 1, 2, 3; empty when none has it.
    std::shared_ptr<GLShader> getShader(const std::string& name);
    std::shared_ptr<GLShader> getShader(const std::string& name, GLShaderCachePriority priority);
    // Empties the cache first when it already holds more than kMaxCompositeShaders entries.
    void addCompositeShader(const std::string& name, const std::shared_ptr<GLShader>& shader);
    std::shared_ptr<GLShader> getCompositeShader(const std::string& name);
    // Builds every program registered since the last commit (maps 0 to 3, each in name order).
    void commit();

private:
    std::mutex mMutex;
    std::map<std::string, std::shared_ptr<GLShader>> mCompositeShaders;
    std::map<std::string, std::shared_ptr<GLShader>> mShaders[4];
};

} // namespace Core
} // namespace NQVideoEngine
