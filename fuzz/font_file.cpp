// A font file (the input) inside a template folder, named by the one text layer of the template: the folder is
// loaded and drawn as a template is, so the registry opens the file and the text engine shapes and draws its
// glyphs. The registry is emptied after each input, so that the faces of earlier inputs do not pile up.
#include "support/FuzzSupport.h"

#include <cstdint>

#include "runtime/RenderSettings.h"

using namespace NQVideoEngine::Core;

namespace {

// A 320 x 120 JX2 template of one text layer whose document names the font file fonts/font.ttf.
const char kTemplate[] = R"({"config_v": 3, "type": 1, "fps": 30, "size": [320, 120], "duration": 30, "main": "main",
  "comps": [{"name": "main", "id": 1, "fps": 30, "duration": 30, "size": [320, 120], "layers": [
    {"l": 3, "f": 7, "a": 1, "s": "title", "r": [0.0, 0.0, 1.0],
     "ss": {"m": "ADBE Text Layer", "g": 1, "gs": [
       {"m": "ADBE Transform Group", "g": 1, "gs": [
         {"m": "ADBE Anchor Point", "g": 0, "t": 1, "v": [0, 0, 0]},
         {"m": "ADBE Position", "g": 0, "t": 1, "v": [160, 80, 0]}]},
       {"m": "ADBE Text Properties", "g": 1, "gs": [
         {"m": "ADBE Text Document", "g": 0, "t": 12, "v":
           {"c": "Ab 1\u00e9\u4e2d", "s": 40, "fi": "#FFFF0000", "ff": "fonts/font.ttf", "al": 2}}]}]}}]}],
  "assets": [{"key": "title", "type": 6, "name": "title", "size": [320, 120]}]})";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "jx.json", kTemplate);
    nqfuzz::writeFile(folder + "fonts/font.ttf", data, size);
    nqfuzz::loadTemplate(folder);
    RenderSettings::ClearFonts();
    return 0;
}
