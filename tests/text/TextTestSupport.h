#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace nqtext {

// Debian font files the text tests read.
inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const char* kNotoHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
inline const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline const char* kNotoEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline const char* kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A FreeType library for one test.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

// A folder of its own under the test work folder.
inline std::string workFolder(const std::string& name)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/text-" + name + "-" + std::to_string(getpid());
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder;
}

// Runs a fontTools script that writes the font at path; true when the file exists afterwards.
inline bool makeFont(const std::string& path, const std::string& script)
{
    const std::string scriptPath = path + ".py";
    {
        std::ofstream out(scriptPath);
        out << "import sys\nOUT = sys.argv[1]\n" << script;
    }
    const int rc
        = std::system(("/usr/bin/python3 '" + scriptPath + "' '" + path + "' > '" + path + ".log' 2>&1").c_str());
    return rc == 0 && std::ifstream(path).good();
}

// A font whose glyphs "a", "b" are boxes; features is feaLib source; capHeight 0 leaves it unset; withLetters
// false leaves out "H" and "d".
inline std::string syntheticFontScript(
    const std::string& features, int capHeight, bool withLetters, const std::string& family = "Synth")
{
    std::string s = R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
def box(w, h):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0)); pen.lineTo((50, h)); pen.lineTo((w - 50, h)); pen.lineTo((w - 50, 0)); pen.closePath()
    return pen.glyph()
)PY";
    s += std::string("letters = ") + (withLetters ? "True" : "False") + "\n";
    s += "family = '" + family + "'\n";
    s += "cap = " + std::to_string(capHeight) + "\n";
    s += "features = '''" + features + "'''\n";
    s += R"PY(
names = ['.notdef', 'space', 'a', 'b']
cmap = {0x20: 'space', 0x61: 'a', 0x62: 'b'}
if letters:
    names += ['H', 'd']
    cmap[0x48] = 'H'
    cmap[0x64] = 'd'
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap(cmap)
glyphs = {n: box(600, 700) for n in names}
glyphs['space'] = TTGlyphPen(None).glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (600, 50) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
fb.setupOS2(sCapHeight=cap, sxHeight=0, usWinAscent=800, usWinDescent=200, version=2)
fb.setupPost()
if features:
    addOpenTypeFeaturesFromString(fb.font, features)
fb.save(OUT)
)PY";
    return s;
}

} // namespace nqtext
