/*
 * Drives the engine's ColorMatrixEffect from two stored attributes, "matrix" and "opacity". Values
 * arrive through setAttribute, which stores them and calls applyAttribute, where the row-by-row
 * matrix is turned into the engine's column order. JSON is read in two passes, the base class's
 * and then one for the matrix alone. The static registrar enters the kind in the table from which
 * the manager makes effects.
 */
#include "edit/NQGenericColorMatrix.h"

#include <rapidjson/document.h>

#include "core/Mat4T.h"
#include "edit/NQVisualTrack.h"
#include "effects/color/ColorMatrixEffect.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQColorMatrixEffect> registrar(NQJXGenericEffectColorMatrix);

NQJXMat4 identity()
{
    NQJXMat4 m{};
    for (int i = 0; i < 4; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal, which is the same in row and column order.
        m.m[i * 5] = 1.0f;
    }
    return m;
}

// The sixteen numbers of a {"type": 16384, "value": [...]} member.
bool readMatrix(const rapidjson::Value& member, NQJXMat4& out)
{
    const JsonMembers matrix(member, "colour matrix \"matrix\"");
    int type = 0;
    double numbers[16];
    const rapidjson::Value* value = matrix.present("value");
    // out is written after these checks have passed, so a refused member leaves the caller's
    // matrix as it was.
    if (!jsonTake(member, JsonKind::Object, "colour matrix", "matrix") || !matrix.integer("type", type)
        || type != NQJXVariant::TypeMat4 || value == nullptr
        || !jsonExactNumbers(*value, 16, numbers, "colour matrix \"matrix\"", "value")) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out.m[i] = static_cast<float>(numbers[i]);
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
    // The generic reader has refused what is not an object on the way: looked up again without a refusal.
    const auto gen = json.IsObject() ? json.FindMember("gen") : json.MemberEnd();
    if (!json.IsObject() || gen == json.MemberEnd() || !jsonIs(gen->value, JsonKind::Object)) {
        return;
    }
    const auto attr = gen->value.FindMember("attr");
    if (attr == gen->value.MemberEnd() || !jsonIs(attr->value, JsonKind::Object)) {
        return;
    }
    const auto matrix = attr->value.FindMember("matrix");
    NQJXMat4 rows{};
    // A missing or refused matrix leaves the attribute at its current value. Going through
    // setAttribute updates the stored value and the engine together.
    if (matrix != attr->value.MemberEnd() && readMatrix(matrix->value, rows)) {
        setAttribute("matrix", NQJXVariant(rows));
    }
}

void NQColorMatrixEffect::initAttributeData()
{
    // No attribute here names a file, so toJson writes both values as they are, without link ids.
    mFileAttributes.clear();
    mAttributes = {
        {"opacity", NQJXVariant(100)},
        {"matrix", NQJXVariant(identity())},
    };
}

bool NQColorMatrixEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<ColorMatrixEffect*>(internalEffect());
    // Without an engine effect there is nothing to update, but setAttribute has already stored the
    // value, so this still counts as success.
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
                    // Transposes: the entry in row 0, column 3 is read from index 3 and written to
                    // index 12.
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
