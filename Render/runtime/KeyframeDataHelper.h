#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/RectT.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeData;
struct CatchLayerMatrix;
struct CatchLayerProperty;
struct CatchTextBox;
class TemplateEditableGroup;
class TemplateEditableProp;

// Compact JSON of engine data for callers outside the render tree: typed values and keyframes, and the
// results of the editable-layer queries. Numbers are written as doubles unless they are counts or codes.
class KeyframeDataHelper {
public:
    // [x, y, z] for 3-D values, [x, y] for 2-D, [v] for numbers, [r, g, b, a] for colours, the string for text.
    // Any other type (and no value) writes nothing and gives false.
    static bool writePropertyData(std::shared_ptr<PropertyValue> value, JsonWriter& w);
    // The inverse of writePropertyData; text (type 60) is kept as given. Input of another shape gives the
    // default value (type 0).
    static PropertyValue toPropertyValue(int type, std::string json);
    // {"interpolatorType", "inTangent", "outTangent", "data"}; "data" is null for a value without a form.
    static void writeKeyframeData(const std::shared_ptr<KeyframeData>& keyframe, JsonWriter& w);

    // {"id", "name", "groupId", "index", "startTime", "endTime", "editables"}: the members in their order, groups
    // nested; a member that is not of the class its group mark says is left out.
    static void writeNewEditableGroup(const std::shared_ptr<TemplateEditableGroup>& group, JsonWriter& w);
    // {"id", "name", "groupId", "index", "dataType", "path", "controlType", "is2D", "defaultValue", "minValue",
    // "maxValue", "menus"}; the minimum and maximum only when set, a default without a form as null.
    static void writeNewEditableProperty(const std::shared_ptr<TemplateEditableProp>& prop, JsonWriter& w);

    // The JSON text of an array with one object per hit-test record; every record carries the same prefix.
    static std::string writeLayerJson(std::string prefix, std::vector<CatchLayerProperty>& layers);
    static std::string writeTextBoxJson(
        std::vector<CatchTextBox>& boxes, bool isHorizontal, bool trimEnd, float fontSize);
    static std::string writeLayerMatrices(std::vector<CatchLayerMatrix> matrices, RectT<float> rect);
};

} // namespace Core
} // namespace NQVideoEngine
