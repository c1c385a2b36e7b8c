#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "edit/MediaTrackTestSupport.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/TransitionTestSupport.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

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

// An edit of 3 s at 25 fps: a 4 s picture track with a 1 s transition, a tone track and a 2 s sub-composite.
struct Scene {
    std::string folder = edittest::scratchDir();
    NQJXEditManager edit{editOptions(), false, 0, -1};
    NQJXMediaTrack* picture = nullptr;
    NQJXAudioTrack* tone = nullptr;
    NQCompositeImpl* sub = nullptr;

    Scene()
    {
        edit.setDocumentFolder(folder);
        NQEditManagerInternal* s = edit.internal();
        NQJX_ERROR_CODE error = NQJX_ERROR;
        picture = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 4.0, &error);
        if (picture != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(picture, 0.0);
            EXPECT_TRUE(picture->setTransition(
                NQJXResource(NQJXResourceTypeTransition, edittest::transitionPackage("value-check")), 1.0));
        }
        tone = s->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
        if (tone != nullptr) {
            tone->setOffsetTime(0.25);
        }
        sub = s->createComposite(64, 48, 50, nullptr);
        edit.setDuration(3.0);
    }

    // A new edit of the same folder that read text; loaded tells whether it took every part of it.
    std::unique_ptr<NQJXEditManager> reload(const std::string& text, bool& loaded) const
    {
        auto other = std::make_unique<NQJXEditManager>(editOptions(), false, 0, -1);
        other->setDocumentFolder(folder);
        loaded = other->loadFromJson(text);
        return other;
    }
};

NQJXRenderTrack* renderTrack(NQJXEditManager& edit, const std::string& id)
{
    return dynamic_cast<NQJXRenderTrack*>(edit.track(id));
}

// One time value of the edit: how a caller sets it, how it reads it back and where a document holds it.
struct Value {
    const char* name;
    bool nonNegative;
    double good;
    std::function<void(Scene&, double)> set;
    std::function<double(NQJXEditManager&)> get;
    std::function<rapidjson::Value&(rapidjson::Document&)> field;
};

std::vector<Value> values(Scene& scene)
{
    const std::string pictureId = scene.picture != nullptr ? scene.picture->trackId() : "";
    const std::string toneId = scene.tone != nullptr ? scene.tone->trackId() : "";
    // A track a document lost fails the test and reads as NaN.
    auto picture = [pictureId](NQJXEditManager& e) { return renderTrack(e, pictureId); };
    auto tone = [toneId](NQJXEditManager& e) { return dynamic_cast<NQJXAudioTrack*>(e.track(toneId)); };
    auto of = [](auto* track, auto read) {
        if (track == nullptr) {
            ADD_FAILURE() << "the track is gone";
            return kNaN;
        }
        return static_cast<double>(read(track));
    };
    auto pictureBase
        = [](rapidjson::Document& d) -> rapidjson::Value& { return baseTrack(d, NQJXTrackTypeMedia)["base"]; };
    auto toneObject = [](rapidjson::Document& d) -> rapidjson::Value& { return baseTrack(d, NQJXTrackTypeAudio); };
    return {
        {"edit length", true, 2.0, [](Scene& s, double v) { s.edit.setDuration(v); },
            [](NQJXEditManager& e) { return e.duration(); },
            [](rapidjson::Document& d) -> rapidjson::Value& { return d["base"]["dur_f"]; }},
        {"picture start", false, 0.5, [](Scene& s, double v) { s.picture->setStartTime(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackStartTime(); }); },
            [pictureBase](rapidjson::Document& d) -> rapidjson::Value& { return pictureBase(d)["t_sta"]; }},
        {"picture duration", true, 3.5, [](Scene& s, double v) { s.picture->setDuration(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->trackDuration(); }); },
            [pictureBase](rapidjson::Document& d) -> rapidjson::Value& { return pictureBase(d)["t_dur"]; }},
        {"transition duration", true, 0.5, [](Scene& s, double v) { s.picture->setTransitionDuration(v); },
            [=](NQJXEditManager& e) { return of(picture(e), [](auto* t) { return t->transitionDuration(); }); },
            [pictureBase](
                rapidjson::Document& d) -> rapidjson::Value& { return pictureBase(d)["tran"]["base"]["dur"]; }},
        {"tone start", false, 0.5, [](Scene& s, double v) { s.tone->setStartTime(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackStartTime(); }); },
            [toneObject](rapidjson::Document& d) -> rapidjson::Value& { return toneObject(d)["start"]; }},
        {"tone offset", true, 0.5, [](Scene& s, double v) { s.tone->setOffsetTime(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackOffsetTime(); }); },
            [toneObject](rapidjson::Document& d) -> rapidjson::Value& { return toneObject(d)["offset"]; }},
        {"tone duration", true, 0.5, [](Scene& s, double v) { s.tone->setDuration(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->trackDuration(); }); },
            [toneObject](rapidjson::Document& d) -> rapidjson::Value& { return toneObject(d)["dur"]; }},
        {"tone fade-in", true, 0.5, [](Scene& s, double v) { s.tone->setFadeInDuration(v); },
            [=](NQJXEditManager& e) { return of(tone(e), [](auto* t) { return t->fadeInDuration(); }); },
            [toneObject](rapidjson::Document& d) -> rapidjson::Value& { return toneObject(d)["fade_in"]; }},
    };
}

} // namespace

// Every time value is checked once for its setter and for its document field: what the setter refuses a
// document cannot bring in (it reads as if the field were absent), and whatever the edit saves reloads whole.
TEST_F(GLTest, EditTimesAreCheckedAlikeThroughSettersAndDocuments)
{
    Scene scene;
    ASSERT_NE(scene.picture, nullptr);
    ASSERT_NE(scene.tone, nullptr);
    ASSERT_NE(scene.sub, nullptr);
    // Refused by every setter; negatives and the transition longer than its 4 s track only where they do not fit.
    const std::vector<double> badForAll = {kNaN, kInf, -kInf, 1e308, -1e308, kTwoTo63, -kTwoTo63};
    for (const Value& value : values(scene)) {
        SCOPED_TRACE(value.name);
        const std::string saved = scene.edit.toJson();
        std::vector<double> bad = badForAll;
        if (value.nonNegative) {
            bad.push_back(-1.0);
        }
        if (std::string(value.name) == "transition duration") {
            bad.push_back(10.0);
        }
        const double before = value.get(scene.edit);
        ASSERT_TRUE(std::isfinite(before));
        for (double v : bad) {
            nqtest::captureLog([&] { value.set(scene, v); });
            EXPECT_EQ(value.get(scene.edit), before) << "setter took " << v;
        }
        EXPECT_EQ(scene.edit.toJson(), saved) << "nothing the setters refused reached the document";

        // The same values in the document field (the edit's length counts frames there); finite ones only, as
        // JSON has no others. A refused value reads as an absent field.
        rapidjson::Document without = parse(saved);
        ASSERT_TRUE(value.field(without).IsNumber());
        value.field(without).SetString("absent");
        bool loaded = false;
        auto absent = scene.reload(print(without), loaded);
        const double absentValue = value.get(*absent);
        for (double v : bad) {
            if (!std::isfinite(v)) {
                continue;
            }
            rapidjson::Document document = parse(saved);
            if (v == kTwoTo63) {
                value.field(document).SetUint64(9223372036854775808ull);
            } else {
                value.field(document).SetDouble(v);
            }
            std::unique_ptr<NQJXEditManager> read;
            const std::string log = nqtest::captureLog([&] { read = scene.reload(print(document), loaded); });
            EXPECT_TRUE(loaded) << v << ": the document loads whole\n" << log;
            EXPECT_EQ(value.get(*read), absentValue) << v;
            bool again = false;
            const std::string resaved = read->toJson();
            auto reread = scene.reload(resaved, again);
            EXPECT_TRUE(again) << v << ": what the edit saved reloads";
            EXPECT_EQ(reread->toJson(), resaved) << v;
        }

        // A good value goes through the setter, the document and back.
        value.set(scene, value.good);
        EXPECT_NEAR(value.get(scene.edit), value.good, 1e-6);
        auto reread = scene.reload(scene.edit.toJson(), loaded);
        EXPECT_TRUE(loaded);
        EXPECT_NEAR(value.get(*reread), value.good, 1e-6);
    }
}

// A composite is made only with a length that setDuration would take.
TEST_F(GLTest, CreateCompositeRefusesLengthsThatSetDurationRefuses)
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
