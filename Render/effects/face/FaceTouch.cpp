#include "effects/face/FaceTouch.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceTouch::kMatchName = "JX_Face_Touch";

namespace {

const EffectRegistrar<FaceTouch> registrar{FaceTouch::kMatchName};

} // namespace

FaceTouch::FaceTouch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Face_Touch-0001", "Skin Blur", PropertyValue::kOneD, 9},
        {"JX_Face_Touch-0002", "Skin Blur Range", PropertyValue::kOneD, 10},
        {"JX_Face_Touch-0003", "Skin Whiten", PropertyValue::kOneD, 30},
        {"JX_Face_Touch-0004", "Skin Redden", PropertyValue::kOneD, 0},
        {"JX_Face_Touch-0005", "Skin Pinking", PropertyValue::kOneD, 0},
    });
}

FaceTouch::FaceTouch(const FaceTouch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
