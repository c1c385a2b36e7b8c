#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/RenderManager.h"

namespace NQEdit {

class NQEditManagerInternal;

// The render manager of an edit: keeps the frame loop, draw lock, tables and output passes, and hands the body
// of every frame to the session composite's frame algorithm.
class JxEditRender : public NQVideoEngine::Core::RenderManager {
public:
    JxEditRender(NQEditManagerInternal* session, NQVideoEngine::Core::Config* config, bool flipVertical,
        unsigned int outputTexture, int outputFramebuffer);
    ~JxEditRender() override;

    using NQVideoEngine::Core::RenderManager::draw;
    // Under the draw lock: the session composite's frame; the texture is not used. True; false when an allocation
    // failed on the way, which ends the frame (logged, lastFrameFailed()).
    bool draw(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture,
        const NQVideoEngine::Core::TimeUnit& time) override;
    // The visual track whose layer id is the name, else the render manager's own layer; null for "".
    NQVideoEngine::Core::RenderLayer* layer(const std::string& name) const override;
    // The source times the session composite's frame at time needs.
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& times) override;

    // Takes the config (not owned): its render settings replace the GL-side ones, then the frame rate, the
    // session's size (not forced), the free textures and the source manager follow it.
    void resetWithOptions(NQVideoEngine::Core::Config* config);

private:
    NQEditManagerInternal* mSession;
};

} // namespace NQEdit
