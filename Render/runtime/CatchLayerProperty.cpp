/*
 * Turns one layer into a flat record of its identity, source, size, 2D transform and on-screen
 * quadrilaterals. initWithLayer reads the layer first, then either stores the corners its caller
 * already has or asks CatchEditable for the visible chains and measures the layer along each. The
 * static helpers supply the joined chain path and the asset JSON without its key prefix.
 */
#include "runtime/CatchLayerProperty.h"

#include "media/AVSource.h"
#include "runtime/CatchEditable.h"
#include "template/TemplateJson.h"
#include "template/jx2/JX2_Utils.h"
#include "tree/RenderAVLayer.h"

#include <rapidjson/document.h>

#include <cmath>

namespace NQVideoEngine {
namespace Core {

CatchLayerProperty::CatchLayerProperty(
    RenderAVLayer* layer, const std::vector<Vec2T<float>>& corners, float alpha, const std::string& parentPath)
{
    initWithLayer(layer, corners, alpha, parentPath);
}

void CatchLayerProperty::initWithLayer(
    RenderAVLayer* layer, const std::vector<Vec2T<float>>& corners, float alpha, const std::string& parentPath)
{
    // A null layer leaves the record as it was, so one built by the constructor keeps its
    // defaults.
    if (layer == nullptr) {
        return;
    }
    key = CatchLayerGenerateLayerKey(layer);
    enabled = layer->enabled();
    this->alpha = layer->alpha();

    AVSource* source = layer->layerSource();
    if (source != nullptr) {
        assetJson = removeAssetKeyPrefix(source->getConfigJson());
        type = source->sourceType();
    }
    float cx = 0;
    float cy = 0;
    if (layer->kind() == RenderLayer::kKindText || layer->kind() == RenderLayer::kKindShape) {
        if (layer->kind() == RenderLayer::kKindShape) {
            // Set after the source's type, so 7 wins even when the shape layer has a source.
            type = 7;
        }
        const RectT<float> rect = layer->layerRect();
        size[0] = rect.width;
        size[1] = rect.height;
        cx = rect.x + rect.width / 2;
        cy = rect.y + rect.height / 2;
    } else {
        // Sources of this build carry neither a file nor a readable colour: assetPath and color keep their
        // defaults.
        size[0] = static_cast<float>(layer->width(false));
        size[1] = static_cast<float>(layer->height(false));
    }

    const Vec3T<float> p = layer->position();
    const Vec3T<float> s = layer->scale();
    const float theta = layer->rotation().z * 0.017453292f;
    const float a = s.x * std::cos(theta);
    const float b = -s.y * std::sin(theta);
    const float c = s.x * std::sin(theta);
    const float d = s.y * std::cos(theta);
    transform[0] = a;
    transform[1] = b;
    // For text and shapes the translation is where the box centre lands; other layers have cx = cy
    // = 0 and report the position itself. With scale 2, rotation 90 degrees, position (100, 50)
    // and centre (10, 0), c is 2 and the translation is (100, 70).
    transform[2] = p.x + a * cx + b * cy;
    transform[3] = c;
    transform[4] = d;
    transform[5] = p.y + c * cx + d * cy;

    if (!corners.empty()) {
        // The parameter alpha hides the member here: it belongs to this quadrilateral, while the
        // layer's own opacity went into this->alpha.
        alphas.push_back(alpha);
        multiVertexes.push_back(corners);
        layerPath.push_back(parentPath);
        return;
    }
    std::vector<std::vector<RenderAVLayer*>> chains;
    CatchEditable(layer->manager()).findLayerTree(layer, chains, true);
    for (std::vector<RenderAVLayer*>& chain : chains) {
        Vec2T<float> quad[4];
        float opacity = 1.0f;
        layer->getLayerTightBoundingBox(chain, quad[0], quad[1], quad[2], quad[3], opacity, false);
        multiVertexes.emplace_back(quad, quad + 4);
        alphas.push_back(opacity);
        layerPath.push_back(CatchLayerParentPath(chain));
    }
}

std::string CatchLayerProperty::CatchLayerParentPath(const std::vector<RenderAVLayer*>& chain)
{
    std::string path;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) {
            path += "||";
        }
        path += CatchLayerGenerateLayerKey(chain[i]);
    }
    return path;
}

std::string CatchLayerProperty::removeAssetKeyPrefix(const std::string& assetJson)
{
    rapidjson::Document document;
    if (!TemplateJson::parse(document, assetJson, false) || !document.IsObject()) {
        return assetJson;
    }
    const auto key = document.FindMember("key");
    if (key != document.MemberEnd() && key->value.IsString()) {
        std::vector<std::string> pieces;
        JX2_Utils::split(std::string(key->value.GetString(), key->value.GetStringLength()), pieces, "&");
        // Exactly two pieces are needed: "a&b" becomes "b", while "a&b&c" returns the input text
        // untouched. An object without a string key skips this block and is only rewritten.
        if (pieces.size() != 2) {
            return assetJson;
        }
        // The overload with an allocator copies the characters; pieces is destroyed before the
        // document is written.
        key->value.SetString(pieces[1].c_str(), static_cast<rapidjson::SizeType>(pieces[1].size()),
            document.GetAllocator());
    }
    return TemplateJson::write(document);
}

} // namespace Core
} // namespace NQVideoEngine
