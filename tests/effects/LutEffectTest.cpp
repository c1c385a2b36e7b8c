/*
 * Renders a premultiplied ramp through LutEffect and compares the result with the same grade
 * computed on the CPU, within a tolerance of 1 or 2. One grade function feeds both the text
 * writers, which differ in row order and number scale, and the table that the CPU lookup reads, so
 * parsing and sampling are checked against a common source. The fixture gives the process its own
 * work folder and registers it with EffectFileAccess for the length of a test. Further tests cover
 * refused files, folder access, sharing of a parsed table, clearing, opacity and cloning.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/LutEffect.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::FloatImage;
using effecttest::Picture;

namespace {

using Grade = std::function<void(float r, float g, float b, float out[3])>;

// Trilinear interpolation reproduces this grade exactly whatever the table size, so the expected
// picture is simply the input.
void identity(float r, float g, float b, float out[3])
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

// Treats the channels differently, so swapped channels or a wrong row order change the picture:
// (1, 0.5, 0) becomes (0, 0.25, 0.5). The square also makes the result depend on interpolation: in
// a 5-node table green 0.125 lies halfway between nodes holding 0 and 0.0625 and gives 0.03125,
// not 0.015625.
void twisted(float r, float g, float b, float out[3])
{
    out[0] = 1 - r;
    out[1] = g * g;
    out[2] = (r + b) / 2;
}

// ".cube" text: red varies fastest.
std::string cube3D(int n, const Grade& grade)
{
    std::ostringstream text;
    // The title and the comment make the reader step over lines that hold no colour before it
    // meets the size.
    text << "TITLE \"test\"\n# comment\nLUT_3D_SIZE " << n << "\n";
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                float out[3];
                // Node i stands for i / (n - 1), so n must be at least 2. With n = 5, r = 1 stands
                // for 0.25.
                grade(r / float(n - 1), g / float(n - 1), b / float(n - 1), out);
                text << out[0] << " " << out[1] << " " << out[2] << "\n";
            }
        }
    }
    return text.str();
}

// ".3dl" text: a shaper line, then integer rows with blue varying fastest, scaled to 1023.
std::string threeDL(int n, const Grade& grade)
{
    std::ostringstream text;
    for (int i = 0; i < n; ++i) {
        // The shaper line lists the n node positions on the 0..1023 scale. For n = 5 it reads 0
        // 256 512 767 1023, since lround takes 511.5 away from zero.
        text << (i ? " " : "") << std::lround(i * 1023.0 / (n - 1));
    }
    text << "\n";
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                float out[3];
                grade(r / float(n - 1), g / float(n - 1), b / float(n - 1), out);
                // Rounding to integers shifts a value by at most half of 1/1023, about an eighth
                // of an 8-bit step, which the tolerance of the picture comparison absorbs.
                text << std::lround(out[0] * 1023) << " " << std::lround(out[1] * 1023) << " "
                     << std::lround(out[2] * 1023) << "\n";
            }
        }
    }
    return text.str();
}

// Text ".dat": rows of floats with blue varying fastest.
std::string datText(int n, const Grade& grade)
{
    std::ostringstream text;
    // No size is written here, so the number of rows is what tells the table size: n = 9 gives 729
    // rows.
    text << "# rows\n";
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                float out[3];
                grade(r / float(n - 1), g / float(n - 1), b / float(n - 1), out);
                text << out[0] << " " << out[1] << " " << out[2] << "\n";
            }
        }
    }
    return text.str();
}

// A premultiplied ramp: red across, green down, blue and alpha varying per pixel.
Picture ramp(int w, int h)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha steps through 0.4, 0.6, 0.8 and 1.0 along rows and columns. It is never zero,
            // so the straight colour of each pixel can be recovered.
            const float a = 0.4f + 0.6f * ((x + y) % 4) / 3.0f;
            // Both sides must be larger than 1, or the divisions here and for green have a zero
            // divisor.
            const float r = x / float(w - 1);
            const float g = y / float(h - 1);
            const float b = ((x * 7 + y * 3) % 11) / 10.0f;
            // Colours are multiplied by alpha before rounding, so no channel exceeds the pixel's
            // alpha, as premultiplied data requires.
            picture.set(x, y, int(std::lround(r * a * 255)), int(std::lround(g * a * 255)),
                int(std::lround(b * a * 255)), int(std::lround(a * 255)));
        }
    }
    return picture;
}

// The straight colour of a stored texel, clamped as JX_DivideAlpha_4 does.
void straight(const FloatImage& in, int x, int y, float c[3])
{
    const float a = in.at(x, y, 3);
    for (int k = 0; k < 3; ++k) {
        // Zero alpha gives black instead of a division by zero. The clamp keeps c within 0..1,
        // which trilinear relies on to stay inside its table.
        c[k] = a > 0 ? std::min(std::max(in.at(x, y, k) / a, 0.0f), 1.0f) : 0.0f;
    }
}

// Trilinear lookup of an n^3 table (red fastest) at texel coordinate c * (n - 1).
void trilinear(const std::vector<float>& table, int n, const float c[3], float out[3])
{
    float p[3];
    int i0[3];
    float f[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = c[k] * (n - 1);
        // The lower node stops at n - 2 so that the upper neighbour exists. For c = 1 and n = 5, p
        // is 4, the lower node 3 and the fraction 1, which puts the whole weight on node 4. This
        // needs n of at least 2.
        i0[k] = std::min(static_cast<int>(std::floor(p[k])), n - 2);
        f[k] = p[k] - i0[k];
    }
    for (int ch = 0; ch < 3; ++ch) {
        float sum = 0;
        // The three bits of corner choose the lower or upper neighbour on each axis: corner 5 is
        // the upper one in red and blue and the lower one in green. The eight weights add up to 1.
        for (int corner = 0; corner < 8; ++corner) {
            const int dr = corner & 1;
            const int dg = (corner >> 1) & 1;
            const int db = (corner >> 2) & 1;
            const float w = (dr ? f[0] : 1 - f[0]) * (dg ? f[1] : 1 - f[1]) * (db ? f[2] : 1 - f[2]);
            // Red varies fastest, then green, then blue, with three floats per node. For n = 5,
            // node (1, 2, 3) is entry 3 * 25 + 2 * 5 + 1 = 86 and starts at float 258.
            const size_t index = (static_cast<size_t>(i0[2] + db) * n * n + static_cast<size_t>(i0[1] + dg) * n
                                     + static_cast<size_t>(i0[0] + dr))
                * 3;
            sum += w * table[index + ch];
        }
        out[ch] = sum;
    }
}

// Fixture with a small ramp, kept both as a CPU picture for the expected result and as a texture
// for drawing. The process id in the folder name keeps test processes that run at the same time
// from overwriting each other's files.
class LutEffectTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is set first so that the base set-up already finds it.
        width = 32;
        height = 6;
        EffectGLTest::SetUp();
        folder = std::string(NQ_TEST_WORK_DIR) + "/lut_" + std::to_string(getpid());
        // mkdir creates one level at a time, so the parent comes first. The results are not
        // checked because both folders already exist once an earlier test of the same process has
        // run.
        mkdir(NQ_TEST_WORK_DIR, 0755);
        mkdir(folder.c_str(), 0755);
        EffectFileAccess::allowFolder(folder);
        picture = ramp(width, height);
        input = upload(picture);
    }
    void TearDown() override
    {
        // Undoes the registration made in SetUp, so the permission does not carry over to other
        // tests.
        EffectFileAccess::disallowFolder(folder);
        EffectGLTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        // The temporary stream is closed at the end of this statement, so the content is written
        // out before the path is handed to an effect. An earlier file of the same name is
        // replaced.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }
    // The 3-D grade at opacity o on the CPU.
    effecttest::Expected graded3D(const std::vector<float>& table, int n, float o)
    {
        auto in = std::make_shared<FloatImage>(picture);
        // The function returned holds its own copy of the table and shares the float image, so it
        // stays valid after the arguments of this call are gone.
        return [in, table, n, o](int x, int y, float out[4]) {
            float c[3];
            straight(*in, x, y, c);
            float g[3];
            trilinear(table, n, c, g);
            const float a = in->at(x, y, 3);
            for (int k = 0; k < 3; ++k) {
                // Input and graded colour are mixed as straight colours and multiplied by alpha
                // afterwards. With c = 0.2, g = 0.8, o = 0.6 and a = 0.5 the result is (0.08 +
                // 0.48) * 0.5 = 0.28.
                out[k] = (c[k] * (1 - o) + g[k] * o) * a;
            }
            out[3] = a;
        };
    }
    // Has no trailing slash, so code that builds a path adds one.
    std::string folder;
    Picture picture;
    Texture input;
};

// Stores nodes in the order of cube3D but as unrounded floats. The loops must keep red innermost,
// since trilinear computes its index from that order.
std::vector<float> table3D(int n, const Grade& grade)
{
    std::vector<float> table;
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                float out[3];
                grade(r / float(n - 1), g / float(n - 1), b / float(n - 1), out);
                table.insert(table.end(), out, out + 3);
            }
        }
    }
    return table;
}

} // namespace

TEST_F(LutEffectTest, IdentityTablesInEveryFormatReturnTheInput)
{
    struct Case {
        std::string name;
        std::string content;
    };
    // The table sizes differ so that no reader can pass by assuming a fixed one, and the
    // upper-case name shows that the extension is recognised in either case.
    const Case cases[] = {
        {"identity.cube", cube3D(33, identity)},
        {"identity.3dl", threeDL(17, identity)},
        {"identity.dat", datText(9, identity)},
        {"IDENTITY.CUBE", cube3D(2, identity)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new effect for each case keeps a table loaded earlier from hiding a file that failed
        // to load.
        LutEffect effect(layer);
        ASSERT_TRUE(effect.setLutFile(write(c.name, c.content)));
        EXPECT_EQ(effect.lutDimension(), 3);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(out, FloatImage(picture).formula(), 1));
    }
}

TEST_F(LutEffectTest, ThreeDimensionalTableGradesTheRampWithOpacity)
{
    // At 100 the pure grade is expected and at 0 the input itself; 60 weighs the grade by 0.6 and
    // the input by 0.4.
    for (float opacity : {100.0f, 60.0f, 0.0f}) {
        SCOPED_TRACE(opacity);
        LutEffect effect(layer);
        ASSERT_TRUE(effect.setLutFile(write("twisted.cube", cube3D(5, twisted))));
        effect.setOpacity(opacity);
        const Picture out = drawEffect(&effect, input);
        EXPECT_TRUE(effecttest::matches(out, graded3D(table3D(5, twisted), 5, opacity / 100), 2));
    }
    // The 3dl reader's rows give the same grade (up to their integer steps).
    LutEffect effect(layer);
    ASSERT_TRUE(effect.setLutFile(write("twisted.3dl", threeDL(5, twisted))));
    EXPECT_TRUE(effecttest::matches(drawEffect(&effect, input), graded3D(table3D(5, twisted), 5, 1), 2));
}

TEST_F(LutEffectTest, OneDimensionalTableIsSampledWithoutHalfTexelCorrection)
{
    const int n = 4;
    // The entries neither rise steadily nor agree between channels, so a wrong neighbour or a
    // swapped channel is visible.
    const float entries[n][3] = {{0.9f, 0.1f, 0.0f}, {0.2f, 0.5f, 1.0f}, {0.6f, 0.3f, 0.4f}, {0.0f, 1.0f, 0.7f}};
    std::ostringstream text;
    text << "LUT_1D_SIZE " << n << "\n";
    for (const auto& e : entries) {
        text << e[0] << " " << e[1] << " " << e[2] << "\n";
    }
    LutEffect effect(layer);
    ASSERT_TRUE(effect.setLutFile(write("curves.cube", text.str())));
    EXPECT_EQ(effect.lutDimension(), 1);
    const Picture out = drawEffect(&effect, input);
    FloatImage in(picture);
    EXPECT_TRUE(effecttest::matches(
        out,
        [&](int x, int y, float o[4]) {
            float c[3];
            straight(in, x, y, c);
            const float a = in.at(x, y, 3);
            for (int k = 0; k < 3; ++k) {
                // Entry i sits at the texel centre (i + 0.5) / n, as in plain linear texture
                // sampling. For c = 0.25 and n = 4, p is 0.5 and red is halfway between 0.9 and
                // 0.2, or 0.55; a corrected coordinate c * (n - 1) would give 0.375. Values below
                // 0.125 or above 0.875 take the end entries.
                const float p = std::min(std::max(c[k] * n - 0.5f, 0.0f), float(n - 1));
                // At p = 3 the lower entry is 2 with fraction 1, so entries[i0 + 1] stays inside
                // the array.
                const int i0 = std::min(static_cast<int>(p), n - 2);
                const float f = p - i0;
                o[k] = (entries[i0][k] * (1 - f) + entries[i0 + 1][k] * f) * a;
            }
            o[3] = a;
        },
        2));
}

// Each case loads a good table first and then a bad file. The refusal must return false, log its
// reasons as an error and leave the 5-node table in use, which is confirmed by drawing with it.
TEST_F(LutEffectTest, UnusableFilesAreRefusedAndKeepTheTable)
{
    const std::string good = write("good.cube", cube3D(5, twisted));
    const std::string oversized = folder + "/oversized.cube";
    {
        std::ofstream(oversized, std::ios::binary | std::ios::trunc) << cube3D(2, identity);
        // truncate extends the valid table with zero bytes to one byte beyond the limit, so no
        // large buffer has to be written.
        ASSERT_EQ(truncate(oversized.c_str(), LutEffect::kMaxFileBytes + 1), 0);
    }
    const std::string fifo = folder + "/pipe.cube";
    // A pipe left behind under the same name would make mkfifo fail. Opening a pipe for reading
    // normally waits for a writer, and none appears here, so a loader that opened it in that way
    // would hang.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // This file lies in the parent of the registered folder and holds a valid table, so its place
    // is the reason for the refusal.
    const std::string outside = std::string(NQ_TEST_WORK_DIR) + "/outside_" + std::to_string(getpid()) + ".cube";
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << cube3D(2, identity);
    std::string binary = "LUT";
    for (int i = 0; i < 200; ++i) {
        // Control bytes from 1 to 20 with an 'a' in each seventh place. There is no zero byte, so
        // a search for zero bytes alone would not recognise the content as binary.
        binary += static_cast<char>(i % 7 == 0 ? 'a' : 1 + i % 20);
    }
    std::string fiveNumberRows;
    std::string eightRows;
    for (int i = 0; i < 8; ++i) {
        fiveNumberRows += "0 0 0 0 0\n";
        // Writes the eight corners with red fastest; i = 6 gives "0 1 1". The rows are valid, so
        // the fractional size is what gets that file refused.
        eightRows += std::to_string(i % 2) + " " + std::to_string(i / 2 % 2) + " " + std::to_string(i / 4) + "\n";
    }
    std::string wide1D = "LUT_1D_SIZE " + std::to_string(LutEffect::maxSize1D() + 1) + "\n";
    // The loop includes the limit itself, so the rows match the declared size and the width is the
    // thing left to object to.
    for (int i = 0; i <= LutEffect::maxSize1D(); ++i) {
        wide1D += "0.5 0.5 0.5\n";
    }
    struct Case {
        std::string path;
        std::vector<std::string> messages;
    };
    // A log must contain all messages of its case. The path with "/../" begins with the registered
    // folder's name but leads out of it, so comparing prefixes of the raw text would accept it.
    // The missing file outside expects the same messages as the existing one.
    const Case cases[] = {
        {folder + "/missing.cube", {"文件不存在：" + folder + "/missing.cube"}},
        {write("empty.cube", ""), {"不支持的文件格式：" + folder + "/empty.cube"}},
        {write("binary.dat", binary), {"不支持的LUT文件: ", "不支持的文件格式："}},
        {write("table.png", "not a table"), {"不支持的LUT文件: ", "不支持的文件格式："}},
        {oversized, {"larger than", "不支持的文件格式："}},
        {fifo, {"not a regular file", "不支持的文件格式："}},
        {outside, {"outside the template and package folders", "不支持的文件格式："}},
        {outside + ".missing", {"outside the template and package folders", "不支持的文件格式："}},
        {folder + "/../outside_" + std::to_string(getpid()) + ".cube",
            {"outside the template and package folders", "不支持的文件格式："}},
        {write("rows.cube", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n"), {"3D LUT 数据数量错误", "不支持的文件格式："}},
        {write("huge.cube", "LUT_3D_SIZE 100000\n0 0 0\n"), {"LUT_3D_SIZE", "不支持的文件格式："}},
        {write("fraction.cube", "LUT_3D_SIZE 2.9\n" + eightRows), {"LUT_3D_SIZE 2.9", "不支持的文件格式："}},
        {write("five.cube", "LUT_3D_SIZE 2\n" + fiveNumberRows), {"无法解析颜色值", "不支持的文件格式："}},
        {write("wide.cube", wide1D), {"exceeds the texture limit", "不支持的文件格式："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LutEffect effect(layer);
        ASSERT_TRUE(effect.setLutFile(good));
        bool result = true;
        const std::string log = nqtest::captureLog([&] { result = effect.setLutFile(c.path); });
        EXPECT_FALSE(result);
        for (const std::string& message : c.messages) {
            EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
        }
        EXPECT_NE(log.find("[ERROR]"), std::string::npos);
        EXPECT_EQ(effect.lutSize(), 5);
        EXPECT_TRUE(effecttest::matches(drawEffect(&effect, input), graded3D(table3D(5, twisted), 5, 1), 2));
    }
    unlink(fifo.c_str());
    unlink(oversized.c_str());
    unlink(outside.c_str());
}

TEST_F(LutEffectTest, RelativePathsAreTakenInTheTemplateFolderAndRefusalsHideWhetherFilesExist)
{
    // The hooks apply beyond this test, so the installed ones are kept here and put back at the
    // end.
    const EffectFileHooks saved = installedEffectFileHooks();
    const std::string templateFolder = folder + "/template";
    mkdir(templateFolder.c_str(), 0755);
    EffectFileHooks hooks;
    // The hook reads the local templateFolder by reference, so it is usable only while this test
    // runs.
    hooks.templateFolder = [&](const RenderLayer*) { return templateFolder; };
    installEffectFileHooks(hooks);
    // With the parent folder withdrawn, the template folder supplied by the hook is what admits
    // the file. The registration is restored at the end, before TearDown removes it again.
    EffectFileAccess::disallowFolder(folder);
    {
        std::ofstream(templateFolder + "/grade.cube") << cube3D(5, twisted);
        LutEffect effect(layer);
        // The working directory holds no such file: the template folder does.
        ASSERT_NE(access("grade.cube", F_OK), 0);
        EXPECT_TRUE(effect.setLutFile("grade.cube"));
        EXPECT_EQ(effect.lutSize(), 5);
        EXPECT_TRUE(effecttest::matches(drawEffect(&effect, input), graded3D(table3D(5, twisted), 5, 1), 2));

        // Outside the folder an existing and a missing file are refused alike.
        const std::string present = write("present.cube", cube3D(2, identity));
        std::string logs[2];
        int index = 0;
        // Seen from the template folder both paths lead to its parent, where the first file exists
        // and the second does not.
        for (const std::string& path : {std::string("../present.cube"), std::string("../absent.cube")}) {
            bool result = true;
            logs[index] = nqtest::captureLog([&] { result = effect.setLutFile(path); });
            EXPECT_FALSE(result) << path;
            EXPECT_NE(logs[index].find("outside the template and package folders"), std::string::npos) << logs[index];
            // Either wording would tell the caller which of the two files exists, so it must be
            // absent from both logs.
            EXPECT_EQ(logs[index].find("文件不存在"), std::string::npos) << logs[index];
            EXPECT_EQ(logs[index].find("does not exist"), std::string::npos) << logs[index];
            ++index;
        }
        EXPECT_EQ(effect.lutSize(), 5);
        unlink(present.c_str());
    }
    installEffectFileHooks(saved);
    EffectFileAccess::allowFolder(folder);
    unlink((templateFolder + "/grade.cube").c_str());
    rmdir(templateFolder.c_str());
}

TEST_F(LutEffectTest, OneFileIsParsedOnceAndSharedUntilItChanges)
{
    const std::string path = write("shared.cube", cube3D(9, twisted));
    LutEffect first(layer);
    LutEffect second(layer);
    ASSERT_TRUE(first.setLutFile(path));
    ASSERT_TRUE(second.setLutFile(path));
    // Equal addresses show that both effects refer to one set of parsed values and not to two
    // equal copies.
    EXPECT_EQ(first.lutValues().data(), second.lutValues().data());
    EXPECT_TRUE(effecttest::matches(drawEffect(&second, input), graded3D(table3D(9, twisted), 9, 1), 2));

    // A rewritten file (another size and time) is parsed anew.
    write("shared.cube", cube3D(3, identity));
    // UTIME_NOW sets the access and modification times to the current time; the seconds field is
    // ignored with it.
    struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    LutEffect third(layer);
    ASSERT_TRUE(third.setLutFile(path));
    EXPECT_EQ(third.lutSize(), 3);
    // The first effect keeps the values it loaded although the file behind them has changed.
    EXPECT_EQ(first.lutSize(), 9);
    EXPECT_NE(third.lutValues().data(), first.lutValues().data());
}

TEST_F(LutEffectTest, EmptyPathClearsTheTableAndTheLayerKeepsItsInput)
{
    LutEffect effect(layer);
    EXPECT_TRUE(drawEffect(&effect, input).bytes.empty()) << "no table yet";
    ASSERT_TRUE(effect.setLutFile(write("good.cube", cube3D(3, twisted))));
    EXPECT_FALSE(drawEffect(&effect, input).bytes.empty());
    // Clearing counts as success, unlike a refused file, and leaves dimension 0.
    EXPECT_TRUE(effect.setLutFile(""));
    EXPECT_EQ(effect.lutDimension(), 0);
    EXPECT_TRUE(drawEffect(&effect, input).bytes.empty());
    // The texture is checked after a further draw, so it may be released either by the setter or
    // by that draw.
    EXPECT_FALSE(effect.lutTexture());
}

TEST_F(LutEffectTest, OpacitySetterClampsAndClearsKeyframes)
{
    struct Case {
        float in, stored;
    };
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{42, 42}}) {
        LutEffect effect(layer);
        std::shared_ptr<KeyframeStream> opacity = effect.rootStream()->getKeyframeStreamByMatchName("JX_LUT-0001");
        ASSERT_TRUE(opacity);
        // If the keyframes survived the setter, the value at 0.5 s would be 50, which none of the
        // cases expects.
        opacity->addKeyframe(0, PropertyValue(10.0), kInterpolatorLinear);
        opacity->addKeyframe(1000, PropertyValue(90.0), kInterpolatorLinear);
        ASSERT_TRUE(effect.hasAnimation());
        effect.setOpacity(c.in);
        EXPECT_FALSE(effect.hasAnimation());
        effect.prepareForFrame(TimeUnit(0.5, 30));
        // The setter takes percent while the getter returns a fraction: 150 is limited to 100 and
        // read back as 1.
        EXPECT_FLOAT_EQ(effect.opacity(), c.stored / 100) << c.in;
    }
}

TEST_F(LutEffectTest, CloneDrawsTheSamePictureWithItsOwnTexture)
{
    LutEffect effect(layer);
    ASSERT_TRUE(effect.setLutFile(write("good.cube", cube3D(5, twisted))));
    effect.setOpacity(70);
    const Picture original = drawEffect(&effect, input);
    LutEffect copy(effect);
    // The copy starts without a texture and gets one of its own at its first draw, so the two
    // effects do not share a GL object.
    EXPECT_FALSE(copy.lutTexture());
    const Picture cloned = drawEffect(&copy, input);
    ASSERT_TRUE(copy.lutTexture());
    EXPECT_NE(copy.lutTexture()->id, effect.lutTexture()->id);
    // Both pictures come from the same table and opacity, so the bytes must agree without a
    // tolerance.
    EXPECT_EQ(cloned.bytes, original.bytes);
}
