/*
 * Follows a file attribute of a generic effect through saving and loading an edit. A small test
 * kind with one file attribute temporarily takes over a registered type id, is added to a media
 * track, and the edit is written as JSON. The tests then look inside that JSON for the link id
 * that stands in for the path, and load the text into a second manager. One test expects the path
 * to come back, the other replaces the link id with an unknown one and expects a logged message
 * and a successful load.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "MediaTrackTestSupport.h"
#include "edit/NQGenericEffectImpl.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderEffect.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// A kind with one file attribute; its engine effect draws nothing.
class FileKind : public NQGenericEffectImpl {
public:
    // Borrows the id of a real kind, so FileKindScope has to be alive while effects of this type
    // are created or loaded.
    static const NQJXGenericEffectType kType = NQJXGenericEffectGaussianBlur;
    explicit FileKind(NQRenderTrackImpl* track)
        : NQGenericEffectImpl(track, kType)
    {
        // Each constructor fills the file table before its init call, so that the init step
        // already knows which attributes are files. The init call sits in this constructor and not
        // in the base one, because virtual calls reach FileKind's overrides only after the base
        // part has been built.
        mFileAttributes = {{"file", NQJXResourceTypeFile}};
        initNew();
    }
    FileKind(NQRenderTrackImpl* track, FileKind* other)
        : NQGenericEffectImpl(track, other)
    {
        mFileAttributes = {{"file", NQJXResourceTypeFile}};
        initCopy(other);
    }
    FileKind(NQRenderTrackImpl* track, const rapidjson::Value& json)
        : NQGenericEffectImpl(track, kType)
    {
        mFileAttributes = {{"file", NQJXResourceTypeFile}};
        initFromJson(json);
    }
    // Gives the kind a plain number next to the file attribute. These entries are the defaults a
    // new effect starts from.
    void initAttributeData() override { mAttributes = {{"file", NQJXVariant("")}, {"gain", NQJXVariant(0.5f)}}; }
    // Accepts each value without handing it to the engine; the tests look at storage and JSON
    // alone.
    bool applyAttribute(const std::string&, NQJXVariant) override { return true; }
    NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) override
    {
        struct Engine : NQVideoEngine::Core::RenderEffect {
            explicit Engine(NQRenderTrackImpl* track)
                : RenderEffect(track, "file_kind")
            {
            }
            bool drawSelf(
                const std::shared_ptr<NQVideoEngine::Core::GLTexture>&, const NQVideoEngine::Core::TimeUnit&) override
            {
                return false;
            }
        };
        return new Engine(track);
    }
};

// Swaps the test kind in for the lifetime of the object. Declare it ahead of the edit managers:
// locals are destroyed in reverse order, so the earlier kind returns only after the managers and
// their effects are gone.
struct FileKindScope {
    FileKindScope()
        : saved(NQGenericEffectImpl::registerKind(FileKind::kType, {}))
    {
        NQGenericEffectRegistrar<FileKind> registrar(FileKind::kType);
    }
    ~FileKindScope() { NQGenericEffectImpl::registerKind(FileKind::kType, saved); }
    NQGenericEffectImpl::Kind saved;
};

// The "attr" object of the first generic effect found anywhere in the document.
const rapidjson::Value* findAttributes(const rapidjson::Value& value)
{
    if (value.IsObject()) {
        auto gen = value.FindMember("gen");
        // A "gen" member without "attr" does not end the search; the walk goes on into all
        // members, depth first. The returned pointer refers into the document and is valid only as
        // long as the document is.
        if (gen != value.MemberEnd() && gen->value.IsObject() && gen->value.HasMember("attr")) {
            return &gen->value["attr"];
        }
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
            if (const rapidjson::Value* found = findAttributes(m->value)) {
                return found;
            }
        }
    } else if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray()) {
            if (const rapidjson::Value* found = findAttributes(element)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::string fileOf(NQJXEditManager& edit, const std::string& trackId, const std::string& uuid)
{
    auto* track = dynamic_cast<NQRenderTrackImpl*>(edit.track(trackId));
    EXPECT_NE(track, nullptr);
    NQJXGenericEffect* effect = track != nullptr ? track->getGenericEffect(uuid) : nullptr;
    EXPECT_NE(effect, nullptr);
    NQJXVariant value;
    if (effect == nullptr || !effect->attribute("file", value) || !value.isString()) {
        return "<none>";
    }
    return value.getString();
}

} // namespace

TEST_F(GLTest, GenericFileAttributeIsWrittenAsALinkIdAndReadBackInANewSession)
{
    FileKindScope kind;
    const std::string matte = solidImage("matte.png", "white", 8, 8);
    NQJXEditManager first(NQJXOptions(320, 240, 30), false, 0, -1);
    first.setDocumentFolder(edittest::scratchDir());
    NQMediaTrackImpl* track = addMedia(first.internal(), edittest::media("pic.png"));
    ASSERT_NE(track, nullptr);
    NQJXGenericEffect* effect = track->addGenericEffect(FileKind::kType, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->setAttributeString("file", matte));
    const std::string text = first.toJson();

    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError());
    // The search starts at "base", so the resource table is not part of it.
    const rapidjson::Value* attr = findAttributes(document["base"]);
    ASSERT_NE(attr, nullptr) << text;
    ASSERT_TRUE(attr->HasMember("file")) << text;
    // An attribute is written as an object, with the content under "value". The text is copied
    // here, as GetString() points into the document.
    const std::string link = (*attr)["file"]["value"].GetString();
    EXPECT_NE(link, matte) << "the path itself is not in the effect";
    bool listed = false;
    for (const rapidjson::Value& resource : document["resources"].GetArray()) {
        if (resource.HasMember("link_id") && link == resource["link_id"].GetString()) {
            listed = true;
        }
    }
    EXPECT_TRUE(listed) << "the link id is in the document's resource table: " << text;

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    second.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(second.loadFromJson(text));
    // Track id and effect uuid are taken from the first session, so this also relies on both
    // surviving the reload.
    EXPECT_EQ(fileOf(second, track->trackId(), effect->uuid()), matte);
    // Equal text means that ids, link ids and member order are all kept when a loaded edit is
    // written again.
    EXPECT_EQ(second.toJson(), text) << "writing the reloaded document gives the same text";
}

TEST_F(GLTest, GenericFileAttributeWithAnUnknownLinkKeepsItsDefaultAndLogs)
{
    FileKindScope kind;
    const std::string matte = solidImage("matte.png", "white", 8, 8);
    NQJXEditManager first(NQJXOptions(320, 240, 30), false, 0, -1);
    NQMediaTrackImpl* track = addMedia(first.internal(), edittest::media("pic.png"));
    ASSERT_NE(track, nullptr);
    NQJXGenericEffect* effect = track->addGenericEffect(FileKind::kType, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->setAttributeString("file", matte));
    std::string text = first.toJson();
    rapidjson::Document document;
    document.Parse(text.c_str());
    const rapidjson::Value* attr = findAttributes(document["base"]);
    ASSERT_TRUE(attr != nullptr && attr->HasMember("file")) << text;
    const std::string link = (*attr)["file"]["value"].GetString();
    // Searching with the "value" key in front finds the attribute's reference and not the resource
    // table's entry, which stands under "link_id". That entry stays in the text, now without this
    // reference to it.
    const size_t at = text.find("\"value\":\"" + link + "\"");
    ASSERT_NE(at, std::string::npos);
    // The replaced span is the 9 characters of "value":" with its quotes, the link id, and 1
    // closing quote; a link id of 5 characters gives 15.
    text.replace(at, 9 + link.size() + 1, "\"value\":\"no_such_link\"");

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    second.setDocumentFolder(edittest::scratchDir());
    bool loaded = false;
    // The result is carried out of the lambda by reference, so that the log and the outcome of the
    // load can be checked separately.
    const std::string log = nqtest::captureLog([&] { loaded = second.loadFromJson(text); });
    ASSERT_TRUE(loaded);
    EXPECT_NE(log.find("no_such_link"), std::string::npos) << log;
    EXPECT_EQ(fileOf(second, track->trackId(), effect->uuid()), "");
}
