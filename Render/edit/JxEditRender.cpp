#include "edit/JxEditRender.h"

#include "edit/NQEditManagerInternal.h"
#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

JxEditRender::JxEditRender(NQEditManagerInternal* session, Config* config, bool flipVertical,
    unsigned int outputTexture, int outputFramebuffer)
    : RenderManager(config, flipVertical, outputTexture, outputFramebuffer)
    , mSession(session)
{
}

JxEditRender::~JxEditRender() = default;

bool JxEditRender::draw(const std::shared_ptr<GLTexture>&, const TimeUnit& time)
{
    drawLock()->wait();
    Driver::GL()->glDisable(GL_CULL_FACE);
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    settings->updateBeforeDraw(time);
    mSession->NQCompositeImpl::draw();
    settings->updateAfterDraw(time);
    drawLock()->signal(1);
    return true;
}

RenderLayer* JxEditRender::layer(const std::string& name) const
{
    if (name.empty()) {
        return nullptr;
    }
    if (RenderLayer* track = mSession->trackLayer(name)) {
        return track;
    }
    return RenderManager::layer(name);
}

void JxEditRender::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times)
{
    mSession->NQCompositeImpl::generateSourceTime(time, times);
}

} // namespace NQEdit
