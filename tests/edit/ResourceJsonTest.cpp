/*
 * Checks how edit resources are written to JSON and read back, and which textures, paths and
 * package file names a document may use. Small helpers turn a resource or package into text and
 * text into a resource, so a test can compare members, order and values. The reading side depends
 * on a path policy, which carries a base folder, extra roots and registered texture ids. Refused
 * input is expected to give an invalid resource that still reports the requested type, often with
 * an error code in the captured log. Tests that touch files build their folders first, since
 * accepted paths are compared with real locations on disk.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXResource.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using edittest::media;
namespace fs = std::filesystem;

namespace {

// Uses the document writer, which also takes the link id that ends up as link_id. Returning
// std::string copies the text before the local buffer is destroyed.
std::string writeResource(NQJXResource& resource, const std::string& linkId)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQUtilTools::Writer writer(buffer);
    NQUtilTools::resourceToJson(resource, linkId, writer);
    return buffer.GetString();
}

// Goes through the package's own writer, which emits a different set and order of keys from
// writeResource and takes no link id.
std::string writePackage(NQPackage& package)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQPackage::Writer writer(buffer);
    package.toJson(writer);
    return buffer.GetString();
}

// rapidjson keeps members in the order they were parsed, so comparing this list checks order as
// well as presence. The document must be an object, because GetObject asserts on it.
std::vector<std::string> keys(const rapidjson::Document& document)
{
    std::vector<std::string> names;
    for (const auto& member : document.GetObject()) {
        names.emplace_back(member.name.GetString());
    }
    return names;
}

NQJXResource read(const std::string& text, const NQResourcePathPolicy& policy)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // EXPECT is used because gtest's ASSERT macros cannot return from a function with a result.
    // Text that is not an object is therefore recorded as a failure and still handed to the
    // reader.
    EXPECT_TRUE(document.IsObject()) << text;
    return NQPackage::createResourceFromJson(document, nullptr, policy);
}

} // namespace

TEST(EditResourceJsonTest, ResourcesRoundTripThroughBothKeyOrders)
{
    const std::string dir = edittest::testDir();
    const std::string face = dir + "/face.json";
    ASSERT_TRUE(edittest::writeText(face, "{}"));
    NQJXResource resource(NQJXResourceTypeMedia, media("pic.png"));
    ASSERT_TRUE(resource.isValid());
    // The settings from here on differ from their defaults, and 300x200 differs from the image's
    // own 64x48. A key lost on the way would thus come back as a default and fail a check below.
    resource.setCustomSize(300, 200);
    resource.setApplyResourceSettings(false);
    resource.setInterpolatorEnable(false);
    resource.setField("note", "kept");
    resource.setFaceData(face);
    std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, nullptr);
    ASSERT_NE(package, nullptr);

    NQResourcePathPolicy policy;
    // The root lets the reader accept the absolute image and face paths that the writers put into
    // the text.
    policy.roots.push_back(edittest::scratchDir());
    // Both texts describe the same resource. faceData is false for the package writer because its
    // key list has no face_data, so the value reads back empty there.
    const struct {
        const char* label;
        std::string text;
        std::vector<std::string> order;
        bool faceData;
    } cases[] = {
        {"document writer", writeResource(resource, "link-1"),
            {"type", "link_id", "w", "h", "hold", "i_set", "c_w", "c_h", "face_data", "path", "extra_data"}, true},
        {"package writer", writePackage(*package),
            {"type", "w", "h", "c_w", "c_h", "path", "i_set", "hold", "extra_data"}, false},
    };
    for (const auto& c : cases) {
        rapidjson::Document document;
        document.Parse(c.text.c_str());
        // This has to stop the test, because the key listing and the member lookups below need an
        // object.
        ASSERT_TRUE(document.IsObject()) << c.label;
        EXPECT_EQ(keys(document), c.order) << c.label << ": " << c.text;
        EXPECT_EQ(document["w"].GetInt(), 64) << c.label << ": the content's size, not the custom size";

        const NQJXResource back = NQPackage::createResourceFromJson(document, nullptr, policy);
        EXPECT_TRUE(back.isValid()) << c.label;
        EXPECT_EQ(back.resourceType(), NQJXResourceTypeMedia) << c.label;
        EXPECT_EQ(back.resourcePath(), resource.resourcePath()) << c.label;
        EXPECT_EQ(back.width(), 64) << c.label;
        EXPECT_TRUE(back.useCustomSize()) << c.label;
        EXPECT_EQ(back.customWidth(), 300) << c.label;
        EXPECT_EQ(back.customHeight(), 200) << c.label;
        EXPECT_FALSE(back.applyResourceSettings()) << c.label;
        EXPECT_FALSE(back.isInterpolatorEnabled()) << c.label;
        EXPECT_EQ(back.getField("note"), "kept") << c.label;
        EXPECT_EQ(back.faceData(), c.faceData ? face : "") << c.label;
    }
}

TEST(EditResourceJsonTest, ReaderAndWriterEdgeCases)
{
    NQResourcePathPolicy policy;
    policy.roots.push_back(edittest::scratchDir());
    // Without this entry the textures with id 7 below would be refused, whatever their size.
    policy.textures.insert(7);

    NQJXResource texture(7u, 64, 32, false);
    const std::string written = writeResource(texture, "t");
    // The exact text matters: the id is an unquoted number, flip is a bare boolean right behind
    // it, and a texture writes no path at all.
    EXPECT_NE(written.find("\"tex\":7,\"flip\":false"), std::string::npos) << written;
    EXPECT_EQ(written.find("\"path\""), std::string::npos) << written;
    const NQJXResource textureBack = read(written, policy);
    EXPECT_TRUE(textureBack.isValid());
    EXPECT_EQ(textureBack.textureId(), 7u);
    EXPECT_EQ(textureBack.width(), 64);
    EXPECT_EQ(textureBack.height(), 32);

    EXPECT_FALSE(read("{\"type\": 1, \"tex\": 7, \"w\": 8, \"h\": 8}", policy).flip())
        << "flip only when the document says true";

    const std::string image = media("pic.png");
    // c_h is a string, so only one usable side is left. The reader then drops the custom size as a
    // whole but keeps the resource valid, since the path itself is good.
    const NQJXResource halfSize
        = read("{\"type\": 4, \"path\": \"" + image + "\", \"c_w\": 300, \"c_h\": \"200\"}", policy);
    EXPECT_TRUE(halfSize.isValid());
    EXPECT_FALSE(halfSize.useCustomSize());

    // One zero side is enough to keep the custom size out of the text: with 300x0 not even c_w is
    // written.
    NQJXResource zeroHeight(NQJXResourceTypeMedia, image);
    zeroHeight.setCustomSize(300, 0);
    EXPECT_EQ(writeResource(zeroHeight, "z").find("c_w"), std::string::npos);

    // Values of the wrong JSON type are not converted. The string \"4\" does not become type 4 but
    // falls back to the file type, and the number 0 and the string \"no\" leave both switches at
    // their default of true.
    const NQJXResource wrongTypes = read("{\"type\": \"4\", \"path\": 5, \"i_set\": 0, \"hold\": \"no\"}", policy);
    EXPECT_FALSE(wrongTypes.isValid());
    EXPECT_EQ(wrongTypes.resourceType(), NQJXResourceTypeFile);
    EXPECT_TRUE(wrongTypes.applyResourceSettings());
    EXPECT_TRUE(wrongTypes.isInterpolatorEnabled());

    // A composite name that cannot be resolved gives an invalid resource, yet the type from the
    // document is kept.
    const NQJXResource noComposite = read("{\"type\": 2, \"comp\": \"nowhere\"}", policy);
    EXPECT_FALSE(noComposite.isValid());
    EXPECT_EQ(noComposite.resourceType(), NQJXResourceTypeComposite);
}

TEST(EditResourceJsonTest, DocumentTexturesMustBeRegistered)
{
    NQResourcePathPolicy policy;
    // Only id 3 is registered. The two documents below differ in nothing but the id, so the
    // refusal of 4 can only come from the registration check.
    policy.textures.insert(3);
    const std::string registered = "{\"type\": 1, \"tex\": 3, \"w\": 16, \"h\": 16, \"flip\": true}";
    const std::string foreign = "{\"type\": 1, \"tex\": 4, \"w\": 16, \"h\": 16, \"flip\": true}";
    EXPECT_TRUE(read(registered, policy).isValid());
    // Declared outside the lambda so that the result can be inspected after the log capture has
    // ended.
    NQJXResource refused;
    const std::string log = nqtest::captureLog([&] { refused = read(foreign, policy); });
    EXPECT_FALSE(refused.isValid());
    EXPECT_EQ(refused.resourceType(), NQJXResourceTypeTexture);
    EXPECT_NE(log.find("Error Code: -201"), std::string::npos) << log;
    // A refused resource cannot be turned into a package; the result is null, which callers have
    // to test for.
    EXPECT_EQ(NQPackage::createPackageFromResource(refused, nullptr), nullptr);
}

TEST(EditResourceJsonTest, DocumentPathsStayInsideAllowedFolders)
{
    // Made canonical up front, because accepted paths are compared as strings with resolved ones.
    // A symlink in the test folder's own path would otherwise make equal files look different.
    const fs::path dir = fs::canonical(edittest::testDir());
    const fs::path doc = dir / "doc";
    const fs::path allowed = dir / "allowed";
    // Shares the leading characters of the allowed root. A plain string prefix test would let it
    // through, so the policy has to compare whole folder names.
    const fs::path lookalike = dir / "allowed2";
    for (const fs::path& folder : {doc, doc / "sub", allowed, lookalike}) {
        fs::create_directories(folder);
    }
    const std::string image = media("pic.png");
    // The image is also copied to places outside the policy, so those refusals cannot be explained
    // by a missing file.
    for (const fs::path& copy : {doc / "clip.png", allowed / "clip.png", lookalike / "clip.png", dir / "out.png"}) {
        fs::copy_file(image, copy, fs::copy_options::overwrite_existing);
    }
    // create_symlink throws if the name is already taken, for example by an earlier run, while
    // remove accepts a missing file.
    fs::remove(doc / "link.png");
    fs::create_symlink(dir / "out.png", doc / "link.png");
    fs::copy_file(media("rgb.mp4"), doc / "clip.mp4", fs::copy_options::overwrite_existing);

    NQResourcePathPolicy policy;
    // The base folder has two roles: relative paths start from it, and absolute paths inside it
    // are accepted although it is not listed in roots.
    policy.baseFolder = doc.string();
    policy.roots.push_back(allowed.string());
    const std::string inDoc = (doc / "clip.png").string();
    // Type 4 is media, 3 audio and 12 a package folder, so the same rule is checked for several
    // kinds. Accepted paths come back absolute and normalized: sub/../clip.png ends as clip.png in
    // the document folder.
    const struct {
        const char* label;
        int type;
        std::string path;
        std::string resolved; // empty: refused
    } cases[] = {
        {"relative to the document", 4, "clip.png", inDoc},
        {"relative through a subfolder", 4, "sub/../clip.png", inDoc},
        {"absolute inside the document folder", 4, inDoc, inDoc},
        {"absolute inside an allowed root", 4, (allowed / "clip.png").string(), (allowed / "clip.png").string()},
        {"leaving the document folder", 4, "../out.png", ""},
        {"absolute elsewhere", 4, (dir / "out.png").string(), ""},
        {"a folder that only starts like a root", 4, (lookalike / "clip.png").string(), ""},
        {"a link leading out", 4, "link.png", ""},
        {"a URL", 4, "http://127.0.0.1/clip.png", ""},
        {"a protocol form", 4, "concat:clip.png|clip.png", ""},
        {"a file protocol prefix", 4, "file:clip.png", ""},
        {"an audio path leaving", 3, "../../tone.wav", ""},
        {"a package folder leaving", 12, "../", ""},
    };
    for (const auto& c : cases) {
        NQJXResource resource;
        const std::string text = "{\"type\": " + std::to_string(c.type) + ", \"path\": \"" + c.path + "\"}";
        const std::string log = nqtest::captureLog([&] { resource = read(text, policy); });
        if (c.resolved.empty()) {
            EXPECT_FALSE(resource.isValid()) << c.label;
            EXPECT_EQ(resource.resourceType(), c.type) << c.label;
            EXPECT_NE(log.find("Error Code: -201"), std::string::npos) << c.label << ": " << log;
        } else {
            EXPECT_TRUE(resource.isValid()) << c.label;
            EXPECT_EQ(resource.resourcePath(), c.resolved) << c.label;
        }
    }

    // This is JSON inside a JSON string, so the inner quotes carry a backslash that survives into
    // the document text. The first item is acceptable, which leaves the outcome to whatever
    // replaces ITEM.
    const std::string sequence
        = "{\\\"width\\\": 320, \\\"height\\\": 240, \\\"fps\\\": 30, \\\"list\\\": [{\\\"path\\\": "
          "\\\"clip.mp4\\\", \\\"duration\\\": 2}, {\\\"path\\\": \\\"ITEM\\\", \\\"duration\\\": 1}]}";
    auto withItem = [&](const std::string& item) {
        std::string text = sequence;
        text.replace(text.find("ITEM"), 4, item);
        return "{\"type\": 4, \"path\": \"" + text + "\"}";
    };
    const NQJXResource inside = read(withItem("clip.mp4"), policy);
    EXPECT_TRUE(inside.isValid());
    EXPECT_EQ(inside.fileType(), 6);
    // The reader rewrites the embedded description, so the relative clip.mp4 appears in the
    // resource path as an absolute file.
    EXPECT_NE(inside.resourcePath().find((doc / "clip.mp4").string()), std::string::npos)
        << "items resolve against the document folder: " << inside.resourcePath();
    // One item leaving the folder makes the whole sequence invalid, even though the first item is
    // fine.
    EXPECT_FALSE(read(withItem("../../../rgb.mp4"), policy).isValid());

    // face_data follows the same rules as path: a relative value is resolved against the document
    // folder, and one that leaves it invalidates the resource although its path is acceptable.
    const std::string face = "{\"type\": 4, \"path\": \"clip.png\", \"face_data\": \"FACE\"}";
    auto withFace = [&](const std::string& path) {
        std::string text = face;
        text.replace(text.find("FACE"), 4, path);
        return text;
    };
    const NQJXResource faceInside = read(withFace("clip.png"), policy);
    EXPECT_TRUE(faceInside.isValid());
    EXPECT_EQ(faceInside.faceData(), inDoc);
    EXPECT_FALSE(read(withFace("../out.png"), policy).isValid());

    // An empty policy has neither base folder nor roots, so the absolute path accepted earlier is
    // now refused.
    NQResourcePathPolicy none;
    EXPECT_FALSE(read("{\"type\": 4, \"path\": \"" + inDoc + "\"}", none).isValid())
        << "no folder is allowed without a policy";
}

TEST(EditResourceJsonTest, PackageFileNamesStayInsideTheFolder)
{
    const fs::path folder = edittest::packageFolder("names", 1024, 2);
    fs::create_directories(folder / "assets");
    edittest::writeText((folder / "assets" / "a.png").string(), "x");
    std::shared_ptr<NQPackage> package
        = NQPackage::createPackageFromResource(NQJXResource(NQJXResourceTypeFilter, folder.string()), nullptr);
    // The raw pointer is borrowed from package, which must stay alive while filter is used. The
    // check below stops the test before a failed cast is dereferenced.
    auto* filter = dynamic_cast<NQConfigBasedPackage*>(package.get());
    ASSERT_NE(filter, nullptr);
    // Any route through .. out of the folder is refused, even one written as a way back in, such
    // as ../names/assets/a.png. Absolute and empty names are refused too.
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"assets/a.png", true},
        {"assets/./a.png", true},
        {"../names/assets/a.png", false},
        {"assets/../../x", false},
        {"/etc/hostname", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Starts with neither of the expected codes, so packageFile has to set it on success as
        // well as on refusal.
        NQJX_ERROR_CODE error = NQJX_ERROR;
        const std::string path = filter->packageFile(c.name, &error);
        if (c.allowed) {
            // The result is the resolved path, so assets/./a.png gives the same string as
            // assets/a.png.
            EXPECT_EQ(path, (fs::canonical(folder) / "assets" / "a.png").string()) << c.name;
            EXPECT_EQ(error, NQJX_NO_ERROR) << c.name;
        } else {
            EXPECT_EQ(path, "") << c.name;
            EXPECT_EQ(error, NQJX_INVALID_RESOURCE) << c.name;
        }
    }
}
