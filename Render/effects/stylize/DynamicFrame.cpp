#include "effects/stylize/DynamicFrame.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const DynamicFrame::kMatchName = "JX_Dynamic_Frame";

namespace {

const EffectRegistrar<DynamicFrame> registrar{DynamicFrame::kMatchName};

} // namespace

DynamicFrame::DynamicFrame(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Dynamic_Frame-0002", "Frame Layer", PropertyValue::kText, {}, kHoldOnly},
        {"JX_Dynamic_Frame-0006", "Margin Top", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0007", "Margin Bottom", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0008", "Margin Left", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0009", "Margin Right", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0012", "Content Top", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0013", "Content Bottom", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0014", "Content Left", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0015", "Content Right", PropertyValue::kOneD, {}},
        {"JX_Dynamic_Frame-0017", "Frame Scale Type", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Dynamic_Frame-0018", "Content Order", PropertyValue::kOneD, {}, kHoldOnly},
    });
}

DynamicFrame::DynamicFrame(const DynamicFrame& other) = default;

} // namespace Core
} // namespace NQVideoEngine
