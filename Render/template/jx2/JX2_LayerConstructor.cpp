/*
 * Turns a layer record into a render layer in two stages. ConstructLayer checks the record, picks
 * a class from the flags in "f" and the kind in "l", and passes the new object to
 * ConstructBaseLayer, which applies the optional keys for identity, parent, blending and timing.
 * Timing is set before the stream tree in "ss" is built, because stream code such as the marker
 * reader asks for the layer's in and out. The layer is not added to the composition here; the
 * caller has to do that.
 */
#include "template/jx2/JX2_LayerConstructor.h"

#include <cstdint>
#include <string>

#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "properties/PropertyJson.h"
#include "runtime/RenderManager.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TypeConverter.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// An integer or a string member as text ("" when it is neither).
bool idText(const rapidjson::Value& record, const char* key, std::string& out)
{
    // Leaves out untouched when it returns false, so a caller that reuses one string for several
    // keys must test the result first. The integer 42 and the string "42" give the same text, so
    // both spellings of an ID match.
    const rapidjson::Value* v = PropertyJson::member(record, key);
    if (v == nullptr) {
        return false;
    }
    if (v->IsInt64()) {
        out = std::to_string(v->GetInt64());
        return true;
    }
    if (v->IsString()) {
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }
    return false;
}

RenderLayer* makeLayer(RenderComp* comp, int kind, int flags, const rapidjson::Value& record)
{
    // The order of the tests decides the class: the null flag beats the adjustment flag, and both
    // beat the kind. A text record with both flags set becomes a RenderNullLayer.
    if ((flags & RenderLayer::kFlagNull) != 0) {
        return new RenderNullLayer(comp);
    }
    if ((flags & RenderLayer::kFlagAdjustment) != 0) {
        switch (kind) {
        case RenderLayer::kKindText:
            return new RenderTextLayer(comp);
        case RenderLayer::kKindShape:
            return new RenderShapeLayer(comp);
        default:
            return new RenderAdjustmentLayer(comp);
        }
    }
    switch (kind) {
    case RenderLayer::kKindAV:
        return new RenderAVLayer(comp);
    // A light without an integer "lt" yields null, so ConstructLayer drops the record instead of
    // guessing a light type.
    case RenderLayer::kKindLight: {
        const rapidjson::Value* lt = PropertyJson::member(record, "lt");
        return lt != nullptr && lt->IsInt() ? new RenderLightLayer(comp, lt->GetInt()) : nullptr;
    }
    case RenderLayer::kKindCamera:
        return new RenderCameraLayer(comp);
    case RenderLayer::kKindText:
        return new RenderTextLayer(comp);
    case RenderLayer::kKindShape:
        return new RenderShapeLayer(comp);
    default:
        return nullptr;
    }
}

// A layer record whose "r" gives a negative duration while its stretch is not negative (only a reversed layer
// runs backwards over its span): logged.
bool negativeDuration(const rapidjson::Value& record)
{
    const rapidjson::Value* r = PropertyJson::member(record, "r");
    if (r == nullptr || !r->IsArray() || r->Size() < 3) {
        return false;
    }
    double duration = 0;
    PropertyJson::readNumber((*r)[2], duration);
    const rapidjson::Value* e = PropertyJson::member(record, "e");
    // A missing or non-numeric "e" counts as not reversed. With "r" [0, 0, -5], an "e" of -100
    // lets the record through, while 100 or no "e" has it logged and skipped.
    const bool reversed = e != nullptr && e->IsNumber() && e->GetDouble() < 0;
    if (!(duration < 0) || reversed) {
        return false;
    }
    std::string id;
    idText(record, "a", id);
    JXLogError("layer '%s': duration %g s is negative: this record is skipped", id.c_str(), duration);
    return true;
}

} // namespace

RenderLayer* JX2_LayerConstructor::ConstructLayer(RenderComp* comp, const rapidjson::Value& record)
{
    const rapidjson::Value* l = PropertyJson::member(record, "l");
    const rapidjson::Value* f = PropertyJson::member(record, "f");
    if (l == nullptr || !l->IsInt() || f == nullptr || !f->IsInt64() || negativeDuration(record)) {
        return nullptr;
    }
    // Keeps the low 32 bits of a 64-bit read, so flags written as an unsigned number are accepted
    // too: 2147483648 is too large for an int, yet its top bit survives as the sign bit.
    const int flags = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(f->GetInt64()) & 0xffffffffu));
    RenderLayer* layer = makeLayer(comp, l->GetInt(), flags, record);
    if (layer == nullptr) {
        return nullptr;
    }
    layer->setLayerFlags(flags);
    ConstructBaseLayer(layer, record);
    return layer;
}

void JX2_LayerConstructor::ConstructBaseLayer(RenderLayer* layer, const rapidjson::Value& record)
{
    if (layer == nullptr || !record.IsObject()) {
        return;
    }
    std::string text;
    if (idText(record, "a", text)) {
        layer->setLayerId(text);
    }
    const rapidjson::Value* uiKey = PropertyJson::member(record, "ui_key");
    if (uiKey != nullptr && uiKey->IsString()) {
        layer->setUIKey(std::string(uiKey->GetString(), uiKey->GetStringLength()));
    }
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    const rapidjson::Value* s = PropertyJson::member(record, "s");
    if (av != nullptr && s != nullptr && s->IsString() && s->GetStringLength() > 0) {
        av->setSourceID(std::string(s->GetString(), s->GetStringLength()), false);
    }
    if (idText(record, "p", text)) {
        layer->setLinkedLayerID(text, false);
    }
    const rapidjson::Value* e = PropertyJson::member(record, "e");
    if (e != nullptr && e->IsNumber()) {
        layer->setStretch(e->GetDouble());
    }
    const rapidjson::Value* t = PropertyJson::member(record, "t");
    // Entry 0 is the transfer mode and entry 2 the matte type; entry 1 is not read. Layers that
    // are not a RenderAVLayer ignore the key.
    if (av != nullptr && t != nullptr && t->IsArray() && t->Size() >= 3) {
        double mode = 0;
        double matte = 0;
        PropertyJson::readNumber((*t)[0], mode);
        PropertyJson::readNumber((*t)[2], matte);
        av->setBlendMode(
            static_cast<BlendMode>(TypeConverter::ConvertTransferToBlendMode(PropertyJson::toInt32(mode))));
        av->setMatteType(PropertyJson::toInt32(matte));
    }
    const rapidjson::Value* r = PropertyJson::member(record, "r");
    if (r != nullptr && r->IsArray() && r->Size() >= 3) {
        // The composition's frame rate is preferred, and the manager's is used when that rate is 0
        // or there is no parent. The times are built with the rate as it stands now, so
        // ConstructComp sets it before it creates layers.
        RenderComp* comp = layer->parentComp();
        double fps = comp != nullptr ? comp->frameRate() : 0.0;
        if (fps == 0.0 && layer->manager() != nullptr) {
            fps = layer->manager()->frameRate();
        }
        double times[3] = {0, 0, 0};
        for (rapidjson::SizeType i = 0; i < 3; ++i) {
            PropertyJson::readNumber((*r)[i], times[i]);
        }
        layer->setLayerStartTime(TimeUnit(times[0], fps));
        layer->setLayerInPoint(TimeUnit(times[1], fps));
        layer->setLayerDuration(TimeUnit(times[2], fps));
    }
    const rapidjson::Value* ss = PropertyJson::member(record, "ss");
    if (ss != nullptr && ss->IsObject()) {
        JX2_StreamConstructor::ConstructStream(layer, *ss);
    }
}

} // namespace Core
} // namespace NQVideoEngine
