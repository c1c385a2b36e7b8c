/*
 * Feeds SRT bytes to the parser and compares the items and the logged messages. The parser works
 * on a path, so parse() writes the bytes to a file in a folder named after the running test, then
 * returns the items and hands out the captured log. Accepted layouts come first, then input that
 * must give no items and a logged error, with the size limit checked from both sides.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "KineticTestSupport.h"
#include "edit/SRTParser.h"
#include "support/LogCapture.h"

using NQVideoEngine::Tindra::SRTParser;

namespace {

struct Item {
    // Times are milliseconds from zero, so 00:01:02,345 is 62345.
    long long start;
    long long end;
    std::string text;
};

class SubtitleParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = kinetictest::workFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Parses bytes written to a file of the test; log receives what the parse logged.
    std::vector<SRTParser::SubtitleItem> parse(const std::string& bytes, std::string* log = nullptr)
    {
        // The counter gives each call its own file name, as the folder is shared by the whole
        // test.
        const std::string path = kinetictest::writeFile(folder, "cues" + std::to_string(count++) + ".srt", bytes);
        std::vector<SRTParser::SubtitleItem> items;
        const std::string captured = nqtest::captureLog([&] { items = SRTParser(path).items; });
        if (log != nullptr) {
            *log = captured;
        }
        return items;
    }

    static void expectItems(
        const std::vector<SRTParser::SubtitleItem>& got, const std::vector<Item>& want, const std::string& label)
    {
        ASSERT_EQ(got.size(), want.size()) << label;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].start, want[i].start) << label << " item " << i;
            EXPECT_EQ(got[i].end, want[i].end) << label << " item " << i;
            EXPECT_EQ(got[i].text, want[i].text) << label << " item " << i;
        }
    }

    // Expects text with bare LF; a CR already before a line break would be doubled.
    static std::string crlf(const std::string& lf)
    {
        std::string out;
        for (char c : lf) {
            if (c == '\n') {
                out += '\r';
            }
            out += c;
        }
        return out;
    }

    std::string folder;
    int count = 0;
};

TEST_F(SubtitleParserTest, CuesGiveTimedItemsWhateverTheLineEnds)
{
    struct Case {
        const char* label;
        std::string lf;
        std::vector<Item> items;
    };
    // Times become milliseconds without range checks: 75 minutes give 4500000, and 00:99:99,999
    // gives 5940 + 99 seconds and 999 ms, 6039999. Blank lines inside a text are dropped, and a
    // cue without text is kept when another cue follows. A line that misses the header form by a
    // one-digit hour, a full stop or trailing words stays in the text along with its index. Text
    // before the first header is dropped, and items keep the file's order, not that of time.
    const std::vector<Case> cases = {
        {"times", "1\n00:01:02,345 --> 00:01:04,000\nHello\n", {{62345, 64000, "Hello"}}},
        {"hours", "7\n12:00:00,001 --> 99:59:59,999\nx\n", {{43200001, 359999999, "x"}}},
        {"unchecked fields", "1\n00:75:00,000 --> 00:99:99,999\nx\n", {{4500000, 6039999, "x"}}},
        {"two lines", "1\n00:00:01,000 --> 00:00:02,000\nfirst line\nsecond line\n\n",
            {{1000, 2000, "first line\nsecond line"}}},
        {"blank line in text", "1\n00:00:01,000 --> 00:00:02,000\nabove\n\n\nbelow\n", {{1000, 2000, "above\nbelow"}}},
        {"empty middle cue",
            "1\n00:00:01,000 --> 00:00:02,000\none\n\n2\n00:00:03,000 --> 00:00:04,000\n\n3\n00:00:05,000 --> "
            "00:00:06,000\nthree\n",
            {{1000, 2000, "one"}, {3000, 4000, ""}, {5000, 6000, "three"}}},
        {"one-digit hour is text", "1\n00:00:01,000 --> 00:00:02,000\none\n\n2\n0:00:03,000 --> 0:00:04,000\nmore\n",
            {{1000, 2000, "one\n2\n0:00:03,000 --> 0:00:04,000\nmore"}}},
        {"full stop is text", "1\n00:00:01,000 --> 00:00:02,000\none\n2\n00:00:03.000 --> 00:00:04.000\nmore\n",
            {{1000, 2000, "one\n2\n00:00:03.000 --> 00:00:04.000\nmore"}}},
        {"trailing text after time is text",
            "1\n00:00:01,000 --> 00:00:02,000\none\n2\n00:00:03,000 --> 00:00:04,000 X1\nmore\n",
            {{1000, 2000, "one\n2\n00:00:03,000 --> 00:00:04,000 X1\nmore"}}},
        {"preamble and order",
            "WEBVTT-ish preamble\n\n5\n00:00:09,000 --> 00:00:10,000\nlate\n3\n00:00:01,000 --> 00:00:02,000\nearly",
            {{9000, 10000, "late"}, {1000, 2000, "early"}}},
        {"no cue", "just some words\nand more\n", {}},
        {"empty file", "", {}},
    };
    // The expected texts hold bare LF in both runs, so no CR may reach an item.
    for (const Case& c : cases) {
        expectItems(parse(c.lf), c.items, std::string(c.label) + " (LF)");
        expectItems(parse(crlf(c.lf)), c.items, std::string(c.label) + " (CRLF)");
    }
}

// The space before the digits stays in the text, as stripping is left to the options record, and
// the index 12 need not follow 1.
TEST_F(SubtitleParserTest, IndexLineMayEndAnotherLine)
{
    // The header's index is the digit run that ends its line; what precedes it belongs to the previous text.
    expectItems(parse("1\n00:00:01,000 --> 00:00:02,000\nroom 12\n00:00:03,000 --> 00:00:04,000\nnext\n"),
        {{1000, 2000, "room "}, {3000, 4000, "next"}}, "suffix index");
}

TEST_F(SubtitleParserTest, MalformedFilesLogAnErrorAndGiveNoItems)
{
    struct Case {
        const char* label;
        std::string bytes;
        const char* message;
    };
    // A repeatable pattern: 131 is odd, so 256 steps meet every byte value once, zero included,
    // and 4096 bytes hold each value 16 times.
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 131 + 7) % 256);
    }
    // One bad cue at the end spoils the file: the first row also has a complete cue, yet gives no
    // items.
    const std::vector<Case> cases = {
        {"last cue without text", "1\n00:00:01,000 --> 00:00:02,000\none\n\n2\n00:00:03,000 --> 00:00:04,000\n\n",
            "SRT File is incorrect!"},
        {"truncated after the header", "1\n00:00:01,000 --> 00:00:02,000\n", "SRT File is incorrect!"},
        {"garbage", binary, "no cue"},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_TRUE(parse(c.bytes, &log).empty()) << c.label;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.label << ": " << log;
    }
    // A missing file and a directory go to the parser directly, since parse() would write a file
    // first.
    for (const std::string& path : {folder + "/missing.srt", folder}) {
        std::vector<SRTParser::SubtitleItem> items;
        const std::string log = nqtest::captureLog([&] { items = SRTParser(path).items; });
        EXPECT_TRUE(items.empty()) << path;
        EXPECT_NE(log.find("cannot be read"), std::string::npos) << path << ": " << log;
    }
}

TEST_F(SubtitleParserTest, LongTextsAndManyCuesParseInFull)
{
    // One cue with half a megabyte of text, then many cues, the file just within the size limit.
    std::string cues;
    // Indexes 2 to 5001 follow the long cue's 1, for 5001 items in total.
    for (int i = 0; i < 5000; ++i) {
        cues += std::to_string(i + 2) + "\n00:00:03,000 --> 00:00:04,000\nline\n";
    }
    const std::string header = "1\n00:00:01,000 --> 00:00:02,000\n";
    // The text takes the bytes that the header, its own line break and the short cues leave, so
    // the file is exactly at the limit. That size is accepted; the next test goes one byte over
    // and is refused.
    const size_t textSize = static_cast<size_t>(SRTParser::kMaxFileBytes) - header.size() - 1 - cues.size();
    ASSERT_GT(textSize, static_cast<size_t>(1 << 19));
    const std::string bytes = header + std::string(textSize, 'a') + "\n" + cues;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(SRTParser::kMaxFileBytes));
    const auto items = parse(bytes);
    ASSERT_EQ(items.size(), 5001u);
    EXPECT_EQ(items[0].text.size(), textSize);
    EXPECT_EQ(items.back().text, "line");
}

TEST_F(SubtitleParserTest, WhatIsNoRegularFileOrIsTooLargeGivesNoItemsAndALoggedError)
{
    const std::string fifo = folder + "/pipe.srt";
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the parser
    // must judge the file's kind first or the test hangs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\ntext\n";
    // The file starts with a valid cue and is one byte over the limit, so its size is the reason
    // for refusal.
    const std::string large = kinetictest::writeFile(
        folder, "large.srt", cue + std::string(static_cast<size_t>(SRTParser::kMaxFileBytes) + 1 - cue.size(), 'a'));
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {large, "too large"},
    };
    for (const auto& c : cases) {
        std::vector<SRTParser::SubtitleItem> items;
        const std::string log = nqtest::captureLog([&] { items = SRTParser(c.path).items; });
        EXPECT_TRUE(items.empty()) << c.path;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.path << ": " << log;
    }
}

} // namespace
