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
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

void writeKeyBool(JsonWriter& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

// The array parameter is bound by reference with its size, so a call with any count but six that
// is not a shorter braced list fails to compile. The order of the values is the caller's: crop and
// mask use different ones.
void writeSix(JsonWriter& writer, const float (&values)[6])
{
    writer.StartArray();
    for (float v : values) {
        NQUtilTools::writeNumber(writer, v);
    }
    writer.EndArray();
}

// A namespace-scope object, so its constructor gets the two callbacks during static
// initialization, without any call from here. The first callback hands back a track made with new;
// the second reports false, with nothing written, when the track is not a media track.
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

// Starts from the member defaults in the class and lets the loader overwrite them. During
// construction the virtual call resolves to this class's loader, even when a derived track is
// being built.
NQMediaTrackImpl::NQMediaTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeMedia)
{
    loadTrackFromJson(json);
}

// The base call adds its members to the object already opened here, so it must stay between
// StartObject and the "media" key. The key names and value orders must match what
// loadTrackFromJson reads.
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
    // Written only while a freeze is set, because the reader calls setFreezeTime whenever the
    // member is there.
    if (hasFreeze()) {
        NQUtilTools::writeKeyNumber(writer, "freeze", mFreezeTime);
    }
    NQUtilTools::writeKeyNumber(writer, "speed", mSpeed);
    if (mSpeedCurve) {
        NQUtilTools::writeKeyNumber(writer, "speed_r", mSpeedCurveRatio);
        writer.Key("speed_c");
        NQUtilTools::NQSegmentPathToJson(*mSpeedCurve, writer);
    }
    // Only a link id goes into the track object. The session's addResource supplies it, and
    // loading passes the same id to getResource to find the resource again.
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
    // The atomic flag answers without taking the mask lock. Shape and transform are then fetched
    // into locals, and the writing works from those.
    if (mHasMaskShape.load()) {
        const NQJXShape shape = maskShape();
        const NQJXAffine m = maskTransform();
        writer.Key("mask");
        writer.StartObject();
        writer.Key("affine");
        // Order a, b, c, d, tx, ty, unlike the crop's rows. A move by (50, 20) is written as 1, 0,
        // 0, 1, 50, 20 here, but as 1, 0, 50, 0, 1, 20 in the crop.
        writeSix(writer, {m.a, m.b, m.c, m.d, m.tx, m.ty});
        writeKeyBool(writer, "inverse", mMaskInverse);
        NQUtilTools::writeKeyNumber(writer, "feather", mMaskFeather);
        writer.Key("shape");
        NQUtilTools::NQShapeToJson(shape, writer);
        writer.EndObject();
    }
    // Kept outside the "mask" object so that the switch is stored even when there is no shape.
    writeKeyBool(writer, "mask_enabled", mMaskEnabled);
    writeKeyBool(writer, "background", mBackgroundEnabled);
    writer.Key("bg_blur");
    writer.Uint(mBackgroundBlurAmount);
    writer.EndObject();
    writer.EndObject();
}

// Works in a fixed order: resource, shared track members, speed, audio settings, then the
// remaining media members. Without a "media" object it returns early, and the shared members are
// not read either.
void NQMediaTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (!track.IsObject()) {
        return;
    }
    const rapidjson::Value* mediaObject = JsonMembers(track, "media track json").child("media");
    if (mediaObject == nullptr) {
        return;
    }
    const JsonMembers media(*mediaObject, "media track json \"media\"");
    NQEditManagerInternal* session = editManager();
    std::string linkId;
    if (media.text("pack", linkId) && session != nullptr) {
        if (NQJXResource* found = session->getResource(linkId)) {
            // A composite resource that is not valid is replaced by a new resource made from the
            // session's composite of the same id. Other kinds go straight to setResource, which
            // refuses an invalid one itself; the null error argument means the code is not
            // reported here.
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

    // A curve takes precedence: toJson writes "speed" in every case, but it is read only when
    // "speed_c" is absent. A missing "speed_r" leaves the ratio at 1.
    if (const rapidjson::Value* curve = media.child("speed_c")) {
        double ratio = 1.0;
        media.number("speed_r", ratio);
        setSpeedByCurve(NQUtilTools::CreatePathFromJson(*curve), ratio);
    } else {
        double speed = 1.0;
        if (media.number("speed", speed)) {
            setSpeed(speed);
        }
    }
    const rapidjson::Value* sound = media.child("audio");
    // Fetched after the resource is set, since whether there is media audio depends on the
    // resource. With none, the stored sound settings are dropped.
    NQMediaAudio* audio = mediaAudio();
    if (audio != nullptr && sound != nullptr) {
        for (const JsonMembers::Member m : JsonMembers(*sound, "media track json \"audio\"")) {
            if (m.is("enable", JsonKind::Bool)) {
                audio->setEnable(m.boolean());
            } else if (m.is("vol", JsonKind::Number)) {
                audio->setVolume(static_cast<float>(m.number()));
            } else if (m.is("fade_in", JsonKind::Number)) {
                audio->setFadeInDuration(m.number());
            } else if (m.is("fade_out", JsonKind::Number)) {
                audio->setFadeOutDuration(m.number());
            } else if (m.is("pitch", JsonKind::Number)) {
                audio->setPitch(static_cast<float>(m.number()));
            } else if (m.is("denoise", JsonKind::Bool)) {
                audio->setDenoiseEnabled(m.boolean());
            }
        }
    }

    // A member that is absent or of another JSON kind matches no branch, so its setter is not
    // called and the track keeps its present value.
    for (const JsonMembers::Member m : media) {
        if (m.is("play_b", JsonKind::Bool)) {
            setPlayback(m.boolean());
        } else if (m.is("freeze", JsonKind::Number)) {
            setFreezeTime(m.number());
        } else if (m.is("crop", JsonKind::Object)) {
            const JsonMembers crop(m.value(), "media track json \"crop\"");
            int w = 0;
            int h = 0;
            crop.integer("width", w);
            crop.integer("height", h);
            // Starts as the identity, so a crop without "affine" is applied untransformed.
            float row[6] = {1, 0, 0, 0, 1, 0};
            if (const rapidjson::Value* affine = crop.present("affine")) {
                jsonNumbersOver(*affine, 6, row, "media track json \"crop\"", "affine");
            }
            // Turns rows into the affine's a, b, c, d, tx, ty order: 1, 0, 50, 0, 1, 20 becomes
            // {1, 0, 0, 1, 50, 20}.
            setCropData(w, h, NQJXAffine{row[0], row[3], row[1], row[4], row[2], row[5]});
        } else if (m.is("mask", JsonKind::Object)) {
            NQUtilTools::maskFromJson(m.value(), "media track json \"mask\"", *this);
        } else if (m.is("mask_enabled", JsonKind::Bool)) {
            setMaskEnabled(m.boolean());
        } else if (m.is("background", JsonKind::Bool)) {
            setBackgroundEnable(m.boolean());
        } else if (m.is("bg_blur", JsonKind::Number)) {
            // Amounts the setter takes, a fraction cut off; others read as if absent.
            if (acceptBackgroundBlur(m.number())) {
                // The check has to come before the cast, because converting a double outside the
                // unsigned range is undefined. An accepted 12.7 becomes 12.
                setBackgroundBlurAmount(static_cast<unsigned>(m.number()));
            }
        }
    }
}

// Applies the base's replacements, then the resource, then the crop. The steps are independent: an
// unknown resource id does not stop the crop from being set.
void NQMediaTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    NQRenderTrackImpl::handleReplaceJson(replace);
    if (!replace.IsObject()) {
        return;
    }
    const JsonMembers members(replace, "media track replace");
    NQEditManagerInternal* session = editManager();
    std::string id;
    if (members.text("media_resource", id) && session != nullptr) {
        if (NQJXResource* found = session->getResource(id)) {
            // Passing the current duration keeps the clip's length; 0 would ask for the media's
            // own.
            setResource(*found, trackDuration(), nullptr);
        }
    }
    const rapidjson::Value* transform = members.present("crop_transform");
    const rapidjson::Value* size = members.present("crop_size");
    double row[6];
    double sides[2];
    // The crop is changed only if transform and size are both present and both read in full. The
    // arrays have no initial values, so they must not be used before this test has passed.
    if (transform == nullptr || size == nullptr
        || !jsonNumbers(*transform, 6, row, "media track replace", "crop_transform")
        || !jsonNumbers(*size, 2, sides, "media track replace", "crop_size")) {
        return;
    }
    const float w = static_cast<float>(sides[0]);
    const float h = static_cast<float>(sides[1]);
    // Out-of-range sizes would be undefined as int conversions.
    if (!(std::fabs(w) < 1e9f) || !(std::fabs(h) < 1e9f)) {
        return;
    }
    auto f = [](double v) { return static_cast<float>(v); };
    // Same row order as the "crop" member's affine. The casts cut fractions off, so a width of
    // 1080.9 gives 1080.
    setCropData(static_cast<int>(w), static_cast<int>(h),
        NQJXAffine{f(row[0]), f(row[3]), f(row[1]), f(row[4]), f(row[2]), f(row[5])});
}

} // namespace NQEdit
