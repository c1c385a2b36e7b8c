#include "effects/stylize/SuperFrame.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperFrame::kMatchName = "JX_Super_Frame";

namespace {

const EffectRegistrar<SuperFrame> registrar{SuperFrame::kMatchName};

} // namespace

SuperFrame::SuperFrame(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Super_Frame-0001", "Frame Scale Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Frame-0002", "Frame Layer", PropertyValue::kText, text(""), kHoldOnly},
        {"JX_Super_Frame-0003", "Content Layer", PropertyValue::kText, text(""), kHoldOnly},
        {"JX_Super_Frame-0010", "Top", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Frame-0017", "Top", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Frame-0005", "Top", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0006", "Bottom", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0007", "Left", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0008", "Right", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0012", "Top", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0013", "Bottom", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0014", "Left", PropertyValue::kOneD, 0},
        {"JX_Super_Frame-0015", "Right", PropertyValue::kOneD, 0},
    });
}

SuperFrame::SuperFrame(const SuperFrame& other) = default;

} // namespace Core
} // namespace NQVideoEngine
