#include "ProcessUtil.h"
#include "support/HostileTemplates.h"
#include "support/LimitedRun.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kTemplates = std::string(NQ_TEST_DATA_DIR) + "/templates/";
const std::string kGoldens = std::string(NQ_TEST_DATA_DIR) + "/goldens/";

struct Frame {
    int status = -1;
    std::string log;
    QImage image;
};

Frame renderFrame(const std::string& folder, const std::string& time, const std::vector<std::string>& files = {})
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string out = std::string(NQ_TEST_WORK_DIR) + "/" + info->name() + "_" + folder + "_" + time + ".png";
    std::remove(out.c_str());
    std::vector<std::string> args{kTemplates + folder, time, out};
    args.insert(args.end(), files.begin(), files.end());
    const nqtest::ProgramRun run = nqtest::runProgram(std::string(NQ_BINARY_DIR) + "/bin/render_frame", args, true);
    Frame frame;
    frame.status = run.status;
    frame.log = run.out;
    if (run.status == 0) {
        frame.image.load(QString::fromStdString(out));
    }
    return frame;
}

struct Probe {
    int x;
    int y;
    QColor colour;
};

testing::AssertionResult matches(const QImage& image, const Probe& p)
{
    if (p.x >= image.width() || p.y >= image.height()) {
        return testing::AssertionFailure() << "outside the " << image.width() << " x " << image.height() << " frame";
    }
    const QColor got = image.pixelColor(p.x, p.y);
    const auto off = [](int a, int b) { return std::abs(a - b) > 3; };
    if (off(got.red(), p.colour.red()) || off(got.green(), p.colour.green()) || off(got.blue(), p.colour.blue())
        || off(got.alpha(), p.colour.alpha())) {
        return testing::AssertionFailure()
            << "(" << p.x << ", " << p.y << ") is " << got.red() << "," << got.green() << "," << got.blue() << ","
            << got.alpha() << " not " << p.colour.red() << "," << p.colour.green() << "," << p.colour.blue() << ","
            << p.colour.alpha();
    }
    return testing::AssertionSuccess();
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

TEST(RenderFrameToolTest, FramesOfTemplatesShowTheirLayers)
{
    struct Case {
        const char* folder;
        const char* time;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // The blue square moves from x 16 to 48 over the first second, at half opacity from 1.5 s.
        {"render_solids", "0", {{16, 32, kBlue}, {30, 32, kRed}, {48, 32, kRed}, {32, 8, kRed}}},
        {"render_solids", "0.5", {{32, 32, kBlue}, {25, 32, kBlue}, {20, 32, kRed}, {44, 32, kRed}}},
        {"render_solids", "1.6", {{48, 32, QColor(128, 0, 127)}, {32, 32, kRed}}},
        // Colour overlay turns the green square blue; the stroke is 4 px of yellow outside it.
        {"render_effect_style", "0", {{32, 32, kBlue}, {17, 32, kBlue}, {14, 32, kYellow}, {4, 4, kGrey}}},
        // Red masked to [8, 28) x [8, 56); blue shown only right of x 36.
        {"render_masks", "0", {{16, 32, kRed}, {48, 32, kBlue}, {32, 32, kWhite}, {16, 4, kWhite}}},
        // The yellow composition through the white square's alpha.
        {"render_nested_matte", "0", {{32, 32, kYellow}, {20, 20, kYellow}, {8, 8, kGrey}, {56, 32, kGrey}}},
        // A 40 x 24 rectangle at the centre, filled with a red-to-blue gradient along x and stroked 4 px white,
        // the outline trimmed to its first three quarters, which takes the stroke off most of the top edge.
        {"render_shapes", "0",
            {{32, 32, QColor(124, 0, 131)}, {14, 32, QColor(239, 0, 16)}, {11, 32, kWhite}, {32, 43, kWhite},
                {32, 21, QColor(124, 0, 131)}, {9, 32, QColor(64, 64, 64)}, {32, 10, QColor(64, 64, 64)}}},
    };
    for (const Case& c : cases) {
        const Frame frame = renderFrame(c.folder, c.time);
        ASSERT_EQ(frame.status, 0) << c.folder << "\n" << frame.log;
        ASSERT_EQ(frame.image.width(), 64) << c.folder;
        ASSERT_EQ(frame.image.height(), 64) << c.folder;
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(matches(frame.image, p)) << c.folder << " at " << c.time << " s";
        }
    }
}

TEST(RenderFrameToolTest, FramesEqualTheirGoldens)
{
    struct Case {
        const char* folder;
        const char* time;
        const char* golden;
    };
    for (const Case& c : {Case{"render_solids", "0.5", "render_solids_0.5.png"},
             Case{"render_effect_style", "0", "render_effect_style.png"}, Case{"render_masks", "0", "render_masks.png"},
             Case{"render_nested_matte", "0", "render_nested_matte.png"},
             Case{"render_shapes", "0", "render_shapes.png"}}) {
        const Frame frame = renderFrame(c.folder, c.time);
        ASSERT_EQ(frame.status, 0) << frame.log;
        QImage golden(QString::fromStdString(kGoldens + c.golden));
        ASSERT_FALSE(golden.isNull()) << c.golden;
        golden = golden.convertToFormat(QImage::Format_RGBA8888);
        const QImage got = frame.image.convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(got.size(), golden.size()) << c.golden;
        int different = 0;
        for (int y = 0; y < got.height(); ++y) {
            for (int x = 0; x < got.width(); ++x) {
                different += matches(got, {x, y, golden.pixelColor(x, y)}) ? 0 : 1;
            }
        }
        EXPECT_EQ(different, 0) << c.golden;
    }
}

TEST(RenderFrameToolTest, UnknownEffectsAreReportedAndSkipped)
{
    const Frame frame = renderFrame("render_effect_style", "0");
    ASSERT_EQ(frame.status, 0) << frame.log;
    EXPECT_NE(frame.log.find("Unsupported effect: 'No Such Effect'"), std::string::npos) << frame.log;
}

TEST(RenderFrameToolTest, DynamicAndCyclicTemplatesLoadAndDraw)
{
    // Two single-colour images over the one-slot segment: the grey opening until 1 s, then a copy of the segment
    // per image, each 5 frames after the one before (the second beneath the first), over the grey background.
    const std::string work = std::string(NQ_TEST_WORK_DIR) + "/render_dynamic_";
    std::vector<std::string> files;
    for (const char* colour : {"red", "blue"}) {
        files.push_back(work + colour + ".png");
        const nqtest::ProgramRun made = nqtest::runProgram("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                std::string("color=c=") + colour + ":s=16x8", "-frames:v", "1", files.back()});
        ASSERT_EQ(made.status, 0) << made.out;
    }
    struct Case {
        const char* time;
        QColor colour;
    };
    for (const Case& c : {Case{"0.5", kGrey}, Case{"1.1", kGrey}, Case{"1.5", kRed}, Case{"3.1", kRed},
             Case{"3.3", kGrey}, Case{"4", kBlue}, Case{"5.3", kBlue}}) {
        const Frame dynamic = renderFrame("render_dynamic", c.time, files);
        ASSERT_EQ(dynamic.status, 0) << dynamic.log;
        ASSERT_EQ(dynamic.image.width(), 64);
        // The 16 x 8 image covers the square slot: scaled by 8 around the centre.
        for (const Probe& p : {Probe{32, 32, c.colour}, Probe{2, 2, c.colour}, Probe{61, 61, c.colour}}) {
            EXPECT_TRUE(matches(dynamic.image, p)) << "at " << c.time << " s";
        }
    }
    // The same files given with --file.
    const Frame withOption = renderFrame("render_dynamic", "4", {"--file", files[0], "--file", files[1]});
    ASSERT_EQ(withOption.status, 0) << withOption.log;
    EXPECT_TRUE(matches(withOption.image, {32, 32, kBlue}));
    const Frame withoutFiles = renderFrame("render_dynamic", "0");
    EXPECT_EQ(withoutFiles.status, 1) << "a dynamic template needs files";
    EXPECT_NE(withoutFiles.log.find("render_frame: the template does not load"), std::string::npos) << withoutFiles.log;

    const Frame cyclic = renderFrame("render_cyclic", "0");
    ASSERT_EQ(cyclic.status, 0) << cyclic.log;
    EXPECT_NE(cyclic.log.find("cyclic composition"), std::string::npos) << cyclic.log;
    EXPECT_TRUE(matches(cyclic.image, {32, 32, kGrey})) << "the layers that close the cycle are left out";
}

TEST(RenderFrameToolTest, FailuresAreReported)
{
    const Frame malformed = renderFrame("malformed", "0");
    EXPECT_EQ(malformed.status, 1);
    EXPECT_NE(malformed.log.find("render_frame: not a valid template"), std::string::npos) << malformed.log;
    EXPECT_NE(malformed.log.find("[ERROR]"), std::string::npos) << "the engine says why: " << malformed.log;

    const Frame missing = renderFrame("no_such_template", "0");
    EXPECT_EQ(missing.status, 1);
    for (const char* time : {"x", "-1", "nan", ""}) {
        EXPECT_EQ(renderFrame("render_solids", time).status, 2) << time;
    }
}

} // namespace

TEST(RenderFrameToolTest, BlurredAndGlowingLayersRenderEndToEnd)
{
    // Both layers show a 32 x 32 composition holding an 8 x 8 white square (columns and rows 12..19), over black:
    // the left one through a gaussian blur (host blurriness 9, scale 3), the right one through a glow.
    const Frame frame = renderFrame("render_blur_glow", "0");
    ASSERT_EQ(frame.status, 0) << frame.log;
    ASSERT_EQ(frame.image.width(), 64);
    const double sigma = 3;
    std::vector<double> w(9);
    double sum = 0;
    for (int i = 0; i <= 8; ++i) {
        w[i] = std::exp(-i * i / (2 * sigma * sigma));
        sum += i == 0 ? w[i] : 2 * w[i];
    }
    auto profile = [&](int x) {
        double p = 0;
        for (int i = 12; i < 20; ++i) {
            p += std::abs(x - i) <= 8 ? w[std::abs(x - i)] / sum : 0;
        }
        return p;
    };
    for (int x : {4, 8, 11, 15}) {
        for (int y : {20, 28, 31}) {
            const int level = static_cast<int>(std::lround(255 * profile(x) * profile(y - 16)));
            EXPECT_TRUE(matches(frame.image, {x, y, QColor(level, level, level)})) << "blurred square";
        }
    }
    EXPECT_TRUE(matches(frame.image, {47, 32, kWhite})) << "the glowing square stays white";
    const QColor halo = frame.image.pixelColor(53, 32);
    EXPECT_GT(halo.red(), 80) << "glow next to the square";
    EXPECT_EQ(halo.red(), halo.blue()) << "white glow";
    EXPECT_GT(frame.image.pixelColor(62, 32).red(), 10) << "glow reaches the layer's edge";
    EXPECT_TRUE(matches(frame.image, {30, 4, QColor(0, 0, 0)})) << "outside both layers";
}

TEST(RenderFrameToolTest, GeometryEffectsDrawWhatTheirTemplateStreamsSay)
{
    const QColor kBlack(0, 0, 0);
    const QColor kGreen(0, 255, 0);
    struct Case {
        const char* folder;
        const char* time;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Four half-size tiles of the dot: their centres at 0, 16 and 32, the dot itself no longer at 12.
        {"render_geometry_pins", "0", {{16, 16, kWhite}, {1, 16, kWhite}, {12, 12, kBlack}, {8, 16, kBlack}}},
        // The channel shift's distance goes from 0 to 8: red and blue leave the dot, green stays.
        {"render_geometry_pins", "0", {{48, 16, kWhite}}},
        {"render_geometry_pins", "1", {{48, 16, kGreen}, {56, 16, kBlack}}},
        // The red square pinned through the power pin's ids to the whole bottom-left quarter.
        {"render_geometry_pins", "1", {{8, 40, kRed}, {31, 63, kRed}, {40, 40, kBlack}}},
        // A white map pushes the dot right by Translate X, 0 at first and 25 % of its width at 1 s.
        {"render_geometry_maps", "0", {{16, 16, kWhite}, {24, 16, kBlack}}},
        {"render_geometry_maps", "1", {{16, 16, kBlack}, {24, 16, kWhite}}},
        // The tile names the green layer outside the frame; the reflection fades below the red square.
        {"render_geometry_maps", "1",
            {{40, 4, kGreen}, {8, 48, kRed}, {8, 58, QColor(215, 0, 0)}, {8, 63, QColor(135, 0, 0)}, {24, 58, kBlack}}},
        // A regular Bezier patch spreads the red square over the top-left quarter; the box's green front face
        // fills the middle of the top-right one, its host's grey gone around it.
        {"render_geometry_solids", "0", {{16, 16, kRed}, {31, 31, kRed}, {48, 16, kGreen}, {40, 4, kBlack}}},
        // The cylinder's angular range grows from nothing to a whole turn over the first second.
        {"render_geometry_solids", "0", {{48, 48, kBlack}}},
        {"render_geometry_solids", "1", {{48, 48, kBlue}, {33, 48, kBlack}}},
    };
    for (const Case& c : cases) {
        const Frame frame = renderFrame(c.folder, c.time);
        ASSERT_EQ(frame.status, 0) << c.folder << " " << frame.log;
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(matches(frame.image, p)) << c.folder << " at " << c.time << " s";
        }
    }
}

TEST(RenderFrameToolTest, RayMarchedSphereReplacesItsLayer)
{
    // A red Blinn-Phong sphere of radius 16 at the centre, lit only by the ambient white of a composition
    // without lights; around it the effect's layer is transparent over the black background.
    const Frame frame = renderFrame("render_quick3d", "0");
    ASSERT_EQ(frame.status, 0) << frame.log;
    ASSERT_EQ(frame.image.width(), 64);
    const QColor kBlack(0, 0, 0);
    for (const Probe& p : {Probe{32, 32, kRed}, Probe{32, 44, kRed}, Probe{20, 32, kRed}, Probe{32, 52, kBlack},
             Probe{52, 32, kBlack}, Probe{2, 2, kBlack}}) {
        EXPECT_TRUE(matches(frame.image, p));
    }
}

namespace {

// A folder in the work directory holding one main file.
std::string writeFolder(const std::string& name, const std::string& file, const std::string& text)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + file) << text;
    return folder;
}

// render_frame on folder at time under the watchdog; the frame read back when it was written.
Frame renderLimited(const std::string& folder, const std::string& time, size_t addressSpace = 0)
{
    const std::string out = folder + "_frame.png";
    std::remove(out.c_str());
    const nqtest::LimitedRun run
        = nqtest::runLimited(std::string(NQ_BINARY_DIR) + "/bin/render_frame", {folder, time, out}, addressSpace);
    Frame frame;
    frame.status = run.killed ? -2 : run.status;
    frame.log = run.out;
    if (run.status == 0) {
        frame.image.load(QString::fromStdString(out));
    }
    return frame;
}

// The main file with its mask's expansion written as value.
std::string withExpansion(std::string main, const std::string& value)
{
    const std::string zero = "\"x\":{\"a\":0,\"k\":0}";
    const size_t at = main.find(zero);
    return at == std::string::npos ? main : main.replace(at, zero.size(), "\"x\":{\"a\":0,\"k\":" + value + "}");
}

} // namespace

// A 20,000-point zig-zag mask took 66 s a frame at half opacity and more than two minutes opaque grown; thousands
// of stroked groups in one shape layer took minutes, 200 groups of 100 ellipses copied over one another more than
// four; an expansion of -1e300 ended the process. Past their bounds the mask covers nothing, and strokes folding over
// themselves and the brushes past the frame's budget are left out, each logged, and the frame is drawn.
TEST(RenderFrameToolTest, HostileMasksAndShapesDrawWithinTheirBounds)
{
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        const char* message;
        std::vector<Probe> probes;
    };
    // Bodymovin frames stand on opaque black.
    const QColor clear(0, 0, 0, 255);
    const Case cases[] = {
        {"zigzag_half", "data.json", nqtest::zigzagMaskedSolid(20000, "a", 50),
            "the less than opaque masks hold more than 8192", {{160, 120, clear}, {20, 20, clear}}},
        {"zigzag_add", "data.json", nqtest::zigzagMaskedSolid(20000, "a", 100),
            "the mask outlines cross more than 5000 times", {{160, 120, clear}, {20, 20, clear}}},
        {"zigzag_subtract", "data.json", nqtest::zigzagMaskedSolid(20000, "s", 100),
            "the mask outlines cross more than 5000", {{160, 120, kRed}, {20, 20, kRed}, {300, 230, kRed}}},
        {"stroked_groups", "jx.json", nqtest::strokedGroups(5000), "4096 brush draws",
            {{12, 32, kWhite}, {32, 20, kWhite}, {32, 32, QColor(64, 64, 64)}}},
        // Each group's stroke folds over itself along its copies: refused, so the layer draws nothing.
        {"stroked_copies", "jx.json", nqtest::strokedCopies(200, 100),
            "the stroke offset outlines cross more than 50000",
            {{12, 32, QColor(64, 64, 64)}, {32, 20, QColor(64, 64, 64)}, {32, 32, QColor(64, 64, 64)}}},
        // An expansion of -1e300 (-inf as the mask reads it) ended the process on a clipper exception.
        {"expansion_minus_1e300", "data.json", withExpansion(nqtest::zigzagMaskedSolid(8, "a", 100), "-1e300"),
            "the mask expansion -inf is not finite or beyond 100000 pixels", {{160, 120, clear}, {20, 20, clear}}},
        {"expansion_1e300_subtracted", "data.json", withExpansion(nqtest::zigzagMaskedSolid(8, "s", 100), "1e300"),
            "the mask expansion inf is not finite", {{160, 120, kRed}, {20, 20, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = renderLimited(writeFolder(std::string("bounded_") + c.name, c.file, c.text), "0");
        ASSERT_EQ(frame.status, 0) << frame.log.substr(0, 2000);
        EXPECT_NE(frame.log.find(c.message), std::string::npos) << frame.log.substr(0, 2000);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(matches(frame.image, p));
        }
    }
}

// Under a 3 GB address-space limit the readers aborted on a chain of 100,000 compositions (an uncaught bad_alloc,
// exit 134) where without it they refuse the template: an allocation that fails while reading refuses it too.
TEST(RenderFrameToolTest, ReadersRefuseDeepChainsUnderAnAddressSpaceLimit)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    for (const bool jx1 : {false, true}) {
        SCOPED_TRACE(jx1 ? "jx1" : "jx2");
        const std::string folder = writeFolder(std::string("limited_chain_") + (jx1 ? "jx1" : "jx2"),
            jx1 ? "config.json" : "jx.json", nqtest::compositionChain(jx1, 100000));
        const Frame frame = renderLimited(folder, "0", size_t(3000000000));
        EXPECT_EQ(frame.status, 1) << frame.log.substr(0, 2000);
        const bool refused = frame.log.find("Template refused: out of memory reading") != std::string::npos
            || frame.log.find("compositions nested 100000 deep, more than 64") != std::string::npos;
        EXPECT_TRUE(refused) << frame.log.substr(0, 2000);
    }
}

namespace {

// A Bodymovin 320 x 240 animation of keys frames (about 95 bytes each): a 40 x 40 red solid whose position has a
// key at every frame, key k at (40.25 + k % 240, 40.5 + 7 k % 160).
void writeKeyedSolid(const std::string& path, int keys)
{
    std::ofstream out(path);
    out << "{\"v\":\"5.5.0\",\"fr\":30,\"ip\":0,\"op\":" << keys
        << ",\"w\":320,\"h\":240,\"ddd\":0,\"assets\":[],\"layers\":[{\"ddd\":0,\"ind\":1,\"ty\":1,\"nm\":\"solid\","
           "\"sc\":\"#ff0000\",\"sw\":40,\"sh\":40,\"ks\":{\"o\":{\"a\":0,\"k\":100},\"r\":{\"a\":0,\"k\":0},"
           "\"p\":{\"a\":1,\"k\":[";
    for (int k = 0; k < keys; ++k) {
        out << (k > 0 ? "," : "") << "{\"i\":{\"x\":[0.833],\"y\":[0.833]},\"o\":{\"x\":[0.167],\"y\":[0.167]},\"t\":"
            << k << ",\"s\":[" << 40 + k % 240 << ".250," << 40 + (7 * k) % 160 << ".50,0]}";
    }
    out << "]},\"a\":{\"a\":0,\"k\":[20,20,0]},\"s\":{\"a\":0,\"k\":[100,100,100]}},\"ao\":0,\"ip\":0,\"op\":" << keys
        << ",\"st\":0,\"bm\":0}]}";
}

} // namespace

// A 95 MB Lottie file (10^6 keys on one position) drew under 3 GB with four rasteriser threads and was refused ("out
// of memory reading") with the driver's default threads, whose allocation arenas held the room the reader's
// reservation of 16 times the text wanted; with 24 threads and more a template of any size ended on a signal. It
// loads and draws whatever the driver's threads, and where its tree does not fit it is refused with the reason.
TEST(RenderFrameToolTest, ALargeLottieFileLoadsUnderAnAddressSpaceLimitWhateverTheDriversThreads)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/keyed_solid_large";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    writeKeyedSolid(folder + "/data.json", 1000000);
    ASSERT_GT(std::filesystem::file_size(folder + "/data.json"), 95000000u);
    struct Case {
        const char* threads;
        size_t addressSpace;
        bool fits;
    };
    const Case cases[] = {
        {nullptr, size_t(3000000000), true},
        {"4", size_t(3000000000), true},
        {"32", size_t(3000000000), true},
        {"1", size_t(1200000000), false},
    };
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string kept = before != nullptr ? before : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threads != nullptr ? c.threads : "default") + " threads, "
            + std::to_string(c.addressSpace >> 20) + " MiB");
        if (c.threads != nullptr) {
            setenv("LP_NUM_THREADS", c.threads, 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
        // At 1 s (frame 30) the solid's centre is key 30's (70.25, 90.5).
        const Frame frame = renderLimited(folder, "1", c.addressSpace);
        if (c.fits) {
            ASSERT_EQ(frame.status, 0) << frame.log.substr(0, 2000);
            EXPECT_TRUE(matches(frame.image, {70, 90, kRed}));
            EXPECT_TRUE(matches(frame.image, {200, 200, QColor(0, 0, 0)}));
        } else {
            EXPECT_EQ(frame.status, 1) << frame.log.substr(0, 2000);
            EXPECT_NE(frame.log.find("no room to hold its JSON tree"), std::string::npos) << frame.log.substr(0, 2000);
            EXPECT_NE(frame.log.find("Template refused: out of memory reading"), std::string::npos);
        }
    }
    if (before != nullptr) {
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
    std::filesystem::remove_all(folder);
}
