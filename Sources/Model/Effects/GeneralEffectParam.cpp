#include "Model/Effects/GeneralEffectParam.h"

namespace NQVideoEngine {
namespace Fennick {

void GeneralEffectParam1::ValueFromStreamValue(ParameterValue& out, const AEGP_StreamValue2& in, int streamType)
{
    const AEGP_StreamVal2& v = in.val;
    switch (streamType) {
    case AEGP_StreamType_ThreeD_SPATIAL:
    case AEGP_StreamType_ThreeD:
        out.f[0] = static_cast<float>(v.three_d.x);
        out.f[1] = static_cast<float>(v.three_d.y);
        out.f[2] = static_cast<float>(v.three_d.z);
        break;
    case AEGP_StreamType_TwoD_SPATIAL:
    case AEGP_StreamType_TwoD:
        out.f[0] = static_cast<float>(v.two_d.x);
        out.f[1] = static_cast<float>(v.two_d.y);
        break;
    case AEGP_StreamType_OneD:
        out.f[0] = static_cast<float>(v.one_d);
        break;
    case AEGP_StreamType_COLOR:
        out.f[0] = static_cast<float>(v.color.redF);
        out.f[1] = static_cast<float>(v.color.greenF);
        out.f[2] = static_cast<float>(v.color.blueF);
        out.f[3] = static_cast<float>(v.color.alphaF);
        break;
    case AEGP_StreamType_LAYER_ID:
        out.id = static_cast<int32_t>(v.layer_id);
        break;
    case AEGP_StreamType_MASK_ID:
        out.id = static_cast<int32_t>(v.mask_id);
        break;
    default:
        break;
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
