/*
 * Checks that an edit written as JSON reads back unchanged, and how the reader treats odd sizes,
 * malformed text, media outside the allowed folders, partial replacement and composites given as
 * JSON. The round-trip tests build an edit, write it with toJson, load the text into fresh
 * managers and compare what those write with the first text. A value written but not read back
 * shows there; one the writer leaves out does not, so the text itself is parsed and checked too.
 * The helpers build a varied edit and register a test effect kind, which must be in place before
 * the edit is filled and outlive the managers using it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderEffect.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// rapidjson iterates members in the order they stand in the text, so comparing this list checks
// order as well as presence. The value must be an object; MemberBegin asserts otherwise.
std::vector<std::string> keysOf(const rapidjson::Value& object)
{
    std::vector<std::string> keys;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        keys.emplace_back(m->name.GetString());
    }
    return keys;
}

// The rate is fixed at 30 and sound is off unless asked for. A test that needs audio passes true
// for each manager it makes, the reloading one included, since a document does not switch sound
// on.
NQJXOptions options(int w, int h, bool audio = false)
{
    NQJXOptions o(w, h, 30);
    o.setEnableAudio(audio);
    return o;
}

// A generic effect kind with one attribute whose engine effect draws nothing.
class QuietEffect : public NQGenericEffectImpl {
public:
    static const NQJXGenericEffectType kType = NQJXGenericEffectGaussianBlur;
    explicit QuietEffect(NQRenderTrackImpl* track)
        : NQGenericEffectImpl(track, kType)
    {
        // Initialisation runs in this constructor's body, not the base's: a virtual call made
        // while the base is being constructed would not reach the overrides below. The copy and
        // JSON constructors follow the same pattern.
        initNew();
    }
    QuietEffect(NQRenderTrackImpl* track, QuietEffect* other)
        : NQGenericEffectImpl(track, other)
    {
        initCopy(other);
    }
    QuietEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
        : NQGenericEffectImpl(track, kType)
    {
        initFromJson(json);
    }
    void initAttributeData() override { mAttributes = {{"gain", NQJXVariant(0.75f)}}; }
    bool applyAttribute(const std::string&, NQJXVariant) override { return true; }
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override
    {
        struct Engine : NQVideoEngine::Core::RenderEffect {
            explicit Engine(NQRenderTrackImpl* track)
                : RenderEffect(track, "quiet")
            {
            }
            bool drawSelf(
                const std::shared_ptr<NQVideoEngine::Core::GLTexture>&, const NQVideoEngine::Core::TimeUnit&) override
            {
                // Reports that nothing was drawn, so tests using this kind do not depend on any
                // effect's pixels.
                return false;
            }
        };
        // A new engine effect on each call; this class keeps no pointer to it.
        return new Engine(track);
    }
};

// Installs QuietEffect for the test's life and restores the kind registered before.
struct QuietKind {
    QuietKind()
        : saved(NQGenericEffectImpl::registerKind(QuietEffect::kType, {}))
    {
        // The registrar is a local that ends with this constructor; the tests rely on the
        // registration lasting beyond it.
        NQGenericEffectRegistrar<QuietEffect> registrar(QuietEffect::kType);
    }
    ~QuietKind() { NQGenericEffectImpl::registerKind(QuietEffect::kType, saved); }
    NQGenericEffectImpl::Kind saved;
};

// A group over a media track with keyframes, crop, mask and a generic effect, a second track of the same file,
// and a media track showing a sub-composite with an image track of its own.
void fill(NQEditManagerInternal* session)
{
    // Chosen to give exact bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, or 33, 66 and 99
    // in hex. With the alpha first, the document holds #FF336699.
    session->setBackgroundColor(NQVideoEngine::Core::ColorT<float>(0.2f, 0.4f, 0.6f, 1.0f));
    const std::string clip = edittest::media("rgb.mp4");
    NQMediaTrackImpl* main = addMedia(session, clip);
    // ASSERT macros need a function returning void, and on failure they leave this function, not
    // the test that called it.
    ASSERT_NE(main, nullptr);
    // More digits than the document keeps, and a seventh decimal that tells cutting from rounding:
    // cut, it is 1.234567; rounded, it would be 1.234568.
    main->setTrackRotation(1.23456789f);
    // The two keyframes use different overloads, one with a named interpolator and one with a pair
    // of vectors, so both forms go through the document.
    ASSERT_TRUE(main->addKeyframeData(
        NQJXKeyframeTypePosition, 500, NQJXVariant(NQJXVec2{10.0f, 20.0f}), NQJXProgressInterpolatorLinear));
    ASSERT_TRUE(main->addKeyframeData(
        NQJXKeyframeTypeOpacity, 1000, NQJXVariant(0.5f), NQJXVec2{0.1f, 0.2f}, NQJXVec2{0.3f, 0.4f}));
    main->setCropData(160, 120, NQJXAffine{1.25f, 0.0f, 0.0f, 1.25f, -8.0f, -4.0f});
    NQJXShape mask;
    mask.rect(0, 0, 100, 60);
    main->setMaskShape(mask);
    main->setMaskShapeInverse(true);
    // This is the type QuietKind registers, so a QuietKind must be alive when fill is called.
    ASSERT_NE(main->addGenericEffect(NQJXGenericEffectGaussianBlur, 1.0, -1), nullptr);
    main->setField("note", "main");

    NQJXMediaTrack* second = session->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, clip), 1.0);
    ASSERT_NE(second, nullptr);
    // Joins the first group, while the nested track below gets a group of its own. The edit ends
    // with three tracks in two groups; the image track belongs to the sub-composite and is not
    // counted among them.
    session->groupAtIndex(0)->addTrack(second, 2.0);

    NQCompositeImpl* sub = session->createComposite(160, 120, 60, nullptr);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(addMedia(sub, solidImage("green.png", "green", 32, 32), 2.0), nullptr);
    NQJXMediaTrack* nested = session->createMediaTrack(NQJXResource(sub), 2.0);
    ASSERT_NE(nested, nullptr);
    session->addGroupAtIndex(-1)->addTrack(nested, 0.0);
}

} // namespace

TEST_F(GLTest, EditDocumentWritesItsPartsInOrderAndReadsBackToTheSameText)
{
    // Declared before the managers so that it is destroyed after them: the test's kind stays
    // registered for as long as any edit here holds an effect of it.
    QuietKind kind;
    NQJXEditManager first(options(320, 240), false, 0, -1);
    // Written next to the media: its paths are relative to the folder.
    first.setDocumentFolder(edittest::scratchDir());
    fill(first.internal());
    const std::string text = first.toJson();
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
    EXPECT_EQ(keysOf(document), (std::vector<std::string>{"options", "bg", "composite", "base", "resources"}));
    // The writer's exact spelling and order. A renamed or moved key fails here, even if this
    // program's own reader would still accept it.
    EXPECT_EQ(keysOf(document["options"]),
        (std::vector<std::string>{"width", "height", "fps", "mipmap", "anisotropy", "audio", "font", "scale", "cache",
            "cahce_s", "trans_t", "sample_rate"}));
    EXPECT_STREQ(document["bg"].GetString(), "#FF336699");
    EXPECT_EQ(document["composite"].Size(), 1u);
    // The comma in the searched text ends the number: 1.2345678 would not match, so this checks
    // that the digits stop after six decimals.
    EXPECT_NE(text.find("1.234567,"), std::string::npos) << "cut after six decimals";
    EXPECT_EQ(text.find("1.234568"), std::string::npos);
    EXPECT_NE(text.find("\"g_eff\":{\"gens\":["), std::string::npos);
    // The two tracks of one file share one resource entry: the clip, the sub-composite's image, the composite.
    EXPECT_EQ(document["resources"].Size(), 3u);
    std::vector<std::string> packs;
    for (const rapidjson::Value& t : document["base"]["tracks"].GetArray()) {
        packs.emplace_back(t["media"]["pack"].GetString());
    }
    ASSERT_EQ(packs.size(), 3u);
    int sharing = 0;
    for (const std::string& p : packs) {
        // Each track adds the number of other tracks with its link id. For ids A, A, B that is 1 +
        // 1 + 0 = 2; three equal ids would give 6 and three different ones 0.
        sharing += static_cast<int>(std::count(packs.begin(), packs.end(), p)) - 1;
    }
    EXPECT_EQ(sharing, 2) << "exactly one pair of tracks shares a link id";

    NQJXEditManager second(options(320, 240), false, 0, -1);
    second.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(second.loadFromJson(text));
    EXPECT_EQ(second.tracks().size(), 3u);
    EXPECT_EQ(second.groups().size(), 2u);
    // Comparing whole texts also covers ids, keyframes, crop and mask, which the counts above do
    // not see.
    EXPECT_EQ(second.toJson(), text);

    // The document constructor reads the same edit when it knows the folder beforehand.
    NQJXOptions beside = options(320, 240);
    // This constructor reads the text at once, so the folder has to travel in the options;
    // setDocumentFolder afterwards would come too late for the media.
    beside.setDocumentFolder(edittest::scratchDir());
    NQJXEditManager third(beside, text, false, 0, -1);
    EXPECT_EQ(third.tracks().size(), 3u);
    EXPECT_EQ(third.toJson(), text);
    // Starts without a size and loads later. The equal text below contains the width and height,
    // so it also shows that 320 x 240 was taken from the document.
    NQJXEditManager fourth(options(0, 0), "", false, 0, -1);
    fourth.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(fourth.loadFromJson(text));
    EXPECT_EQ(fourth.toJson(), text);
}

TEST_F(GLTest, EditDocumentKeepsAudioTracksWithTheirResource)
{
    NQJXEditManager edit(options(320, 240, true), false, 0, -1);
    edit.setDocumentFolder(edittest::scratchDir());
    NQEditManagerInternal* session = edit.internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXAudioTrack* audio
        = session->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(addMedia(session, edittest::media("rgb.mp4")), nullptr);
    session->groupAtIndex(0)->addTrack(audio, 0.0);
    const std::string text = edit.toJson();
    rapidjson::Document document;
    document.Parse(text.c_str());
    const rapidjson::Value* written = nullptr;
    // Looks the track up by type, not by position, as the order of the tracks is not what is
    // tested. The pointer stays valid because the document is not changed afterwards.
    for (const rapidjson::Value& t : document["base"]["tracks"].GetArray()) {
        if (t["type"].GetInt() == NQJXTrackTypeAudio) {
            written = &t;
        }
    }
    ASSERT_NE(written, nullptr);
    EXPECT_STREQ((*written)["id"].GetString(), audio->trackId().c_str());

    NQJXEditManager reloaded(options(320, 240, true), false, 0, -1);
    reloaded.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(reloaded.loadFromJson(text));
    EXPECT_EQ(reloaded.tracks().size(), 2u);
    NQJXTrack* back = reloaded.track(audio->trackId());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->trackType(), NQJXTrackTypeAudio);
    // The audio manager must already exist from loading, and must know the track: a track listed
    // in the edit but missing from the mix would be silent.
    ASSERT_NE(reloaded.internal()->existingEditAudioManager(), nullptr);
    EXPECT_NE(reloaded.internal()->existingEditAudioManager()->track(audio->trackId()), nullptr)
        << "the reloaded audio track is in the mix";
    EXPECT_EQ(reloaded.toJson(), text);
    reloaded.draw();
}

TEST_F(GLTest, EditDocumentSizeFollowsTheCallerOrTheDocument)
{
    NQJXEditManager source(options(320, 240, true), false, 0, -1);
    const std::string text = source.toJson();
    std::string floating = text;
    // The options come first in the text, so find hits their width and not the one of the base
    // composite. The count 11 is the length of "width":320 with its quotes. If the writer's format
    // changed, find would return npos and replace would throw, not quietly test an unedited text.
    floating.replace(floating.find("\"width\":320"), 11, "\"width\":320.0");
    // Sides and a rate beyond a composite's are not taken from a document either.
    std::string wide = text;
    wide.replace(wide.find("\"width\":320"), 11, "\"width\":16385");
    std::string tall = text;
    tall.replace(tall.find("\"height\":240"), 12, "\"height\":2147483647");
    std::string fast = text;
    // Replaces just the key, so the old value ends up behind a spare key: "fps":30 becomes
    // "fps":9001,"x":30. The way the writer formats the rate does not matter.
    fast.replace(fast.find("\"fps\":"), 6, "\"fps\":9001,\"x\":");

    struct Case {
        const char* name;
        int w, h;
        const std::string* document;
        int wantW, wantH;
    };
    // A caller's size of 0 x 0 means none given. The two sides are taken together: with a width of
    // 16385 the height of 240 is valid, yet 0 x 0 stays 0 x 0.
    const Case cases[] = {
        {"caller without size keeps the document's", 0, 0, &text, 320, 240},
        {"caller's size wins", 640, 360, &text, 640, 360},
        {"a whole floating-point width reads as that width", 0, 0, &floating, 320, 240},
        {"a floating-point width takes the caller's", 200, 100, &floating, 200, 100},
        {"a width beyond the bound is not taken", 0, 0, &wide, 0, 0},
        {"a height beyond the bound is not taken", 0, 0, &tall, 0, 0},
        {"a width beyond the bound leaves the caller's", 200, 100, &wide, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NQJXEditManager edit(options(c.w, c.h), *c.document, false, 0, -1);
        EXPECT_EQ(edit.width(), c.wantW);
        EXPECT_EQ(edit.height(), c.wantH);
        // The source edit had sound on and this caller has it off, so a manager here would mean
        // the document had decided.
        EXPECT_EQ(edit.internal()->audioManager(), nullptr) << "the audio option is not read back";
    }
    // With 0 the caller gives no rate and with 25 it does; neither may end up with the document's.
    // The edit is held by pointer because it is made inside the log capture and examined after it.
    for (int rate : {0, 25}) {
        NQJXOptions caller = options(320, 240);
        caller.setFps(rate);
        std::unique_ptr<NQJXEditManager> edit;
        nqtest::captureLog([&] { edit = std::make_unique<NQJXEditManager>(caller, fast, false, 0, -1); });
        EXPECT_EQ(edit->fps(), rate) << "a document's rate of 9001 is not taken";
    }
}

TEST_F(GLTest, EditDocumentMalformedTextsLeaveTheEditOrGiveAnEmptyOne)
{
    // Covers valid JSON that is not an object ("[1,2]", "3"), a text cut short, and the trailing
    // comma and comment that rapidjson refuses by default.
    const char* texts[] = {"", "not json", "[1,2]", "3", "{\"options\":{\"width\":32", "{\"a\":1,}", "{/*c*/}"};
    NQJXEditManager edit(options(320, 240), false, 0, -1);
    ASSERT_NE(addMedia(edit.internal(), edittest::media("rgb.mp4")), nullptr);
    // One edit takes all the texts in turn, so its single track also shows that no earlier refusal
    // has emptied it.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        bool loaded = true;
        std::string log = nqtest::captureLog([&] { loaded = edit.loadFromJson(text); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find("not a JSON object"), std::string::npos) << log;
        EXPECT_EQ(edit.tracks().size(), 1u);

        // A constructor has no result to return, so the same text must give a usable edit: no
        // tracks, the caller's size and a frame that still renders. The failure shows in the log
        // alone.
        log = nqtest::captureLog([&] {
            NQJXEditManager empty(options(320, 240), text, false, 0, -1);
            EXPECT_EQ(empty.tracks().size(), 0u);
            EXPECT_EQ(empty.width(), 320);
            EXPECT_NE(empty.internal()->render(), nullptr);
        });
        EXPECT_NE(log.find("NQJXEditManager:parse json failed!"), std::string::npos) << log;
    }
    // Members of the wrong type are skipped: an edit without tracks at the caller's size.
    NQJXEditManager odd(
        options(320, 240), "{\"options\":7,\"bg\":3,\"composite\":{},\"base\":[],\"resources\":1}", false, 0, -1);
    EXPECT_EQ(odd.width(), 320);
    EXPECT_EQ(odd.tracks().size(), 0u);
}

TEST_F(GLTest, EditDocumentRefusesMediaOutsideTheAllowedFolders)
{
    NQJXEditManager source(options(320, 240), false, 0, -1);
    ASSERT_NE(addMedia(source.internal(), edittest::media("rgb.mp4")), nullptr);
    const std::string text = source.toJson();

    NQJXEditManager edit(options(320, 240), false, 0, -1);
    // Only a folder beside the media is allowed.
    edit.setDocumentFolder(edittest::testDir());
    bool loaded = false;
    const std::string log = nqtest::captureLog([&] { loaded = edit.loadFromJson(text); });
    // The text itself is well formed; the load fails because its one track is dropped. The log
    // must give the error code, the reason and the number of items lost.
    EXPECT_FALSE(loaded) << "a dropped track is a failed load";
    EXPECT_EQ(edit.tracks().size(), 0u);
    EXPECT_NE(log.find("-201"), std::string::npos) << log;
    EXPECT_NE(log.find("is not valid"), std::string::npos) << log;
    EXPECT_NE(log.find("1 tracks or composites of the document could not be loaded"), std::string::npos) << log;
}

TEST_F(GLTest, EditDocumentReplaceChangesTracksInPlace)
{
    NQJXEditManager edit(options(320, 240), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    NQMediaTrackImpl* a = addMedia(session, edittest::media("rgb.mp4"));
    NQMediaTrackImpl* b = addMedia(session, edittest::media("rgb.mp4"));
    NQCompositeImpl* sub = session->createComposite(160, 120, 60, nullptr);
    NQMediaTrackImpl* c = addMedia(sub, edittest::media("rgb.mp4"));
    ASSERT_TRUE(a && b && c);
    const std::string image = solidImage("red.png", "red", 40, 30);
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQUtilTools::Writer writer(buffer);
    NQJXResource resource(NQJXResourceTypeMedia, image);
    // The link id "img" ties this entry to the "media_resource" of the first replace element
    // below.
    NQUtilTools::resourceToJson(resource, "img", writer);
    edit.setDocumentFolder(edittest::testDir());

    // Five elements: a new position and resource for a, with the composite named; an opacity for b
    // without a composite, which means the edit's own; a switch-off for c inside the
    // sub-composite; and two that match no track. The fourth carries a's real id under an unknown
    // composite with opacity 0, so a keeping 1.0 proves it was skipped, not applied to the edit's
    // own track.
    const std::string text = std::string("{\"resource\":[") + buffer.GetString() + "],\"replace\":[" + "{\"comp_id\":\""
        + session->uuid() + "\",\"track_id\":\"" + a->trackId() + "\",\"p\":[11,12],\"media_resource\":\"img\"},"
        + "{\"track_id\":\"" + b->trackId() + "\",\"t\":0.25}," + "{\"comp_id\":\"" + sub->uuid() + "\",\"track_id\":\""
        + c->trackId() + "\",\"enable\":false}," + "{\"comp_id\":\"nowhere\",\"track_id\":\"" + a->trackId()
        + "\",\"t\":0}," + "{\"track_id\":\"\",\"t\":0}]}";
    edit.replaceWithJson(text);
    // Callers may hold track pointers across a replace, so even a changed resource must not make a
    // new object.
    EXPECT_EQ(session->track(a->trackId()), a) << "the same track object";
    EXPECT_FLOAT_EQ(a->trackPosition().x, 11.0f);
    EXPECT_EQ(a->resource().resourcePath(), image);
    EXPECT_FLOAT_EQ(a->trackOpacity(), 1.0f) << "the element of an unknown composite is skipped";
    EXPECT_FLOAT_EQ(b->trackOpacity(), 0.25f);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(session->getResource("img"), nullptr) << "the table is emptied afterwards";

    // Cut off after the key, so parsing fails; the outcome is read from the log.
    const std::string log = nqtest::captureLog([&] { edit.replaceWithJson("{\"replace\":"); });
    EXPECT_NE(log.find("Parse json err"), std::string::npos) << log;
}

TEST_F(GLTest, EditDocumentCompositeFromJsonJoinsTheSessionOrIsRefused)
{
    NQJXEditManager edit(options(320, 240), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    struct Case {
        const char* name;
        const char* json;
        bool made;
    };
    // The order matters, as all cases share one session: "name taken" is refused because the first
    // case has already made sub-a.
    const Case cases[] = {
        {"sized", "{\"name\":\"sub-a\",\"width\":64,\"height\":48,\"dur_f\":30,\"fps\":30.0}", true},
        {"following the session", "{\"name\":\"sub-b\",\"follow\":true,\"dur_f\":30,\"fps\":30.0}", true},
        {"name taken", "{\"name\":\"sub-a\",\"width\":64,\"height\":48,\"dur_f\":30,\"fps\":30.0}", false},
        {"no size", "{\"name\":\"sub-c\",\"dur_f\":30}", false},
        {"rate of 0", "{\"name\":\"sub-d\",\"width\":64,\"height\":48,\"dur_f\":30,\"fps\":0}", false},
        {"not an object", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document object;
        object.Parse(c.json);
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQCompositeImpl* made = session->createCompositeFromJson(object, &error);
        EXPECT_EQ(made != nullptr, c.made);
        // The error starts as NQJX_NO_ERROR, so a refusal has to set it, not merely return null.
        EXPECT_EQ(error, c.made ? NQJX_NO_ERROR : NQJX_ERROR);
        if (made != nullptr) {
            EXPECT_EQ(session->composite(made->uuid()), made);
        }
    }
    // The document's name serves as the id for lookup. This composite gave no size, so its width
    // of 320 comes from the session it follows.
    EXPECT_NE(edit.composite("sub-b"), nullptr);
    EXPECT_EQ(edit.composite("sub-b")->width(), 320);
}
