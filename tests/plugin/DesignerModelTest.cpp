// The signed-in designer: what reaches the settings file and the keyring.
#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"

using NQVideoEngine::Fennick::DesignerModel;
using NQVideoEngine::Fennick::GlobalSettingModel;
using PluginTest::FakeKeyring;
using PluginTest::RunInChild;

namespace {

// Fills the current designer directly, without a web request; storing is left to SaveDesignerData.
// The tests rely on each RunInChild body starting with fresh settings: one of them expects no
// stored email although others save one.
void SignIn(const QString& email, const QString& password, const QString& token)
{
    DesignerModel* d = DesignerModel::Current();
    d->email = email;
    d->password = password;
    d->token = token;
}

// Saves first, so that values set just before are in the file when it is read. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value; if the file does not
// open, the failure is recorded and the result is empty.
QByteArray SettingsFileBytes()
{
    GlobalSettingModel::Save();
    QFile file(GlobalSettingModel::Settings()->fileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

} // namespace

TEST(PluginDesignerModel, PasswordReachesNeitherSettingsNorKeyring)
{
    RunInChild([](const QString&) {
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        // Gives the save an old entry to remove; without it the checks for "user/password" below
        // would pass even if saving removed nothing.
        GlobalSettingModel::SetValue("user/password", QString("c3VmwEJuQ5zkmNFpfXQ6gT=="));
        SignIn("ana@example.com", "Pw-9f3kq!x", "tok-51ab");
        ASSERT_TRUE(DesignerModel::SaveDesignerData());

        const QByteArray file = SettingsFileBytes();
        // The search runs over the raw file rather than one key, so the plain text is found under
        // whatever key it was written.
        EXPECT_FALSE(file.contains("Pw-9f3kq!x"));
        EXPECT_FALSE(file.contains("user/password")) << "an earlier stored password is removed";
        EXPECT_FALSE(GlobalSettingModel::HasValue("user/password"));
        EXPECT_FALSE(file.contains("tok-51ab"));
        EXPECT_EQ(keyring.stored, "tok-51ab");

        QString email;
        // Starts non-empty to show that loading clears the argument instead of leaving it alone.
        QString password = "left over";
        ASSERT_TRUE(DesignerModel::LoadDesignerData(email, password));
        EXPECT_EQ(email, "ana@example.com");
        EXPECT_TRUE(password.isEmpty());
        // The model was given a pointer to a local object, so it is detached before the keyring
        // goes out of scope.
        DesignerModel::SetKeyring(nullptr);
    });
}

// No keyring is set here, yet saving succeeds: the token stays in the current designer, while
// neither the file nor StoredToken has it.
TEST(PluginDesignerModel, TokenLivesForTheSessionWithoutKeyring)
{
    RunInChild([](const QString&) {
        SignIn("ana@example.com", "pw", "tok-77");
        ASSERT_TRUE(DesignerModel::SaveDesignerData());
        EXPECT_FALSE(SettingsFileBytes().contains("tok-77"));
        EXPECT_EQ(DesignerModel::Current()->token, "tok-77");
        EXPECT_TRUE(DesignerModel::StoredToken().isEmpty());
    });
}

TEST(PluginDesignerModel, SignOutClearsTokenKeepsStoredEmail)
{
    RunInChild([](const QString&) {
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        SignIn("ana@example.com", "pw", "tok-1");
        ASSERT_TRUE(DesignerModel::SaveDesignerData());
        EXPECT_EQ(DesignerModel::StoredToken(), "tok-1");

        // Signing out empties the fields in memory and the token in the keyring; the email in the
        // settings is left.
        DesignerModel::ClearDesignerData();
        const DesignerModel* d = DesignerModel::Current();
        EXPECT_TRUE(d->token.isEmpty());
        EXPECT_TRUE(d->email.isEmpty());
        EXPECT_TRUE(d->password.isEmpty());
        EXPECT_EQ(d->userSex, 3);
        EXPECT_FALSE(d->isValid());
        EXPECT_TRUE(keyring.stored.isEmpty());
        EXPECT_TRUE(DesignerModel::StoredToken().isEmpty());

        QString email;
        QString password;
        // Loading still succeeds with the token gone, so its result does not depend on a stored
        // token.
        EXPECT_TRUE(DesignerModel::LoadDesignerData(email, password));
        EXPECT_EQ(email, "ana@example.com");
        DesignerModel::SetKeyring(nullptr);
    });
}

// An empty token is enough to refuse the save as a whole: the email, though given, is not stored
// either. The later load fails and must leave its email argument as it was, hence the "kept" it
// starts with.
TEST(PluginDesignerModel, IncompleteAccountStoresNothing)
{
    RunInChild([](const QString&) {
        FakeKeyring keyring;
        DesignerModel::SetKeyring(&keyring);
        SignIn("ana@example.com", "pw", "");
        EXPECT_FALSE(DesignerModel::SaveDesignerData());
        EXPECT_FALSE(GlobalSettingModel::HasValue("user/email"));
        EXPECT_TRUE(keyring.stored.isEmpty());
        QString email = "kept";
        QString password;
        EXPECT_FALSE(DesignerModel::LoadDesignerData(email, password));
        EXPECT_EQ(email, "kept");
        DesignerModel::SetKeyring(nullptr);
    });
}

TEST(PluginDesignerModel, StoredEmailFormatAndConfiguredKey)
{
    RunInChild([](const QString&) {
        // 16 bytes encipher to two blocks: 44 Base64 characters.
        SignIn("abcdefgh@ijk.com", "pw", "t");
        ASSERT_TRUE(DesignerModel::SaveDesignerData());
        const QString stored = GlobalSettingModel::StringValue("user/email", "");
        // A full 16-byte input takes a second block for padding, 32 bytes in all; Base64 writes
        // them as 11 groups of 4 characters, which makes 44. A single block would give 24.
        EXPECT_EQ(stored.size(), 44);

        // Another key cannot read it back as the same address.
        GlobalSettingModel::SetValue("user/credentialKey", QString("another-key-0123456789ab"));
        QString email;
        QString password;
        // Under the wrong key the load may fail or may return some other text. Both are accepted;
        // just a successful load of the same address fails the test.
        EXPECT_FALSE(DesignerModel::LoadDesignerData(email, password) && email == "abcdefgh@ijk.com");
        // Rewriting under the new key round-trips.
        ASSERT_TRUE(DesignerModel::SaveDesignerData());
        // The loads wrote to local strings, so the current designer still held the address for the
        // second save. Its stored text differs from the first because the configured key goes into
        // the enciphering.
        EXPECT_NE(GlobalSettingModel::StringValue("user/email", ""), stored);
        EXPECT_TRUE(DesignerModel::LoadDesignerData(email, password));
        EXPECT_EQ(email, "abcdefgh@ijk.com");
    });
}

TEST(PluginDesignerModel, UnreadableStoredEmailIsAbsent)
{
    // Each value fails in its own way. The first has characters outside the Base64 alphabet. The
    // second is 4 characters, 3 bytes, which is no whole 16-byte block. The third gives 16 bytes,
    // exactly one block, so its length alone does not rule it out.
    const char* cases[] = {"not base64 !!", "QUJD", "AAAAAAAAAAAAAAAAAAAAAA=="};
    for (const char* value : cases) {
        RunInChild([value](const QString&) {
            GlobalSettingModel::SetValue("user/email", QString::fromLatin1(value));
            QString email = "kept";
            QString password;
            EXPECT_FALSE(DesignerModel::LoadDesignerData(email, password)) << value;
            EXPECT_EQ(email, "kept") << value;
        });
    }
}

TEST(PluginDesignerModel, UpdateModelCopiesOnlyPresentMembers)
{
    RunInChild([](const QString&) {
        DesignerModel* d = DesignerModel::Current();
        d->userName = "old";
        d->token = "t";
        // The object has neither a name nor a token, so both fields must keep what they held.
        DesignerModel::UpdateModel(QJsonObject{{"user_sex", 1}});
        EXPECT_EQ(d->userSex, 1);
        EXPECT_EQ(d->userName, "old");
        EXPECT_EQ(d->token, "t");
        DesignerModel::UpdateModel(QJsonObject{{"user_name", "Ana"}, {"user_avatar", "https://cdn.example/a.png"},
            {"user_company", "Co"}, {"user_sex", "x"}});
        EXPECT_EQ(d->userName, "Ana");
        EXPECT_EQ(d->userAvatar, "https://cdn.example/a.png");
        EXPECT_EQ(d->userCompany, "Co");
        // A member that is present with the wrong type is not skipped: the text "x" replaces the
        // earlier 1 with 0.
        EXPECT_EQ(d->userSex, 0);
    });
}
