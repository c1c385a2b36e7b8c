#include "Helper/StreamHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <cstring>

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

template <typename T>
bool ReadValue(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, T* value)
{
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    AEGP_StreamValue2 record;
    std::memset(&record, 0, sizeof(record));
    const A_Err err = streams->AEGP_GetNewStreamValue(pluginId, stream, timeMode, time, false, &record);
    StreamHelper::FromStreamValue(record.val, value);
    if (err == A_Err_NONE) {
        streams->AEGP_DisposeStreamValue(&record);
    }
    return true;
}

} // namespace

QString StreamHelper::GetStreamDisplayName(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream)
{
    if (!stream) {
        return QString();
    }
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    AEGP_MemHandle nameH = nullptr;
    streams->AEGP_GetStreamName(pluginId, stream, false, &nameH);
    if (!nameH) {
        return QString();
    }
    SuiteScoper<AEGP_MemorySuite1> memory(basic, kAEGPMemorySuite, 1);
    void* text = nullptr;
    memory->AEGP_LockMemHandle(nameH, &text);
    QString name = text ? QString::fromUtf16(static_cast<const char16_t*>(text)) : QString();
    memory->AEGP_UnlockMemHandle(nameH);
    memory->AEGP_FreeMemHandle(nameH);
    return name;
}

QString StreamHelper::GetStreamMatchName(SPBasicSuite* basic, int, AEGP_StreamRefH stream)
{
    if (!stream) {
        return QString();
    }
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(basic, kAEGPDynamicStreamSuite, 5);
    A_char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
    dynamic->AEGP_GetMatchName(stream, name);
    name[AEGP_MAX_STREAM_MATCH_NAME_SIZE] = 0;
    return QString::fromUtf8(name);
}

A_long StreamHelper::AnimatedKeyCount(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream)
{
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(basic, kAEGPKeyframeSuite, 3);
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(stream, &count);
    if (count == 0) {
        A_Boolean canVary = false;
        streams->AEGP_CanVaryOverTime(stream, &canVary);
        if (canVary) {
            A_Boolean enabled = false;
            streams->AEGP_GetExpressionState(pluginId, stream, &enabled);
            if (enabled) {
                count = 2;
            }
        }
    }
    return count;
}

bool StreamHelper::DoesStreamHasKey(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream)
{
    return AnimatedKeyCount(basic, pluginId, stream) >= 2;
}

bool StreamHelper::DoesEffectParamHasKey(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH, AEGP_EffectRefH effect, int paramIndex)
{
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    AEGP_StreamRefH stream = nullptr;
    streams->AEGP_GetNewEffectStreamByIndex(pluginId, effect, paramIndex, &stream);
    if (!stream) {
        return false;
    }
    struct Disposer {
        const AEGP_StreamSuite9* suite;
        AEGP_StreamRefH stream;
        ~Disposer() { suite->AEGP_DisposeStream(stream); }
    } disposer{streams.get(), stream};
    return AnimatedKeyCount(basic, pluginId, stream) >= 1;
}

double StreamHelper::ToFinite(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return std::max(-std::numeric_limits<double>::max(), std::min(std::numeric_limits<double>::max(), value));
}

float StreamHelper::ToFloat(double value)
{
    const double limit = std::numeric_limits<float>::max();
    return std::isnan(value) ? 0.0f : static_cast<float>(std::max(-limit, std::min(limit, value)));
}

int StreamHelper::ToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::max(static_cast<double>(std::numeric_limits<int>::min()),
        std::min(static_cast<double>(std::numeric_limits<int>::max()), std::trunc(value))));
}

void StreamHelper::FromStreamValue(const AEGP_StreamVal2& v, Vec2T<float>* out)
{
    out->set(ToFloat(v.two_d.x), ToFloat(v.two_d.y));
}

void StreamHelper::FromStreamValue(const AEGP_StreamVal2& v, Vec3T<float>* out)
{
    out->x = ToFloat(v.three_d.x);
    out->y = ToFloat(v.three_d.y);
    out->z = ToFloat(v.three_d.z);
}

void StreamHelper::FromStreamValue(const AEGP_StreamVal2& v, Vec4T<float>* out)
{
    out->x = ToFloat(v.four_d[0]);
    out->y = ToFloat(v.four_d[1]);
    out->z = ToFloat(v.four_d[2]);
    out->w = ToFloat(v.four_d[3]);
}

void StreamHelper::FromStreamValue(const AEGP_StreamVal2& v, ColorT<float>* out)
{
    *out = ColorT<float>(ToFloat(v.color.redF), ToFloat(v.color.greenF), ToFloat(v.color.blueF), ToFloat(v.color.alphaF));
}

#define NQ_READ_STREAM_VALUE(Type)                                                                                     \
    bool StreamHelper::ReadStreamValue(                                                                                \
        SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time* time, short timeMode, Type* value)          \
    {                                                                                                                  \
        return ReadValue(basic, pluginId, stream, time, timeMode, value);                                              \
    }

NQ_READ_STREAM_VALUE(float)
NQ_READ_STREAM_VALUE(int)
NQ_READ_STREAM_VALUE(bool)
NQ_READ_STREAM_VALUE(Vec2T<float>)
NQ_READ_STREAM_VALUE(Vec3T<float>)
NQ_READ_STREAM_VALUE(Vec4T<float>)
NQ_READ_STREAM_VALUE(ColorT<float>)

#undef NQ_READ_STREAM_VALUE

} // namespace Fennick
} // namespace NQVideoEngine
