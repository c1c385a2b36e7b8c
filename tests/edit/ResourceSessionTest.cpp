/*
 * Checks how an editing session assigns ids to resources, turns them into packages and JSON, and
 * decides which ones a document may name. Each test builds its own manager and works on the
 * session that internal() returns. Resources go in through addResource() and are looked up by the
 * id it gives back, while the document checks parse JSON text and hand it to NQPackage together
 * with the session. Calls inside a test build on each other, since later checks rely on entries,
 * textures or folders set up earlier.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXResource.h"
#include "support/GLTestFixture.h"
#include "template/MD5.h"

using namespace NQEdit;
using edittest::media;
using nqtest::GLTest;
namespace fs = std::filesystem;

namespace {

// The parsed document lives only until this function returns, so the resource handed back must not
// point into it.
NQJXResource readWithSession(const std::string& text, NQEditManagerInternal* session)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return NQPackage::createResourceFromJson(document, session);
}

} // namespace

TEST_F(GLTest, EditLinkIdsKeyOnPathTypeAndUserData)
{
    NQJXEditManager edit(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    const std::string image = media("pic.png");

    const NQJXResource media4(NQJXResourceTypeMedia, image);
    const std::string id = session->addResource(media4);
    // The id is the MD5 of the path with the type number appended as text: the media type hashes
    // the path followed by "4", the font type below the path followed by "14".
    EXPECT_EQ(id, MD5(image + "4").toStr());
    EXPECT_EQ(session->addResource(NQJXResource(NQJXResourceTypeMedia, image)), id) << "same path and type";
    const std::string other = session->addResource(NQJXResource(NQJXResourceTypeFont, image));
    EXPECT_NE(other, id);
    EXPECT_EQ(other, MD5(image + "14").toStr());

    NQJXResource sized(NQJXResourceTypeMedia, image);
    sized.setCustomSize(300, 200);
    sized.setField("k", "v");
    // Custom size and extra fields count towards the identity. If they did not, this resource
    // would land on the plain image's entry and one of the two would lose its settings.
    const std::string sizedId = session->addResource(sized);
    EXPECT_NE(sizedId, id) << "other user data keeps its own entry";
    EXPECT_EQ(session->addResource(sized), sizedId);
    ASSERT_NE(session->getResource(id), nullptr);
    ASSERT_NE(session->getResource(sizedId), nullptr);
    EXPECT_FALSE(session->getResource(id)->useCustomSize());
    EXPECT_EQ(session->getResource(sizedId)->customWidth(), 300);
    EXPECT_EQ(session->getResource(sizedId)->getField("k"), "v");

    const std::string folder = edittest::packageFolder("linked", 1024, 2);
    const NQJXResource filter(NQJXResourceTypeFilter, folder);
    // A filter folder takes its id from the uuid in its main file, which packageFolder() writes as
    // the folder name plus "-uuid".
    EXPECT_EQ(session->addResource(filter), "linked-uuid");
    NQJXResource filterHeld(NQJXResourceTypeFilter, folder);
    filterHeld.setInterpolatorEnable(false);
    // With the interpolator off the bare uuid no longer serves as the id, so both variants of one
    // package can be held side by side.
    const std::string heldId = session->addResource(filterHeld);
    EXPECT_NE(heldId, "linked-uuid");
    EXPECT_FALSE(session->getResource(heldId)->isInterpolatorEnabled());
    EXPECT_TRUE(session->getResource("linked-uuid")->isInterpolatorEnabled());

    EXPECT_EQ(session->getResource("absent"), nullptr);
    // Seven calls to addResource() leave five entries, because the repeated plain image and the
    // repeated sized image reuse theirs.
    EXPECT_EQ(session->resources().size(), 5u);
    session->clearResources();
    EXPECT_EQ(session->getResource(id), nullptr);
}

TEST_F(GLTest, EditCompositeResourcesAndPackages)
{
    NQJXEditManager edit(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    NQJXComposite* composite = edit.createComposite(160, 120, 60, &error);
    ASSERT_NE(composite, nullptr);

    NQJXResource resource(composite);
    EXPECT_TRUE(resource.isValid());
    EXPECT_EQ(resource.resourceType(), NQJXResourceTypeComposite);
    EXPECT_EQ(resource.compositeId(), composite->uuid());
    EXPECT_EQ(resource.width(), 160);
    EXPECT_EQ(resource.height(), 120);
    // The composite's length of 60 divided by the 30 given in the options makes 2.0.
    EXPECT_DOUBLE_EQ(resource.duration(), 2.0);
    EXPECT_EQ(session->addResource(resource), composite->uuid());

    std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, session);
    // The factory returns the base type, so the cast checks that a composite package was chosen
    // and also gives access to composite().
    auto* compositePackage = dynamic_cast<NQCompositePackage*>(package.get());
    ASSERT_NE(compositePackage, nullptr);
    EXPECT_TRUE(compositePackage->isValid());
    EXPECT_EQ(compositePackage->composite(), composite);
    NQCompositePackage copy(*compositePackage);
    EXPECT_EQ(copy.composite(), composite) << "a copied package shows the same composite";

    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQUtilTools::Writer writer(buffer);
    NQUtilTools::resourceToJson(resource, "c", writer);
    const std::string text = buffer.GetString();
    EXPECT_NE(text.find("\"comp\":\"" + composite->uuid() + "\""), std::string::npos) << text;
    const NQJXResource back = readWithSession(text, session);
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.compositeId(), composite->uuid());
    EXPECT_FALSE(NQPackage::createPackageFromResource(resource, nullptr)->isValid())
        << "without the session the composite cannot be found";
}

TEST_F(GLTest, EditSessionDecidesWhatDocumentsMayName)
{
    NQJXEditManager edit(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    const std::string texture = "{\"type\": 1, \"tex\": 11, \"w\": 16, \"h\": 16}";
    // The same text is read three times and only the registration of texture 11 changes in
    // between, so the outcome depends on the session and not on the document.
    EXPECT_FALSE(readWithSession(texture, session).isValid());
    edit.registerTexture(11);
    EXPECT_TRUE(readWithSession(texture, session).isValid());
    edit.unregisterTexture(11);
    EXPECT_FALSE(readWithSession(texture, session).isValid());

    const std::string image = media("pic.png");
    const std::string path = "{\"type\": 4, \"path\": \"" + image + "\"}";
    EXPECT_FALSE(readWithSession(path, session).isValid()) << "no folder allowed yet";
    edit.addAllowedRoot(fs::path(image).parent_path().string());
    EXPECT_TRUE(readWithSession(path, session).isValid());

    const std::string relative = "{\"type\": 4, \"path\": \"" + fs::path(image).filename().string() + "\"}";
    EXPECT_FALSE(readWithSession(relative, session).isValid()) << "relative without a document folder";
    // The folder allowed above still applies here, so this shows that a relative path needs a
    // document folder, not that the document folder would be enough alone.
    session->setDocumentFolder(fs::path(image).parent_path().string());
    EXPECT_TRUE(readWithSession(relative, session).isValid());
}
