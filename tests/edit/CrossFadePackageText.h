/*
 * Streams the sizes and the rate into raw JSON pieces to build one composition of two solid-colour
 * assets; a shared layer template takes the id, asset key and opacity that set its two layers
 * apart.
 */
#pragma once

#include <sstream>
#include <string>

namespace edittest {

// The main file of a 1 s cross-fade transition package of a w x h template at fps: its first input, drawn over its
// second, fades from opacity 100 to 0.
inline std::string crossFadePackageText(int w, int h, int fps)
{
    // The opacity text goes in as it is, so it must be a complete JSON object. Dividing by 2.0
    // keeps halves: w = 5 centres at 2.5, not 2.
    const auto layer = [&](int id, const char* key, const std::string& opacity) {
        std::ostringstream s;
        s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key
          << R"(","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
          << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]},"
          << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]}," << opacity
          << "]}]}}";
        return s.str();
    };
    const std::string fading = R"({"m":"ADBE Opacity","g":0,"t":5,"k":[{"t":0,"v":100,"i":1},{"t":1,"v":0,"i":1}]})";
    const std::string solid = R"({"m":"ADBE Opacity","g":0,"t":5,"v":100})";
    std::ostringstream s;
    // Durations count frames, so fps frames last one second at any rate. The opaque in_b layer is
    // listed first because the later layer is drawn on top.
    s << R"({"config_v":3,"type":1024,"mod_type":1,"uuid":"crossfade-uuid","description":"transition",)"
      << R"("version":"1.0","fps":)" << fps << R"(,"size":[)" << w << "," << h << R"(],"duration":)" << fps
      << R"(,"main":"main","comps":[{"name":"main","id":1,"fps":)" << fps << R"(,"duration":)" << fps
      << R"(,"size":[)" << w << "," << h << R"(],"layers":[)" << layer(1, "in_b", solid) << ","
      << layer(2, "in_a", fading) << R"(]}],"assets":[{"key":"in_a","type":4,"name":"#ffffff","size":[)" << w << ","
      << h << R"(]},{"key":"in_b","type":4,"name":"#000000","size":[)" << w << "," << h << R"(]}],)"
      << R"("transition":{"first":"in_a","second":"in_b"}})";
    return s.str();
}

} // namespace edittest
