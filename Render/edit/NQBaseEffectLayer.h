#pragma once

#include "tree/RenderAVLayer.h"

namespace NQEdit {

class NQBaseEffectImpl;

// A layer showing one cycle of an effect's composition, its local time mapped by the effect's extend type.
class NQBaseEffectLayer : public NQVideoEngine::Core::RenderAVLayer {
public:
    NQBaseEffectLayer(NQBaseEffectImpl* effect, double cycleDuration, NQVideoEngine::Core::RenderComp* comp);

    NQVideoEngine::Core::TimeUnit localTimeToSourceTime(const NQVideoEngine::Core::TimeUnit& local) override;
    double cycleDuration() const { return mCycleDuration; }

private:
    NQBaseEffectImpl* mEffect;
    double mCycleDuration;
};

} // namespace NQEdit
