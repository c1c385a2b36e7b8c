/*
 * Drives the engine's Convolution3x3 from nine weights, "m00" to "m22", and a "step". The
 * constructors fill the attribute table and then apply defaults, another effect's values or JSON,
 * each value reaching the engine through applyAttribute.
 */
#include "edit/NQGenericConvolution3x3Effect.h"

#include <algorithm>
#include <climits>

#include "edit/NQVisualTrack.h"
#include "effects/image/Convolution3x3.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQConvolution3x3Effect> registrar(NQJXGenericEffectConvolution3x3);

} // namespace

NQConvolution3x3Effect::NQConvolution3x3Effect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectConvolution3x3)
{
    initNew();
}

NQConvolution3x3Effect::NQConvolution3x3Effect(NQRenderTrackImpl* track, NQConvolution3x3Effect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQConvolution3x3Effect::NQConvolution3x3Effect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectConvolution3x3)
{
    initFromJson(json);
}

void NQConvolution3x3Effect::initAttributeData()
{
    // The centre weight "m11" is 1 and the other eight are 0, which is the identity kernel.
    mAttributes = {
        {"m00", NQJXVariant(0.0)},
        {"m01", NQJXVariant(0.0)},
        {"m02", NQJXVariant(0.0)},
        {"m10", NQJXVariant(0.0)},
        {"m11", NQJXVariant(1.0)},
        {"m12", NQJXVariant(0.0)},
        {"m20", NQJXVariant(0.0)},
        {"m21", NQJXVariant(0.0)},
        {"m22", NQJXVariant(0.0)},
        {"step", NQJXVariant(1)},
    };
}

RenderEffect* NQConvolution3x3Effect::createEffect(NQRenderTrackImpl* track)
{
    return new Convolution3x3(track);
}

bool NQConvolution3x3Effect::applyAttribute(const std::string& name, NQJXVariant value)
{
    // The cast relies on createEffect returning a Convolution3x3; change the two together.
    auto* engine = static_cast<Convolution3x3*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "step") {
        const long long step = value.getInt();
        // Limited while still a long long, so that narrowing to int cannot wrap: 5000000000
        // becomes 2147483647, and -7 becomes -1.
        engine->setStep(static_cast<int>(std::max(-1LL, std::min(step, static_cast<long long>(INT_MAX)))));
    } else if (name.size() == 3 && name[0] == 'm' && name[1] >= '0' && name[1] <= '2' && name[2] >= '0'
        && name[2] <= '2') {
        // The digits in the name are the indices: "m12" sets entry (1, 2). The test above limits
        // both to 0 to 2.
        engine->setMatValue(name[1] - '0', name[2] - '0', value.getFloat());
    }
    return true;
}

} // namespace NQEdit
