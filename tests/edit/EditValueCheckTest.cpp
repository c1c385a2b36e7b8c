#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "edit/MediaTrackTestSupport.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "edit/TransitionTestSupport.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "edit/include/NQMediaAudio.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;
using NQVideoEngine::Core::PerCharStyle;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kTwoTo63 = 9223372036854775808.0;

NQJXOptions editOptions()
{
    NQJXOptions o(320, 240, 25);
    o.setEnableAudio(true);
    return o;
}

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

std::string print(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Takes out of the document the member whose value is target, or the array member target is an element of: the
// document as without the field.
bool removeHolder(rapidjson::Value& node, const rapidjson::Value* target)
{
    if (node.IsArray()) {
        for (rapidjson::Value& element : node.GetArray()) {
            if (removeHolder(element, target)) {
                return true;
            }
        }
        return false;
    }
    if (!node.IsObject()) {
        return false;
    }
    for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member) {
        bool holds = &member->value == target;
        if (member->value.IsArray()) {
            for (const rapidjson::Value& element : member->value.GetArray()) {
                holds = holds || &element == target;
            }
        }
        if (holds) {
            node.EraseMember(member);
            return true;
        }
        if (removeHolder(member->value, target)) {
            return true;
        }
    }
    return false;
}

// The track object of that type in the document's base composite.
rapidjson::Value& baseTrack(rapidjson::Document& document, int type)
{
    for (rapidjson::Value& track : document["base"]["tracks"].GetArray()) {
        if (track["type"].GetInt() == type) {
            return track;
        }
    }
    ADD_FAILURE() << "no track of type " << type;
    return document;
}

// The track object of the base composite whose base keys name that id.
rapidjson::Value& trackWithId(rapidjson::Document& document, const std::string& id)
{
    for (rapidjson::Value& track : document["base"]["tracks"].GetArray()) {
        if (track.HasMember("base") && track["base"]["id"] == rapidjson::StringRef(id.c_str())) {
            return track;
        }
    }
    ADD_FAILURE() << "no track " << id;
    return document;
}

// The square mask of the picture, its first point at (x, 0).
NQJXShape maskSquare(float x)
{
    NQJXShape shape;
    shape.moveTo(x, 0.0f);
    shape.lineTo(0.0f, 40.0f);
    shape.lineTo(40.0f, 40.0f);
    shape.lineTo(40.0f, 0.0f);
    shape.closePath();
    return shape;
}

// A speed curve of factor y throughout.
NQJXSegmentPath speedCurve(float y)
{
    NQJXSegmentPath path;
    path.moveTo(0.0f, y);
    path.lineTo(1.0f, y);
    return path;
}

// The texts an extra field of the picture is given, by index: one with a zero byte, held up to it, and one of
// what a document escapes.
const std::vector<std::string> kNotes = {"", "a", std::string("a\0b", 3), "\"q\" \\ \xC3\xA9\n\t/"};

// The colour texts a styled run is given, by index: two the colour parser reads as another's (3 as 1, 4 as 5).
const std::vector<std::string> kColours = {"#FF102030", "#FFFF0000", "#80FFFFFF", "#F00", "zz", "#FFFFFFFF"};

// An edit of 3 s at 25 fps: a 4 s picture track of its own size given as a custom size, cropped and masked, with a 1 s
// transition, two opacity keyframes and an extra field, a 2 s clip with sound frozen at 0.5 s on a speed curve, a text
// track with a character space and a styled run, a tone track and a 2 s sub-composite of one picture.
struct Scene {
    std::string folder = edittest::scratchDir();
    NQJXEditManager edit{editOptions(), false, 0, -1};
    NQJXMediaTrack* picture = nullptr;
    NQJXMediaTrack* clip = nullptr;
    NQJXTextTrack* text = nullptr;
    NQJXAudioTrack* tone = nullptr;
    NQCompositeImpl* sub = nullptr;

    Scene()
    {
        edit.setDocumentFolder(folder);
        NQEditManagerInternal* s = edit.internal();
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXResource image(NQJXResourceTypeMedia, edittest::media("pic.png"));
        image.setCustomSize(64, 48);
        picture = s->createMediaTrack(image, 4.0, &error);
        if (picture != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(picture, 0.0);
            EXPECT_TRUE(picture->setTransition(
                NQJXResource(NQJXResourceTypeTransition, edittest::transitionPackage("value-check")), 1.0));
            EXPECT_TRUE(picture->addKeyframeData(NQJXKeyframeTypeOpacity, 0, NQJXVariant(1.0), kLinear));
            EXPECT_TRUE(picture->addKeyframeData(NQJXKeyframeTypeOpacity, 1000, NQJXVariant(0.5), kLinear));
            picture->setCropData(48, 36, NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 4.0f, 2.0f});
            picture->setMaskShape(maskSquare(0.0f));
            picture->setMaskFeather(2.0f);
            picture->setMaskTransform(NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 6.0f, 3.0f});
            picture->setBackgroundEnable(true);
            picture->setField("note", "a");
        }
        clip = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 2.0, &error);
        if (clip != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(clip, 0.5);
            clip->setFreezeTime(0.5);
            clip->setSpeedByCurve(speedCurve(1.0f), 1.0);
            EXPECT_TRUE(clip->hasSpeedCurve());
            EXPECT_NE(clip->mediaAudio(), nullptr);
        }
        text = s->createTextTrack(2.0, &error);
        if (text != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(text, 0.0);
            text->setContent("Hi");
            text->setFontSize(30.0f);
            text->setCharacterSpace(2);
            // A styled run over the first code point holding every number a run's document holds.
            NQJXTextStyle run;
            run.flags = NQJXTextStyleFlagSize | NQJXTextStyleFlagFillColor | NQJXTextStyleFlagStrokeColor
                | NQJXTextStyleFlagStrokeWidth | NQJXTextStyleFlagTracking | NQJXTextStyleFlagBaselineShift
                | NQJXTextStyleFlagStrokeStyle;
            run.fontSize = 36.0f;
            run.fillColor = kColours[0];
            run.strokeColor = kColours[0];
            run.strokeWidth = 1.5f;
            run.tracking = 100;
            run.baselineShift = 2.0f;
            run.strokeStyle = 0;
            text->applyStyledStyleRange(0, 1, run);
        }
        tone = s->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
        if (tone != nullptr) {
            tone->setOffsetTime(0.25);
        }
        sub = s->createComposite(64, 48, 50, nullptr);
        if (sub != nullptr) {
            EXPECT_NE(mediatest::addMedia(sub, edittest::media("pic.png"), 1.0), nullptr);
        }
        edit.setDuration(3.0);
    }

    // A new edit of the same folder, size and rate (a caller's size and rate win over a document's) that read
    // text; loaded tells whether it took every part of it.
    std::unique_ptr<NQJXEditManager> reload(const std::string& text, bool& loaded)
    {
        NQJXOptions options = editOptions();
        options.setSize(edit.width(), edit.height());
        options.setFps(edit.fps());
        auto other = std::make_unique<NQJXEditManager>(options, false, 0, -1);
        other->setDocumentFolder(folder);
        loaded = other->loadFromJson(text);
        return other;
    }

    static constexpr NQJXProgressInterpolatorType kLinear = NQJXProgressInterpolatorLinear;
};

// The transition of a visual track; null without one.
NQBaseEffectImpl* transitionOf(NQJXTrack* track)
{
    auto* visual = dynamic_cast<NQRenderTrackImpl*>(track);
    return visual != nullptr ? visual->transitionEffect() : nullptr;
}

NQJXRenderTrack* renderTrack(NQJXEditManager& edit, const std::string& id)
{
    return dynamic_cast<NQJXRenderTrack*>(edit.track(id));
}

// Frames 0, 20, 40 and 60 of an edit as RGBA.
std::vector<std::vector<uint8_t>> frames(NQJXEditManager& edit)
{
    std::vector<std::vector<uint8_t>> out;
    for (long long frame : {0, 20, 40, 60}) {
        edit.setCurrentFrame(frame);
        int w = 0;
        int h = 0;
        auto* pixels = static_cast<uint8_t*>(edit.drawToMemory(w, h, true));
        out.emplace_back(pixels, pixels + (pixels != nullptr ? static_cast<size_t>(w) * h * 4 : 0));
        std::free(pixels);
    }
    return out;
}

// Sets value in a document field: a number, 2^63 as the unsigned integer a document would hold it as.
void writeNumber(rapidjson::Value& field, double value, rapidjson::Document&)
{
    if (value == kTwoTo63) {
        field.SetUint64(9223372036854775808ull);
    } else {
        field.SetDouble(value);
    }
}

// One value of the edit: how a caller sets it (null: only a document holds it), how it reads back, where a saved
// document holds it (null: nowhere) and how, the member of a text replace entry that sets it (null: none), the
// values refused, one taken, and values held in range (each with the value it is held as).
struct Value {
    const char* name;
    std::vector<double> bad;
    double good;
    std::function<void(Scene&, double)> set;
    std::function<double(NQJXEditManager&)> get;
    std::function<rapidjson::Value*(rapidjson::Document&)> field;
    std::function<void(rapidjson::Value&, double, rapidjson::Document&)> write = writeNumber;
    const char* replaceKey = nullptr;
    std::vector<std::pair<double, double>> held = {};
};

// Sets a whole number as the integer a document holds it as (one that does not fit 64 bits as a number).
void writeWhole(rapidjson::Value& field, double value, rapidjson::Document& document)
{
    if (value == std::floor(value) && value >= -kTwoTo63 && value < kTwoTo63) {
        field.SetInt64(static_cast<long long>(value));
    } else {
        writeNumber(field, value, document);
    }
}

// Sets a colour text of kColours.
void writeColour(rapidjson::Value& field, double value, rapidjson::Document& document)
{
    const std::string& colour = kColours[static_cast<size_t>(value)];
    field.SetString(colour.c_str(), static_cast<rapidjson::SizeType>(colour.size()), document.GetAllocator());
}

// The index in kColours of a packed colour as a run writes it; -1 for another.
double colourIndex(uint32_t argb)
{
    const auto it = std::find(kColours.begin(), kColours.end(), PerCharStyle::colorString(argb));
    return it == kColours.end() ? -1.0 : static_cast<double>(it - kColours.begin());
}

// Refused for every time; negatives where a time is a length.
std::vector<double> badTimes(bool nonNegative)
{
    std::vector<double> bad = {kNaN, kInf, -kInf, 1e308, -1e308, kTwoTo63, -kTwoTo63};
    if (nonNegative) {
        bad.push_back(-1.0);
    }
    return bad;
}

// Refused for a size, a width or a line height kept as a float: what is not finite as one, negatives and what
// no text picture holds.
const std::vector<double> kBadFloatSizes = {kNaN, kInf, -kInf, 1e308, -1e308, 1e39, 1e30, -1.0};
// Refused for a coordinate (a position, a translation, a point, a rotation in degrees) and for a factor.
const std::vector<double> kBadCoordinates = {kNaN, kInf, -kInf, 1e308, 1e39, 1e30, -1e30, 1.0e7, -1.0e7};
const std::vector<double> kBadFactors = {kNaN, kInf, -kInf, 1e308, 1e39, 1e30, -1e30, 1.0e5, -1.0e5};
// Refused for a speed or a pitch factor.
const std::vector<double> kBadRates = {kNaN, kInf, -kInf, 1e308, 3e38, 1e30, 1000.0, 0.001, 0.0, -1.0};

std::vector<Value> values(Scene& scene)
{
    const std::string pictureId = scene.picture != nullptr ? scene.picture->trackId() : "";
    const std::string clipId = scene.clip != nullptr ? scene.clip->trackId() : "";
    const std::string textId = scene.text != nullptr ? scene.text->trackId() : "";
    const std::string toneId = scene.tone != nullptr ? scene.tone->trackId() : "";
    const std::string subId = scene.sub != nullptr ? scene.sub->uuid() : "";
    // A track a document lost fails the test and reads as NaN.
    auto picture = [pictureId](NQJXEditManager& e) { return renderTrack(e, pictureId); };
    auto clip = [clipId](NQJXEditManager& e) { return dynamic_cast<NQJXMediaTrack*>(e.track(clipId)); };
    auto text = [textId](NQJXEditManager& e) { return dynamic_cast<NQJXTextTrack*>(e.track(textId)); };
    auto tone = [toneId](NQJXEditManager& e) { return dynamic_cast<NQJXAudioTrack*>(e.track(toneId)); };
    auto of = [](auto* track, auto read) {
        if (track == nullptr) {
            ADD_FAILURE() << "the track is gone";
            return kNaN;
        }
        return static_cast<double>(read(track));
    };
    auto pictureBase
        = [pictureId](rapidjson::Document& d) -> rapidjson::Value& { return trackWithId(d, pictureId)["base"]; };
    auto clipMedia = [clipId](rapidjson::Document& d) -> rapidjson::Value& { return trackWithId(d, clipId)["media"]; };
    auto textRecord
        = [textId](rapidjson::Document& d) -> rapidjson::Value& { return trackWithId(d, textId)["text_o"]["t_attr"]; };
    auto toneObject = [](rapidjson::Document& d) -> rapidjson::Value& { return baseTrack(d, NQJXTrackTypeAudio); };
    auto pictureMedia
        = [pictureId](rapidjson::Document& d) -> rapidjson::Value& { return trackWithId(d, pictureId)["media"]; };
    auto clipBase = [clipId](rapidjson::Document& d) -> rapidjson::Value& { return trackWithId(d, clipId)["base"]; };
    auto media = [pictureId](NQJXEditManager& e) { return dynamic_cast<NQJXMediaTrack*>(e.track(pictureId)); };
    // Element i of an array member.
    auto element = [](auto object, const char* key, rapidjson::SizeType i) {
        return [object, key, i](rapidjson::Document& d) -> rapidjson::Value* { return &object(d)[key][i]; };
    };
    // The picture's mask transform, crop transform and track transform with one number changed.
    auto maskWith = [](NQJXAffine m, int i, float v) {
        float* f[] = {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty};
        *f[i] = v;
        return m;
    };
    // The opacity keyframe times, in the composite's milliseconds: the latest one.
    auto lastKeyTime = [](NQJXRenderTrack* t) {
        const auto keys = t->keyframes(NQJXKeyframeTypeOpacity);
        return keys.empty() ? -1.0 : static_cast<double>(keys.rbegin()->first);
    };
    auto opacityKey = [pictureBase](rapidjson::Document& d) -> rapidjson::Value* {
        for (rapidjson::Value& channel : pictureBase(d)["keyframe"].GetArray()) {
            if (channel.IsObject()) {
                for (rapidjson::Value& key : channel["map"].GetArray()) {
                    if (key["time"].GetInt64() == 1000) {
                        return &key;
                    }
                }
            }
        }
        ADD_FAILURE() << "no keyframe at 1 s";
        return nullptr;
    };
    auto member = [](auto object, const char* key) {
        return [object, key](rapidjson::Document& d) -> rapidjson::Value* { return &object(d)[key]; };
    };
    // The opacity keyframe at 1 s: its value, -1 without one.
    auto keyAt1s = [](NQJXRenderTrack* t) {
        const auto keys = t->keyframes(NQJXKeyframeTypeOpacity);
        auto key = keys.find(1000);
        return key == keys.end() ? -1.0 : static_cast<double>(key->second.value.getFloat());
    };
    // A styled run of the given field over the first code point of the text; the value of the run there.
    auto setRun = [](unsigned flag, auto assign) {
        return [flag, assign](Scene& s, double v) {
            NQJXTextStyle style;
            style.flags = flag;
            assign(style, v);
            s.text->applyStyledStyleRange(0, 1, style);
        };
    };
    auto runValue = [=](auto read) {
        return [=](NQJXEditManager& e) {
            return of(dynamic_cast<NQTextTrackImpl*>(text(e)),
                [read](auto* t) { return static_cast<double>(read(t->textData().styledText.styleAtCodepoint(0))); });
        };
    };
    auto runField = [textRecord](const char* key) {
        return [textRecord, key](
                   rapidjson::Document& d) -> rapidjson::Value* { return &textRecord(d)["styled"]["sp"][0][key]; };
    };
    std::vector<double> badTransition = badTimes(true);
    badTransition.push_back(10.0);
    std::vector<double> badSpeeds = badTimes(true);
    badSpeeds.insert(badSpeeds.end(), {0.0, 0.001, 1000.0});
    std::vector<double> badVolumes = {kNaN, kInf, -kInf, 1e308, -1e308, -1.0, 1.8e19, kTwoTo63};
    return {
        {"edit length", badTimes(true), 2.0, [](Scene& s, double v) { s.edit.setDuration(v); },
            [](NQJXEditManager& e) { return e.duration(); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["base"]["dur_f"]; }},
        {"picture start", badTimes(false), 0.5, [](Scene& s, double v) { s.picture->setStartTime(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackStartTime(); }); },
            member(pictureBase, "t_sta")},
        {"picture duration", badTimes(true), 3.5, [](Scene& s, double v) { s.picture->setDuration(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackDuration(); }); },
            member(pictureBase, "t_dur")},
        {"transition duration", badTransition, 0.5, [](Scene& s, double v) { s.picture->setTransitionDuration(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->transitionDuration(); }); },
            [pictureBase](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureBase(d)["tran"]["base"]["dur"]; }},
        {"opacity keyframe value", {kNaN, kInf, -kInf, 1e308, -1e308, 1e39, 1e30, 1.5, -0.5}, 0.25,
            [](Scene& s, double v) {
                s.picture->addKeyframeData(NQJXKeyframeTypeOpacity, 1000, NQJXVariant(v), Scene::kLinear);
            },
            [=](NQJXEditManager& e) { return of(picture(e), keyAt1s); },
            [opacityKey](rapidjson::Document& d) -> rapidjson::Value* {
                rapidjson::Value* key = opacityKey(d);
                return key != nullptr ? &(*key)["value"] : nullptr;
            },
            [](rapidjson::Value& field, double v, rapidjson::Document& d) {
                field.SetString(NQJXVariant(v).toJsonString().c_str(), d.GetAllocator());
            }},
        // A time the setter refuses reads as an absent time (0 ms) from a document.
        {"opacity keyframe time", {-kTwoTo63, -2.0e15, 2.0e15, 9.2e18}, 2000.0,
            [](Scene& s, double v) {
                s.picture->addKeyframeData(
                    NQJXKeyframeTypeOpacity, static_cast<long long>(v), NQJXVariant(0.75), Scene::kLinear);
            },
            [=](NQJXEditManager& e) { return of(picture(e), lastKeyTime); },
            [opacityKey](rapidjson::Document& d) -> rapidjson::Value* {
                rapidjson::Value* key = opacityKey(d);
                return key != nullptr ? &(*key)["time"] : nullptr;
            },
            writeWhole},
        {"opacity keyframe interpolator", {-1.0, 33.0, 2147483647.0}, 0.0,
            [](Scene& s, double v) {
                s.picture->setKeyframeInterpolator(
                    NQJXKeyframeTypeOpacity, 1000, static_cast<NQJXProgressInterpolatorType>(static_cast<int>(v)));
            },
            [=](NQJXEditManager& e) {
                return of(picture(e), [](auto* t) {
                    const auto keys = t->keyframes(NQJXKeyframeTypeOpacity);
                    const auto key = keys.find(1000);
                    return key == keys.end() ? -1.0 : static_cast<double>(key->second.interpolator);
                });
            },
            [opacityKey](rapidjson::Document& d) -> rapidjson::Value* {
                rapidjson::Value* key = opacityKey(d);
                return key != nullptr ? &(*key)["type"] : nullptr;
            },
            writeWhole},
        {"picture position x", kBadCoordinates, 100.0,
            [](Scene& s, double v) {
                s.picture->setTrackPosition(static_cast<float>(v), s.picture->trackPosition().y);
            },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackPosition().x; }); },
            element(pictureBase, "mat", 0)},
        {"picture position y", kBadCoordinates, -20.0,
            [](Scene& s, double v) {
                s.picture->setTrackPosition(s.picture->trackPosition().x, static_cast<float>(v));
            },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackPosition().y; }); },
            element(pictureBase, "mat", 1)},
        {"picture scale x", kBadFactors, 1.5,
            [](Scene& s, double v) { s.picture->setTrackScale(static_cast<float>(v), s.picture->trackScale().y); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackScale().x; }); },
            element(pictureBase, "mat", 2)},
        {"picture scale y", kBadFactors, -0.5,
            [](Scene& s, double v) { s.picture->setTrackScale(s.picture->trackScale().x, static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackScale().y; }); },
            element(pictureBase, "mat", 3)},
        {"picture rotation", kBadCoordinates, 30.0,
            [](Scene& s, double v) { s.picture->setTrackRotation(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackRotation(); }); },
            element(pictureBase, "mat", 4)},
        // The picture's opacity is keyframed: its "mat" entry is the keyframes' value, so the clip's is checked.
        {"clip opacity", {kNaN, kInf, -kInf, 1e308, 1e39, 1e30, 1.5, -0.5}, 0.5,
            [](Scene& s, double v) { s.clip->setTrackOpacity(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->trackOpacity(); }); },
            element(clipBase, "mat", 5)},
        // A visual track's offset may lie before its start.
        {"clip offset", badTimes(false), 0.25, [](Scene& s, double v) { s.clip->setOffsetTime(v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->trackOffsetTime(); }); },
            member(clipBase, "t_off")},
        {"mask feather", {kNaN, kInf, -kInf, 1e308, 1e39, 1e30, 1.0e7, -1.0}, 5.0,
            [](Scene& s, double v) { s.picture->setMaskFeather(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->maskFeather(); }); },
            [pictureMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["mask"]["feather"]; }},
        {"mask point", kBadCoordinates, 10.0,
            [](Scene& s, double v) { s.picture->setMaskShape(maskSquare(static_cast<float>(v))); },
            [=](NQJXEditManager& e) {
                return of(media(e), [](auto* t) {
                    const NQJXShape shape = t->maskShape();
                    return shape.segments().empty() ? -1.0 : shape.segments()[0]->points()[0].x;
                });
            },
            [pictureMedia](rapidjson::Document& d) -> rapidjson::Value* {
                return &pictureMedia(d)["mask"]["shape"][0]["points"][0][0];
            }},
        {"mask transform factor", kBadFactors, 2.0,
            [=](Scene& s, double v) {
                s.picture->setMaskTransform(maskWith(s.picture->maskTransform(), 0, static_cast<float>(v)));
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->maskTransform().a; }); },
            [pictureMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["mask"]["affine"][0]; }},
        {"mask transform translation", kBadCoordinates, -8.0,
            [=](Scene& s, double v) {
                s.picture->setMaskTransform(maskWith(s.picture->maskTransform(), 4, static_cast<float>(v)));
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->maskTransform().tx; }); },
            [pictureMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["mask"]["affine"][4]; }},
        // The crop's "affine" is written by rows: a, c, tx, b, d, ty.
        {"crop transform factor", kBadFactors, 0.5,
            [=](Scene& s, double v) {
                s.picture->setCropData(48, 36, maskWith(s.picture->cropTransform(), 3, static_cast<float>(v)));
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->cropTransform().d; }); },
            [pictureMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["crop"]["affine"][4]; }},
        {"crop transform translation", kBadCoordinates, 7.0,
            [=](Scene& s, double v) {
                s.picture->setCropData(48, 36, maskWith(s.picture->cropTransform(), 4, static_cast<float>(v)));
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->cropTransform().tx; }); },
            [pictureMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["crop"]["affine"][2]; }},
        {"crop width", {-1.0, -2147483648.0, 1.0e7}, 40.0,
            [](Scene& s, double v) { s.picture->setCropData(static_cast<int>(v), 36, s.picture->cropTransform()); },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->trackWidth(); }); },
            [pictureMedia](rapidjson::Document& d) -> rapidjson::Value* { return &pictureMedia(d)["crop"]["width"]; },
            writeWhole},
        // Replacing the resource keeps what the track holds; a side the resource refused leaves it as it was.
        {"picture custom width", {0.0, -1.0, -2147483648.0, 16385.0, 2147483647.0}, 32.0,
            [](Scene& s, double v) {
                NQJXResource resource = s.picture->resource();
                resource.setCustomSize(static_cast<int>(v), resource.customHeight());
                s.picture->replaceMediaResource(resource);
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->resource().customWidth(); }); },
            [pictureMedia](rapidjson::Document& d) -> rapidjson::Value* {
                for (rapidjson::Value& resource : d["resources"].GetArray()) {
                    if (resource["link_id"] == pictureMedia(d)["pack"]) {
                        return &resource["c_w"];
                    }
                }
                ADD_FAILURE() << "no resource of the picture";
                return nullptr;
            },
            writeWhole},
        {"background blur", {4294967295.0, 2147483648.0, -1.0}, 20.0,
            [](Scene& s, double v) {
                if (v >= 0) {
                    s.picture->setBackgroundBlurAmount(static_cast<unsigned>(v));
                }
            },
            [=](NQJXEditManager& e) { return of(media(e), [](auto* t) { return t->backgroundBlurAmount(); }); },
            member(pictureMedia, "bg_blur"), writeWhole},
        {"clip pitch", kBadRates, 2.0,
            [](Scene& s, double v) { s.clip->mediaAudio()->setPitch(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->mediaAudio()->pitch(); }); },
            [clipMedia](rapidjson::Document& d) -> rapidjson::Value* { return &clipMedia(d)["audio"]["pitch"]; }},
        {"clip fade-in", badTimes(true), 0.25, [](Scene& s, double v) { s.clip->mediaAudio()->setFadeInDuration(v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->mediaAudio()->fadeInDuration(); }); },
            [clipMedia](rapidjson::Document& d) -> rapidjson::Value* { return &clipMedia(d)["audio"]["fade_in"]; }},
        {"clip fade-out", badTimes(true), 0.25, [](Scene& s, double v) { s.clip->mediaAudio()->setFadeOutDuration(v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->mediaAudio()->fadeOutDuration(); }); },
            [clipMedia](rapidjson::Document& d) -> rapidjson::Value* { return &clipMedia(d)["audio"]["fade_out"]; }},
        // Before the clip's constant speed, which drops its curve.
        {"clip speed-curve point", kBadCoordinates, 2.0,
            [](Scene& s, double v) {
                s.clip->setSpeedByCurve(speedCurve(static_cast<float>(v)), s.clip->speedCurveRatio());
            },
            [=](NQJXEditManager& e) {
                return of(clip(e), [](auto* t) {
                    const NQJXSegmentPath path = t->speedCurvePath();
                    return path.points().size() < 2 ? -1.0 : static_cast<double>(path.points()[1].y);
                });
            },
            [clipMedia](
                rapidjson::Document& d) -> rapidjson::Value* { return &clipMedia(d)["speed_c"]["points"][1][1]; }},
        {"clip speed-curve ratio", {kNaN, kInf, -kInf, 1e308, -1e308}, 0.5,
            [](Scene& s, double v) { s.clip->setSpeedByCurve(s.clip->speedCurvePath(), v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->speedCurveRatio(); }); },
            member(clipMedia, "speed_r")},
        {"clip speed", badSpeeds, 2.0, [](Scene& s, double v) { s.clip->setSpeed(v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->speed(); }); },
            member(clipMedia, "speed")},
        {"clip freeze time", badTimes(true), 0.25, [](Scene& s, double v) { s.clip->setFreezeTime(v); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->freezeTime(); }); },
            member(clipMedia, "freeze")},
        {"clip volume", badVolumes, 0.5,
            [](Scene& s, double v) { s.clip->mediaAudio()->setVolume(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(clip(e), [](auto* t) { return t->mediaAudio()->volume(); }); },
            [clipMedia](rapidjson::Document& d) -> rapidjson::Value* { return &clipMedia(d)["audio"]["vol"]; }},
        {"text font size", kBadFloatSizes, 24.0, [](Scene& s, double v) { s.text->setFontSize(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->fontSize(); }); },
            member(textRecord, "f_size"), writeNumber, "size"},
        {"text stroke width", kBadFloatSizes, 2.5,
            [](Scene& s, double v) { s.text->setStrokeWidth(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->strokeWidth(); }); },
            member(textRecord, "s_width"), writeNumber, "width"},
        {"text line-height scale", kBadFloatSizes, 1.5,
            [](Scene& s, double v) { s.text->setLineHeightScale(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->lineHeightScale(); }); },
            member(textRecord, "line_height_scale")},
        {"text line height", kBadFloatSizes, 48.0,
            [](Scene& s, double v) { s.text->setLineHeight(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->lineHeight(); }); }, nullptr,
            writeNumber, "line_height"},
        {"text box width", {-1.0, -2147483648.0, 2147483647.0, 16385.0}, 300.0,
            [](Scene& s, double v) { s.text->setBoxSize(static_cast<int>(v), s.text->boxHeight()); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->boxWidth(); }); },
            member(textRecord, "b_w"), writeWhole, "b_w"},
        {"text box height", {-1.0, -2147483648.0, 2147483647.0, 16385.0}, 120.0,
            [](Scene& s, double v) { s.text->setBoxSize(s.text->boxWidth(), static_cast<int>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->boxHeight(); }); },
            member(textRecord, "b_h"), writeWhole, "b_h"},
        // At size 30 the space is kept in thousandths of the size: 5 pixels must come back as 5.
        {"text character space", {1e9, -2147483648.0, 2147483647.0, 16385.0, -16385.0}, 5.0,
            [](Scene& s, double v) { s.text->setCharacterSpace(static_cast<int>(v)); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return t->characterSpace(); }); },
            member(textRecord, "char_space"), writeWhole, "word_space"},
        {"tone start", badTimes(false), 0.5, [](Scene& s, double v) { s.tone->setStartTime(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackStartTime(); }); },
            member(toneObject, "start")},
        {"tone offset", badTimes(true), 0.5, [](Scene& s, double v) { s.tone->setOffsetTime(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackOffsetTime(); }); },
            member(toneObject, "offset")},
        {"tone duration", badTimes(true), 0.5, [](Scene& s, double v) { s.tone->setDuration(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackDuration(); }); },
            member(toneObject, "dur")},
        {"tone fade-in", badTimes(true), 0.5, [](Scene& s, double v) { s.tone->setFadeInDuration(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->fadeInDuration(); }); },
            member(toneObject, "fade_in")},
        {"tone volume", badVolumes, 0.5, [](Scene& s, double v) { s.tone->setVolume(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->volume(); }); },
            member(toneObject, "vol")},
        {"tone fade-out", badTimes(true), 0.25, [](Scene& s, double v) { s.tone->setFadeOutDuration(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->fadeOutDuration(); }); },
            member(toneObject, "fade_out")},
        {"tone speed", kBadRates, 2.0, [](Scene& s, double v) { s.tone->setSpeed(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->speed(); }); },
            member(toneObject, "speed")},
        {"tone pitch", kBadRates, 0.5, [](Scene& s, double v) { s.tone->setPitch(static_cast<float>(v)); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->pitch(); }); },
            member(toneObject, "pitch")},
        // Only documents give a sub-composite its rate; one without a usable rate is refused with its tracks.
        {"sub-composite frame rate", {1e308, -1e308, kTwoTo63, -kTwoTo63, 1e13, 9001.0, 0.5, 0.0, -1.0}, 30.0, nullptr,
            [subId](NQJXEditManager& e) {
                NQJXComposite* c = e.internal()->composite(subId);
                return c != nullptr ? static_cast<double>(c->fps()) : -1.0;
            },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["composite"][0]["fps"]; }},
        {"sub-composite width", {0.0, -1.0, -2147483648.0, 16385.0, 2147483647.0}, 32.0, nullptr,
            [subId](NQJXEditManager& e) {
                NQJXComposite* c = e.internal()->composite(subId);
                return c != nullptr ? static_cast<double>(c->width()) : -1.0;
            },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["composite"][0]["width"]; }, writeWhole},
        // Any other extend type plays once and holds: every whole number is kept and saved as it is.
        {"transition extend type", {}, 7.0,
            [](Scene& s, double v) {
                transitionOf(s.picture)->setEffectExtendType(
                    static_cast<NQJXEffectTimeExtendType>(static_cast<int>(v)));
            },
            [=](NQJXEditManager& e) {
                return of(transitionOf(e.track(pictureId)), [](auto* t) { return static_cast<int>(t->extendType()); });
            },
            [pictureBase](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureBase(d)["tran"]["base"]["ext_type"]; },
            writeWhole},
        // A follow type below 1 is held at 1; any other whole number is kept (4 and above: never visible).
        {"transition follow type", {}, 2.0,
            [](Scene& s, double v) {
                transitionOf(s.picture)->setEffectFollowType(
                    static_cast<NQJXEffectTimeFollowType>(static_cast<int>(v)));
            },
            [=](NQJXEditManager& e) {
                return of(transitionOf(e.track(pictureId)), [](auto* t) { return static_cast<int>(t->followType()); });
            },
            [pictureBase](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureBase(d)["tran"]["base"]["fo_type"]; },
            writeWhole, nullptr, {{0.0, 1.0}, {-1.0, 1.0}, {-2147483648.0, 1.0}, {4.0, 4.0}}},
        // Setters pack colour channels into bytes; a document holds any 32-bit ARGB value and nothing else.
        {"text fill colour", {-1.0, 4294967296.0, 1e20, 0.5}, 2164195328.0, nullptr,
            [=](NQJXEditManager& e) {
                return of(text(e), [](auto* t) { return std::stoull(t->fillColorInString().substr(1), nullptr, 16); });
            },
            member(textRecord, "f_color"), writeWhole},
        {"text type", {-1.0, 2.0, 2147483647.0, -2147483648.0}, 1.0,
            [](Scene& s, double v) { s.text->setTextType(static_cast<NQJXTextType>(static_cast<int>(v))); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return static_cast<int>(t->textType()); }); },
            member(textRecord, "type"), writeWhole, "type"},
        {"text direction", {-1.0, 2.0, 2147483647.0, -2147483648.0}, 1.0,
            [](Scene& s, double v) {
                s.text->setTextDirection(static_cast<NQJXTextDirectionType>(static_cast<int>(v)));
            },
            [=](NQJXEditManager& e) {
                return of(text(e), [](auto* t) { return static_cast<int>(t->textDirection()); });
            },
            member(textRecord, "direct_t"), writeWhole, "direction"},
        {"text alignment", {-1.0, 3.0, 2147483647.0, -2147483648.0}, 2.0,
            [](Scene& s, double v) { s.text->setAlignment(static_cast<NQJXTextAlignmentType>(static_cast<int>(v))); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return static_cast<int>(t->alignment()); }); },
            member(textRecord, "align_t"), writeWhole, "align"},
        // A replace entry has always held the stroke style within 0 to 3.
        {"text stroke style", {}, 1.0,
            [](Scene& s, double v) { s.text->setStrokeStyle(static_cast<NQJXTextStrokeStyle>(static_cast<int>(v))); },
            [=](NQJXEditManager& e) { return of(text(e), [](auto* t) { return static_cast<int>(t->strokeStyle()); }); },
            member(textRecord, "s_style"), writeWhole, "stroke_style",
            {{-1.0, 0.0}, {4.0, 3.0}, {2147483647.0, 3.0}, {-2147483648.0, 0.0}}},
        // The styled run over the first code point, as the text engine holds it; a run's field that is refused
        // reads as absent, the record's value showing through.
        {"text run font size", {kNaN, kInf, -kInf, 1e308, 1e39, 1e30, -1.0, 16385.0}, 24.0,
            setRun(NQJXTextStyleFlagSize, [](NQJXTextStyle& r, double v) { r.fontSize = static_cast<float>(v); }),
            runValue([](const PerCharStyle& r) { return r.fontSize; }), runField("s"), writeWhole, nullptr,
            {{20.9, 20.0}, {-0.5, 0.0}}},
        {"text run stroke width", {kNaN, kInf, -kInf, 1e308, -1e308, 1e39, 1e30, -1.0, 16385.0}, 2.5,
            setRun(NQJXTextStyleFlagStrokeWidth,
                [](NQJXTextStyle& r, double v) { r.strokeWidth = static_cast<float>(v); }),
            runValue([](const PerCharStyle& r) { return r.strokeWidth; }), runField("w")},
        // Thousandths of the size: within a space of 16384 pixels at a size of 1.
        {"text run tracking", {16384001.0, -16384001.0, 2147483647.0, -2147483648.0}, -250.0,
            setRun(NQJXTextStyleFlagTracking, [](NQJXTextStyle& r, double v) { r.tracking = static_cast<int>(v); }),
            runValue([](const PerCharStyle& r) { return r.tracking; }), runField("cs"), writeWhole},
        {"text run baseline shift", {kNaN, kInf, -kInf, 1e308, -1e308, 1e39, 1e30, 16385.0, -16385.0}, -4.0,
            setRun(NQJXTextStyleFlagBaselineShift,
                [](NQJXTextStyle& r, double v) { r.baselineShift = static_cast<float>(v); }),
            runValue([](const PerCharStyle& r) { return r.baselineShift; }), runField("bs")},
        // 0 stroke over fill, 1 fill over stroke: a setter's number is taken modulo 2, a document holds a boolean.
        {"text run stroke style", {}, 1.0,
            setRun(
                NQJXTextStyleFlagStrokeStyle, [](NQJXTextStyle& r, double v) { r.strokeStyle = static_cast<int>(v); }),
            runValue([](const PerCharStyle& r) { return r.strokeStyle; }), runField("sf"),
            [](rapidjson::Value& field, double v, rapidjson::Document&) { field.SetBool(static_cast<int>(v) == 0); },
            nullptr, {{-1.0, 1.0}, {3.0, 1.0}, {-2147483647.0, 1.0}}},
        {"text run fill colour", {}, 2.0,
            setRun(NQJXTextStyleFlagFillColor,
                [](NQJXTextStyle& r, double v) { r.fillColor = kColours[static_cast<size_t>(v)]; }),
            runValue([](const PerCharStyle& r) { return colourIndex(r.fillColor); }), runField("fi"), writeColour,
            nullptr, {{3.0, 1.0}, {4.0, 5.0}}},
        {"text run stroke colour", {}, 2.0,
            setRun(NQJXTextStyleFlagStrokeColor,
                [](NQJXTextStyle& r, double v) { r.strokeColor = kColours[static_cast<size_t>(v)]; }),
            runValue([](const PerCharStyle& r) { return colourIndex(r.strokeColor); }), runField("st"), writeColour,
            nullptr, {{3.0, 1.0}, {4.0, 5.0}}},
        // The run's length in code points, held to the text ("Hi") by the setter and the document alike.
        {"text run length", {}, 2.0,
            [](Scene& s, double v) {
                NQJXTextStyledData data;
                data.content = s.text->content();
                data.segments.push_back({0, static_cast<unsigned>(v), s.text->styledStyleAtCodepoint(0)});
                s.text->setStyledText(data);
            },
            [=](NQJXEditManager& e) {
                return of(text(e), [](auto* t) { return t->styledText().segments.front().length; });
            },
            runField("l"), writeWhole, nullptr, {{5.0, 2.0}, {4294967295.0, 2.0}, {1.5, 1.0}}},
        // An extra field is opaque text, held up to a zero byte as its document writes it.
        {"picture extra field", {}, 3.0,
            [](Scene& s, double v) { s.picture->setField("note", kNotes[static_cast<size_t>(v)]); },
            [=](NQJXEditManager& e) {
                return of(picture(e), [](auto* t) {
                    const auto it = std::find(kNotes.begin(), kNotes.end(), t->getField("note"));
                    return it == kNotes.end() ? -1.0 : static_cast<double>(it - kNotes.begin());
                });
            },
            [pictureBase](
                rapidjson::Document& d) -> rapidjson::Value* { return &pictureBase(d)["extra_data"]["note"]; },
            [](rapidjson::Value& field, double v, rapidjson::Document& d) {
                const std::string& note = kNotes[static_cast<size_t>(v)];
                field.SetString(note.data(), static_cast<rapidjson::SizeType>(note.size()), d.GetAllocator());
            },
            nullptr, {{2.0, 1.0}}},
        {"audio sample rate", {0.0, -1.0, 7999.0, 384001.0, 2147483647.0, -2147483648.0}, 44100.0,
            [](Scene& s, double v) { s.edit.options()->setAudioSampleRate(static_cast<int>(v)); },
            [](NQJXEditManager& e) { return static_cast<double>(e.options()->sampleRate()); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["options"]["sample_rate"]; }, writeWhole},
        {"transition arrangement", {-1.0, 2.0, 2147483647.0, -2147483648.0}, 1.0,
            [](Scene& s, double v) {
                s.edit.options()->setTransitionType(static_cast<NQJXTransitionType>(static_cast<int>(v)));
            },
            [](NQJXEditManager& e) { return static_cast<double>(e.options()->transitionType()); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["options"]["trans_t"]; }, writeWhole},
        // The edit's own size and rate, last as they change the edit's pictures: sides as a composite's, rates as
        // a composite's. The document's are overridden by the reloading caller's. 352 = 320 x 1.1 leaves the
        // tracks a scale of 1.5 x 1.1, a float whose widened double cuts to 1.649999.
        {"edit width", {0.0, -1.0, 16385.0, 2147483647.0, -2147483648.0}, 352.0,
            [](Scene& s, double v) { s.edit.resetEditSize(static_cast<int>(v), s.edit.height(), false); },
            [](NQJXEditManager& e) { return static_cast<double>(e.width()); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["options"]["width"]; }, writeWhole},
        {"edit height", {0.0, -1.0, 16385.0, 2147483647.0, -2147483648.0}, 120.0,
            [](Scene& s, double v) {
                s.edit.resetOptions(NQJXOptions(s.edit.width(), static_cast<int>(v), s.edit.fps()));
            },
            [](NQJXEditManager& e) { return static_cast<double>(e.height()); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["options"]["height"]; }, writeWhole},
        {"edit frame rate", {0.0, -1.0, 9001.0, 2147483647.0, -2147483648.0}, 50.0,
            [](Scene& s, double v) {
                s.edit.resetOptions(NQJXOptions(s.edit.width(), s.edit.height(), static_cast<int>(v)));
            },
            [](NQJXEditManager& e) { return static_cast<double>(e.fps()); },
            [](rapidjson::Document& d) -> rapidjson::Value* { return &d["options"]["fps"]; }, writeWhole},
    };
}

// The first audio stream of a file decoded to 32-bit float samples.
std::vector<uint8_t> decodedSound(const std::string& path)
{
    const std::string raw = path + ".f32";
    if (!mediatest::run(
            "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path + "' -map 0:a:0 -f f32le '" + raw + "'")) {
        return {};
    }
    return mediatest::readBytes(raw);
}

// A replace entry of the edit's text track that sets one member of its text.
std::string textReplace(const std::string& trackId, const char* key, double v)
{
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", v);
    return std::string("{\"replace\":[{\"track_id\":\"") + trackId + "\",\"text\":{\"" + key + "\":" + number + "}}]}";
}

} // namespace

// Every value is checked once for its setter and for its document fields: what the setter refuses a saved
// document or a replace entry cannot bring in (it reads as if the field were absent), whatever the edit saves
// reloads whole and saves again the same, and an edit of values taken draws, saved and reloaded, as before.
TEST_F(GLTest, EditValuesAreCheckedAlikeThroughSettersAndDocuments)
{
    Scene scene;
    ASSERT_NE(scene.picture, nullptr);
    ASSERT_NE(scene.clip, nullptr);
    ASSERT_NE(scene.text, nullptr);
    ASSERT_NE(scene.tone, nullptr);
    ASSERT_NE(scene.sub, nullptr);
    for (const Value& value : values(scene)) {
        SCOPED_TRACE(value.name);
        const std::string saved = scene.edit.toJson();
        const double before = value.get(scene.edit);
        ASSERT_TRUE(std::isfinite(before));
        if (value.set) {
            for (double v : value.bad) {
                nqtest::captureLog([&] { value.set(scene, v); });
                EXPECT_EQ(value.get(scene.edit), before) << "setter took " << v;
            }
            for (const auto& [v, kept] : value.held) {
                nqtest::captureLog([&] { value.set(scene, v); });
                EXPECT_EQ(value.get(scene.edit), kept) << "setter held " << v;
                value.set(scene, before);
            }
            EXPECT_EQ(scene.edit.toJson(), saved) << "nothing the setters refused reached the document";
        }
        if (value.replaceKey != nullptr) {
            for (double v : value.bad) {
                if (std::isfinite(v)) {
                    nqtest::captureLog(
                        [&] { scene.edit.replaceWithJson(textReplace(scene.text->trackId(), value.replaceKey, v)); });
                    EXPECT_EQ(value.get(scene.edit), before) << "replace entry took " << v;
                }
            }
            for (const auto& [v, kept] : value.held) {
                const std::string id = scene.text->trackId();
                nqtest::captureLog([&] { scene.edit.replaceWithJson(textReplace(id, value.replaceKey, v)); });
                EXPECT_EQ(value.get(scene.edit), kept) << "replace entry held " << v;
                scene.edit.replaceWithJson(textReplace(id, value.replaceKey, before));
            }
            EXPECT_EQ(scene.edit.toJson(), saved) << "nothing the replace entries refused reached the document";
        }

        // The same values in the saved document's field (the edit's length counts frames there); finite ones only,
        // as JSON has no others. A refused value reads as an absent field, and the document loads as without it: a
        // coordinate of a point, which cannot be taken out alone, stands in as a text, which is refused as being of
        // another kind and so fails that load.
        bool loaded = false;
        if (value.field) {
            rapidjson::Document without = parse(saved);
            rapidjson::Value* absentField = value.field(without);
            ASSERT_NE(absentField, nullptr);
            const bool standIn = !removeHolder(without, absentField);
            if (standIn) {
                absentField->SetString("absent");
            }
            bool absentLoaded = false;
            std::unique_ptr<NQJXEditManager> absent;
            nqtest::captureLog([&] { absent = scene.reload(print(without), absentLoaded); });
            if (standIn) {
                EXPECT_FALSE(absentLoaded) << "a text where a number is read fails the load";
                absentLoaded = true;
            }
            const double absentValue = value.get(*absent);
            for (double v : value.bad) {
                if (!std::isfinite(v)) {
                    continue;
                }
                rapidjson::Document document = parse(saved);
                value.write(*value.field(document), v, document);
                std::unique_ptr<NQJXEditManager> read;
                const std::string log = nqtest::captureLog([&] { read = scene.reload(print(document), loaded); });
                EXPECT_EQ(loaded, absentLoaded) << v << ": the document loads as without the field\n" << log;
                EXPECT_EQ(value.get(*read), absentValue) << v;
                bool again = false;
                const std::string resaved = read->toJson();
                auto reread = scene.reload(resaved, again);
                EXPECT_TRUE(again) << v << ": what the edit saved reloads";
                EXPECT_EQ(reread->toJson(), resaved) << v;
            }
            for (const auto& [v, kept] : value.held) {
                rapidjson::Document document = parse(saved);
                value.write(*value.field(document), v, document);
                std::unique_ptr<NQJXEditManager> read;
                nqtest::captureLog([&] { read = scene.reload(print(document), loaded); });
                EXPECT_TRUE(loaded) << v;
                EXPECT_EQ(value.get(*read), kept) << "document held " << v;
                bool again = false;
                const std::string resaved = read->toJson();
                auto reread = scene.reload(resaved, again);
                EXPECT_TRUE(again) << v << ": what the edit saved reloads";
                EXPECT_EQ(reread->toJson(), resaved) << v;
            }
        }

        // A good value goes through the setter (or the document), the document and back, and the edit draws, saved
        // and reloaded, as it did.
        NQJXEditManager* edited = &scene.edit;
        std::unique_ptr<NQJXEditManager> fromDocument;
        if (value.set) {
            value.set(scene, value.good);
        } else {
            rapidjson::Document withGood = parse(saved);
            value.write(*value.field(withGood), value.good, withGood);
            fromDocument = scene.reload(print(withGood), loaded);
            ASSERT_TRUE(loaded);
            edited = fromDocument.get();
        }
        EXPECT_NEAR(value.get(*edited), value.good, 1e-6);
        const std::string document = edited->toJson();
        auto reread = scene.reload(document, loaded);
        EXPECT_TRUE(loaded);
        EXPECT_NEAR(value.get(*reread), value.good, 1e-6);
        EXPECT_TRUE(frames(*reread) == frames(*edited)) << "the reloaded edit draws as the saved one";
        // Both at the same time now: a keyframed channel's value in "mat" is the one at the current time.
        EXPECT_EQ(reread->toJson(), edited->toJson()) << "saved twice, the same document";
    }

    // The edit of every value taken above exports, saved and reloaded, the pictures and the sound it exported.
    bool loaded = false;
    auto reloaded = scene.reload(scene.edit.toJson(), loaded);
    ASSERT_TRUE(loaded);
    const std::string dir = edittest::testDir();
    ASSERT_TRUE(scene.edit.exportVideo(dir + "/saved.mp4", "", 0.25f));
    ASSERT_TRUE(reloaded->exportVideo(dir + "/reloaded.mp4", "", 0.25f));
    const std::vector<uint8_t> pictures = mediatest::decodeRaw(dir + "/saved.mp4", "rgb24");
    EXPECT_EQ(pictures.size(), 2u * scene.edit.fps() * scene.edit.width() * scene.edit.height() * 3)
        << "the 2 s it was given, at the edit's rate and size";
    EXPECT_TRUE(mediatest::decodeRaw(dir + "/reloaded.mp4", "rgb24") == pictures);
    const std::vector<uint8_t> sound = decodedSound(dir + "/saved.mp4");
    EXPECT_FALSE(sound.empty());
    EXPECT_TRUE(decodedSound(dir + "/reloaded.mp4") == sound);
}

// A composite is made only with a length that setDuration would take and a size a document's composite may have.
TEST_F(GLTest, CreateCompositeRefusesLengthsAndSizesThatDocumentsRefuse)
{
    NQJXEditManager edit(editOptions(), false, 0, -1);
    const struct {
        long long frames;
        bool made;
    } cases[] = {{-25, false}, {-1, false}, {30000000000000LL, false}, {std::numeric_limits<long long>::max(), false},
        {std::numeric_limits<long long>::min(), false}, {0, true}, {50, true}};
    for (const auto& c : cases) {
        for (bool sized : {false, true}) {
            NQJX_ERROR_CODE error = NQJX_NO_ERROR;
            NQJXComposite* made = nullptr;
            nqtest::captureLog([&] {
                made = sized ? edit.createComposite(64, 48, c.frames, &error) : edit.createComposite(c.frames, &error);
            });
            EXPECT_EQ(made != nullptr, c.made) << c.frames << (sized ? " sized" : " following");
            if (made == nullptr) {
                EXPECT_EQ(error, NQJX_ERROR) << c.frames;
            } else {
                EXPECT_EQ(made->frames(), c.frames);
                edit.deleteComposite(made->uuid());
            }
        }
    }
    for (double seconds : {-1.0, kNaN, kInf, 1e308, kTwoTo63}) {
        NQJXComposite* made = nullptr;
        nqtest::captureLog([&] { made = edit.createComposite(64, 48, seconds); });
        EXPECT_EQ(made, nullptr) << seconds << " s";
    }
    for (const auto& size : {std::pair{0, 48}, {64, -1}, {16385, 48}, {64, std::numeric_limits<int>::max()},
             {std::numeric_limits<int>::min(), 48}}) {
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXComposite* made = nullptr;
        nqtest::captureLog([&] { made = edit.createComposite(size.first, size.second, 50, &error); });
        EXPECT_EQ(made, nullptr) << size.first << "x" << size.second;
        EXPECT_EQ(error, NQJX_ERROR);
    }
    NQJXComposite* widest = edit.createComposite(16384, 1, 50, nullptr);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->width(), 16384);
    edit.deleteComposite(widest->uuid());
    NQJXComposite* two = edit.createComposite(64, 48, 2.0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->frames(), 50);
}

// A track made shorter than its transition shortens the transition, so that the saved edit reads back the same.
TEST_F(GLTest, ShorteningATrackShortensItsTransitionAndTheDocumentReadsBack)
{
    Scene scene;
    ASSERT_NE(scene.picture, nullptr);
    ASSERT_DOUBLE_EQ(scene.picture->transitionDuration(), 1.0);
    scene.picture->setDuration(0.5);
    EXPECT_NEAR(scene.picture->transitionDuration(), 0.5, 1e-6);
    const std::string saved = scene.edit.toJson();
    bool loaded = false;
    auto read = scene.reload(saved, loaded);
    EXPECT_TRUE(loaded);
    NQJXRenderTrack* picture = renderTrack(*read, scene.picture->trackId());
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->transitionDuration(), 0.5, 1e-6);
    EXPECT_EQ(read->toJson(), saved);
}
