/*
 * Checks which files a TextFontLibrary agrees to open and how its faces are then found by file,
 * name or script. The test fonts are made on the spot in a work folder and registered, and the
 * face that comes back is recognised by its family name. The folder rule has to be in place before
 * a file is registered, so the tests call allowFolder first.
 */
#include "TextTestSupport.h"

#include "text/TextFontSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
// An absent face or name becomes an empty string, so a failed lookup shows up as a mismatch;
// building a std::string from a null pointer is undefined.
std::string family(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}
} // namespace

TEST(TextFontLibraryTest, FilesOpenOnlyInsideAllowedFolders)
{
    const std::string root = nqtext::workFolder("fontpaths");
    const std::string allowed = root + "/fonts";
    const std::string outside = root + "/elsewhere";
    std::system(("mkdir -p '" + allowed + "/sub' '" + outside + "'").c_str());
    ASSERT_TRUE(nqtext::makeFont(allowed + "/sub/ok.ttf", nqtext::syntheticFontScript("", 700, true, "Inside")));
    ASSERT_TRUE(nqtext::makeFont(outside + "/no.ttf", nqtext::syntheticFontScript("", 700, true, "Outside")));
    ASSERT_EQ(std::system(("ln -sf '" + outside + "/no.ttf' '" + allowed + "/link.ttf'").c_str()), 0);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the library opens the file.
    std::ofstream(allowed + "/broken.ttf") << "not a font at all";

    nqtext::FreeTypeLibrary ft;
    TextFontLibrary fonts(ft.library);
    fonts.allowFolder(allowed);
    struct Case {
        std::string path;
        bool opens;
    };
    // Paths are judged by where they lead, not by how they are spelled:
    // allowed/../elsewhere/no.ttf begins with the allowed folder but ends outside it, while
    // sub/../sub/ok.ttf stays inside.
    const Case cases[] = {
        {allowed + "/sub/ok.ttf", true},
        {allowed + "/sub/../sub/ok.ttf", true},
        {outside + "/no.ttf", false},
        {allowed + "/../elsewhere/no.ttf", false},
        {allowed + "/link.ttf", false}, // a link out of the folder
        {allowed + "/sub", false}, // a folder
        {allowed + "/missing.ttf", false},
        {allowed + "/broken.ttf", false}, // FreeType refuses it
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts.registerFile(c.path), c.opens) << c.path;
        EXPECT_EQ(fonts.faceForFile(c.path, "", "", "") != nullptr, c.opens) << c.path;
    }
    EXPECT_EQ(fonts.faceCount(), 1) << "the same file under two spellings is registered once";
    EXPECT_EQ(family(fonts.facesForScript("all").front()), "Inside");

    // A refused default font leaves no face and no crash; a name lookup falls back to the default.
    fonts.setDefaultFile(allowed + "/broken.ttf");
    EXPECT_EQ(fonts.defaultFace(), nullptr);
    fonts.setDefaultFile(allowed + "/sub/ok.ttf");
    EXPECT_EQ(family(fonts.faceForName("Unknown Family", "", "")), "Inside");
}

TEST(TextFontLibraryTest, CollectionsScriptsAndPriorities)
{
    const std::string folder = nqtext::workFolder("fontsets");
    const std::string ttc = folder + "/pair.ttc";
    // The added Python loads the font at OUT twice and renames the second one: name IDs 1, 2 and 6
    // are family, style and PostScript name. The collection is saved beside OUT and then moved
    // over it, because fontTools can still be reading tables from OUT while it saves.
    const std::string script = nqtext::syntheticFontScript("", 700, true, "PairA") + R"PY(
import os
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
a = TTFont(OUT)
b = TTFont(OUT)
b['name'].setName('PairB', 1, 3, 1, 0x409)
b['name'].setName('Bold', 2, 3, 1, 0x409)
b['name'].setName('PairB-Bold', 6, 3, 1, 0x409)
c = TTCollection()
c.fonts = [a, b]
c.save(OUT + '.ttc')
os.replace(OUT + '.ttc', OUT)
)PY";
    ASSERT_TRUE(nqtext::makeFont(ttc, script));
    const std::string latin = folder + "/latin.ttf";
    ASSERT_TRUE(nqtext::makeFont(latin,
        nqtext::syntheticFontScript(
            "languagesystem latn dflt;\nfeature liga { sub a b by a; } liga;", 700, true, "LatinOnly")));

    nqtext::FreeTypeLibrary ft;
    TextFontLibrary fonts(ft.library);
    fonts.allowFolder(folder);
    fonts.allowFolder("/usr/share/fonts/truetype/dejavu");
    ASSERT_TRUE(fonts.registerFile(ttc));
    EXPECT_EQ(fonts.faceCount(), 2) << "both faces of the collection";
    EXPECT_EQ(family(fonts.faceForFile(ttc, "PairB", "Bold", "")), "PairB");
    EXPECT_EQ(family(fonts.faceForFile(ttc, "", "", "pairb-bold")), "PairB") << "PostScript names ignore case";
    EXPECT_EQ(family(fonts.faceForName("", "", "PairB-Bold")), "PairB");
    EXPECT_EQ(family(fonts.faceForName("pairb", "", "")), "PairB");

    // LatinOnly is registered before DejaVu Sans and with a priority argument of 1000, and still
    // comes second below.
    ASSERT_TRUE(fonts.registerFile(latin, 1000));
    ASSERT_TRUE(fonts.registerFile(nqtext::kDejaVuSans));
    const auto latn = fonts.facesForScript("latn");
    ASSERT_GE(latn.size(), 2u);
    EXPECT_EQ(family(latn[0]), "DejaVu Sans") << "more glyphs first";
    EXPECT_EQ(family(latn[1]), "LatinOnly");
    // Faces without layout tables are listed under "DFLT" (DejaVu Sans declares that tag itself).
    std::vector<std::string> dflt;
    // LatinOnly is absent from this list because its one feature is declared for latn alone.
    for (FT_Face face : fonts.facesForScript("DFLT")) {
        dflt.push_back(family(face));
    }
    EXPECT_EQ(dflt, (std::vector<std::string>{"DejaVu Sans", "PairA", "PairB"}))
        << "more glyphs first, equal priorities in registration order";
    // Two faces from the collection plus one from each single file. An empty tag is read like
    // "all", but an unknown tag gives an empty list.
    EXPECT_EQ(fonts.facesForScript("all").size(), 4u);
    EXPECT_EQ(fonts.facesForScript("").size(), 4u);
    EXPECT_TRUE(fonts.facesForScript("zzzz").empty());
}
