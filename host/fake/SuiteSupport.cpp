// The helpers the in-memory host's suites share.
#include "SuiteSupport.h"

#include <cstring>
#include <sstream>

namespace HostStandIn {
namespace Suites {

std::string Quote(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

// ---- project references ----
// The stream's match name when the host made the handle (its layer may be gone since), else null.
std::string StreamText(AEGP_StreamRefH stream)
{
    return MatchNameText(Host().streamMatchName(stream));
}

std::string MatchNameText(const QString& name)
{
    return name.isNull() ? "null" : "\"" + name.toStdString() + "\"";
}

// A time of the layer (in either time mode) as the host gives it: at its composition's time scale.
A_Time LayerTimeValue(const Layer& layer, double seconds)
{
    const Item* comp = Host().compOf(&layer);
    return FakeHost::ToTime(seconds, comp ? comp->comp.timeScale : FakeHost::kTimeScale);
}

std::string TimeText(const A_Time* time)
{
    if (!time) {
        return "null";
    }
    std::ostringstream out;
    out << time->value << "/" << time->scale;
    return out.str();
}

void FillValue(const std::vector<double>& value, AEGP_StreamValue2* out)
{
    std::memset(&out->val, 0, sizeof(out->val));
    for (size_t i = 0; i < value.size() && i < 4; ++i) {
        out->val.four_d[i] = value[i];
    }
}

// Mask paths and markers are handed out as pointers to the model's records.
void FillNodeValue(const StreamNode& node, const Keyframe* key, double seconds, bool preExpression, bool keyValue,
    AEGP_StreamValue2* out)
{
    if (node.type == AEGP_StreamType_MASK) {
        std::memset(&out->val, 0, sizeof(out->val));
        const Outline* outline = key ? &key->outline : &node.outline;
        out->val.mask = reinterpret_cast<AEGP_MaskOutlineValH>(const_cast<Outline*>(outline));
    } else if (node.type == AEGP_StreamType_MARKER) {
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.markerP = key ? reinterpret_cast<AEGP_MarkerValP>(const_cast<MarkerData*>(&key->marker)) : nullptr;
    } else if (node.type == AEGP_StreamType_TEXT_DOCUMENT) {
        // A text document is the model's text of the key in force, read through the Text Document suite.
        std::memset(&out->val, 0, sizeof(out->val));
        if (!keyValue && !preExpression && node.expressionEnabled && !node.expressionValues.empty()) {
            key = node.expressionValueAt(seconds);
        }
        const QString* text = key ? &key->text : &node.text;
        out->val.text_documentH = reinterpret_cast<AEGP_TextDocumentH>(const_cast<QString*>(text));
    } else if (node.type == AEGP_StreamType_ARB || node.type == AEGP_StreamType_NO_DATA) {
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.arbH = Host().arbHandle(key ? &key->bytes : &node.bytes);
    } else if (keyValue) {
        FillValue(key->value, out);
    } else {
        FillValue(node.valueAt(seconds, preExpression), out);
    }
    if (node.type == AEGP_StreamType_LAYER_ID || node.type == AEGP_StreamType_MASK_ID) {
        // Layer and mask ids are integers in the value record.
        const A_long id = static_cast<A_long>(out->val.four_d[0]);
        std::memset(&out->val, 0, sizeof(out->val));
        out->val.layer_id = id;
    }
}

} // namespace Suites
} // namespace HostStandIn
