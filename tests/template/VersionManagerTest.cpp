/*
 * Runs tables of version texts through VersionManager and checks parsing, ordering and formatting.
 * The parsing table feeds both the constructor and the static isValid, so the two must agree on
 * every text. Comparison works on the numbers a parse left behind, which is why the partial
 * results of invalid texts are checked as well. The last test ties createVersion to the engine's
 * own version text.
 */
#include "template/VersionManager.h"
#include "core/corelog.h"

#include <gtest/gtest.h>

using NQVideoEngine::Core::VersionManager;

TEST(VersionManagerTest, ParsesDottedTexts)
{
    struct Case {
        const char* text;
        bool valid;
        int major, minor, patch;
        const char* suffix;
    };
    // Major and minor are required, patch and suffix may be absent. A failed parse keeps the
    // numbers read before the failure: "3.x.1" leaves major 3 and zeros after it, while
    // "2147483648.0" exceeds int and leaves major at 0.
    const Case cases[] = {
        {"3.6.4.release", true, 3, 6, 4, "release"},
        {"3.6.4", true, 3, 6, 4, ""},
        {"3.6", true, 3, 6, 0, ""},
        {"3.6.", true, 3, 6, 0, ""},
        {"3", false, 3, 0, 0, ""},
        {"3.x.1", false, 3, 0, 0, ""},
        {"3..1", false, 3, 0, 0, ""},
        {"a.1", false, 0, 0, 0, ""},
        {"1.2.3.beta.7", true, 1, 2, 3, "beta"},
        {"1.2.3.beta.", true, 1, 2, 3, "beta"},
        {"1.2.3..7", false, 1, 2, 3, ""},
        {"1.2.3.beta..7", false, 1, 2, 3, "beta"},
        {"1.2.rc", false, 1, 2, 0, ""},
        {"", false, 0, 0, 0, ""},
        {".5", false, 0, 0, 0, ""},
        {"2.-1", false, 2, 0, 0, ""},
        {"2. 1", false, 2, 0, 0, ""},
        {"2147483647.0", true, 2147483647, 0, 0, ""},
        {"2147483648.0", false, 0, 0, 0, ""},
        {"1.99999999999999999999", false, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const VersionManager v(c.text);
        EXPECT_EQ(v.isValid(), c.valid) << c.text;
        EXPECT_EQ(VersionManager::isValid(c.text), c.valid) << c.text;
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
        EXPECT_EQ(v.suffix, c.suffix) << c.text;
        EXPECT_EQ(v.text, c.text);
    }
}

TEST(VersionManagerTest, ComparesNumericPartsOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool withPatch;
        int result;
    };
    const Case cases[] = {
        {"3.6.4", "3.6.10", true, -1},
        {"3.6.4", "3.6.10", false, 0},
        {"10.0", "9.9", true, 1},
        {"3.7", "3.6.99", true, 1},
        {"3.6.4.release", "3.6.4.beta", true, 0},
        {"2.0", "2.0.0", true, 0},
        // Invalid texts compare with what they had read.
        {"3", "3.0", true, 0},
        {"4.x", "3.9", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionManager::compareVersion(c.a, c.b, c.withPatch), c.result) << c.a << " " << c.b;
        // Swapping the operands must flip the sign, so each row covers both orders.
        EXPECT_EQ(VersionManager::compareVersion(c.b, c.a, c.withPatch), -c.result) << c.b << " " << c.a;
    }
}

TEST(VersionManagerTest, ComparesWithTheCurrentVersion)
{
    struct Case {
        const char* text;
        bool strict;
        int result;
    };
    // Without strict the patch is ignored, so 3.6.9 equals the current 3.6.4. With strict, "3.6"
    // reads as 3.6.0 and comes out lower.
    const Case cases[] = {
        {"3.6", false, 0},
        {"3.6.9", false, 0},
        {"3.6", true, -1},
        {"3.7", true, 1},
        {"4.0", false, 1},
        {"3.5.99", false, -1},
        {"2.9", false, -1},
        {"3.10", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionManager(c.text).compareWithCurrentVersion(c.strict), c.result) << c.text << " " << c.strict;
    }
}

TEST(VersionManagerTest, CreatesVersionTexts)
{
    EXPECT_EQ(VersionManager::createVersion(3, 6, 4, "release"), "3.6.4.release");
    EXPECT_EQ(VersionManager::createVersion(1, 0, 0, ""), "1.0.0.");
    // Pins the engine version that the comparison with the current version relies on; when it
    // changes, that table must change too.
    EXPECT_EQ(VersionManager::createVersion(3, 6, 4, "release"), NQVideoEngine::Core::NQVersion());
    EXPECT_TRUE(VersionManager::isDigitString("0123"));
    EXPECT_FALSE(VersionManager::isDigitString(""));
    EXPECT_FALSE(VersionManager::isDigitString("12a"));
    EXPECT_FALSE(VersionManager::isDigitString("+1"));
}
