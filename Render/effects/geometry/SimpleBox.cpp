#include "effects/geometry/SimpleBox.h"

#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleBox::kMatchName = "JX_Simple_Box";

namespace {

const EffectRegistrar<SimpleBox> registrar{SimpleBox::kMatchName};

} // namespace

SimpleBox::SimpleBox(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    // A face shows the host layer until a template names another one.
    const PropertyValue hostLayer = text(host != nullptr ? host->layerID() : std::string());
    declareStreams({
        {"JX_Simple_Box-0003", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0004", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0005", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0008", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0009", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0010", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0013", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0014", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0015", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0018", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0019", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0020", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0023", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0024", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0025", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0028", "Visible", PropertyValue::kOneD, flag(true), kHoldOnly},
        {"JX_Simple_Box-0029", "Layer", PropertyValue::kText, hostLayer, kHoldOnly},
        {"JX_Simple_Box-0030", "Fold", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0034", "UV Offset X", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0035", "UV Offset Y", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0036", "UV Scale X", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0037", "UV Scale Y", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0040", "Position X", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0041", "Position Y", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0042", "Position Z", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0045", "Rotation X", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0046", "Rotation Y", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0047", "Rotation Z", PropertyValue::kOneD, {}},
        {"JX_Simple_Box-0050", "Scale X", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0051", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_Simple_Box-0052", "Scale Z", PropertyValue::kOneD, 100},
    });
}

SimpleBox::SimpleBox(const SimpleBox& other) = default;

} // namespace Core
} // namespace NQVideoEngine
