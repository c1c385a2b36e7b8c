#include "edit/NQGenericColorMatrix.h"

#include <rapidjson/document.h>

#include "core/Mat4T.h"
#include "edit/NQVisualTrack.h"
#include "effects/color/ColorMatrixEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQColorMatrixEffect> registrar(NQJXGenericEffectColorMatrix);

NQJXMat4 identity()
{
    NQJXMat4 m{};
    for (int i = 0; i < 4; ++i) {
        m.m[i * 5] = 1.0f;
    }
    return m;
}

// The sixteen numbers of a {"type": 16384, "value": [...]} member.
bool readMatrix(const rapidjson::Value& member, NQJXMat4& out)
{
    if (!member.IsObject()) {
        return false;
    }
    auto type = member.FindMember("type");
    auto value = member.FindMember("value");
    if (type == member.MemberEnd() || !type->value.IsInt() || type->value.GetInt() != NQJXVariant::TypeMat4
        || value == member.MemberEnd() || !value->value.IsArray() || value->value.Size() != 16) {
        return false;
    }
    for (rapidjson::SizeType i = 0; i < 16; ++i) {
        if (!value->value[i].IsNumber()) {
            return false;
        }
        out.m[i] = static_cast<float>(value->value[i].GetDouble());
    }
    return true;
}

} // namespace

NQColorMatrixEffect::NQColorMatrixEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectColorMatrix)
{
    initNew();
}

NQColorMatrixEffect::NQColorMatrixEffect(NQRenderTrackImpl* track, NQColorMatrixEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQColorMatrixEffect::NQColorMatrixEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectColorMatrix)
{
    initFromJson(json);
}

RenderEffect* NQColorMatrixEffect::createEffect(NQRenderTrackImpl* track)
{
    return new ColorMatrixEffect(track);
}

void NQColorMatrixEffect::loadFromJson(const rapidjson::Value& json)
{
    NQGenericEffectImpl::loadFromJson(json);
    if (!json.IsObject()) {
        return;
    }
    auto gen = json.FindMember("gen");
    if (gen == json.MemberEnd() || !gen->value.IsObject()) {
        return;
    }
    auto attr = gen->value.FindMember("attr");
    if (attr == gen->value.MemberEnd() || !attr->value.IsObject()) {
        return;
    }
    auto matrix = attr->value.FindMember("matrix");
    NQJXMat4 rows{};
    if (matrix != attr->value.MemberEnd() && readMatrix(matrix->value, rows)) {
        setAttribute("matrix", NQJXVariant(rows));
    }
}

void NQColorMatrixEffect::initAttributeData()
{
    mFileAttributes.clear();
    mAttributes = {
        {"opacity", NQJXVariant(100)},
        {"matrix", NQJXVariant(identity())},
    };
}

bool NQColorMatrixEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<ColorMatrixEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "matrix") {
        if (value.isMat4()) {
            // Given row by row; the engine's matrix is column-major.
            const NQJXMat4 rows = value.getMat4();
            Mat4T<float> columns;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    columns.m[4 * c + r] = rows.m[4 * r + c];
                }
            }
            engine->setMatrix(columns);
        }
    } else if (name == "opacity" && (value.isNumber() || value.isBool())) {
        engine->setOpacity(value.getFloat());
    }
    return true;
}

} // namespace NQEdit
