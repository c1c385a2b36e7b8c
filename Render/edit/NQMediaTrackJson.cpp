// The JSON form of a media track: the visual track's members and "media" (time settings, resource link id,
// crop, mask and background), the replace object, and the media kind's entry in the track factory.
#include <cmath>
#include <string>

#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQMediaTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"

namespace NQEdit {

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

void writeKeyBool(JsonWriter& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

void writeSix(JsonWriter& writer, const float (&values)[6])
{
    writer.StartArray();
    for (float v : values) {
        NQUtilTools::writeNumber(writer, v);
    }
    writer.EndArray();
}

// Up to six numbers of an array over the given defaults; non-numbers keep their default.
void readSix(const rapidjson::Value& array, float (&values)[6])
{
    if (!array.IsArray()) {
        return;
    }
    for (rapidjson::SizeType i = 0; i < array.Size() && i < 6; ++i) {
        if (array[i].IsNumber()) {
            values[i] = static_cast<float>(array[i].GetDouble());
        }
    }
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

std::string stringOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

const NQTrackJsonRegistration kMediaKind(
    NQJXTrackTypeMedia,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQMediaTrackImpl(composite, object);
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
        auto* media = dynamic_cast<NQMediaTrackImpl*>(track);
        if (media == nullptr) {
            return false;
        }
        media->toJson(writer);
        return true;
    });

} // namespace

NQMediaTrackImpl::NQMediaTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeMedia)
{
    loadTrackFromJson(json);
}

void NQMediaTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    NQRenderTrackImpl::toJson(writer);
    writer.Key("media");
    writer.StartObject();
    if (NQMediaAudio* audio = mediaAudio()) {
        writer.Key("audio");
        writer.StartObject();
        writeKeyBool(writer, "enable", audio->enabled());
        NQUtilTools::writeKeyNumber(writer, "vol", audio->volume());
        NQUtilTools::writeKeyNumber(writer, "fade_in", audio->fadeInDuration());
        NQUtilTools::writeKeyNumber(writer, "fade_out", audio->fadeOutDuration());
        NQUtilTools::writeKeyNumber(writer, "pitch", audio->pitch());
        writeKeyBool(writer, "denoise", audio->denoiseEnabled());
        writer.EndObject();
    }
    writeKeyBool(writer, "play_b", mReverse);
    if (hasFreeze()) {
        NQUtilTools::writeKeyNumber(writer, "freeze", mFreezeTime);
    }
    NQUtilTools::writeKeyNumber(writer, "speed", mSpeed);
    if (mSpeedCurve) {
        NQUtilTools::writeKeyNumber(writer, "speed_r", mSpeedCurveRatio);
        writer.Key("speed_c");
        NQUtilTools::NQSegmentPathToJson(*mSpeedCurve, writer);
    }
    NQEditManagerInternal* session = editManager();
    if (mPackage && session != nullptr) {
        const std::string linkId = session->addResource(resource());
        writer.Key("pack");
        writer.String(linkId.c_str(), static_cast<rapidjson::SizeType>(linkId.size()));
    }
    if (hasCrop()) {
        writer.Key("crop");
        writer.StartObject();
        writer.Key("width");
        writer.Int(mCropWidth);
        writer.Key("height");
        writer.Int(mCropHeight);
        writer.Key("affine");
        writeSix(writer, mCropTransform);
        writer.EndObject();
    }
    if (mHasMaskShape.load()) {
        const NQJXShape shape = maskShape();
        const NQJXAffine m = maskTransform();
        writer.Key("mask");
        writer.StartObject();
        writer.Key("affine");
        writeSix(writer, {m.a, m.b, m.c, m.d, m.tx, m.ty});
        writeKeyBool(writer, "inverse", mMaskInverse);
        NQUtilTools::writeKeyNumber(writer, "feather", mMaskFeather);
        writer.Key("shape");
        NQUtilTools::NQShapeToJson(shape, writer);
        writer.EndObject();
    }
    writeKeyBool(writer, "mask_enabled", mMaskEnabled);
    writeKeyBool(writer, "background", mBackgroundEnabled);
    writer.Key("bg_blur");
    writer.Uint(mBackgroundBlurAmount);
    writer.EndObject();
    writer.EndObject();
}

void NQMediaTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (!track.IsObject()) {
        return;
    }
    const rapidjson::Value* media = member(track, "media");
    if (media == nullptr || !media->IsObject()) {
        return;
    }
    NQEditManagerInternal* session = editManager();
    const rapidjson::Value* pack = member(*media, "pack");
    if (pack != nullptr && pack->IsString() && session != nullptr) {
        const std::string linkId = stringOf(*pack);
        if (NQJXResource* found = session->getResource(linkId)) {
            if (found->resourceType() != NQJXResourceTypeComposite || found->isValid()) {
                setResource(*found, trackDuration(), nullptr);
            } else if (NQJXComposite* shown = session->composite(linkId)) {
                setResource(NQJXResource(shown), trackDuration(), nullptr);
            }
        } else {
            JXLogError("media track json: no resource has the link id %s", linkId.c_str());
        }
    }
    NQRenderTrackImpl::loadTrackFromJson(track);

    const rapidjson::Value* curve = member(*media, "speed_c");
    if (curve != nullptr && curve->IsObject()) {
        const rapidjson::Value* ratio = member(*media, "speed_r");
        setSpeedByCurve(
            NQUtilTools::CreatePathFromJson(*curve), ratio != nullptr && ratio->IsNumber() ? ratio->GetDouble() : 1.0);
    } else {
        const rapidjson::Value* speed = member(*media, "speed");
        if (speed != nullptr && speed->IsNumber()) {
            setSpeed(speed->GetDouble());
        }
    }
    const rapidjson::Value* sound = member(*media, "audio");
    NQMediaAudio* audio = mediaAudio();
    if (audio != nullptr && sound != nullptr && sound->IsObject()) {
        for (auto m = sound->MemberBegin(); m != sound->MemberEnd(); ++m) {
            const std::string key = stringOf(m->name);
            const rapidjson::Value& v = m->value;
            if (key == "enable" && v.IsBool()) {
                audio->setEnable(v.GetBool());
            } else if (key == "vol" && v.IsNumber()) {
                audio->setVolume(static_cast<float>(v.GetDouble()));
            } else if (key == "fade_in" && v.IsNumber()) {
                audio->setFadeInDuration(v.GetDouble());
            } else if (key == "fade_out" && v.IsNumber()) {
                audio->setFadeOutDuration(v.GetDouble());
            } else if (key == "pitch" && v.IsNumber()) {
                audio->setPitch(static_cast<float>(v.GetDouble()));
            } else if (key == "denoise" && v.IsBool()) {
                audio->setDenoiseEnabled(v.GetBool());
            }
        }
    }

    for (auto m = media->MemberBegin(); m != media->MemberEnd(); ++m) {
        const std::string key = stringOf(m->name);
        const rapidjson::Value& v = m->value;
        if (key == "play_b" && v.IsBool()) {
            setPlayback(v.GetBool());
        } else if (key == "freeze" && v.IsNumber()) {
            setFreezeTime(v.GetDouble());
        } else if (key == "crop" && v.IsObject()) {
            const rapidjson::Value* w = member(v, "width");
            const rapidjson::Value* h = member(v, "height");
            float row[6] = {1, 0, 0, 0, 1, 0};
            if (const rapidjson::Value* affine = member(v, "affine")) {
                readSix(*affine, row);
            }
            setCropData(w != nullptr && w->IsInt() ? w->GetInt() : 0, h != nullptr && h->IsInt() ? h->GetInt() : 0,
                NQJXAffine{row[0], row[3], row[1], row[4], row[2], row[5]});
        } else if (key == "mask" && v.IsObject()) {
            for (auto k = v.MemberBegin(); k != v.MemberEnd(); ++k) {
                const std::string name = stringOf(k->name);
                const rapidjson::Value& x = k->value;
                if (name == "shape" && x.IsArray() && !x.Empty()) {
                    setMaskShape(NQUtilTools::CreateShapeFromJson(x));
                } else if (name == "inverse" && x.IsBool()) {
                    setMaskShapeInverse(x.GetBool());
                } else if (name == "feather" && x.IsNumber()) {
                    setMaskFeather(static_cast<float>(x.GetDouble()));
                } else if (name == "affine" && x.IsArray()) {
                    float a[6] = {1, 0, 0, 1, 0, 0};
                    readSix(x, a);
                    setMaskTransform(NQJXAffine{a[0], a[1], a[2], a[3], a[4], a[5]});
                }
            }
        } else if (key == "mask_enabled" && v.IsBool()) {
            setMaskEnabled(v.GetBool());
        } else if (key == "background" && v.IsBool()) {
            setBackgroundEnable(v.GetBool());
        } else if (key == "bg_blur" && v.IsNumber()) {
            // Amounts the setter takes, a fraction cut off; others read as if absent.
            if (acceptBackgroundBlur(v.GetDouble())) {
                setBackgroundBlurAmount(static_cast<unsigned>(v.GetDouble()));
            }
        }
    }
}

void NQMediaTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    NQRenderTrackImpl::handleReplaceJson(replace);
    if (!replace.IsObject()) {
        return;
    }
    NQEditManagerInternal* session = editManager();
    const rapidjson::Value* id = member(replace, "media_resource");
    if (id != nullptr && id->IsString() && session != nullptr) {
        if (NQJXResource* found = session->getResource(stringOf(*id))) {
            setResource(*found, trackDuration(), nullptr);
        }
    }
    const rapidjson::Value* transform = member(replace, "crop_transform");
    const rapidjson::Value* size = member(replace, "crop_size");
    if (transform == nullptr || size == nullptr || !transform->IsArray() || transform->Size() < 6 || !size->IsArray()
        || size->Size() < 2) {
        return;
    }
    float row[6];
    for (rapidjson::SizeType i = 0; i < 6; ++i) {
        if (!(*transform)[i].IsNumber()) {
            return;
        }
        row[i] = static_cast<float>((*transform)[i].GetDouble());
    }
    if (!(*size)[0].IsNumber() || !(*size)[1].IsNumber()) {
        return;
    }
    const float w = static_cast<float>((*size)[0].GetDouble());
    const float h = static_cast<float>((*size)[1].GetDouble());
    // Out-of-range sizes would be undefined as int conversions.
    if (!(std::fabs(w) < 1e9f) || !(std::fabs(h) < 1e9f)) {
        return;
    }
    setCropData(static_cast<int>(w), static_cast<int>(h), NQJXAffine{row[0], row[3], row[1], row[4], row[2], row[5]});
}

} // namespace NQEdit
