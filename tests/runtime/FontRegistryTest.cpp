/*
 * Checks the process-wide font registry behind the static functions of RenderSettings: how files,
 * collections and folders are loaded, how faces are found by name, file or script, and which face
 * serves as the default. The last test goes through TextFontSource, which resolves names for the
 * text engine on top of the same registry. Since the tables are shared by the whole process, the
 * fixture clears them around each test and puts the system font list back. Lookups hand out the
 * registered FT_Face itself, so equal pointers mean the same face. The DejaVu, WenQuanYi and Noto
 * fonts have to be installed at the paths below.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/FontRegistry.h"
#include "runtime/RenderSettings.h"
#include "support/LogCapture.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

using namespace NQVideoEngine::Core;

namespace {

const std::string kFonts = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kFonts + "DejaVuSans.ttf";
const std::string kSansBold = kFonts + "DejaVuSans-Bold.ttf";
const std::string kSansOblique = kFonts + "DejaVuSans-Oblique.ttf";
const std::string kSerif = kFonts + "DejaVuSerif.ttf";
const std::string kMono = kFonts + "DejaVuSansMono.ttf";
const std::string kCollection = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const std::string kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

std::string scratch(const std::string& name)
{
    // The process id keeps the files of runs side by side apart.
    return std::string(NQ_TEST_WORK_DIR) + "/fonts-" + std::to_string(getpid()) + "-" + name;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    // Streaming the buffer doesn't set the end-of-file flag on the input, so both streams are good
    // after a full copy. A source that can't be opened fails on the input side, and an empty one
    // on the output side, because inserting no characters counts as a failure.
    return in.good() && out.good();
}

std::string family(FT_Face face)
{
    // FreeType allows a face without a family name, and a std::string must not be built from a
    // null pointer.
    return face != nullptr && face->family_name != nullptr ? face->family_name : "(none)";
}

// Every test starts from an empty registry whose system fonts are the defaults.
class FontRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept aside because several tests replace the list, and it would otherwise carry over
        // into the next one.
        mSystemFonts = RenderSettings::GetSystemFontFiles();
        RenderSettings::ClearFonts();
    }
    void TearDown() override
    {
        // The faces a test registered go as well, so that a later test can't find a font it never
        // loaded.
        RenderSettings::ClearFonts();
        RenderSettings::SetSystemFontFiles(mSystemFonts);
    }

private:
    std::vector<std::string> mSystemFonts;
};

} // namespace

// A proportional default face first, then the CJK collection and the colour emoji face.
TEST_F(FontRegistryTest, DefaultSystemFontsAreDebianFonts)
{
    const std::vector<std::string> system = RenderSettings::GetSystemFontFiles();
    // An assertion, because the three entries are indexed right after it.
    ASSERT_EQ(system.size(), 3u);
    EXPECT_EQ(system[0], kSans);
    EXPECT_EQ(system[1], kCollection);
    EXPECT_EQ(system[2], kEmoji);
    // Constructing the object registers the system fonts: the static lookups below find their
    // faces although no LoadFontFile was called.
    RenderSettings settings;
    for (const std::string& path : system) {
        EXPECT_NE(RenderSettings::GetFontDefaultFace(path), nullptr) << path;
    }
    FT_Face fallback = RenderSettings::GetDefaultFontFace();
    ASSERT_NE(fallback, nullptr);
    // The default comes from the first entry of the system list, which is why the order checked
    // above matters.
    EXPECT_EQ(family(fallback), "DejaVu Sans");
    EXPECT_FALSE(FT_IS_FIXED_WIDTH(fallback)) << "text without a font is not monospaced";
    // An empty script asks for the faces of all scripts.
    const std::deque<FT_Face> all = RenderSettings::FindFontFaceByScript("");
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](FT_Face face) { return FT_HAS_COLOR(face); }))
        << "a colour emoji face serves as a fallback";
}

TEST_F(FontRegistryTest, CollectionRegistersEveryFaceAndRegularFacesGoToTheFront)
{
    // The number is compared with an earlier reading because ClearFonts doesn't reset it, so
    // earlier tests in the process add to it.
    const int before = RenderSettings::GetFontFaceCount();
    ASSERT_TRUE(RenderSettings::LoadFontFile(kCollection, -1));
    // The collection holds two faces, and both are registered by the one call.
    EXPECT_EQ(RenderSettings::GetFontFaceCount(), before + 2);

    FT_Face plain = RenderSettings::FindFontFaceByName("WenQuanYi Micro Hei", "Regular", "");
    FT_Face mono = RenderSettings::FindFontFaceByName("", "", "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(family(plain), "WenQuanYi Micro Hei");
    // Written in lower case on purpose: family and style match without regard to case.
    mono = RenderSettings::FindFontFaceByName("wenquanyi micro hei mono", "regular", "");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(family(mono), "WenQuanYi Micro Hei Mono");
    // Both faces are "regular": each goes to the front in turn, so the last one leads the file's list.
    EXPECT_EQ(RenderSettings::GetFontDefaultFace(kCollection), mono);
    // Without any name, the face at the front of the file's list is given. A PostScript name or a
    // family, as in the next two lines, picks another face of the same file.
    EXPECT_EQ(RenderSettings::FindFontFaceByFile(kCollection, "", "", ""), mono);
    EXPECT_EQ(RenderSettings::FindFontFaceByFile(kCollection, "", "", "WenQuanYiMicroHei"), plain);
    EXPECT_EQ(RenderSettings::FindFontFaceByFile(kCollection, "WenQuanYi Micro Hei", "", ""), plain);
}

TEST_F(FontRegistryTest, ARegisteredPathIsNotOpenedAgain)
{
    const std::string copy = scratch("again.ttf");
    ASSERT_TRUE(copyFile(kMono, copy));
    ASSERT_TRUE(RenderSettings::LoadFontFile(copy, -1));
    const int count = RenderSettings::GetFontFaceCount();
    // With the file gone from the disk, a second load can succeed only by finding the path already
    // registered.
    ASSERT_EQ(unlink(copy.c_str()), 0);
    // Another priority makes no new entry either; the count below stays as it was.
    EXPECT_TRUE(RenderSettings::LoadFontFile(copy, RenderSettings::kDefaultFontPriority));
    EXPECT_EQ(RenderSettings::GetFontFaceCount(), count);

    const std::string text = scratch("notafont.ttf");
    std::ofstream(text) << "not a font";
    // Three ways to fail: nothing at the path, a file FreeType can't read as a font, and a folder.
    // None of them may leave an entry for its path or raise the count.
    const struct {
        const char* label;
        std::string path;
    } failures[] = {{"missing", scratch("missing.ttf")}, {"not a font", text}, {"folder", NQ_TEST_WORK_DIR}};
    for (const auto& f : failures) {
        EXPECT_FALSE(RenderSettings::LoadFontFile(f.path, -1)) << f.label;
        EXPECT_EQ(RenderSettings::GetFontDefaultFace(f.path), nullptr) << f.label;
    }
    EXPECT_EQ(RenderSettings::GetFontFaceCount(), count);
}

TEST_F(FontRegistryTest, FacesOfAnotherFileWithTheSamePostScriptNameAreShared)
{
    // The same bytes under a second path, so the PostScript names are sure to be equal.
    const std::string copy = scratch("copy.ttf");
    ASSERT_TRUE(copyFile(kSans, copy));
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSans, -1));
    const int count = RenderSettings::GetFontFaceCount();
    FT_Face original = RenderSettings::GetFontDefaultFace(kSans);
    ASSERT_NE(original, nullptr);

    EXPECT_TRUE(RenderSettings::LoadFontFile(copy, -1));
    EXPECT_EQ(RenderSettings::GetFontFaceCount(), count) << "no face of the copy is new";
    // The second path isn't left without a face: it leads to the one already registered, so both
    // paths share one FT_Face.
    EXPECT_EQ(RenderSettings::GetFontDefaultFace(copy), original);
    std::string path;
    // The form that takes a path first also writes the file of the face it found into it.
    EXPECT_EQ(RenderSettings::FindFontFaceByName(path, "DejaVu Sans", "Book", "DejaVuSans"), original);
    EXPECT_EQ(path, copy) << "the face's file is the one that listed it last";
    unlink(copy.c_str());
}

TEST_F(FontRegistryTest, LookupsByFamilyStyleAndPostScriptName)
{
    // The system font is a serif one, so that falling back to the default can't be mistaken for a
    // match among the sans faces under test.
    RenderSettings::SetSystemFontFiles({kSerif});
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSans, -1));
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSansBold, -1));
    FT_Face book = RenderSettings::GetFontDefaultFace(kSans);
    FT_Face bold = RenderSettings::GetFontDefaultFace(kSansBold);
    ASSERT_NE(book, nullptr);
    ASSERT_NE(bold, nullptr);
    // Fetched before the table is built, because its rows hold this pointer as the expected face.
    FT_Face fallback = RenderSettings::GetDefaultFontFace();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(family(fallback), "DejaVu Serif");

    // The two forms of the lookup differ in the last row only: without a path argument an empty
    // family ends at the default face at once, while the form with a path tries the PostScript
    // name first and finds the bold face.
    const struct {
        const char* family;
        const char* style;
        const char* postscript;
        FT_Face expected;
        FT_Face expectedWithPath;
        std::string path;
    } cases[] = {
        {"dejavu sans", "BOLD", "", bold, bold, kSansBold},
        {"DejaVu Sans", "book", "", book, book, kSans},
        // No such style: the family's first style in byte order ("bold" before "book").
        {"DejaVu Sans", "Italic", "", bold, bold, kSansBold},
        {"DejaVu Sans", "", "dejavusans", book, book, kSans},
        {"Unknown Family", "Bold", "", fallback, fallback, kSerif},
        // An empty family gives the default face unless the PostScript name is tried first.
        {"", "", "DejaVuSans-Bold", fallback, bold, kSansBold},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.family) + "/" + c.style + "/" + c.postscript;
        EXPECT_EQ(RenderSettings::FindFontFaceByName(c.family, c.style, c.postscript), c.expected) << label;
        // Preset to a value that matches no row, which shows that the path is written in each
        // case, even for the default face, whose file is then given.
        std::string path = "untouched";
        EXPECT_EQ(RenderSettings::FindFontFaceByName(path, c.family, c.style, c.postscript), c.expectedWithPath)
            << label;
        EXPECT_EQ(path, c.path) << label;
    }
}

TEST_F(FontRegistryTest, LookupInsideAFile)
{
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSans, -1));
    ASSERT_TRUE(RenderSettings::LoadFontFile(kCollection, -1));
    FT_Face book = RenderSettings::GetFontDefaultFace(kSans);
    FT_Face plain = RenderSettings::FindFontFaceByName("WenQuanYi Micro Hei", "Regular", "");
    // The monospaced face was the last regular one to be moved to the front, so it is the
    // collection's default.
    FT_Face mono = RenderSettings::GetFontDefaultFace(kCollection);
    // Only a path that was never registered gives null. For a registered file, a family or style
    // it doesn't have still gives one of its own faces: "Other" in the sans file yields the book
    // face and not the registry's default.
    const struct {
        std::string path;
        const char* family;
        const char* style;
        FT_Face expected;
    } cases[] = {
        {scratch("never.ttf"), "", "", nullptr},
        {kSans, "", "", book},
        {kSans, "DejaVu Sans", "Oblique", book},
        {kSans, "Other", "", book},
        // The regular face of the family wins over a style that does not match.
        {kCollection, "WenQuanYi Micro Hei", "Bold", plain},
        {kCollection, "", "Regular", mono},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderSettings::FindFontFaceByFile(c.path, c.family, c.style, ""), c.expected)
            << c.path << " " << c.family << "/" << c.style << " got "
            << family(RenderSettings::FindFontFaceByFile(c.path, c.family, c.style, ""));
    }
}

TEST_F(FontRegistryTest, ScriptListsOrderDefaultThenSystemThenGlyphCount)
{
    // Set before the system fonts are registered below; the named default still has to lead the
    // list, ahead of them.
    RenderSettings::SetDefaultFont(kSerif);
    EXPECT_EQ(RenderSettings::GetDefaultFontFile(), kSerif);
    RenderSettings settings;
    ASSERT_TRUE(RenderSettings::LoadFontFile(kMono, -1));
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSansBold, -1));

    const std::deque<FT_Face> all = RenderSettings::FindFontFaceByScript("");
    // Seven faces: one default, four from the three system files (the collection has two) and the
    // two loaded by hand.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], RenderSettings::GetFontDefaultFace(kSerif));
    EXPECT_EQ(all[1], RenderSettings::GetFontDefaultFace(kSans));
    // The faces of the collection stand in the file's own order here, unlike its own list, where
    // the monospaced one leads.
    EXPECT_EQ(family(all[2]), "WenQuanYi Micro Hei");
    EXPECT_EQ(family(all[3]), "WenQuanYi Micro Hei Mono");
    EXPECT_EQ(all[4], RenderSettings::GetFontDefaultFace(kEmoji));
    // Only the rule is checked, more glyphs first, because the counts themselves depend on the
    // installed fonts.
    EXPECT_GE(all[5]->num_glyphs, all[6]->num_glyphs);
    EXPECT_EQ(RenderSettings::FindFontFaceByScript("all"), all);

    const std::deque<FT_Face> latin = RenderSettings::FindFontFaceByScript("latn");
    // Narrowing to one script keeps the order, so the default face still leads.
    EXPECT_EQ(latin.front(), all.front());
    EXPECT_NE(std::find(latin.begin(), latin.end(), RenderSettings::GetFontDefaultFace(kMono)), latin.end());
    // A tag that no face supports gives an empty list; the default face isn't put in its place.
    EXPECT_TRUE(RenderSettings::FindFontFaceByScript("zzzz").empty());
}

TEST_F(FontRegistryTest, DefaultFontFallsBackToTheFirstSystemFont)
{
    // With no usable system font the default is null, and callers have to expect that.
    RenderSettings::SetSystemFontFiles({scratch("missing.ttc")});
    std::string log = nqtest::captureLog([] { EXPECT_EQ(RenderSettings::GetDefaultFontFace(), nullptr); });
    EXPECT_NE(log.find("RenderSettings: Default font not set"), std::string::npos) << log;
    RenderSettings::SetDefaultFont(scratch("missing.ttf"));
    // A default font that can't be loaded isn't stored, so the name stays empty and the next
    // request looks at the system fonts.
    EXPECT_EQ(RenderSettings::GetDefaultFontFile(), "");

    RenderSettings::SetSystemFontFiles({kSerif});
    FT_Face face = nullptr;
    log = nqtest::captureLog([&] { face = RenderSettings::GetDefaultFontFace(); });
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(family(face), "DejaVu Serif");
    EXPECT_NE(log.find("RenderSettings: Default font not set, use " + kSerif + " instead"), std::string::npos) << log;
    // The substitute is stored as the default font, so it is chosen only once.
    EXPECT_EQ(RenderSettings::GetDefaultFontFile(), kSerif);
    // The second request finds the stored default: the same face, and no further log line.
    log = nqtest::captureLog([&] { EXPECT_EQ(RenderSettings::GetDefaultFontFace(), face); });
    EXPECT_EQ(log.find("Default font"), std::string::npos) << log;
}

TEST_F(FontRegistryTest, FolderRegistersFontsTwoLevelsDown)
{
    const std::string root = scratch("folder");
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    const std::string deepest = root + "/a/b/c";
    // mkdir makes one level at a time, so the parents have to come first.
    ASSERT_EQ(mkdir((root + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/a/b").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(deepest.c_str(), 0700), 0);
    ASSERT_TRUE(copyFile(kMono, root + "/mono.ttf"));
    ASSERT_TRUE(copyFile(kSerif, root + "/a/b/serif.ttf"));
    ASSERT_TRUE(copyFile(kSansOblique, deepest + "/oblique.ttf"));

    RenderSettings::LoadFontFromFolder(root);
    // The folder itself and the one two levels below it are searched; "a/b/c" lies three below and
    // is left out.
    EXPECT_NE(RenderSettings::GetFontDefaultFace(root + "/mono.ttf"), nullptr);
    EXPECT_NE(RenderSettings::GetFontDefaultFace(root + "/a/b/serif.ttf"), nullptr);
    EXPECT_EQ(RenderSettings::GetFontDefaultFace(deepest + "/oblique.ttf"), nullptr) << "three levels down";
    // Depth counts from the folder that is passed in, so the font skipped before is found when its
    // own folder is the start.
    EXPECT_TRUE(RenderSettings::LoadFontFromFolder(deepest));
    EXPECT_NE(RenderSettings::GetFontDefaultFace(deepest + "/oblique.ttf"), nullptr);
    // A folder that doesn't exist is reported by the return value.
    EXPECT_FALSE(RenderSettings::LoadFontFromFolder(scratch("no-such-folder")));
}

TEST_F(FontRegistryTest, SystemFontsComeFromFontconfig)
{
    RenderSettings::LoadSystemFont();
    EXPECT_GT(RenderSettings::GetFontFaceCount(), 0);
    // The serif font isn't in the default system list, so finding it shows that the search reached
    // beyond those three files.
    EXPECT_NE(RenderSettings::GetFontDefaultFace(kSerif), nullptr);
    EXPECT_NE(RenderSettings::GetFontDefaultFace(kCollection), nullptr);
}

TEST_F(FontRegistryTest, ClearFontsEmptiesEveryTableButNotTheCount)
{
    RenderSettings::SetDefaultFont(kSerif);
    ASSERT_TRUE(RenderSettings::LoadFontFile(kSans, -1));
    const int count = RenderSettings::GetFontFaceCount();
    RenderSettings::ClearFonts();
    // The count is a running one and survives the clearing, so it says nothing about how many
    // faces are registered now.
    EXPECT_EQ(RenderSettings::GetFontFaceCount(), count);
    EXPECT_EQ(RenderSettings::GetDefaultFontFile(), "");
    EXPECT_EQ(RenderSettings::GetFontDefaultFace(kSans), nullptr);
    EXPECT_TRUE(RenderSettings::FindFontFaceByScript("").empty());
    EXPECT_EQ(RenderSettings::FindFontFaceByFile(kSans, "", "", ""), nullptr);
    // The library is made again on the next use.
    EXPECT_TRUE(RenderSettings::LoadFontFile(kSans, -1));
    EXPECT_NE(RenderSettings::GetFTLibrary(), nullptr);
}

TEST_F(FontRegistryTest, OpenTypeScriptsOfAFace)
{
    FT_Library library = RenderSettings::GetFTLibrary();
    ASSERT_NE(library, nullptr);
    FT_Face face = nullptr;
    // Opened directly with FreeType and not through the registry, so the test owns this face and
    // has to release it itself. Faces obtained from the registry are never released by the tests.
    ASSERT_EQ(FT_New_Face(library, kSans.c_str(), 0, &face), 0);
    const std::deque<std::string> scripts = TextUtil::getOtLayoutsFromFace(face);
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), "latn"), scripts.end());
    for (const std::string& script : scripts) {
        // OpenType script tags are four characters long by definition.
        EXPECT_EQ(script.size(), 4u) << script;
    }
    FT_Done_Face(face);
    // A null face is accepted and gives no scripts.
    EXPECT_TRUE(TextUtil::getOtLayoutsFromFace(nullptr).empty());
}

// The paths are handed back just as they were set, and no model file has to exist. The fixture
// isn't used, so the values stay set for the rest of the process.
TEST(ModelPathsTest, StoredForCallers)
{
    RenderSettings::SetFaceDetectModelPath("/m/detect.bin");
    RenderSettings::SetFaceLandmarkModelPath("/m/landmark.bin");
    RenderSettings::SetSkinSegModelPath("/m/skin.bin");
    EXPECT_EQ(RenderSettings::GetFaceDetectModelPath(), "/m/detect.bin");
    EXPECT_EQ(RenderSettings::GetFaceLandmarkModelPath(), "/m/landmark.bin");
    EXPECT_EQ(RenderSettings::GetSkinSegModelPath(), "/m/skin.bin");
}

// The face the text engine draws for a family and style, or a PostScript name alone: a face already registered,
// a font file of a template folder, or one fontconfig has; nothing that matches gives the default face and one
// log line per name.
TEST_F(FontRegistryTest, TextFacesResolveByFamilyStyleOrPostScriptName)
{
    // Registers the system fonts first, so that the default face is there to be compared with.
    RenderSettings settings;
    FontRegistry& registry = FontRegistry::instance();
    TextFontSource* fonts = TextFontSource::Shared();
    ASSERT_NE(fonts, nullptr);
    FT_Face fallback = RenderSettings::GetDefaultFontFace();
    ASSERT_NE(fallback, nullptr);

    // A template folder holding a font of its own, which no system folder has; it is found only once the folder
    // is a template's.
    const std::string folder = scratch("template");
    // The font lies in a subfolder of the template, so the search has to go below the folder that
    // is allowed later.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/fonts").c_str(), 0700), 0);
    ASSERT_TRUE(
        copyFile(std::string(NQ_SOURCE_DIR) + "/tests/data/fonts/NQBlock-Heavy.ttf", folder + "/fonts/block.ttf"));
    // Asked for too early on purpose: the miss gives the default face and a log line, yet the same
    // name is found in the table below. An earlier miss must therefore not be kept once a folder
    // has been added.
    std::string log = nqtest::captureLog([&] { EXPECT_EQ(fonts->faceForName("NQ Block", "Heavy", ""), fallback); });
    EXPECT_NE(log.find("no font of family \"NQ Block\" style \"Heavy\""), std::string::npos) << log;
    registry.allowFontFolder(folder);

    // In the fifth row the PostScript name wins over a family and style that say "Bold". In the
    // last row the style is unknown but the family isn't, so a face of that family is used and
    // nothing is logged; the null style means that the face's style isn't checked.
    const struct {
        const char* family;
        const char* style;
        const char* name;
        const char* wantFamily;
        const char* wantStyle;
    } cases[] = {
        {"DejaVu Serif", "Bold", "", "DejaVu Serif", "Bold"},
        {"dejavu serif", "", "", "DejaVu Serif", "Book"},
        {"", "", "DejaVuSerif-Italic", "DejaVu Serif", "Italic"},
        {"DejaVu Sans Mono", "Oblique", "", "DejaVu Sans Mono", "Oblique"},
        {"DejaVu Serif", "Bold", "DejaVuSerif-BoldItalic", "DejaVu Serif", "Bold Italic"},
        {"NQ Block", "Heavy", "", "NQ Block", "Heavy"},
        {"", "", "NQBlock-Heavy", "NQ Block", "Heavy"},
        {"NQ Block", "", "", "NQ Block", "Heavy"},
        {"DejaVu Serif", "No Such Style", "", "DejaVu Serif", nullptr},
    };
    for (const auto& c : cases) {
        FT_Face face = nullptr;
        log = nqtest::captureLog([&] { face = fonts->faceForName(c.family, c.style, c.name); });
        // An assertion, because the style name is read through the pointer below.
        ASSERT_NE(face, nullptr) << c.family << "/" << c.style << "/" << c.name;
        EXPECT_EQ(family(face), c.wantFamily) << c.family << "/" << c.style << "/" << c.name;
        if (c.wantStyle != nullptr) {
            EXPECT_STREQ(face->style_name, c.wantStyle) << c.family << "/" << c.style << "/" << c.name;
        }
        EXPECT_EQ(log.find("no font of family"), std::string::npos) << log;
        // The same pointer on a second call shows that the resolved face is kept, not opened anew
        // for each text.
        EXPECT_EQ(fonts->faceForName(c.family, c.style, c.name), face) << "the same face the next time";
    }
    std::string path;
    // Asked through RenderSettings this time: a face the text engine found in the template folder
    // is in the common registry, together with the file it came from.
    RenderSettings::FindFontFaceByName(path, "NQ Block", "Heavy", "");
    EXPECT_EQ(path, folder + "/fonts/block.ttf") << "registered from the template folder";

    // An unknown family: the default face, logged once.
    log = nqtest::captureLog([&] {
        // Asked twice within one capture, so that a repeated log line would be seen.
        EXPECT_EQ(fonts->faceForName("No Such Family", "Bold", ""), fallback);
        EXPECT_EQ(fonts->faceForName("No Such Family", "Bold", ""), fallback);
    });
    const std::string line = "no font of family \"No Such Family\" style \"Bold\"";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The search starts one character after the first hit, so finding nothing means that the line
    // occurs once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "one line per name: " << log;
    // With family, style and PostScript name all empty nothing was asked for, so the default face
    // is a normal answer and not a miss to log.
    log = nqtest::captureLog([&] { EXPECT_EQ(fonts->faceForName("", "", ""), fallback); });
    EXPECT_EQ(log.find("no font of family"), std::string::npos) << "text that names no font: " << log;
}
