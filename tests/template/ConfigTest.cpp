/*
 * Checks how a template handle is opened from a folder, from main-file text or from plain
 * parameters, and what it then reports and lets callers override. Opening settles the format and
 * the validity; a refused template still gives a handle that can be queried, with isValid false.
 * Later calls add replacement files, music, colours and audio tracks on top of what was read, and
 * refused input must leave the earlier state in place. The tests use prepared folders or build
 * their own in the work tree, and several read the captured log to tell one refusal from another.
 */
#include "template/Config.h"

#include "runtime/RenderSettings.h"
#include "template/FileCodec.h"
#include "template/jx2/JX2_ConfigUtils.h"

#include "FakeDynamicKind.h"
#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace fs = std::filesystem;

namespace {

const std::string kTemplates = std::string(NQ_TEST_DATA_DIR) + "/templates/";

// The pointer lets the handle be built inside the captureLog lambda and outlive it. The captured
// text is dropped, so tests that check the log build their Config themselves.
std::unique_ptr<Config> open(const std::string& folder, bool summaryOnly = false)
{
    std::unique_ptr<Config> config;
    nqtest::captureLog([&] { config = std::make_unique<Config>(folder, summaryOnly); });
    return config;
}

// A handle on main-file text, in an existing folder.
std::unique_ptr<Config> fromText(const std::string& json, ConfigType type = ConfigTypeJX2)
{
    // Callers write single quotes, which q prepares for the parser. As the folder exists, a
    // refusal here comes from the text or the type.
    std::unique_ptr<Config> config;
    nqtest::captureLog([&] { config = std::make_unique<Config>(q(json), std::string(NQ_TEST_WORK_DIR), type); });
    return config;
}

// A fresh folder in the work tree.
std::string makeFolder(const std::string& name)
{
    const std::string folder = nqtest::workPath(name);
    // Leftovers of an earlier run have to go first: creating a link or a fifo fails when the name
    // is already taken.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(ConfigTest, OpensANormalTemplateFolder)
{
    const auto config = open(kTemplates + "normal");
    EXPECT_TRUE(config->isValid());
    EXPECT_EQ(config->configType(), ConfigTypeJX2); // jx.json before config.json
    EXPECT_EQ(config->templateType(), TemplateTypeNormal);
    EXPECT_EQ(config->mainCompWidth(), 640);
    EXPECT_EQ(config->mainCompHeight(), 360);
    EXPECT_EQ(config->frameRate(), 25);
    EXPECT_EQ(config->duration(), 250u);
    // 250 frames at 25 frames a second.
    EXPECT_DOUBLE_EQ(config->durationInSeconds(), 10);
    // Composition names and asset keys come back with the prefix of this handle in front, whereas
    // getAssetJsonForUIKey below is asked with the bare "clip".
    EXPECT_EQ(config->mainCompName(), config->prefix() + "main");
    EXPECT_EQ(config->uuid(), "normal-1");
    EXPECT_TRUE(config->keyInterpolationOff());
    // The folder was given without a trailing slash and is reported with one, so file names can be
    // appended directly.
    EXPECT_EQ(config->folder(), kTemplates + "normal/");
    EXPECT_EQ(config->musicFile(), kTemplates + "normal/music.aac"); // aac is tried before wav
    const auto assets = config->replaceableAssets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].key, config->prefix() + "photo");
    EXPECT_EQ(assets[1].uiType, 2);
    EXPECT_FALSE(assets[1].audio);
    EXPECT_NE(config->getAssetJsonForUIKey("clip").find("\"name\":\"clip.mp4\""), std::string::npos);
    EXPECT_EQ(config->getAssetJsonForUIKey(""), "");

    const auto spans = config->configUtils()->getReplaceableAssetTimeRange();
    ASSERT_EQ(spans.size(), 2u);
    ASSERT_EQ(spans[1].ranges.size(), 1u);
    EXPECT_DOUBLE_EQ(spans[1].ranges[0].start, 4);
    EXPECT_DOUBLE_EQ(spans[1].ranges[0].end, 8);

    // The summary handle reports a width of 320 and 100 frames where the full one has 640 and 250,
    // so the two modes take their numbers from different data. Its asset list stays empty even
    // though the template has two assets.
    const auto summary = open(kTemplates + "normal", true);
    EXPECT_TRUE(summary->isValid());
    EXPECT_EQ(summary->mainCompWidth(), 320);
    EXPECT_EQ(summary->duration(), 100u);
    EXPECT_TRUE(summary->replaceableAssets().empty());
}

TEST(ConfigTest, PicksTheMainFileAndFormat)
{
    struct Case {
        const char* folder;
        // The format is recognised separately from validity: "jx1", "nofps" and "malformed" keep
        // their format although they are refused. Among these rows only "missing" ends with
        // ConfigTypeNone.
        ConfigType format;
        bool valid;
        const char* log;
    };
    const Case cases[] = {
        {"normal", ConfigTypeJX2, true, ""},
        {"bodymovin", ConfigTypeBodymovin, true, ""},
        {"jx1", ConfigTypeJX1, false, ""},
        {"nofps", ConfigTypeJX2, false, "Template invalid: frame rate 0"},
        {"malformed", ConfigTypeJX2, false, "CreateConfigUtils json parse failed: "},
        {"missing", ConfigTypeNone, false, "Template invalid: "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Config> config;
        // Builds the handle directly rather than through open, because the log text is needed
        // here.
        const std::string log
            = nqtest::captureLog([&] { config = std::make_unique<Config>(kTemplates + c.folder, false); });
        EXPECT_EQ(config->configType(), c.format) << c.folder;
        EXPECT_EQ(config->isValid(), c.valid) << c.folder;
        EXPECT_NE(log.find(c.log), std::string::npos) << c.folder << ": " << log;
        // Holds for the refused folders too, so code may reach through configUtils without first
        // asking isValid.
        ASSERT_NE(config->configUtils(), nullptr);
        if (!c.valid) {
            // In "nofps" the frame rate is 0, so the duration has to be answered with 0 and not by
            // a division.
            EXPECT_EQ(config->durationInSeconds(), 0) << c.folder;
        }
    }
    // Without a main file there is no music lookup, and a folder without a music file has no music.
    EXPECT_EQ(open(kTemplates + "missing")->musicFile(), "");
    EXPECT_EQ(open(kTemplates + "nofps")->musicFile(), "");
}

TEST(ConfigTest, ReadsPackedMainFiles)
{
    const std::string folder = makeFolder("packed");
    FileCodec packer(FileCodecVersionPack);
    ASSERT_TRUE(packer.createPack(kTemplates + "normal/jx.json", folder + "/jx.json"));
    // Guards the test itself: if packing had left the bytes unchanged, opening the folder would
    // prove nothing about packed files.
    ASSERT_NE(nqtest::readFile(folder + "/jx.json"), nqtest::readFile(kTemplates + "normal/jx.json"));
    const auto config = open(folder);
    EXPECT_TRUE(config->isValid());
    EXPECT_EQ(config->duration(), 250u);
    EXPECT_EQ(config->replaceableAssets().size(), 2u);

    // A damaged container is refused, and the folder still gets its music.
    std::string bytes = nqtest::readFile(folder + "/jx.json");
    // Cut in half, the file still exists under its name, so the format is recognised while the
    // content is refused.
    nqtest::writeFile(folder + "/jx.json", bytes.substr(0, bytes.size() / 2));
    // An empty file is enough, as the lookup goes by the name. The capital extension must match as
    // well.
    nqtest::writeFile(folder + "/bg.WAV", "");
    const auto damaged = open(folder);
    EXPECT_FALSE(damaged->isValid());
    EXPECT_EQ(damaged->configType(), ConfigTypeJX2);
    EXPECT_EQ(damaged->musicFile(), folder + "/bg.WAV");
}

// Main files and data files are read whole: only regular files of a bounded size are read.
TEST(ConfigTest, RefusesMainAndDataFilesThatAreNoBoundedRegularFiles)
{
    // Writes a short beginning and stretches the file to 3 GiB, so only its size gives it away.
    // That is 3221225472 bytes, more than a 32-bit int holds, hence the LL.
    const auto sparse = [](const std::string& path, const std::string& head) {
        nqtest::writeFile(path, head);
        // Sparse: no gigabytes are written.
        ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0) << path;
    };
    struct Case {
        const char* name;
        // Creates the entry that takes the place of jx.json. It returns nothing because ASSERT_EQ
        // needs a void function; a failed one leaves the lambda, not the whole test.
        std::function<void(const std::string&)> make;
        const char* log;
    };
    // The explicit length of 16 keeps the embedded zero bytes; without it the string would end
    // after "NQATA".
    const std::string packHead = std::string("NQATA\0\x01\0\x01\0\0\0\0\0\0\0", 16);
    const Case cases[] = {
        {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, "not a regular file"},
        {"folder", [](const std::string& path) { fs::create_directories(path); }, "not a regular file"},
        {"big", [&](const std::string& path) { sparse(path, "{"); }, "too large"},
        {"bigpack", [&](const std::string& path) { sparse(path, packHead); }, "too large"},
    };
    for (const Case& c : cases) {
        const std::string folder = makeFolder(c.name);
        c.make(folder + "/jx.json");
        std::unique_ptr<Config> config;
        // The kind of file must be checked before reading: opening a fifo for reading blocks while
        // it has no writer, and /dev/zero has no end. A mistake there shows up as a test that
        // hangs, not as a failed check.
        const std::string log = nqtest::captureLog([&] { config = std::make_unique<Config>(folder, false); });
        EXPECT_FALSE(config->isValid()) << c.name;
        // An entry called jx.json is enough to settle the format, even if it cannot be read.
        EXPECT_EQ(config->configType(), ConfigTypeJX2) << c.name;
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find("Template main file unreadable"), std::string::npos) << c.name << ": " << log;
        // For the "zero" case this removes the link itself, not the device it points to.
        fs::remove_all(folder);
    }

    const std::string folder = makeFolder("bigdata");
    fs::create_directories(folder + "/datas");
    // Opened from text, so the folder needs no jx.json and the data file is the only oversized
    // one.
    const Config config(std::string("{\"fps\": 25, \"size\": [4, 4]}"), folder, ConfigTypeJX2);
    sparse(folder + "/datas/animation.json", "[");
    std::unique_ptr<FileCodec> data;
    // The returned raw pointer belongs to the caller, so it goes straight into a unique_ptr.
    const std::string log = nqtest::captureLog([&] { data.reset(config.loadDataFile("animation.json")); });
    // An oversized data file gives an object with empty text, while a refused or missing name
    // gives null. A caller has to allow for both.
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->text().empty());
    EXPECT_NE(log.find("too large"), std::string::npos) << log;
    fs::remove_all(folder);
}

TEST(ConfigTest, BuildsPathsInsideTheTemplateFolder)
{
    const auto with = open(kTemplates + "normal/");
    const auto without = open(kTemplates + "normal");
    EXPECT_EQ(with->assetFile("a.png"), without->assetFile("a.png"));
    EXPECT_EQ(with->dataFile("d.json"), without->dataFile("d.json"));
    EXPECT_EQ(with->musicFile(), without->musicFile());
    EXPECT_EQ(with->assetFolder(), kTemplates + "normal/assets/");
    EXPECT_EQ(with->assetFile("img/a.png"), kTemplates + "normal/assets/img/a.png");
    EXPECT_EQ(with->dataFile("animation.json"), kTemplates + "normal/datas/animation.json");

    // Covers absolute paths, backslashes and ".." at the start, in the middle or alone;
    // "a/../../x" enters a folder first and then climbs out. The name with a zero byte needs its
    // length of 3, or it would shrink to the ordinary name "a".
    const std::string refused[]
        = {"", "/etc/passwd", "../jx.json", "a/../../x", "..", "a\\b", std::string("a\0b", 3), "./../x"};
    for (const std::string& name : refused) {
        nqtest::captureLog([&] {
            EXPECT_EQ(with->assetFile(name), "") << name;
            EXPECT_EQ(with->dataFile(name), "") << name;
            EXPECT_EQ(with->loadDataFile(name), nullptr) << name;
        });
    }
    // Two leading dots alone do not make a parent step, so whole path parts have to be compared
    // instead of searching for "..".
    EXPECT_EQ(with->assetFile("..a"), kTemplates + "normal/assets/..a");

    std::unique_ptr<FileCodec> data(with->loadDataFile("animation.json"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "{\"anim\": []}\n");
    EXPECT_EQ(with->loadDataFile("none.json"), nullptr);
    EXPECT_EQ(with->loadDataFile(""), nullptr);
}

TEST(ConfigTest, SymbolicLinksCannotLeaveTheTemplateFolder)
{
    const std::string folder = makeFolder("links");
    // This name begins with the name of the template folder. A check that compared path prefixes
    // without the separator would take it for a place inside.
    const std::string outside = makeFolder("links_outside");
    fs::create_directories(folder + "/datas");
    fs::create_directories(folder + "/assets");
    nqtest::writeFile(outside + "/secret.json", "{}");
    nqtest::writeFile(folder + "/shared.json", "{\"shared\": 1}");
    nqtest::writeFile(folder + "/datas/inside.json", "{\"in\": 1}");
    fs::create_symlink(outside + "/secret.json", folder + "/datas/out.json");
    // Here a folder is the link and not the file, so every part of the path has to be resolved,
    // not just the last one.
    fs::create_symlink("/etc", folder + "/assets/etc");
    // A relative link target is resolved from the folder that holds the link, so this one stays in
    // datas.
    fs::create_symlink("inside.json", folder + "/datas/alias.json");
    // Out of its named folder, still in the template.
    fs::create_symlink("../shared.json", folder + "/datas/elsewhere.json");
    const Config config(std::string("{\"fps\": 25, \"size\": [4, 4]}"), folder, ConfigTypeJX2);
    nqtest::captureLog([&] {
        EXPECT_EQ(config.loadDataFile("out.json"), nullptr);
        EXPECT_EQ(config.assetFile("etc/passwd"), "");
    });
    std::unique_ptr<FileCodec> alias(config.loadDataFile("alias.json"));
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->text(), "{\"in\": 1}");
    std::unique_ptr<FileCodec> elsewhere(config.loadDataFile("elsewhere.json"));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->text(), "{\"shared\": 1}");
}

TEST(ConfigTest, OpensMainFileText)
{
    const auto config
        = fromText("{'fps': 30, 'size': [10, 20], 'main': 'm', 'comps': [{'name': 'm', 'duration': 60}]}");
    EXPECT_TRUE(config->isValid());
    EXPECT_EQ(config->configType(), ConfigTypeJX2);
    // The 60 frames come from the composition that 'main' names, as the text has no duration at
    // its top level.
    EXPECT_EQ(config->duration(), 60u);
    EXPECT_EQ(config->folder(), std::string(NQ_TEST_WORK_DIR) + "/");

    std::unique_ptr<Config> missing;
    const std::string log = nqtest::captureLog(
        [&] { missing = std::make_unique<Config>(std::string("{}"), std::string("/no/such/folder"), ConfigTypeJX2); });
    EXPECT_FALSE(missing->isValid());
    // The type given by the caller is kept even though the handle is invalid.
    EXPECT_EQ(missing->configType(), ConfigTypeJX2);
    EXPECT_NE(log.find("Template invalid"), std::string::npos);
    EXPECT_EQ(missing->musicFile(), "");

    EXPECT_FALSE(fromText("[1]")->isValid());
    EXPECT_FALSE(fromText("{}", ConfigTypeNone)->isValid());
}

TEST(ConfigTest, ParametricAndEmptyTemplates)
{
    const Config empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.configType(), ConfigTypeNone);
    EXPECT_EQ(empty.musicFile(), "");
    // A handle made from nothing also has a configUtils object, so it can be queried like any
    // other.
    ASSERT_NE(empty.configUtils(), nullptr);

    // A handle built from parameters reports ConfigTypeJX1 and is valid, while the "jx1" folder
    // above is refused, so the format alone says nothing about validity.
    Config config(1280, 720, 25, 100, "main", TemplateTypeNormal);
    EXPECT_TRUE(config.isValid());
    EXPECT_EQ(config.configType(), ConfigTypeJX1);
    EXPECT_EQ(config.duration(), 100u);
    EXPECT_EQ(config.musicFile(), "");
    EXPECT_EQ(config.mainCompWidth(), 1280);
    EXPECT_FALSE(Config(0, 720, 25, 100, "main", TemplateTypeNormal).isValid());
}

TEST(ConfigTest, OverridesAndSettings)
{
    auto config = fromText("{'fps': 25, 'size': [101, 51], 'bg': '#FF0000', 'duration': 50}");
    EXPECT_EQ(config->backgroundColor(), ColorT<float>(1, 0, 0, 1));
    // A negative alpha makes the call do nothing, and red from the text stays. Alpha 0 in the next
    // call is a real value and is taken.
    config->setBackgroundColor(ColorT<float>(0.5f, 0.5f, 0.5f, -1));
    EXPECT_EQ(config->backgroundColor(), ColorT<float>(1, 0, 0, 1));
    config->setBackgroundColor(ColorT<float>(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(config->backgroundColor(), ColorT<float>(0.5f, 0.5f, 0.5f, 0));

    config->setDuration(90);
    EXPECT_EQ(config->duration(), 90u);
    // The override counts in frames: 90 / 25 = 3.6 seconds.
    EXPECT_DOUBLE_EQ(config->durationInSeconds(), 3.6);

    const std::shared_ptr<RenderSettings> settings = config->getSettings();
    ASSERT_NE(settings, nullptr);
    // Repeated calls return the same object, so a change made through settings also reaches the
    // handle.
    EXPECT_EQ(config->getSettings(), settings);
    EXPECT_EQ(config->outputWidth(), 101);
    settings->setResolutionRatio(0.5f);
    // The scaled size is cut to a whole number: 101 x 0.5 = 50.5 gives 50, and 51 x 0.5 = 25.5
    // gives 25.
    EXPECT_EQ(config->outputWidth(), 50);
    EXPECT_EQ(config->outputHeight(), 25);

    struct Scale {
        float ratio;
        int value;
        int expected;
    };
    // Results are cut, not rounded: 11 x 0.9 gives 9 and 3 x 1.5 gives 4. The row with 0.7 depends
    // on float arithmetic: 0.7f lies slightly below 0.7, so a product in double, about 6.9999999,
    // would be cut to 6, while the float product rounds to 7 first.
    const Scale scales[] = {{1.0f, 101, 101}, {0.3f, 10, 3}, {0.7f, 10, 7}, {0.9f, 11, 9}, {1.5f, 3, 4}};
    for (const Scale& c : scales) {
        RenderSettings scaled;
        scaled.setResolutionRatio(c.ratio);
        EXPECT_EQ(scaled.convertByResolutionRatio(c.value), c.expected) << c.ratio << " x " << c.value;
    }

    config->setFileForAsset("", "x.png");
    config->setFileForAsset("k", "y.png");
    EXPECT_EQ(config->assetFiles().size(), 1u);

    AudioTrackInfo track;
    track.path = "a.mp3";
    const std::string id = config->addAudioTrack(track);
    EXPECT_FALSE(id.empty());
    // The new id is also written back into the struct passed in, so the caller can refer to the
    // track later.
    EXPECT_EQ(track.id, id);
    AudioTrackInfo named;
    named.id = "mine";
    // An id that is already set is kept and returned.
    EXPECT_EQ(config->addAudioTrack(named), "mine");
    EXPECT_EQ(config->audioTracks().size(), 2u);

    // A copy carries the background colour, audio tracks, prefix and main-file text, but starts
    // without the asset files and with the 50 frames of the text.
    const Config copy(*config);
    EXPECT_EQ(copy.duration(), 50u); // the override is not copied
    EXPECT_EQ(copy.backgroundColor(), ColorT<float>(0.5f, 0.5f, 0.5f, 0));
    EXPECT_TRUE(copy.assetFiles().empty());
    EXPECT_EQ(copy.audioTracks().size(), 2u);
    EXPECT_EQ(copy.prefix(), config->prefix());
    EXPECT_EQ(copy.configContent(), config->configContent());
    // The copy has a settings object of its own with the same ratio, so later changes to one
    // handle's settings do not reach the other. The cast is needed because getSettings is not
    // const.
    ASSERT_NE(const_cast<Config&>(copy).getSettings(), settings);
    EXPECT_FLOAT_EQ(const_cast<Config&>(copy).getSettings()->resolutionRatio(), 0.5f);
    EXPECT_NE(copy.configUtils(), config->configUtils());

    // Copies of the other formats and of an invalid handle.
    const auto invalid = open(kTemplates + "missing");
    EXPECT_FALSE(Config(*invalid).isValid());
    const auto bodymovin = open(kTemplates + "bodymovin");
    EXPECT_EQ(Config(*bodymovin).configType(), ConfigTypeBodymovin);
    const Config parametric(Config(64, 64, 30, 10, "m", TemplateTypeNormal));
    EXPECT_TRUE(parametric.isValid());
}

TEST(ConfigTest, MusicFiles)
{
    const std::string folder = makeFolder("music");
    nqtest::writeFile(folder + "/song.mp3", "");
    auto config = fromText("{'fps': 25, 'size': [4, 4]}");
    // The work folder is shared with other tests and may already hold a music file, so the
    // starting value is read rather than assumed.
    const std::string initial = config->musicFile();
    struct Case {
        std::string path;
        bool accepted;
    };
    // Only the ending is judged, in any letter case, and these files need not exist. A bare "mp3"
    // passes, while "/x/mp3" does not.
    const Case cases[] = {{"/x/a.M4A", true}, {"/x/a.ogg", false}, {"/x/mp3", false}, {"mp3", true}, {"/x/a.Wav", true},
        {"/x/a.mp3.txt", false}};
    std::string expected = initial;
    for (const Case& c : cases) {
        // A refused path leaves the last accepted one in place, so the expectation carries over
        // from row to row.
        config->setMusicFile(c.path);
        if (c.accepted) {
            expected = c.path;
        }
        EXPECT_EQ(config->musicFile(), expected) << c.path;
    }
    // Unlike setMusicFile, setMusicPath also wants the file to exist: the ending is right here,
    // yet the earlier value stays.
    config->setMusicPath("/no/such/file.mp3");
    EXPECT_EQ(config->musicFile(), expected);
    config->setMusicPath(folder + "/song.mp3");
    EXPECT_EQ(config->musicFile(), folder + "/song.mp3");
    config->setMusicFile("");
    EXPECT_EQ(config->musicFile(), "");
}

TEST(ConfigTest, ReplacementFilesAndDocuments)
{
    auto normal = fromText("{'fps': 25, 'size': [4, 4]}");
    // A normal template keeps all three entries, so "c.mp4" stays at index 2, and adaptVideo
    // remains false although true is passed. The dynamic template in the next test stores two of
    // three and takes the flag.
    normal->setReplaceableFilePaths({"a.png", "", "c.mp4"}, true);
    EXPECT_EQ(normal->replaceableFiles().size(), 3u);
    EXPECT_FALSE(normal->adaptVideo());
    EXPECT_EQ(normal->replaceableFiles()[2].path, "c.mp4");
    EXPECT_EQ(normal->replaceableFiles()[2].volume, 1.0f);
    EXPECT_EQ(normal->replaceableFiles()[2].clipStart, -1);

    // An empty array is accepted; normal templates take no files from the document.
    EXPECT_TRUE(normal->setReplaceableConfig("[]", false));
    EXPECT_EQ(normal->replaceJson(), "[]");
    EXPECT_TRUE(normal->replaceableFiles().empty());
    EXPECT_TRUE(normal->setReplaceableConfig(q("[{'main_file': 'x.mp4'}]"), false));
    EXPECT_TRUE(normal->replaceableFiles().empty());
}

TEST(ConfigTest, RefusedReplacementDocumentsKeepThePreviousInput)
{
    // Declared before the handle and therefore destroyed after it, so what it sets up lasts as
    // long as config is in use.
    nqtest::DynamicKindScope scope;
    const auto config = fromText("{'type': 2, 'fps': 25, 'size': [4, 4]}");
    ASSERT_EQ(config->templateType(), TemplateTypeDynamic);

    config->setReplaceableFilePaths({"a.mp4", "", "b.png"}, true);
    EXPECT_EQ(config->replaceableFiles().size(), 2u);
    EXPECT_TRUE(config->adaptVideo());

    // Five elements give two files: the three in the middle name no file and are skipped without
    // refusing the document.
    const std::string document = q("[{'main_file': 'v.mp4', 'volume': 0.5, 'loop': 1,"
                                   "  'attr': {'clip_start': 1.1, 'clip_end': 2, 'matting': true, 'volume': 0.25}},"
                                   " {'main_file': ''}, {'volume': 2}, 7, {'main_file': 'p.png', 'loop': '1'}]");
    EXPECT_TRUE(config->setReplaceableConfig(document, false));
    EXPECT_FALSE(config->adaptVideo());
    ASSERT_EQ(config->replaceableFiles().size(), 2u);
    const JxReplaceableAssetInfo& video = config->replaceableFiles()[0];
    EXPECT_EQ(video.path, "v.mp4");
    // The volume inside 'attr' wins over the 0.5 beside it.
    EXPECT_EQ(video.volume, 0.25f);
    EXPECT_EQ(video.loop, 1);
    // The number passes through a float on its way to the double, so it equals 1.1f widened, not
    // the double 1.1.
    EXPECT_EQ(video.clipStart, static_cast<double>(1.1f));
    EXPECT_EQ(video.clipEnd, 2);
    EXPECT_TRUE(video.matting);
    // The loop value of this element is the text '1', which is not read as a number.
    EXPECT_EQ(config->replaceableFiles()[1].loop, 0);

    // The document must be an array, so "{}" is refused although it is valid JSON. The last text
    // is a well-formed array, but 2000 levels of nesting are more than the parser accepts.
    const std::string refused[] = {"", "{}", "not json", "[1", std::string(2000, '[') + std::string(2000, ']')};
    for (const std::string& text : refused) {
        bool accepted = true;
        // Passes true while adaptVideo is false, so a refused call that stored the flag anyway
        // would be noticed.
        const std::string log = nqtest::captureLog([&] { accepted = config->setReplaceableConfig(text, true); });
        EXPECT_FALSE(accepted) << text.substr(0, 10);
        EXPECT_EQ(config->replaceableFiles().size(), 2u) << text.substr(0, 10);
        EXPECT_EQ(config->replaceJson(), document);
        EXPECT_FALSE(config->adaptVideo());
        if (!text.empty()) {
            EXPECT_NE(log.find("ReplaceJson parse error!"), std::string::npos);
        }
    }

    // Providers are taken only with an accepted document.
    Config::ProviderMap providers;
    // A null provider is enough, since the test counts the entries and does not use them.
    providers["k"] = nullptr;
    EXPECT_FALSE(config->setReplaceableConfig("{}", providers, false));
    EXPECT_TRUE(config->customProviders().empty());
    EXPECT_TRUE(config->setReplaceableConfig("[]", providers, false));
    EXPECT_EQ(config->customProviders().size(), 1u);
    EXPECT_EQ(config->getProviderByKey("none"), nullptr);
}

TEST(ConfigTest, CameraAndStickerSettings)
{
    const auto camera = fromText("{'type': 256, 'fps': 25, 'size': [4, 4],"
                                 " 'camera': {'interval': 12, 'filling': 0, 'loop': 1, 'loop_num': 'x',"
                                 "            'start_time': 5000000000, 'camera_Key': 'cam'}}");
    ASSERT_NE(camera->cameraTemplateData(), nullptr);
    EXPECT_EQ(camera->stickerData(), nullptr);
    const CameraTemplateData& c = *camera->cameraTemplateData();
    EXPECT_EQ(c.fillMode, 0);
    EXPECT_EQ(c.interval, 12);
    // The number 1 under 'loop' goes into loopType and leaves loop false; the sticker below has
    // the boolean true there and sets loop.
    EXPECT_EQ(c.loopType, 1);
    EXPECT_FALSE(c.loop);
    EXPECT_EQ(c.loopNum, 0);
    // 5000000000 does not fit a 32-bit int, and the field reads 0 instead of a wrapped number.
    EXPECT_EQ(c.startTime, 0);
    EXPECT_EQ(c.cameraKey, camera->prefix() + "cam");

    const auto sticker = fromText("{'type': 128, 'fps': 25, 'size': [4, 4],"
                                  " 'sticker': {'position': [10, 20, 30], 'absolute': false, 'loop_num': 3,"
                                  "             'anchor': 2, 'loop': true}}");
    ASSERT_NE(sticker->stickerData(), nullptr);
    const StickerData& s = *sticker->stickerData();
    // A position needs exactly two numbers here: the three given are ignored as a whole, not cut
    // to the first two.
    EXPECT_EQ(s.positionX, 0);
    EXPECT_FALSE(s.absolute);
    EXPECT_EQ(s.loopNum, 3);
    // The remaining count starts at the full number of loops.
    EXPECT_EQ(s.remainLoopNum, 3);
    EXPECT_EQ(s.anchor, 2);
    EXPECT_TRUE(s.loop);
    EXPECT_EQ(s.frameCounter, -1);
    EXPECT_EQ(s.lastFrame, -1);
    // Type 1024 carries sticker data just as 128 does.
    const auto placed = fromText("{'type': 1024, 'fps': 25, 'size': [4, 4], 'sticker': {'position': [10, 20.5]}}");
    ASSERT_NE(placed->stickerData(), nullptr);
    EXPECT_EQ(placed->stickerData()->positionY, 20.5f);

    // The type decides whether the block is read: type 1 ignores a sticker, and a camera template
    // whose 'camera' is an array gets no data.
    EXPECT_EQ(fromText("{'type': 1, 'fps': 25, 'size': [4, 4], 'sticker': {}}")->stickerData(), nullptr);
    EXPECT_EQ(fromText("{'type': 256, 'fps': 25, 'size': [4, 4], 'camera': []}")->cameraTemplateData(), nullptr);
    const Config copy(*camera);
    ASSERT_NE(copy.cameraTemplateData(), nullptr);
    // The copy has camera data of its own, so it does not depend on the lifetime of the first
    // handle.
    EXPECT_NE(copy.cameraTemplateData(), camera->cameraTemplateData());
    EXPECT_EQ(copy.cameraTemplateData()->interval, 12);
}
