/*
 * Lets a composite take part in the engine as an ordinary composition: drawing, source times and
 * the first step of layer lookup are forwarded to it. It holds a plain pointer, so the composite
 * has to outlive these calls.
 */
#include "edit/CompositeComp.h"

#include "edit/NQCompositeImpl.h"
#include "runtime/RenderManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

CompositeComp::CompositeComp(NQCompositeImpl* composite, RenderComp* root, int width, int height,
    unsigned long long frames, const std::string& name)
    : RenderComp(root, width, height, static_cast<unsigned long>(frames), name)
    , mComposite(composite)
{
    // A root of another type, or a null one, leaves this composition unregistered.
    if (auto* manager = dynamic_cast<RenderManager*>(root)) {
        manager->addComp(this);
    }
}

bool CompositeComp::draw(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    // Neither the texture nor the time is passed on, and the result is always true.
    mComposite->draw();
    return true;
}

RenderLayer* CompositeComp::layer(const std::string& id) const
{
    if (RenderLayer* track = mComposite->trackLayer(id)) {
        return track;
    }
    // Layers drawn with a track, such as the ones that place it through a track animation.
    return RenderComp::layer(id);
}

void CompositeComp::generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& times)
{
    mComposite->generateSourceTime(t, times);
}

} // namespace NQEdit
