#pragma once

#include <map>
#include <string>
#include <vector>

#include "tree/RenderComp.h"

namespace NQEdit {

class NQCompositeImpl;

// The engine composition of a sub-composite: drawing it runs its composite's frame algorithm.
class CompositeComp : public NQVideoEngine::Core::RenderComp {
public:
    // Registered in the root's composition table, which then owns it.
    CompositeComp(NQCompositeImpl* composite, NQVideoEngine::Core::RenderComp* root, int width, int height,
        unsigned long long frames, const std::string& name);

    bool draw(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture,
        const NQVideoEngine::Core::TimeUnit& time) override;
    // The composite's visual track with that layer id, found under its group lock, else a layer of the comp's
    // list; null when none.
    NQVideoEngine::Core::RenderLayer* layer(const std::string& id) const override;
    // The source times its composite's frame at t needs.
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& times) override;

    NQCompositeImpl* composite() const { return mComposite; }

private:
    NQCompositeImpl* mComposite;
};

} // namespace NQEdit
