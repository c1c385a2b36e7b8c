/*
 * Tests the core helpers for unique numbers, files, strings and frame rotation against fixed
 * expected values. The file tests work on real files in a TempDir, which creates its folder on
 * construction and deletes it with all its contents on destruction. Failing calls are checked for
 * their side effects too: output arguments have to keep the values they had before.
 */
#include "core/FileManager.h"
#include "core/StringUtil.h"
#include "core/Unique.h"
#include "core/Utils.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

using namespace NQVideoEngine::Core;

namespace {

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/nq-core-XXXXXX";
        char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir()
    {
        // The path is empty when mkdtemp failed; there is then nothing to remove.
        if (!path.empty()) {
            std::string cmd = "rm -rf '" + path + "'";
            (void)!system(cmd.c_str());
        }
    }
    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of this statement, so the content is on disk when
        // write() returns. Binary mode and the string's own length keep zero bytes intact.
        std::ofstream(path + "/" + name, std::ios::binary) << content;
    }
    // The leading :: selects the system call; without it the name would resolve to this member.
    void mkdir(const std::string& name) const { ::mkdir((path + "/" + name).c_str(), 0755); }
    std::string path;
};

} // namespace

TEST(UniqueTest, IdentifiersHaveTheirShapeAndNeverRepeat)
{
    const std::string a = Unique::GenerateID();
    const std::string b = Unique::GenerateID();
    const std::regex shape("[0-9A-Za-z]{15}-\\d+-(\\d+)");
    std::smatch ma, mb;
    ASSERT_TRUE(std::regex_match(a, ma, shape)) << a;
    ASSERT_TRUE(std::regex_match(b, mb, shape)) << b;
    // The last field is a running counter: consecutive identifiers differ by exactly one, which
    // holds only while no other thread draws numbers.
    EXPECT_EQ(std::stoull(mb[1]), std::stoull(ma[1]) + 1);
    // Skips the 15 random characters and the dash; stoll then stops at the next dash, leaving the
    // seconds since the epoch.
    const long long t = std::stoll(a.substr(16));
    EXPECT_NEAR(static_cast<double>(t), static_cast<double>(time(nullptr)), 5);

    const long long first = Unique::getUniqueID();
    EXPECT_EQ(Unique::getUniqueID(), first + 1);
    // After first and first + 1 the text form reads first + 3, so one number is passed over
    // between the calls.
    EXPECT_EQ(Unique::getUniqueCounter(), std::to_string(first + 3));

    char buffer[8];
    Unique::genRandom(buffer, sizeof(buffer));
    // The size includes the terminator: 8 bytes hold 7 characters and a zero.
    EXPECT_EQ(std::string(buffer).size(), 7u);
}

TEST(UniqueTest, CountersAreDistinctAcrossThreads)
{
    // One list per thread, so the counter is the only thing the threads share and the lists need
    // no lock.
    std::vector<long long> ids[4];
    std::vector<std::thread> threads;
    for (auto& list : ids) {
        threads.emplace_back([&list] {
            for (int i = 0; i < 1000; ++i) {
                list.push_back(Unique::getUniqueID());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::set<long long> all;
    for (auto& list : ids) {
        all.insert(list.begin(), list.end());
    }
    // The set drops duplicates, so 4 x 1000 draws leave 4000 entries only if no number was handed
    // out twice.
    EXPECT_EQ(all.size(), 4000u);
}

TEST(UniqueTest, MessageCounterCyclesOneTo255)
{
    // The counter is static and may have been advanced already; the reset makes the sequence start
    // at 1.
    Unique::kMsgCounter = 0;
    for (int i = 1; i <= 255; ++i) {
        ASSERT_EQ(Unique::getMsgCounter(), i);
    }
    // 255 is followed by 1, so 0 is never returned.
    EXPECT_EQ(Unique::getMsgCounter(), 1);

    std::vector<std::thread> threads;
    std::atomic<bool> inRange{true};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                long long v = Unique::getMsgCounter();
                // Only the range can be checked here: 20000 draws share 255 values, so repeats are
                // normal.
                if (v < 1 || v > 255) {
                    inRange = false;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_TRUE(inRange);
}

TEST(FileManagerTest, NamesAndSuffixes)
{
    struct Case {
        const char* path;
        bool withSuffix;
        const char* name;
    };
    // Only the last dot starts a suffix, so archive.tar.gz keeps archive.tar and .hidden has no
    // name left. Trailing slashes are ignored. The bare x gives an empty name when the suffix is
    // kept, while plain without it comes back whole.
    const Case cases[] = {
        {"/a/b/file.txt", false, "file"}, {"/a/b/file.txt", true, "file.txt"}, {"/a/b/dir/", false, "dir"},
        {"/a/b/dir//", true, "dir"},      {"x", true, ""},                      {"archive.tar.gz", false, "archive.tar"},
        {"/a/.hidden", false, ""},        {"/a/name.", false, "name"},          {"plain", false, "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileManager::getFileName(c.path, c.withSuffix), c.name) << c.path;
    }
    EXPECT_EQ(FileManager::suffix("clip.MP4"), "MP4");
    EXPECT_EQ(FileManager::suffix("noext"), "noext");
    EXPECT_EQ(FileManager::suffix("name."), "");
    // The last dot counts even inside a folder name, and without a dot the whole text is returned.
    EXPECT_EQ(FileManager::suffix("/a.b/c"), "b/c");
    EXPECT_EQ(FileManager::getOsSeparator(), '/');
}

TEST(FileManagerTest, QueriesReadingAndListing)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // The explicit length keeps the zero byte and what follows it; a plain literal would end after
    // "ab".
    dir.write("x.png", std::string("ab\0cd", 5));
    dir.write(".DS_Store", "hidden");
    dir.mkdir("s");
    dir.write("s/inner.txt", "inner");

    const std::string file = dir.path + "/x.png";
    EXPECT_TRUE(FileManager::exist(file));
    EXPECT_TRUE(FileManager::isFile(file));
    EXPECT_FALSE(FileManager::isDirectory(file));
    EXPECT_TRUE(FileManager::isDirectory(dir.path));
    EXPECT_FALSE(FileManager::exist(dir.path + "/missing"));

    // The answer depends on what exists on disk: a folder gives itself without the trailing slash,
    // a file its parent, a missing path an empty string.
    EXPECT_EQ(FileManager::getDirectory(dir.path + "/"), dir.path);
    EXPECT_EQ(FileManager::getDirectory(file), dir.path);
    EXPECT_EQ(FileManager::getDirectory(dir.path + "/missing"), "");

    char* data = nullptr;
    unsigned long size = 0;
    ASSERT_TRUE(FileManager::readFile(file, &data, &size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(data, size), std::string("ab\0cd", 5));
    // The buffer holds one zero byte beyond the reported size, and the caller releases it with
    // free().
    EXPECT_EQ(data[5], '\0');
    free(data);

    // A marker address that is only compared, never dereferenced; it shows that a refused read
    // leaves both outputs alone.
    char* untouched = reinterpret_cast<char*>(0x1);
    unsigned long untouchedSize = 77;
    EXPECT_FALSE(FileManager::readFile(dir.path, &untouched, &untouchedSize));
    EXPECT_FALSE(FileManager::readFile(dir.path + "/missing", &untouched, &untouchedSize));
    EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(untouchedSize, 77u);

    // A sparse file one byte past the cap is refused, logged, without being read.
    const std::string big = dir.path + "/big.json";
    dir.write("big.json", "");
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(FileManager::kMaxReadBytes + 1)), 0);
    const std::string log
        = nqtest::captureLog([&] { EXPECT_FALSE(FileManager::readFile(big, &untouched, &untouchedSize)); });
    EXPECT_NE(log.find("larger than 268435456 bytes; not read"), std::string::npos) << log;
    EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
    ::unlink(big.c_str());

    // big.json has to be deleted by now, since the exact listings below would include it.
    std::vector<std::string> one;
    ASSERT_TRUE(FileManager::listDir(dir.path, 1, one));
    // Directory order is not fixed, so the names are sorted before comparing. Depth 1 leaves out
    // s/inner.txt, and .DS_Store is not listed at all.
    std::vector<std::string> sorted = one;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{dir.path + "/s", dir.path + "/x.png"}));

    std::vector<std::string> two;
    // Starting from a file lists the folder that contains it.
    ASSERT_TRUE(FileManager::listDir(file, 2, two));
    ASSERT_EQ(two.size(), 3u);
    const auto s = std::find(two.begin(), two.end(), dir.path + "/s");
    ASSERT_NE(s, two.end());
    // Guards the dereference below, where a folder's content must directly follow the folder
    // itself.
    ASSERT_NE(s + 1, two.end());
    EXPECT_EQ(*(s + 1), dir.path + "/s/inner.txt");

    std::vector<std::string> none;
    EXPECT_FALSE(FileManager::listDir(dir.path + "/missing", 1, none));
    EXPECT_TRUE(none.empty());
}

TEST(StringUtilTest, SplitStripCaseAndNewLines)
{
    EXPECT_EQ(StringUtil::split("a,b,,c", ','), (std::vector<std::string>{"a", "b", "", "c"}));
    // An empty piece between separators is kept, but one after the last separator is dropped.
    EXPECT_EQ(StringUtil::split("a,b,", ','), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(StringUtil::split("", ',').empty());
    EXPECT_EQ(StringUtil::strip("  text \n"), "text");
    EXPECT_EQ(StringUtil::strip(" in ner "), "in ner");
    // A \r\n pair counts as one line break; converting each character separately would give two.
    EXPECT_EQ(StringUtil::formatNewLine("a\r\nb\rc"), "a\nb\nc");
    EXPECT_EQ(StringUtil::strToLower("MiXeD-1"), "mixed-1");
    EXPECT_EQ(StringUtil::strToUpper("MiXeD-1"), "MIXED-1");
}

TEST(UtilsTest, CorrectSizeWithAngle)
{
    struct Case {
        int angle;
        int turns;
        bool swapped;
    };
    // Angles wrap to 0..359 and go to the nearest quarter turn, with 45 and 315 falling to the
    // lower one: 450 wraps to 90 and gives 1, -90 wraps to 270 and gives 3, 316 gives 0.
    const Case cases[] = {{0, 0, false},   {45, 0, false},  {46, 1, true},   {90, 1, true},  {180, 2, false},
                          {-90, 3, true},  {450, 1, true},  {270, 3, true},  {315, 3, true}, {316, 0, false},
                          {136, 2, false}, {226, 3, true},  {-360, 0, false}};
    for (const Case& c : cases) {
        // Reset for each case because the call changes both in place; odd turn counts swap them to
        // 1080 x 1920.
        int w = 1920, h = 1080;
        EXPECT_EQ(Utils::CorrectSizeWithAngle(c.angle, w, h), c.turns) << c.angle;
        EXPECT_EQ(w == 1080 && h == 1920, c.swapped) << c.angle;
    }
}
