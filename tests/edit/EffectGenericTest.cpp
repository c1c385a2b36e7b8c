/*
 * Exercises generic effects on three levels: a single effect's attributes and JSON, the effect
 * manager's list and drawing, and the hosting of that manager on a render track. Fake effect kinds
 * are registered in place of the real ones, and their engine effects write to a shared draw log
 * and fill their destination with a flat colour, so tests can check draw order, texture chaining
 * and pixels. A fixture installs the fakes before it builds an edit and restores the earlier
 * registrations after the edit is gone. The draw log and the live-effect counter are process-wide,
 * so tests clear the log or compare against a starting count. Removed objects are freed on a later
 * draw of the edit manager, which is why several tests check state both before and after one.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TimeUnit.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::GLTexture;
using NQVideoEngine::Core::RenderEffect;
using NQVideoEngine::Core::RenderLayer;
using NQVideoEngine::Core::TimeUnit;

namespace {

// One drawSelf call. The texture pointers serve for identity comparison and keep nothing alive, so
// compare them while the textures concerned are still held, and do not dereference them later.
struct DrawRecord {
    int type;
    const GLTexture* input;
    const GLTexture* output;
};

// A function-local static, so the log outlives a single test. A test that counts records has to
// clear it before the draw it wants to measure.
std::vector<DrawRecord>& drawLog()
{
    static std::vector<DrawRecord> log;
    return log;
}

// An engine effect that logs what it reads and where it draws, and fills its destination with its colour.
template <class Base> class Recorder : public Base {
public:
    // Takes the type number first and passes the rest to the engine base unchanged, because the
    // bases differ in their parameters: the face classes get just the track, the plain
    // RenderEffect also gets a name.
    template <class... Args>
    Recorder(int type, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , type(type)
    {
    }
    // The record is written before draws is looked at, so an effect told to fail still shows up in
    // the log. The skip test depends on that: it expects two records although one of the two
    // effects failed.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&) override
    {
        auto buffers = this->mParent->frameBufferManager();
        // The output is whatever destination is on top of the parent's stack at this moment, which
        // is the one the manager chose for this effect. It is logged as null when there is none.
        auto destination = buffers ? buffers->currentDestination() : nullptr;
        drawLog().push_back({type, texture.get(), destination ? destination->texture().get() : nullptr});
        // Returning false before touching the destination stands for a failed draw; the caller is
        // then expected to carry on with the previous texture.
        if (!draws) {
            return false;
        }
        buffers->useCurrentDestination(true, colour);
        return true;
    }
    // Counts first and then lets the base do its work, so the engine state is still released as
    // usual.
    void unprepare() override
    {
        ++unprepares;
        Base::unprepare();
    }
    // Appends under a key built from the type number: type 2 asked at 2.0 seconds yields "rec_2"
    // with {2.0}. Two recorders of the same type share a key and add to the same vector.
    void generateSourceTime(
        const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>&) override
    {
        sourceTimes["rec_" + std::to_string(type)].push_back(time.seconds());
    }

    int type;
    bool draws = true;
    ColorT<float> colour = ColorT<float>(1, 1, 1, 1);
    int unprepares = 0;
};

using PlainRecorder = Recorder<RenderEffect>;

// Not a template, so the TestKind instantiations share a single count. Deferred deletion is
// observed through it.
int& liveKinds()
{
    static int live = 0;
    return live;
}

// A generic kind for any type with a small attribute table; face types get the engine face classes.
template <int Type> class TestKind : public NQGenericEffectImpl {
public:
    // The init call sits in this constructor and not in the base one because it has to reach the
    // overrides below; during base construction a virtual call would not get here. The members
    // applied and made are already initialised when the body runs.
    explicit TestKind(NQRenderTrackImpl* track)
        : NQGenericEffectImpl(track, static_cast<NQJXGenericEffectType>(Type))
    {
        ++liveKinds();
        initNew();
    }
    // The kind's type comes from the source effect here, not from the template argument. The init
    // call again has to wait for the body so that this class's overrides are in place.
    TestKind(NQRenderTrackImpl* track, TestKind* other)
        : NQGenericEffectImpl(track, other)
    {
        ++liveKinds();
        initCopy(other);
    }
    // The type comes from the template argument and not from the JSON, so the caller must pick the
    // kind that matches the stored g_type.
    TestKind(NQRenderTrackImpl* track, const rapidjson::Value& json)
        : NQGenericEffectImpl(track, static_cast<NQJXGenericEffectType>(Type))
    {
        ++liveKinds();
        initFromJson(json);
    }
    // Balances the increment made in each of the three constructors; a new constructor must count
    // too, or the lifetime checks drift.
    ~TestKind() override { --liveKinds(); }

    // One attribute per value type the tests need: integer, boolean, float, string, matrix and
    // colour. The expected lists of applied names elsewhere repeat these six, so adding one here
    // means updating those lists.
    void initAttributeData() override
    {
        NQJXMat4 identity{};
        for (int i = 0; i < 4; ++i) {
            // Index i * 5 walks the diagonal of a 4x4 matrix: 0, 5, 10 and 15. The other twelve
            // entries are zero from the value initialisation above.
            identity.m[i * 5] = 1.0f;
        }
        mAttributes = {
            {"amount", NQJXVariant(5)},
            {"draws", NQJXVariant(true)},
            {"gain", NQJXVariant(1.0f)},
            {"label", NQJXVariant("x")},
            {"matrix", NQJXVariant(identity)},
            {"tint", NQJXVariant(NQJXColor{1, 0, 0, 1})},
        };
    }
    // Logs the name before judging the value, so refused values are listed as well. The return
    // value is what the public setters hand back to their caller.
    bool applyAttribute(const std::string& name, NQJXVariant value) override
    {
        applied.push_back(name);
        // Asking for the engine effect creates it on first use. This is why made stays 0 when no
        // attribute gets applied, as the JSON test checks, and stays 1 however many are applied.
        RenderEffect* engine = internalEffect();
        // The one attribute that can refuse: a string such as "many" gives false, while 5 or 2.5
        // gives true.
        if (name == "amount") {
            return value.isNumber();
        }
        if (name == "draws") {
            setDraws(engine, value.getBool());
        } else if (name == "tint" && value.isColor()) {
            // Passes the colour on to the recorder, so a tint set through the public interface
            // ends up as the pixel colour that a drawing test reads back.
            const NQJXColor c = value.getColor();
            setColour(engine, ColorT<float>(c.r, c.g, c.b, c.a));
        }
        // gain, label and matrix have no effect on the engine side; they are accepted whatever
        // they hold. A tint that is not a colour also lands here and leaves the colour as it was.
        return true;
    }
    // Type is a compile-time constant, but the branches are ordinary ifs, so the three recorder
    // types must compile for each kind. The face types derive from the real engine face classes so
    // that code looking for those classes finds them.
    RenderEffect* createEffect(NQRenderTrackImpl* track) override
    {
        ++made;
        if (Type == NQJXGenericEffectFaceReshape) {
            return new Recorder<NQVideoEngine::Core::FaceReshape>(Type, track);
        }
        if (Type == NQJXGenericEffectNewFaceBeauty) {
            return new Recorder<NQVideoEngine::Core::FaceBeauty>(Type, track);
        }
        return new PlainRecorder(Type, track, "test_generic_recorder");
    }
    // Replaces the base behaviour with a counter, so a test can see that a track's timeline change
    // was passed on.
    void updateTimeLine() override { ++timelineUpdates; }

    // The recorder instantiations have no common recorder base, so the concrete type is found by
    // trying each cast in turn, and f must accept any of them, hence the generic lambdas. With a
    // null engine or another type, f is not called. A new base passed to Recorder needs its own
    // branch here.
    template <class F> static void withRecorder(RenderEffect* engine, F f)
    {
        if (auto* r = dynamic_cast<PlainRecorder*>(engine)) {
            f(*r);
        } else if (auto* r = dynamic_cast<Recorder<NQVideoEngine::Core::FaceReshape>*>(engine)) {
            f(*r);
        } else if (auto* r = dynamic_cast<Recorder<NQVideoEngine::Core::FaceBeauty>*>(engine)) {
            f(*r);
        }
    }
    static void setDraws(RenderEffect* engine, bool on)
    {
        withRecorder(engine, [on](auto& r) { r.draws = on; });
    }
    static void setColour(RenderEffect* engine, ColorT<float> c)
    {
        withRecorder(engine, [c](auto& r) { r.colour = c; });
    }
    // Goes through internalEffect(), so asking can itself create the engine effect; a fresh one
    // reports 0.
    int unprepares()
    {
        int n = 0;
        withRecorder(internalEffect(), [&n](auto& r) { n = r.unprepares; });
        return n;
    }

    // Names in the order they were applied, including those from construction. Clear it first to
    // look at a later step alone.
    std::vector<std::string> applied;
    int made = 0;
    int timelineUpdates = 0;
};

// Installs the test kinds for the types used here and restores what was registered before.
class KindScope {
public:
    // Registering a kind hands back the one that was there before, and that is what gets saved.
    // Fast blur is given an empty kind on purpose, so there is a valid type without an
    // implementation to test against.
    KindScope()
    {
        add<NQJXGenericEffectColorAdjustment>();
        add<NQJXGenericEffectGaussianBlur>();
        add<NQJXGenericEffectFaceBeauty>();
        add<NQJXGenericEffectFaceReshape>();
        add<NQJXGenericEffectNewFaceBeauty>();
        mSaved.emplace_back(
            NQJXGenericEffectFastBlur, NQGenericEffectImpl::registerKind(NQJXGenericEffectFastBlur, {}));
    }
    // Each type was saved once, so the order in which they are put back does not matter.
    ~KindScope()
    {
        for (const auto& saved : mSaved) {
            NQGenericEffectImpl::registerKind(saved.first, saved.second);
        }
    }

private:
    // The old kind is taken out first by registering an empty one, because the registrar does not
    // return what it replaces. The registrar's constructor does the installing; the object itself
    // is gone when add returns, and the kind stays registered.
    template <int Type> void add()
    {
        const auto type = static_cast<NQJXGenericEffectType>(Type);
        mSaved.emplace_back(type, NQGenericEffectImpl::registerKind(type, {}));
        NQGenericEffectRegistrar<TestKind<Type>> registrar(type);
    }
    std::vector<std::pair<NQJXGenericEffectType, NQGenericEffectImpl::Kind>> mSaved;
};

using Blur = TestKind<NQJXGenericEffectGaussianBlur>;
using ColourAdjust = TestKind<NQJXGenericEffectColorAdjustment>;
using Reshape = TestKind<NQJXGenericEffectFaceReshape>;
using NewBeauty = TestKind<NQJXGenericEffectNewFaceBeauty>;

// A small edit with one composite and one 40x20 solid track. Tests that build their own effects or
// effect managers on its tracks declare them after the Edit, so they are destroyed before the
// tracks they point to.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        comp = manager.internal()->createComposite(320, 240, 300, nullptr);
        track = addSolid(comp, 40, 20, 0.0, 10.0);
    }
    // Makes a green 40x20 track of the given type, since the type decides whether face effects or
    // effects at all are accepted. Registering it with the composite is what makes it part of the
    // edit; the tests do not delete it.
    SolidTrack* trackOfType(NQJXTrackType type)
    {
        auto* t = new SolidTrack(comp, 40, 20, ColorT<float>(0, 1, 0, 1), type);
        comp->registerTrack(t);
        return t;
    }
    // Must stay ahead of the manager. Members are built in this order and destroyed in reverse, so
    // the fake kinds are registered before anything in the edit exists and are withdrawn after the
    // edit and its effects are gone.
    KindScope kinds;
    NQJXEditManager manager;
    NQCompositeImpl* comp = nullptr;
    SolidTrack* track = nullptr;
};

std::string effectJson(NQGenericEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQGenericEffectImpl::Writer writer(buffer);
    effect.toJson(writer);
    // The buffer is a local, so its text is copied into the returned string before it goes away.
    return buffer.GetString();
}

std::string managerJson(NQGenericEffectManager& manager)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQGenericEffectManager::Writer writer(buffer);
    manager.toJson(writer);
    return buffer.GetString();
}

// Parse copies strings into the document, so the text may be gone afterwards. A parse error is
// reported as a non-fatal failure, and the document is returned all the same.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// The ids in list order, which lets a test compare the order of whole lists in one statement.
std::vector<std::string> uuids(NQGenericEffectManager& manager)
{
    std::vector<NQGenericEffectImpl*> effects;
    manager.getGenericEffects(effects);
    std::vector<std::string> out;
    for (auto* e : effects) {
        out.push_back(e->uuid());
    }
    return out;
}

// The first pixel of a texture, RGBA8.
std::vector<uint8_t> firstPixel(QOpenGLExtraFunctions* gl, const GLTexture& texture)
{
    // A texture cannot be read directly through this GL interface, so it is attached to a
    // temporary framebuffer and read from there.
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    std::vector<uint8_t> pixel = nqtest::readPixelsRGBA(0, 0, 1, 1);
    // Leaves framebuffer 0 bound and does not put back what was bound before, so code that draws
    // after this call has to bind its own target.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    return pixel;
}

} // namespace

// ---- attributes ----

TEST_F(GLTest, GenericEffectNewEffectAppliesEveryDefaultInNameOrder)
{
    Edit edit;
    Blur effect(edit.track);
    EXPECT_EQ(effect.type(), NQJXEffectTypeGeneric);
    EXPECT_EQ(effect.genericEffectType(), NQJXGenericEffectGaussianBlur);
    // Six names for six defaults, in name order. The attributes draws and tint both need the
    // engine effect, yet the count below is 1, so creation happens once and is then reused.
    EXPECT_EQ(effect.applied, (std::vector<std::string>{"amount", "draws", "gain", "label", "matrix", "tint"}));
    EXPECT_EQ(effect.made, 1);
    ASSERT_NE(effect.internalEffect(), nullptr);
    EXPECT_TRUE(effect.internalEffect()->useOwnSize());
    EXPECT_EQ(effect.made, 1) << "the engine effect is made once";
    EXPECT_EQ(effect.package(), nullptr);
    EXPECT_TRUE(effect.isValid());
}

TEST_F(GLTest, GenericEffectSettersStoreByNameAndReportTheKindsAnswer)
{
    Edit edit;
    Blur effect(edit.track);
    const auto before = effect.getAttributes();
    EXPECT_FALSE(effect.setAttribute("nothing", NQJXVariant(1)));
    EXPECT_FALSE(effect.setAttributeFloat("nothing", 1.0f));
    EXPECT_EQ(effect.getAttributes().size(), before.size());
    EXPECT_EQ(effect.getAttributes().count("nothing"), 0u);

    // The default was the integer 5. Setting a float replaces the stored type as well as the
    // value, which the tag 2 in the JSON confirms.
    EXPECT_TRUE(effect.setAttributeFloat("amount", 2.5f));
    NQJXVariant out;
    ASSERT_TRUE(effect.attribute("amount", out));
    EXPECT_EQ(out.type(), NQJXVariant::TypeFloat);
    EXPECT_NE(effectJson(effect).find("\"amount\":{\"type\":2,\"value\":2.5}"), std::string::npos)
        << effectJson(effect);

    // The return value is the kind's verdict and does not decide whether the value is kept: false
    // comes back, and "many" is still read out afterwards.
    EXPECT_FALSE(effect.setAttributeString("amount", "many")) << "the kind refuses";
    ASSERT_TRUE(effect.attribute("amount", out));
    EXPECT_EQ(out.getString(), "many") << "the value is stored anyway";

    // Eight digits are read as alpha, red, green, blue: #80FF0000 is red with alpha 128/255, about
    // 0.502. Three digits are expanded and get full alpha, so #00F is opaque blue. Text that is
    // not in a readable form, such as "red", becomes opaque white and not an error.
    const struct {
        const char* text;
        NQJXColor expected;
    } colours[] = {
        {"#80FF0000", {1, 0, 0, 128.0f / 255.0f}},
        {"#00F", {0, 0, 1, 1}},
        {"red", {1, 1, 1, 1}},
    };
    for (const auto& c : colours) {
        EXPECT_TRUE(effect.setAttributeColor("tint", c.text));
        ASSERT_TRUE(effect.attribute("tint", out));
        ASSERT_TRUE(out.isColor()) << c.text;
        const NQJXColor got = out.getColor();
        EXPECT_NEAR(got.r, c.expected.r, 1e-3) << c.text;
        EXPECT_NEAR(got.g, c.expected.g, 1e-3) << c.text;
        EXPECT_NEAR(got.b, c.expected.b, 1e-3) << c.text;
        EXPECT_NEAR(got.a, c.expected.a, 1e-3) << c.text;
    }

    NQJXMat4 m{};
    m.m[3] = 7.0f;
    EXPECT_TRUE(effect.setAttributeMat4("matrix", m));
    ASSERT_TRUE(effect.attribute("matrix", out));
    EXPECT_FLOAT_EQ(out.getMat4().m[3], 7.0f);

    // Starts with a recognisable value to show that a failed lookup leaves the out-parameter
    // alone.
    NQJXVariant untouched(42);
    EXPECT_FALSE(effect.attribute("nothing", untouched));
    EXPECT_EQ(untouched.getInt(), 42);
}

TEST_F(GLTest, GenericEffectResetRestoresAndReappliesEveryDefault)
{
    Edit edit;
    Blur effect(edit.track);
    effect.setAttributeFloat("gain", 3.0f);
    effect.setAttributeString("label", "changed");
    // Drops the names recorded by construction and by the two setters, so that the list below is
    // the work of the reset alone.
    effect.applied.clear();
    effect.resetAttributes();
    // The whole set is applied again, not just the two values that were changed.
    EXPECT_EQ(effect.applied, (std::vector<std::string>{"amount", "draws", "gain", "label", "matrix", "tint"}));
    NQJXVariant out;
    ASSERT_TRUE(effect.attribute("gain", out));
    EXPECT_FLOAT_EQ(out.getFloat(), 1.0f);
    ASSERT_TRUE(effect.attribute("label", out));
    EXPECT_EQ(out.getString(), "x");
}

TEST_F(GLTest, GenericEffectJsonRoundTripsAttributesWithReadBackTags)
{
    Edit edit;
    Blur effect(edit.track);
    effect.setAttribute("amount", NQJXVariant(9));
    effect.setAttributeFloat("gain", 0.25f);
    effect.setAttributeString("label", "hello");
    // Opaque green, so that after loading the green channel must be 1 and the red one 0; a mix-up
    // of channels would show.
    effect.setAttributeColor("tint", "#FF00FF00");
    effect.setDuration(2.0);
    const std::string json = effectJson(effect);
    // rfind with position 0 matches at the start or not at all, so this is a prefix check. The
    // base part has to be written before the generic part.
    EXPECT_EQ(json.rfind("{\"base\":{", 0), 0u) << json;
    EXPECT_NE(json.find("\"gen\":{\"g_type\":2,\"attr\":{\"amount\":{\"type\":8,\"value\":9},"), std::string::npos)
        << json;

    const rapidjson::Document document = parse(json);
    Blur loaded(edit.track, document);
    // Loading keeps the id, unlike copying, which makes a new one.
    EXPECT_EQ(loaded.uuid(), effect.uuid());
    EXPECT_DOUBLE_EQ(loaded.duration(), 2.0);
    NQJXVariant out;
    ASSERT_TRUE(loaded.attribute("amount", out));
    // An integer is written with tag 8 but comes back as a 64-bit integer. The value is the same,
    // so a comparison of the type before and after a load would fail while one of the number
    // holds.
    EXPECT_EQ(out.type(), NQJXVariant::TypeInt64);
    EXPECT_EQ(out.getInt(), 9);
    ASSERT_TRUE(loaded.attribute("gain", out));
    EXPECT_EQ(out.type(), NQJXVariant::TypeFloat);
    EXPECT_FLOAT_EQ(out.getFloat(), 0.25f);
    ASSERT_TRUE(loaded.attribute("label", out));
    EXPECT_EQ(out.getString(), "hello");
    ASSERT_TRUE(loaded.attribute("tint", out));
    EXPECT_FLOAT_EQ(out.getColor().g, 1.0f);
    EXPECT_FLOAT_EQ(out.getColor().r, 0.0f);
}

TEST_F(GLTest, GenericEffectJsonAppliesOnlyWhatItReadsAndKeepsUnreadableValues)
{
    Edit edit;
    // The first three rows have no usable attribute object: missing, empty, and an array in its
    // place. The fourth mixes an unknown name with a known one, and just gain is applied. The last
    // gives a bare string where an object with type and value is expected, so the default label
    // stays.
    const struct {
        const char* json;
        std::vector<std::string> applied;
    } cases[] = {
        {R"({"gen":{"g_type":2}})", {}},
        {R"({"gen":{"g_type":2,"attr":{}}})", {}},
        {R"({"gen":{"g_type":2,"attr":[1]}})", {}},
        {R"({"gen":{"g_type":2,"attr":{"unknown":{"type":8,"value":1},"gain":{"type":2,"value":4}}}})", {"gain"}},
        // A matrix value the variant reader cannot read keeps the matrix.
        {R"({"gen":{"g_type":2,"attr":{"matrix":{"type":16384,"value":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}}}})", {}},
        {R"({"gen":{"g_type":2,"attr":{"label":"bare"}}})", {}},
    };
    for (const auto& c : cases) {
        const rapidjson::Document document = parse(c.json);
        Blur loaded(edit.track, document);
        // The defaults are in place but were not applied: a name is listed here just when its
        // value was read from the JSON.
        EXPECT_EQ(loaded.applied, c.applied) << c.json;
        NQJXVariant out;
        ASSERT_TRUE(loaded.attribute("matrix", out));
        EXPECT_TRUE(out.isMat4()) << c.json;
        ASSERT_TRUE(loaded.attribute("label", out));
        EXPECT_EQ(out.getString(), "x") << c.json;
        if (c.applied.empty()) {
            EXPECT_EQ(loaded.made, 0) << "nothing applied, no engine effect yet: " << c.json;
        }
    }
}

TEST_F(GLTest, GenericEffectCopyKeepsKindAndValuesWithANewIdAndEngine)
{
    Edit edit;
    SolidTrack* other = edit.trackOfType(NQJXTrackTypeSticker);
    Blur effect(edit.track);
    effect.setAttributeFloat("gain", 6.0f);
    effect.setField("k", "v");
    // The copy is made for a different track from the source's, which separates what is carried
    // over (type, values, fields) from what is tied to the track (owner and engine parent).
    Blur copy(other, &effect);
    EXPECT_NE(copy.uuid(), effect.uuid());
    EXPECT_EQ(copy.genericEffectType(), NQJXGenericEffectGaussianBlur);
    EXPECT_EQ(copy.track(), static_cast<NQJXRenderTrack*>(other));
    NQJXVariant out;
    ASSERT_TRUE(copy.attribute("gain", out));
    EXPECT_FLOAT_EQ(out.getFloat(), 6.0f);
    EXPECT_EQ(copy.getField("k"), "v");
    // The values must be applied again for the copy, since it has an engine effect of its own that
    // knows nothing of the source's settings.
    EXPECT_EQ(copy.applied.size(), 6u);
    EXPECT_NE(copy.internalEffect(), effect.internalEffect());
    EXPECT_EQ(copy.internalEffect()->parent(), other);
}

// ---- manager: list protocol ----

TEST_F(GLTest, GenericManagerInsertsAtEveryIndexRule)
{
    Edit edit;
    // The list already holds a and b when the third effect goes in. An index from 0 to 2 is taken
    // as it is; 5 lies past the end and falls back to 2, and negative numbers append as well.
    // Index 0 gives added, a, b.
    const struct {
        int index;
        int position;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}, {-7, 2}};
    for (const auto& c : cases) {
        NQGenericEffectManager manager(edit.track);
        const std::string a = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1)->uuid();
        const std::string b = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1)->uuid();
        const std::string added = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, c.index)->uuid();
        std::vector<std::string> expected = {a, b};
        expected.insert(expected.begin() + c.position, added);
        EXPECT_EQ(uuids(manager), expected) << c.index;
        EXPECT_EQ(manager.numGenericEffects(), 3u);
        EXPECT_EQ(manager.getGenericEffect(added)->uuid(), added);
    }
    NQGenericEffectManager empty(edit.track);
    // Filled in advance to show that the manager's getter clears the vector before it fills it.
    // The track's getter of the same name behaves differently and appends.
    std::vector<NQGenericEffectImpl*> out(2, nullptr);
    empty.getGenericEffects(out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(empty.getGenericEffect("none"), nullptr);
}

TEST_F(GLTest, GenericManagerRemovalUnlinksAtOnceAndDeletesAtTheNextDraw)
{
    Edit edit;
    // The checks below are relative to this count, so effects living elsewhere do not disturb
    // them.
    const int before = liveKinds();
    {
        NQGenericEffectManager manager(edit.track);
        NQGenericEffectImpl* a = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1);
        NQGenericEffectImpl* b = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1);
        // Copied while the effect is still listed, so the id remains usable whatever happens to
        // the object.
        const std::string idA = a->uuid();
        EXPECT_FALSE(manager.removeGenericEffect(std::string("effect_none")));
        EXPECT_TRUE(manager.removeGenericEffect(idA));
        EXPECT_FALSE(manager.removeGenericEffect(idA));
        EXPECT_EQ(manager.getGenericEffect(idA), nullptr);
        // Removal by pointer. The object is unlinked but not yet deleted, so passing b a second
        // time is still valid and gives false because it is no longer in the list.
        EXPECT_TRUE(manager.removeGenericEffect(b));
        EXPECT_FALSE(manager.removeGenericEffect(b));
        EXPECT_EQ(manager.numGenericEffects(), 0u);
        EXPECT_EQ(liveKinds(), before + 2) << "removed effects live until the next draw";
        // It is the edit manager's draw that carries out the pending deletions, not a draw of the
        // effect manager.
        edit.manager.draw();
        EXPECT_EQ(liveKinds(), before);

        // Left in the list on purpose, so that the closing brace tests the destructor, which
        // deletes without waiting for a draw.
        manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1);
        EXPECT_EQ(liveKinds(), before + 1);
    }
    EXPECT_EQ(liveKinds(), before) << "the manager deletes what it still lists";
}

TEST_F(GLTest, GenericManagerRefusesUnknownTypesAndFaceEffectsByTheRules)
{
    Edit edit;
    SolidTrack* media = edit.trackOfType(NQJXTrackTypeMedia);
    NQGenericEffectManager manager(media);
    // Numbers outside the known types are turned down without a log line. A known type that lacks
    // a kind, tried next, is turned down with one.
    for (int type : {-1, 12, 100}) {
        std::string log = nqtest::captureLog([&] {
            EXPECT_EQ(manager.addGenericEffect(static_cast<NQJXGenericEffectType>(type), -1), nullptr) << type;
        });
        EXPECT_TRUE(log.empty()) << log;
    }
    std::string log = nqtest::captureLog(
        [&] { EXPECT_EQ(manager.addGenericEffect(NQJXGenericEffectFastBlur, -1), nullptr) << "no kind"; });
    EXPECT_NE(log.find("generic effect type 6 is not available"), std::string::npos) << log;

    // One of each restricted face type fits on a media track. The older face beauty is added twice
    // to show that the one-per-manager rule does not cover it.
    ASSERT_NE(manager.addGenericEffect(NQJXGenericEffectFaceReshape, -1), nullptr);
    ASSERT_NE(manager.addGenericEffect(NQJXGenericEffectNewFaceBeauty, -1), nullptr);
    ASSERT_NE(manager.addGenericEffect(NQJXGenericEffectFaceBeauty, -1), nullptr);
    ASSERT_NE(manager.addGenericEffect(NQJXGenericEffectFaceBeauty, -1), nullptr);

    // Sits on the default track of the edit, which is not a media track, so the newer face effects
    // are refused here even while the list has none of them.
    NQGenericEffectManager stickerManager(edit.track);
    ASSERT_NE(stickerManager.addGenericEffect(NQJXGenericEffectFaceBeauty, -1), nullptr) << "older beauty anywhere";
    // The messages are compared with the log letter by letter, so a change of wording in the
    // manager must be repeated here.
    const struct {
        NQGenericEffectManager* manager;
        NQJXGenericEffectType type;
        const char* message;
    } refusals[] = {
        {&manager, NQJXGenericEffectFaceReshape, "Only one face reshape effect can be added"},
        {&manager, NQJXGenericEffectNewFaceBeauty, "Only one face beauty effect can be added"},
        {&stickerManager, NQJXGenericEffectFaceReshape, "Only media track can add face reshape effect."},
        {&stickerManager, NQJXGenericEffectNewFaceBeauty, "Only media track can add face face beauty effect."},
    };
    for (const auto& r : refusals) {
        // Taken before the attempt, to make sure a refused effect does not stay behind in the
        // list.
        const size_t count = r.manager->numGenericEffects();
        log = nqtest::captureLog([&] { EXPECT_EQ(r.manager->addGenericEffect(r.type, -1), nullptr) << r.message; });
        EXPECT_NE(log.find(r.message), std::string::npos) << log;
        EXPECT_EQ(r.manager->numGenericEffects(), count);
    }

    // A copy is not checked; with both rules broken the first message is the one logged.
    std::vector<NQGenericEffectImpl*> listed;
    manager.getGenericEffects(listed);
    // listed[0] is the face reshape added first. Copying skips both rules, so a track that would
    // refuse a new one now holds one. That sets up the next step, where the duplicate rule and the
    // media rule are broken at once.
    ASSERT_NE(stickerManager.addGenericEffectByCopy(listed[0], -1), nullptr);
    log = nqtest::captureLog(
        [&] { EXPECT_EQ(stickerManager.addGenericEffect(NQJXGenericEffectFaceReshape, -1), nullptr); });
    EXPECT_NE(log.find("Only one face reshape effect can be added"), std::string::npos) << log;
    EXPECT_EQ(log.find("Only media track"), std::string::npos) << log;

    EXPECT_NE(manager.getFaceReshapeEffect(), nullptr);
    EXPECT_NE(manager.getFaceBeautyEffect(), nullptr);
    // A second manager on the same media track: the lookups search the manager's own list, not the
    // track.
    NQGenericEffectManager plain(media);
    EXPECT_EQ(plain.getFaceReshapeEffect(), nullptr);
    EXPECT_EQ(plain.getFaceBeautyEffect(), nullptr);
}

TEST_F(GLTest, GenericManagerJsonWritesOneArrayAndDropsBadItems)
{
    Edit edit;
    NQGenericEffectManager manager(edit.track);
    EXPECT_EQ(managerJson(manager), "{\"gens\":[]}");
    NQGenericEffectImpl* blur = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1);
    blur->setAttributeFloat("gain", 2.0f);
    manager.addGenericEffect(NQJXGenericEffectColorAdjustment, -1);
    const std::string json = managerJson(manager);

    NQGenericEffectManager loaded(edit.track);
    // The temporary document lives until the end of this statement, which covers the whole load.
    loaded.loadFromJson(parse(json));
    ASSERT_EQ(loaded.numGenericEffects(), 2u);
    EXPECT_EQ(uuids(loaded), uuids(manager));
    // The first text cannot be compared with the second, because amount is tagged 8 when first
    // written and 32 once it has been loaded. From the second text on the tags are stable, so that
    // one is used for the exact round trip.
    const std::string second = managerJson(loaded);
    EXPECT_NE(second.find("\"amount\":{\"type\":32,\"value\":5}"), std::string::npos) << "integers read back as 64-bit";
    NQGenericEffectManager again(edit.track);
    again.loadFromJson(parse(second));
    EXPECT_EQ(managerJson(again), second);
    std::vector<NQGenericEffectImpl*> effects;
    loaded.getGenericEffects(effects);
    EXPECT_EQ(effects[0]->genericEffectType(), NQJXGenericEffectGaussianBlur);
    EXPECT_EQ(effects[1]->genericEffectType(), NQJXGenericEffectColorAdjustment);

    // The first three texts lack a gens array. The last has a proper array whose items each fail
    // in their own way: types 12 and -1 are out of range, "2" is a string, 2.5 is not an integer,
    // two have no type, 7 is no object, and type 6 has no kind. Bad items are dropped one by one
    // and do not stop the load.
    for (const char* text : {R"({})", R"({"gens":{}})", R"({"gens":3})",
             R"({"gens":[{"gen":{"g_type":12}},{"gen":{"g_type":-1}},{"gen":{"g_type":"2"}},{"gen":{}},)"
             R"({"gen":{"g_type":2.5}},{"base":{}},7,{"gen":{"g_type":6}}]})"}) {
        NQGenericEffectManager other(edit.track);
        other.loadFromJson(parse(text));
        EXPECT_EQ(other.numGenericEffects(), 0u) << text;
    }
}

TEST_F(GLTest, GenericManagerCopyCopiesEveryEffectInOrderForTheNewTrack)
{
    Edit edit;
    SolidTrack* other = edit.trackOfType(NQJXTrackTypeSticker);
    NQGenericEffectManager manager(edit.track);
    manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1)->setAttributeFloat("gain", 3.0f);
    // Inserted at index 0, so the blur moves to position 1. That is why the gain is looked up in
    // b[1] below, and why a copy in the wrong order would be noticed.
    manager.addGenericEffect(NQJXGenericEffectColorAdjustment, 0);
    NQGenericEffectManager copy(other, &manager);
    std::vector<NQGenericEffectImpl*> a;
    std::vector<NQGenericEffectImpl*> b;
    manager.getGenericEffects(a);
    copy.getGenericEffects(b);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b[i]->genericEffectType(), a[i]->genericEffectType());
        EXPECT_NE(b[i]->uuid(), a[i]->uuid());
        EXPECT_EQ(b[i]->track(), static_cast<NQJXRenderTrack*>(other));
    }
    NQJXVariant out;
    ASSERT_TRUE(b[1]->attribute("gain", out));
    EXPECT_FLOAT_EQ(out.getFloat(), 3.0f);
}

// ---- manager: drawing ----

TEST_F(GLTest, GenericManagerDrawsTheChainFaceEffectsFirstEachReadingThePreviousResult)
{
    Edit edit;
    SolidTrack* media = edit.trackOfType(NQJXTrackTypeMedia);
    NQGenericEffectManager manager(media);
    // The face effects are placed in the middle, so that drawing in plain list order would fail
    // the check.
    const NQJXGenericEffectType order[] = {NQJXGenericEffectGaussianBlur, NQJXGenericEffectNewFaceBeauty,
        NQJXGenericEffectFaceReshape, NQJXGenericEffectColorAdjustment};
    for (auto type : order) {
        NQGenericEffectImpl* effect = manager.addGenericEffect(type, -1);
        ASSERT_NE(effect, nullptr) << type;
        // Effects are drawn just inside their time window; 5 seconds covers the draw at 1.0.
        effect->setDuration(5.0);
    }
    std::vector<NQGenericEffectImpl*> effects;
    manager.getGenericEffects(effects);
    // effects[3] is the colour adjustment, the last to draw. Opaque blue differs from the white
    // that the other recorders fill with, so the final pixel tells which one drew last.
    effects[3]->setAttributeColor("tint", "#FF0000FF");

    std::shared_ptr<GLTexture> input = media->generateTexture(40, 20);
    ASSERT_TRUE(input);
    drawLog().clear();
    std::shared_ptr<GLTexture> result = manager.draw(TimeUnit(1.0, 30.0), input);
    ASSERT_EQ(drawLog().size(), 4u);
    // The list order is 2, then the two face types 9 and 8, then 0. The face types move to the
    // front and each group keeps its list order, giving 9, 8, 2, 0.
    const int expected[] = {9, 8, 2, 0};
    const GLTexture* previous = input.get();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawLog()[i].type, expected[i]) << i;
        EXPECT_EQ(drawLog()[i].input, previous) << i;
        ASSERT_NE(drawLog()[i].output, nullptr);
        // Sampling a texture while drawing into it is undefined in GL, so each step needs a
        // destination other than its source, even if textures are reused along the chain.
        EXPECT_NE(drawLog()[i].output, drawLog()[i].input) << i;
        previous = drawLog()[i].output;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result.get(), previous);
    EXPECT_EQ(result->width, 40);
    EXPECT_EQ(result->height, 20);
    EXPECT_EQ(firstPixel(gl(), *result), (std::vector<uint8_t>{0, 0, 255, 255})) << "drawn by the last effect";
    // What is pushed for each effect must be popped again, or later drawing on this track would
    // land in the wrong texture.
    EXPECT_EQ(media->frameBufferManager()->depth(), 0u) << "the destination stack is left as found";
}

TEST_F(GLTest, GenericManagerSkipsDisabledInvisibleAndFailingEffects)
{
    Edit edit;
    NQGenericEffectManager manager(edit.track);
    std::shared_ptr<GLTexture> input = edit.track->generateTexture(40, 20);
    drawLog().clear();
    EXPECT_EQ(manager.draw(TimeUnit(1.0, 30.0), input), input) << "an empty list returns the input itself";

    auto* disabled = static_cast<Blur*>(manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1));
    disabled->setDuration(5.0);
    disabled->enabled = false;
    // Visible from 3.0 to 4.0, so it is enabled but out of its window at 1.0, the counterpart to
    // the disabled effect above.
    auto* later = static_cast<Blur*>(manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1));
    later->setStartTime(3.0);
    later->setDuration(1.0);
    EXPECT_EQ(manager.draw(TimeUnit(1.0, 30.0), input), input) << "nothing visible and enabled";
    EXPECT_TRUE(drawLog().empty());
    // A skipped effect is told to unprepare, so it does not hold on to resources while it is not
    // drawn.
    EXPECT_EQ(disabled->unprepares(), 1);
    EXPECT_EQ(later->unprepares(), 1);

    auto* failing = static_cast<Blur*>(manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1));
    failing->setDuration(5.0);
    // Travels through applyAttribute into the recorder's draws flag, which makes drawSelf return
    // false.
    failing->setAttribute("draws", NQJXVariant(false));
    auto* last = static_cast<Blur*>(manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1));
    last->setDuration(5.0);
    const std::shared_ptr<GLTexture> result = manager.draw(TimeUnit(1.0, 30.0), input);
    // One record from the failing effect and one from the last; the two skipped effects add none.
    ASSERT_EQ(drawLog().size(), 2u);
    EXPECT_EQ(drawLog()[0].input, input.get());
    EXPECT_EQ(drawLog()[1].input, input.get()) << "the failed effect is skipped";
    EXPECT_EQ(result.get(), drawLog()[1].output);
}

TEST_F(GLTest, GenericManagerAsksSourceTimesOfEffectsWithAVisibleWindow)
{
    Edit edit;
    NQGenericEffectManager manager(edit.track);
    // With no duration set and follow type 0 this effect is not visible at 2.0, so it is not asked
    // and "rec_0" must be missing.
    NQGenericEffectImpl* noWindow = manager.addGenericEffect(NQJXGenericEffectColorAdjustment, -1);
    noWindow->setEffectFollowType(static_cast<NQJXEffectTimeFollowType>(0));
    NQGenericEffectImpl* disabled = manager.addGenericEffect(NQJXGenericEffectGaussianBlur, -1);
    // The window runs from 0 to 5. It contains 2.0 but not 6.0, the two times asked for below.
    disabled->setDuration(5.0);
    disabled->enabled = false;
    std::map<std::string, std::vector<double>> times;
    manager.generateSourceTime(TimeUnit(2.0, 30.0), times);
    EXPECT_EQ(times.count("rec_0"), 0u);
    ASSERT_EQ(times.count("rec_2"), 1u) << "the enabled flag is not consulted";
    EXPECT_EQ(times["rec_2"], (std::vector<double>{2.0}));
    // The recorder appends to the map, so the entry from the first call would otherwise hide the
    // result of the second.
    times.clear();
    manager.generateSourceTime(TimeUnit(6.0, 30.0), times);
    EXPECT_TRUE(times.empty());
}

// ---- hosting on the track ----

TEST_F(GLTest, EffectHostingMakesTheManagerOnlyOnFirstUse)
{
    Edit edit;
    SolidTrack* track = edit.track;
    EXPECT_EQ(track->numGenericEffects(), 0u);
    // One null entry is put in first: the track's getter must leave it alone and add behind it,
    // unlike the manager's getter, which clears.
    std::vector<NQJXGenericEffect*> effects(1, nullptr);
    track->getGenericEffects(effects);
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(track->getGenericEffect("x"), nullptr);
    EXPECT_FALSE(track->removeGenericEffect("x"));
    // Duration changes and unprepare are passed on to effects when there are any. They are called
    // here to show that this forwarding does not create the manager either.
    track->setDuration(8.0);
    track->unprepare();
    EXPECT_EQ(track->existingGenericEffectManager(), nullptr) << "queries make no manager";
    EXPECT_EQ(track->existingEffectComp(), nullptr);

    // Starts as an error, so a successful call has to write the no-error code itself.
    NQJX_ERROR_CODE err = NQJX_ERROR;
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectGaussianBlur, 2.5, -1, &err);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    EXPECT_NE(track->existingGenericEffectManager(), nullptr);
    EXPECT_DOUBLE_EQ(effect->duration(), 2.5);
    EXPECT_EQ(track->numGenericEffects(), 1u);
    EXPECT_EQ(track->getGenericEffect(effect->uuid()), effect);
    track->getGenericEffects(effects);
    EXPECT_EQ(effects, (std::vector<NQJXGenericEffect*>{nullptr, effect})) << "appended after what was there";

    NQJXGenericEffect* copy = track->addGenericEffectByCopy(effect, 0, &err);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    EXPECT_EQ(track->getGenericEffect(copy->uuid()), copy);
    EXPECT_TRUE(track->removeGenericEffect(copy->uuid()));
    EXPECT_EQ(track->numGenericEffects(), 1u);
}

TEST_F(GLTest, EffectHostingReportsTheErrorTable)
{
    Edit edit;
    SolidTrack* text = edit.trackOfType(NQJXTrackTypeText);
    SolidTrack* sticker = edit.track;
    // Belongs to no list; it is here to give the copy call a valid source, so that the refusal can
    // come from the text track alone.
    Blur outside(sticker);

    const struct {
        const char* what;
        // Held as a callable because each row runs twice: once with an error pointer and once with
        // null, where the log line must still appear.
        std::function<NQJXGenericEffect*(NQJX_ERROR_CODE*)> call;
        NQJX_ERROR_CODE code;
        const char* line;
    } cases[] = {
        {"generic effect on a text track",
            [&](NQJX_ERROR_CODE* e) { return text->addGenericEffect(NQJXGenericEffectGaussianBlur, 1.0, -1, e); },
            NQJX_UNAVAILABLE_ON_TEXT_TRACK, "Error Code: -301:UNAVAILABLE_ON_TEXT_TRACK"},
        {"copy onto a text track", [&](NQJX_ERROR_CODE* e) { return text->addGenericEffectByCopy(&outside, -1, e); },
            NQJX_UNAVAILABLE_ON_TEXT_TRACK, "Error Code: -301:UNAVAILABLE_ON_TEXT_TRACK"},
        {"a type without an effect",
            [&](NQJX_ERROR_CODE* e) {
                return sticker->addGenericEffect(static_cast<NQJXGenericEffectType>(12), 1.0, -1, e);
            },
            NQJX_ERROR, "Error Code: -1:ERROR"},
        {"a refused face effect",
            [&](NQJX_ERROR_CODE* e) { return sticker->addGenericEffect(NQJXGenericEffectFaceReshape, 1.0, -1, e); },
            NQJX_ERROR, "Error Code: -1:ERROR"},
        {"a null copy", [&](NQJX_ERROR_CODE* e) { return sticker->addGenericEffectByCopy(nullptr, -1, e); },
            NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
    };
    for (const auto& c : cases) {
        // Starts as no error, the opposite of the expected result, so a code that was never
        // written is caught.
        NQJX_ERROR_CODE err = NQJX_NO_ERROR;
        NQJXGenericEffect* result = nullptr;
        std::string log = nqtest::captureLog([&] { result = c.call(&err); });
        EXPECT_EQ(result, nullptr) << c.what;
        EXPECT_EQ(err, c.code) << c.what;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.what << ": " << log;
        log = nqtest::captureLog([&] { result = c.call(nullptr); });
        EXPECT_EQ(result, nullptr) << c.what;
        EXPECT_NE(log.find(c.line), std::string::npos) << "without an out-parameter: " << c.what << ": " << log;
    }
    EXPECT_EQ(text->numGenericEffects(), 0u);
    EXPECT_EQ(text->existingGenericEffectManager(), nullptr) << "refused before the manager is reached";
    EXPECT_EQ(text->addGenericEffect(NQJXGenericEffectGaussianBlur, 1.0, -1), nullptr);

    // The resource checks come first, then the text-track check.
    const struct {
        bool valid;
        int type;
        bool refuseText;
        SolidTrack* track;
        bool ok;
        NQJX_ERROR_CODE code;
    } checks[] = {
        {false, 11, true, text, false, NQJX_INVALID_RESOURCE},
        {true, 12, true, text, false, NQJX_INVALID_RESOURCE_TYPE},
        {true, 9, true, text, false, NQJX_UNAVAILABLE_ON_TEXT_TRACK},
        {true, 9, false, text, true, NQJX_NO_ERROR},
        {true, 9, true, sticker, true, NQJX_NO_ERROR},
    };
    for (const auto& c : checks) {
        NQJX_ERROR_CODE err = NQJX_NO_ERROR;
        std::string log;
        bool ok = false;
        log = nqtest::captureLog(
            [&] { ok = c.track->checkEffectRequest(true, c.valid, c.type, 9, c.refuseText, &err); });
        EXPECT_EQ(ok, c.ok) << c.code;
        EXPECT_EQ(err, c.code);
        // Success must also stay quiet: no error line may be logged.
        if (c.ok) {
            EXPECT_EQ(log.find("Error Code: "), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("Error Code: " + std::to_string(c.code)), std::string::npos) << log;
        }
    }
}

TEST_F(GLTest, EffectHostingForwardsTimelineUnprepareAndCopies)
{
    Edit edit;
    SolidTrack* track = edit.track;
    // The track returns the public interface, so the first cast finds the implementation and the
    // second goes down to the test kind. That holds because the fixture registered this kind for
    // Gaussian blur.
    auto* effect = static_cast<Blur*>(
        dynamic_cast<NQGenericEffectImpl*>(track->addGenericEffect(NQJXGenericEffectGaussianBlur, 1.0, -1)));
    ASSERT_NE(effect, nullptr);
    const int updates = effect->timelineUpdates;
    track->setDuration(6.0);
    // Compared as greater than and not as an exact number, since how often the timeline is
    // refreshed per change is not part of the contract.
    EXPECT_GT(effect->timelineUpdates, updates);

    // Prepares the track first, because unprepare does something just when there is prepared state
    // to drop.
    track->preparePropertyForFrame(TimeUnit(0.0, 30.0));
    const int unprepares = effect->unprepares();
    track->unprepare();
    track->unprepare();
    EXPECT_EQ(effect->unprepares(), unprepares + 1) << "the second unprepare does nothing";

    // The clone is not registered with the composite, so it is held here; being declared after the
    // edit, it is destroyed before it.
    std::unique_ptr<NQRenderTrackImpl> clone(track->clone());
    ASSERT_EQ(clone->numGenericEffects(), 1u);
    std::vector<NQJXGenericEffect*> copies;
    clone->getGenericEffects(copies);
    EXPECT_NE(copies[0]->uuid(), effect->uuid());
    // The copied effect must point at the clone and not at the track it was copied from.
    EXPECT_EQ(copies[0]->track(), static_cast<NQJXRenderTrack*>(clone.get()));
}

TEST_F(GLTest, EffectHostingEffectCompIsRemadeAfterASizeChange)
{
    Edit edit;
    SolidTrack* track = edit.track;
    auto* root = edit.manager.internal()->render();
    NQVideoEngine::Core::RenderComp* comp = track->getEffectComp();
    ASSERT_NE(comp, nullptr);
    // A second call returns the same comp, so creation happens on first request and the pointer is
    // kept.
    EXPECT_EQ(track->getEffectComp(), comp);
    EXPECT_EQ(comp->name().rfind("track_effect_", 0), 0u) << comp->name();
    EXPECT_EQ(root->comp(comp->name()), comp);
    EXPECT_EQ(comp->compWidth(false), 40);
    EXPECT_EQ(comp->compHeight(false), 20);
    EXPECT_DOUBLE_EQ(comp->frameRate(), edit.comp->renderComp()->frameRate());

    track->markTrackContentChanged(); // records the first size
    // Fetched again because it is this comp, after the size has been recorded, that the checks
    // below follow.
    NQVideoEngine::Core::RenderComp* same = track->getEffectComp();
    const std::string name = same->name();
    track->markTrackContentChanged();
    EXPECT_EQ(track->existingEffectComp(), same) << "no size change, nothing happens";

    // A 64x32 source, against the 40x20 the track has now. Switching to it is how the test changes
    // the track's size.
    const std::string bigger
        = root->createSolidSource(ColorT<float>(0, 0, 1, 1), 64, 32, NQVideoEngine::Core::Unique::GenerateID(), "");
    ASSERT_FALSE(bigger.empty());
    track->setSourceID(bigger, true);
    ASSERT_EQ(track->trackWidth(), 64);
    // Sees 64x32 against the recorded 40x20 and lets go of the comp. The track forgets it at once,
    // while the root still lists it until the next draw.
    track->markTrackContentChanged();
    EXPECT_EQ(track->existingEffectComp(), nullptr);
    EXPECT_EQ(root->comp(name), same) << "removed on the drawing thread";
    edit.manager.draw();
    EXPECT_EQ(root->comp(name), nullptr);
    NQVideoEngine::Core::RenderComp* next = track->getEffectComp();
    ASSERT_NE(next, nullptr);
    // A new name is needed because the old comp may still be registered when the next one is made.
    EXPECT_NE(next->name(), name);
    EXPECT_EQ(next->compWidth(false), 64);
}

TEST_F(GLTest, EffectHostingTextureSourceIsDroppedAfterASizeChange)
{
    Edit edit;
    SolidTrack* track = edit.track;
    auto* root = edit.manager.internal()->render();
    // Without this call the later one would be the first, with no earlier size to compare with,
    // and the change would go unnoticed.
    track->markTrackContentChanged(); // records the first size
    ASSERT_NE(track->addGenericEffect(NQJXGenericEffectGaussianBlur, 5.0, -1), nullptr);
    // Preparing a frame with an effect on the track is what switches the shown source to the
    // texture source; before that the track shows its own.
    track->preparePropertyForFrame(TimeUnit(1.0, 30.0));
    const std::string key = track->sourceID();
    ASSERT_EQ(key.rfind("t_texture_source_", 0), 0u) << key;
    ASSERT_EQ(root->source(key), track->getTextureSource());

    const std::string bigger
        = root->createSolidSource(ColorT<float>(0, 0, 1, 1), 64, 32, NQVideoEngine::Core::Unique::GenerateID(), "");
    track->setSourceID(bigger, true);
    ASSERT_EQ(track->trackWidth(), 64);
    // The same two steps as with the effect comp: the track drops its texture source now, and the
    // root removes it on the next draw.
    track->markTrackContentChanged();
    EXPECT_NE(root->source(key), nullptr) << "removed on the drawing thread";
    edit.manager.draw();
    EXPECT_EQ(root->source(key), nullptr);
    NQVideoEngine::Core::AVSource* next = track->getTextureSource();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->key(), key);
}

namespace {

// A track that attaches and updates its own solid source before the base prepares the frame, as concrete tracks
// do.
class OwnSourceTrack : public SolidTrack {
public:
    // The base constructor has already created the solid source when mOwnKey is set, so sourceID()
    // still names the track's own source here.
    OwnSourceTrack(NQCompositeImpl* composite, int width, int height, ColorT<float> colour)
        : SolidTrack(composite, width, height, colour)
        , mOwnKey(sourceID())
    {
    }
    // The order matters: go back to the own source, update it, then let the base run the effects
    // and switch to the texture source. If the first step were left out, the second frame would
    // begin with the texture source from the frame before and process its own result again.
    void preparePropertyForFrame(const TimeUnit& t) override
    {
        if (sourceID() != mOwnKey) {
            setSourceID(mOwnKey, true);
        }
        if (auto* source = layerSource()) {
            source->update(this, t, true);
        }
        // Names NQRenderTrackImpl directly, so an override in SolidTrack is passed over; this
        // class has done that part itself.
        NQRenderTrackImpl::preparePropertyForFrame(t);
    }
    // Looks the source up by the saved key and not by the current source id, which names the
    // texture source while effects are shown.
    NQVideoEngine::Core::AVSource* layerOriginSource() override { return manager()->source(mOwnKey); }
    const std::string& ownKey() const { return mOwnKey; }

private:
    std::string mOwnKey;
};

} // namespace

TEST_F(GLTest, EffectHostingShowsTheProcessedPictureThroughTheTrackTextureSource)
{
    Edit edit;
    auto* track = new OwnSourceTrack(edit.comp, 40, 20, ColorT<float>(0, 1, 0, 1));
    edit.comp->registerTrack(track);

    // Establishes the starting point: without effects, preparing a frame leaves the source as it
    // was.
    track->preparePropertyForFrame(TimeUnit(1.0, 30.0));
    EXPECT_EQ(track->sourceID(), track->ownKey()) << "a track without effects shows its own source";

    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectGaussianBlur, 5.0, -1);
    ASSERT_NE(effect, nullptr);
    effect->setAttributeColor("tint", "#FFFF0000");
    // Two frames, because the second starts with the texture source still in place from the first.
    // One record per frame shows that the effect ran once each time.
    for (double t : {1.0, 2.0}) {
        drawLog().clear();
        track->preparePropertyForFrame(TimeUnit(t, 30.0));
        ASSERT_EQ(drawLog().size(), 1u) << t;
        NQVideoEngine::Core::AVSource* shown = track->layerSource();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, track->getTextureSource());
        EXPECT_EQ(track->sourceID().rfind("t_texture_source_", 0), 0u) << track->sourceID();
        ASSERT_TRUE(shown->glTexture());
        // The layer shows the effect's own output texture itself, not a copy of it.
        EXPECT_EQ(shown->glTexture().get(), drawLog()[0].output);
        EXPECT_NE(drawLog()[0].input, drawLog()[0].output) << "each frame starts from the track's own picture";
        EXPECT_EQ(firstPixel(gl(), *shown->glTexture()), (std::vector<uint8_t>{255, 0, 0, 255})) << t;
    }

    drawLog().clear();
    // Past the end of the 5-second window, though the effect is still on the track. Green is the
    // track's own colour, so red left over from the earlier frames would be noticed.
    track->preparePropertyForFrame(TimeUnit(7.0, 30.0));
    EXPECT_TRUE(drawLog().empty()) << "outside the effect's window";
    EXPECT_EQ(firstPixel(gl(), *track->layerSource()->glTexture()), (std::vector<uint8_t>{0, 255, 0, 255}))
        << "the unprocessed picture";
}

TEST_F(GLTest, EffectHostingReturnsToTheTracksOwnSourceWhenTheLastEffectIsRemoved)
{
    Edit edit;
    SolidTrack* track = edit.track;
    const std::string own = track->sourceID();
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectGaussianBlur, 5.0, -1);
    ASSERT_NE(effect, nullptr);
    track->preparePropertyForFrame(TimeUnit(1.0, 30.0));
    ASSERT_NE(track->sourceID(), own);
    ASSERT_TRUE(track->removeGenericEffect(effect->uuid()));
    // Removing the effect does not change the source by itself; the track goes back to its own
    // source when the next frame is prepared.
    track->preparePropertyForFrame(TimeUnit(1.0, 30.0));
    EXPECT_EQ(track->sourceID(), own);
}
