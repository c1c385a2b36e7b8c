#pragma once

#include <sstream>
#include <string>

namespace edittest {

// The main file of a transition package: a w x h template named main lasting 1 s that shows its second input
// during the first half and its first input during the second half, so a picture tells the progress and which
// input is which.
inline std::string transitionPackageText(const std::string& main, int w, int h)
{
    const auto layer = [&](int id, const char* key, double in, double duration) {
        std::ostringstream s;
        s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key << R"(","r":[0,)" << in << "," << duration
          << R"(],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
          << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]},"
          << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]}]}]}}";
        return s.str();
    };
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":1,"uuid":")" << main
      << R"(-uuid","description":"transition","version":"1.0","fps":25,"size":[)" << w << "," << h
      << R"(],"duration":25,"main":")" << main << R"(","comps":[{"name":")" << main
      << R"(","id":1,"fps":25,"duration":25,"size":[)" << w << "," << h << R"(],"layers":[)"
      << layer(1, "in_b", 0.0, 0.5) << "," << layer(2, "in_a", 0.5, 1.0) << R"(]}],"assets":[)"
      << R"({"key":"in_a","type":4,"name":"#ffffff","size":[)" << w << "," << h << "]},"
      << R"({"key":"in_b","type":4,"name":"#00ff00","size":[)" << w << "," << h << "]}],"
      << R"("transition":{"first":"in_a","second":"in_b"}})";
    return s.str();
}

} // namespace edittest
