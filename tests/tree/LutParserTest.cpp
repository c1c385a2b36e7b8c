/*
 * Feeds small LUT files to the parser and checks the table that comes back, or the empty result
 * and log line that a rejected file gives. The files go into the work directory and are parsed
 * either through ParseLutFile, which picks the format, or through the parser of one format. In the
 * tables red varies fastest, so .cube data keeps its order while .3dl and .dat rows are
 * rearranged. The error tests share one pattern: capture the log around a single parse, look for
 * the message, then check that nothing of the table is left.
 */
#include "tree/LutParser.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace NQVideoEngine::Core;

namespace {

// Suite and test name go into the file name so that tests do not overwrite each other's files.
// There is a current test only while one is running, so this must not be called from static
// initialisation.
std::string workPath(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(NQ_TEST_WORK_DIR) + "/" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

std::string writeLut(const std::string& name, const std::string& content)
{
    const std::string path = workPath(name);
    // Binary mode keeps "\r\n" and "\n" exactly as given on every platform. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before a parser
    // opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}

// "r g b\n" for triples of the form (i % 2, i / 2 % 2, i / 4) * 0.5, i = 0 .. count - 1.
std::string cubeRows(int count, const std::string& end = "\n")
{
    std::string rows;
    for (int i = 0; i < count; ++i) {
        // The first column changes fastest: row 1 is "0.5 0 0" and row 4 is "0 0 0.5", written
        // with six decimals. Past 8 rows the third column keeps growing, which does not matter to
        // the tests that only need a wrong count.
        rows += std::to_string(0.5 * (i % 2)) + " " + std::to_string(0.5 * (i / 2 % 2)) + " "
            + std::to_string(0.5 * (i / 4)) + end;
    }
    return rows;
}

// Both parts must occur in the captured text, though not necessarily on the same line.
bool logged(const std::string& log, const std::string& message)
{
    return log.find("[ERROR]") != std::string::npos && log.find(message) != std::string::npos;
}

// A rejected file must not leave a size or partial data behind, and the domain must read 0 to 1
// even if the file had set another before the error.
void expectEmpty(const LutData& lut, const std::string& what)
{
    EXPECT_EQ(lut.dimension, 0) << what;
    EXPECT_EQ(lut.size, 0) << what;
    EXPECT_TRUE(lut.data.empty()) << what;
    EXPECT_EQ(lut.domainMin, (std::array<float, 3>{{0, 0, 0}})) << what;
    EXPECT_EQ(lut.domainMax, (std::array<float, 3>{{1, 1, 1}})) << what;
}

} // namespace

TEST(LutParserTest, CubeThreeDimensionalKeepsFileOrder)
{
    const LutData lut = LutParser::ParseLutFile(writeLut("clean.cube", "LUT_3D_SIZE 2\n" + cubeRows(8)));
    EXPECT_EQ(lut.dimension, 3);
    EXPECT_EQ(lut.size, 2);
    ASSERT_EQ(lut.data.size(), 24u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(lut.data[i * 3], 0.5f * (i % 2));
        EXPECT_FLOAT_EQ(lut.data[i * 3 + 1], 0.5f * (i / 2 % 2));
        EXPECT_FLOAT_EQ(lut.data[i * 3 + 2], 0.5f * (i / 4));
    }

    // Title, comments, blank lines, CRLF endings and trailing spaces change nothing; case is ignored.
    const LutData messy = LutParser::ParseLutFile(writeLut(
        "messy.CUBE", "TITLE \"grade\"\r\n# comment\r\n\r\n  lut_3d_size 2  \r\n# mid\r\n" + cubeRows(8, "  \r\n")));
    EXPECT_EQ(messy.dimension, 3);
    EXPECT_EQ(messy.data, lut.data);
}

TEST(LutParserTest, CubeOneDimensionalWithDomainAndRange)
{
    // A word after the three numbers is ignored, as in the second row. A further number is not:
    // the error cases refuse "0 0 0 0".
    const LutData lut = LutParser::ParseLutCube(writeLut(
        "one.cube", "LUT_1D_SIZE 3\nDOMAIN_MIN 0.1 0.2 0.3\nDOMAIN_MAX 2 3 4\n0 0 0\n0.5 0.5 0.5 extra\n1 1 1\n"));
    EXPECT_EQ(lut.dimension, 1);
    EXPECT_EQ(lut.size, 3);
    EXPECT_EQ(lut.data.size(), 9u);
    EXPECT_EQ(lut.domainMin, (std::array<float, 3>{{0.1f, 0.2f, 0.3f}}));
    EXPECT_EQ(lut.domainMax, (std::array<float, 3>{{2, 3, 4}}));

    // The input range gives one pair of numbers, which is applied to the three channels alike.
    const LutData ranged
        = LutParser::ParseLutCube(writeLut("range.cube", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 4095\n" + cubeRows(8)));
    EXPECT_EQ(ranged.domainMin, (std::array<float, 3>{{0, 0, 0}}));
    EXPECT_EQ(ranged.domainMax, (std::array<float, 3>{{4095, 4095, 4095}}));
    EXPECT_FLOAT_EQ(ranged.data[3], 0.5f); // values are not rescaled
}

TEST(LutParserTest, CubeErrorsAreLoggedAndGiveNoTable)
{
    struct Case {
        std::string content;
        std::string message;
    };
    const Case cases[] = {
        {"LUT_3D_SIZE 2\n" + cubeRows(7), "3D LUT 数据数量错误：读取 7 个，但预期 8 个."},
        {"LUT_3D_SIZE 2\n" + cubeRows(9), "3D LUT 数据数量错误：读取 9 个，但预期 8 个."},
        {"LUT_1D_SIZE 4\n" + cubeRows(3), "1D LUT 数据数量错误：读取 3 个，但预期 4 个."},
        {cubeRows(8), "未指定 LUT 类型（未包含 LUT_1D_SIZE 或 LUT_3D_SIZE 标签）."},
        {"", "未指定 LUT 类型（未包含 LUT_1D_SIZE 或 LUT_3D_SIZE 标签）."},
        {"LUT_3D_SIZE 2\nLUT_IN_VIDEO_RANGE\n" + cubeRows(8),
            "无法解析颜色值 (应为3个浮点数). 行 2: LUT_IN_VIDEO_RANGE"},
        {"LUT_3D_SIZE 2\n0 0\n", "无法解析颜色值 (应为3个浮点数). 行 2: 0 0"},
        {"# c\nLUT_2D_SIZE 4\n", "不支持 'LUT_2D_SIZE' 标签. 行 2: LUT_2D_SIZE 4"},
        {"LUT_3D_SIZE x\n", "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE x"},
        {"LUT_3D_SIZE 0\n", "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE 0"},
        {"LUT_3D_SIZE -2\n", "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE -2"},
        {"LUT_3D_SIZE 2000000\n", "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE 2000000"},
        {"LUT_3D_SIZE 99999999999999999999\n", "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE 99999999999999999999"},
        {"LUT_1D_SIZE\n", "解析 'LUT_1D_SIZE' 失败. 行 1: LUT_1D_SIZE"},
        {"LUT_1D_SIZE 100000000\n", "解析 'LUT_1D_SIZE' 失败. 行 1: LUT_1D_SIZE 100000000"},
        {"DOMAIN_MIN 0 0\n", "解析 'DOMAIN_MIN' 失败. 行 1: DOMAIN_MIN 0 0"},
        {"DOMAIN_MAX a b c\n", "解析 'DOMAIN_MAX' 失败. 行 1: DOMAIN_MAX a b c"},
        {"LUT_1D_INPUT_RANGE 0\n", "解析 'LUT_3D_INPUT_RANGE' 失败. 行 1: LUT_1D_INPUT_RANGE 0"},
        {"LUT_3D_SIZE 2.9\n" + cubeRows(8), "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE 2.9"},
        {"LUT_1D_SIZE 3x\n" + cubeRows(3), "解析 'LUT_1D_SIZE' 失败. 行 1: LUT_1D_SIZE 3x"},
        {"LUT_3D_SIZE 2 2\n" + cubeRows(8), "解析 'LUT_3D_SIZE' 失败. 行 1: LUT_3D_SIZE 2 2"},
        {"LUT_3D_SIZE 2\n0 0 0\n0.5 0 0 1 1\n", "无法解析颜色值 (应为3个浮点数). 行 3: 0.5 0 0 1 1"},
        {"LUT_3D_SIZE 2\n0 0 0 0\n", "无法解析颜色值 (应为3个浮点数). 行 2: 0 0 0 0"},
    };
    for (const Case& c : cases) {
        const std::string path = writeLut("bad.cube", c.content);
        LutData lut;
        // The lambda assigns to the outer variable, so one parse yields both the log and the
        // result.
        const std::string log = nqtest::captureLog([&] { lut = LutParser::ParseLutCube(path); });
        EXPECT_TRUE(logged(log, c.message)) << c.message << "\n" << log;
        expectEmpty(lut, c.message);
    }
    // This path is never written, so the parse fails on opening the file.
    const std::string missing = workPath("missing.cube");
    LutData lut;
    const std::string log = nqtest::captureLog([&] { lut = LutParser::ParseLutCube(missing); });
    EXPECT_TRUE(logged(log, "无法读取文件：" + missing));
    expectEmpty(lut, "missing");
}

TEST(LutParserTest, CubeNumbersReadAsStreamExtractionReadsThem)
{
    const char* const forms[] = {
        "0", "1", "0.5", ".25", "-0.125", "+0.75", "1e-3", "2.5E+1", "0.1234567", "7.", "-1e-7", "0.333333333333333"};
    std::string rows;
    std::vector<float> want;
    for (int i = 0; i < 8; ++i) {
        std::string line;
        for (int c = 0; c < 3; ++c) {
            // 8 rows of 3 cells make 24, so each of the 12 forms is used twice. Row 3 holds forms
            // 9 to 11 and also carries trailing words.
            const char* form = forms[(i * 3 + c) % 12];
            line += std::string(c ? "\t " : "") + form;
            // Stream extraction supplies the expected value, and the final comparison is exact, so
            // a parser that rounds differently in the last bit fails.
            std::istringstream in(form);
            float v = 0;
            in >> v;
            want.push_back(v);
        }
        rows += line + (i == 3 ? " trailing words\n" : "\n");
    }
    const LutData lut = LutParser::ParseLutCube(writeLut("forms.cube", "LUT_3D_SIZE 2\n" + rows));
    ASSERT_EQ(lut.dimension, 3);
    EXPECT_EQ(lut.data, want);
}

TEST(LutParserTest, ThreeDLWithShaperIsNormalisedAndReordered)
{
    const int n = 17;
    std::string text = "# 12-bit table\n";
    for (int i = 0; i < n; ++i) {
        // The shaper line holds 17 numbers, 0 to 1024, and their count gives the table its size.
        text += std::to_string(i * 64) + (i + 1 < n ? " " : "\n");
    }
    // None of these lines may count as a second shaper or as a table row; otherwise the size or
    // the total of 17^3 = 4913 rows would be wrong.
    text += "7abc\nnot a row 1 2 3\n1 2\n";
    // The file's fastest axis is blue.
    auto level = [](int i) { return i * 4095 / 16; };
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                text += std::to_string(level(r)) + " " + std::to_string(level(g)) + " " + std::to_string(level(b))
                    + "\r\n";
            }
        }
    }
    const LutData lut = LutParser::ParseLutFile(writeLut("grade.3dl", text));
    ASSERT_EQ(lut.dimension, 3);
    EXPECT_EQ(lut.size, n);
    ASSERT_EQ(lut.data.size(), size_t(3 * n * n * n));
    EXPECT_EQ(lut.domainMin, (std::array<float, 3>{{0, 0, 0}}));
    EXPECT_EQ(lut.domainMax, (std::array<float, 3>{{4095, 4095, 4095}}));
    // Output entry i·n² + j·n + k is red k, green j, blue i: red varies fastest.
    for (int p : {0, 1, 5, n, n * n + 3, n * n * n - 1}) {
        // For p = n * n + 3 this gives k = 3, j = 0 and i = 1, so red is level(3) = 767, green 0
        // and blue level(1) = 255, each divided by the table's maximum of 4095.
        const int k = p % n, j = p / n % n, i = p / (n * n);
        EXPECT_FLOAT_EQ(lut.data[p * 3], level(k) / 4095.0f) << p;
        EXPECT_FLOAT_EQ(lut.data[p * 3 + 1], level(j) / 4095.0f) << p;
        EXPECT_FLOAT_EQ(lut.data[p * 3 + 2], level(i) / 4095.0f) << p;
    }
}

TEST(LutParserTest, ThreeDLEdgeCases)
{
    // Without a shaper the size is the rounded cube root of the triple count.
    const LutData plain = LutParser::ParseLut3DL(writeLut("plain.3dl", cubeRows(8)));
    EXPECT_EQ(plain.dimension, 3);
    EXPECT_EQ(plain.size, 2);
    EXPECT_EQ(plain.domainMax[0], 0.5f);
    // Entry 1 is input 4 (0, 0, 0.5) and entry 4 is input 1 (0.5, 0, 0), divided by the maximum 0.5.
    EXPECT_EQ(std::vector<float>(plain.data.begin() + 3, plain.data.begin() + 6), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(std::vector<float>(plain.data.begin() + 12, plain.data.begin() + 15), (std::vector<float>{1, 0, 0}));

    // A shaper without a table is not an error and logs nothing. The size is set to 5 all the
    // same, so a caller has to test the dimension to learn whether there is a table.
    LutData shaperOnly;
    const std::string quiet
        = nqtest::captureLog([&] { shaperOnly = LutParser::ParseLut3DL(writeLut("shaper.3dl", "0 1 2 3 4\n")); });
    EXPECT_EQ(shaperOnly.dimension, 0);
    EXPECT_EQ(shaperOnly.size, 5);
    EXPECT_TRUE(quiet.empty()) << quiet;

    struct Case {
        std::string content;
        std::string message;
    };
    // With a shaper the expected count is its length cubed: 5 values ask for 125 rows. Without one
    // the cube root is rounded, so 7 rows (1.91) and 9 rows (2.08) are both measured against 2^3 =
    // 8. A table of zeros is refused because its maximum, the divisor, would be 0.
    const Case cases[] = {
        {"0 1 2 3\n" + cubeRows(2) + "<tag>\n", "Not expecting a line starting with \"<\". Line: 4"},
        {"0 1 2 3\n0 1 2 3\n", "Appears to contain more than 1 shaper LUT. Line: 2"},
        {"# nothing\n1 2\n", "Does not appear to contain a valid shaper LUT or a 3D LUT."},
        {"0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n", "no positive values"},
        {"0 64 128 192 255\n" + cubeRows(8), "Expected 5^3 entries, found 8"},
        {cubeRows(7), "Expected 2^3 entries, found 7"},
        // More rows than the shaper's size asks for are refused, not cut off.
        {"0 1 2 3\n" + cubeRows(65), "Expected 4^3 entries, found 65"},
        {cubeRows(9), "Expected 2^3 entries, found 9"},
    };
    for (const Case& c : cases) {
        const std::string path = writeLut("bad.3dl", c.content);
        LutData lut;
        const std::string log = nqtest::captureLog([&] { lut = LutParser::ParseLut3DL(path); });
        EXPECT_TRUE(logged(log, c.message)) << c.message << "\n" << log;
        expectEmpty(lut, c.message);
        for (float v : lut.data) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(LutParserTest, DatTextRowsAreReordered)
{
    std::string text = "# header\n/ slash comment\n; semicolon\n";
    for (int i = 0; i < 8; ++i) {
        // The values name their origin: row 4 is "4 14 24", so a misplaced row or a swapped
        // channel shows at once. Odd rows have a fourth number, which is dropped.
        text += std::to_string(i) + " " + std::to_string(10 + i) + " " + std::to_string(20 + i)
            + (i % 2 ? " 99\n" : "\n");
    }
    // Rows of two or five numbers are skipped without an error.
    text += "1 2\n1 2 3 4 5\n";
    const LutData lut = LutParser::ParseLutFile(writeLut("rows.dat", text));
    ASSERT_EQ(lut.dimension, 3);
    EXPECT_EQ(lut.size, 2);
    ASSERT_EQ(lut.data.size(), 24u);
    // Output i·4 + j·2 + k = row k·4 + j·2 + i.
    for (int p = 0; p < 8; ++p) {
        // Output 1 has p % 2 = 1 and so comes from row 4. The values stay as written, up to 27,
        // and are not scaled to the domain of 0 to 1.
        const int row = (p % 2) * 4 + (p / 2 % 2) * 2 + p / 4;
        EXPECT_EQ(lut.data[p * 3], float(row)) << p;
        EXPECT_EQ(lut.data[p * 3 + 1], float(10 + row)) << p;
        EXPECT_EQ(lut.data[p * 3 + 2], float(20 + row)) << p;
    }
    EXPECT_EQ(lut.domainMax, (std::array<float, 3>{{1, 1, 1}}));

    struct Case {
        std::string content;
        std::string message;
    };
    // 28 rows is one more than 3^3 = 27, so a count close to a cube is not rounded to it.
    const Case cases[] = {
        {cubeRows(7), "not a whole cube"},
        {cubeRows(9), "not a whole cube"},
        {cubeRows(28), "not a whole cube"},
        {"# only comments\n1 2\n", "文本模式下未发现有效数据: "},
    };
    for (const Case& c : cases) {
        const std::string path = writeLut("bad.dat", c.content);
        LutData bad;
        const std::string log = nqtest::captureLog([&] { bad = LutParser::ParseLutDatText(path); });
        EXPECT_TRUE(logged(log, c.message)) << log;
        expectEmpty(bad, c.message);
    }
}

TEST(LutParserTest, FileTypeByExtensionAndContent)
{
    // 512 bytes: a comment of control characters, then 8 rows, padded with spaces.
    auto datWithUnprintable = [](int count) {
        // The rows take 216 bytes, so count may be at most 294. Beyond that 512 - text.size()
        // would wrap around, as it is unsigned.
        std::string text = "#" + std::string(count, '\x01') + "\n" + cubeRows(8);
        return text + std::string(512 - text.size(), ' ');
    };
    // One tenth of 512 bytes is 51.2, so 51 control characters still pass as text and 52 make the
    // file binary.
    const std::string text51 = writeLut("text51.dat", datWithUnprintable(51));
    const std::string binary52 = writeLut("binary52.dat", datWithUnprintable(52));
    EXPECT_FALSE(LutParser::IsFileBinary(text51));
    EXPECT_TRUE(LutParser::IsFileBinary(binary52));
    EXPECT_EQ(LutParser::ParseLutFile(text51).dimension, 3);

    struct Case {
        std::string path;
        std::string message;
    };
    // A .dat file found to be binary gets the same message as an unknown extension or none.
    const Case cases[] = {
        {binary52, "不支持的LUT文件: " + binary52},
        {writeLut("table.csv", cubeRows(8)), "不支持的LUT文件: "},
        {writeLut("noextension", cubeRows(8)), "不支持的LUT文件: "},
    };
    for (const Case& c : cases) {
        LutData lut;
        const std::string log = nqtest::captureLog([&] { lut = LutParser::ParseLutFile(c.path); });
        EXPECT_TRUE(logged(log, c.message)) << log;
        expectEmpty(lut, c.path);
    }
    EXPECT_EQ(LutParser::ParseLutDatBinary(text51).dimension, 0);

    const std::string missing = workPath("missing.dat");
    // Starting from true shows that the false below really came from the call.
    bool binary = true;
    const std::string log = nqtest::captureLog([&] { binary = LutParser::IsFileBinary(missing); });
    EXPECT_FALSE(binary);
    EXPECT_TRUE(logged(log, "无法打开文件: " + missing));
    EXPECT_TRUE(LutParser::IsFileBinary(writeLut("empty.dat", "")) == false);
}

TEST(LutParserTest, TextHelpers)
{
    EXPECT_EQ(LutParser::Trim(" \t\r\n a b \r\n"), "a b");
    // Only space, tab, CR and LF are trimmed; vertical tab and form feed stay.
    EXPECT_EQ(LutParser::Trim("\v x \f"), "\v x \f");
    // Only ASCII letters are lowered, so the two bytes of a UTF-8 letter pass through unchanged.
    EXPECT_EQ(LutParser::ToLower("LUT_3D_Size \xC3\x89"), "lut_3d_size \xC3\x89");
    EXPECT_TRUE(LutParser::StartsWith("lut_3d_size 2", "lut_3d"));
    EXPECT_FALSE(LutParser::StartsWith("lut", "lut_3d"));
    EXPECT_EQ(LutParser::Split("  1\t2   3 "), (std::vector<std::string>{"1", "2", "3"}));
    std::vector<float> values;
    // A number at the start of a word is enough here, so "7abc" reads as 7, unlike the strict size
    // tags of .cube files. A word without a leading number fails, and so does 1e999, which is too
    // large for a float.
    EXPECT_TRUE(LutParser::StringToNumber({"1.5", "7abc", "-2e3"}, values));
    EXPECT_EQ(values, (std::vector<float>{1.5f, 7.0f, -2000.0f}));
    EXPECT_FALSE(LutParser::StringToNumber({"1", "x"}, values));
    EXPECT_FALSE(LutParser::StringToNumber({"1e999"}, values));
}
